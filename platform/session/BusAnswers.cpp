#include "BusAnswers.h"

#include <condition_variable>
#include <dbus/dbus.h>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace SessionBus {
namespace {

// Shared by the caller and the probe's thread, which may outlive the caller's wait.
struct Outcome {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<TBusAnswer> answer;
};

TBusAnswer Probe(const std::string& address) {
    DBusError error;
    dbus_error_init(&error);
    // A private connection: the library's shared one would be handed to the toolkit later.
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
    if (connection == nullptr) {
        dbus_error_free(&error);
        return TBusAnswer::Refused;
    }
    const bool answered = dbus_bus_register(connection, &error) != FALSE;
    dbus_error_free(&error);
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    // A bus that took the connection but failed the handshake or Hello at once is no bus to
    // use either, and no wait was spent on it.
    return answered ? TBusAnswer::Answered : TBusAnswer::Refused;
}

} // namespace

TBusAnswer AnswerOf(const std::string& address, std::chrono::milliseconds deadline) {
    auto outcome = std::make_shared<Outcome>();
    try {
        std::thread([outcome, address] {
            const TBusAnswer answer = Probe(address);
            {
                std::lock_guard lock(outcome->mutex);
                outcome->answer = answer;
            }
            outcome->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to ask from: ask here, as the toolkit would, without a deadline.
        return Probe(address);
    }
    std::unique_lock lock(outcome->mutex);
    if (!outcome->done.wait_for(lock, deadline,
                                [&outcome] { return outcome->answer.has_value(); })) {
        return TBusAnswer::Silent;
    }
    return *outcome->answer;
}

} // namespace SessionBus
