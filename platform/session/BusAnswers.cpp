#include "BusAnswers.h"

#include <algorithm>
#include <dbus/dbus.h>

namespace SessionBus {
namespace {

constexpr const char* A11yService = "org.a11y.Bus";
constexpr const char* A11yPath = "/org/a11y/bus";

// What is left of DEADLINE, as libdbus takes a timeout: at least a millisecond, since libdbus
// reads zero as no timeout of the caller's.
int MillisecondsLeft(TDeadline deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 1));
}

} // namespace

namespace {

// Sends CALL on CONNECTION without starting a service that does not run, and waits for its
// reply by DEADLINE; the reply (null where an error came back or none came in time), with
// SILENT set where none came. Not libdbus's blocking call, whose timeout does not cover the
// authentication the first call waits for: a bus that takes the connection and never
// answers would hold it for good.
DBusMessage* Ask(DBusConnection* connection, DBusMessage* call, TDeadline deadline, bool& silent) {
    dbus_message_set_auto_start(call, FALSE);
    DBusPendingCall* pending = nullptr;
    const bool sent = dbus_connection_send_with_reply(connection, call, &pending,
                                                      MillisecondsLeft(deadline)) != FALSE &&
                      pending != nullptr;
    dbus_message_unref(call);
    silent = false;
    if (!sent) {
        return nullptr;
    }
    // Each pass waits at most until the deadline, and dispatching completes the call.
    while (dbus_pending_call_get_completed(pending) == FALSE) {
        if (std::chrono::steady_clock::now() >= deadline) {
            silent = true;
            break;
        }
        if (dbus_connection_read_write_dispatch(connection, MillisecondsLeft(deadline)) == FALSE) {
            break; // disconnected
        }
    }
    DBusMessage* reply = dbus_pending_call_get_completed(pending) != FALSE
                             ? dbus_pending_call_steal_reply(pending)
                             : nullptr;
    dbus_pending_call_cancel(pending);
    dbus_pending_call_unref(pending);
    if (reply != nullptr && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_ERROR) {
        dbus_message_unref(reply);
        return nullptr;
    }
    return reply;
}

} // namespace

TBusProbe::TBusProbe(const std::string& address, TDeadline deadline) : deadline_(deadline) {
    DBusError error;
    dbus_error_init(&error);
    // A private connection: the library's shared one would be handed to the toolkit later.
    connection_ = dbus_connection_open_private(address.c_str(), &error);
    dbus_error_free(&error);
    if (connection_ == nullptr) {
        return;
    }
    // Hello by hand rather than dbus_bus_register, which blocks as described at Ask.
    DBusMessage* hello = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                      DBUS_INTERFACE_DBUS, "Hello");
    if (hello == nullptr) {
        return;
    }
    bool silent = false;
    DBusMessage* reply = Ask(connection_, hello, deadline_, silent);
    // A bus that failed the handshake or Hello at once is no bus to use either.
    answer_ = reply != nullptr ? TBusAnswer::Answered
                               : (silent ? TBusAnswer::Silent : TBusAnswer::Refused);
    if (reply != nullptr) {
        dbus_message_unref(reply);
    }
}

TBusProbe::~TBusProbe() {
    if (connection_ != nullptr) {
        dbus_connection_close(connection_);
        dbus_connection_unref(connection_);
    }
}

bool TBusProbe::AccessibilityOn() {
    for (const char* property : {"IsEnabled", "ScreenReaderEnabled"}) {
        if (answer_ != TBusAnswer::Answered) {
            return false;
        }
        DBusMessage* get =
            dbus_message_new_method_call(A11yService, A11yPath, DBUS_INTERFACE_PROPERTIES, "Get");
        const char* interface = "org.a11y.Status";
        if (get == nullptr ||
            dbus_message_append_args(get, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                                     DBUS_TYPE_INVALID) == FALSE) {
            return false;
        }
        bool silent = false;
        DBusMessage* reply = Ask(connection_, get, deadline_, silent);
        if (silent) {
            answer_ = TBusAnswer::Silent;
        }
        if (reply == nullptr) {
            // No launcher runs (or it knows no such property): nothing is on.
            return false;
        }
        DBusMessageIter value;
        DBusMessageIter variant;
        dbus_bool_t on = FALSE;
        if (dbus_message_iter_init(reply, &value) != FALSE &&
            dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_VARIANT) {
            dbus_message_iter_recurse(&value, &variant);
            if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
                dbus_message_iter_get_basic(&variant, &on);
            }
        }
        dbus_message_unref(reply);
        if (on != FALSE) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> TBusProbe::AccessibilityAddress() {
    if (answer_ != TBusAnswer::Answered) {
        return std::nullopt;
    }
    DBusMessage* get =
        dbus_message_new_method_call(A11yService, A11yPath, A11yService, "GetAddress");
    if (get == nullptr) {
        return std::nullopt;
    }
    bool silent = false;
    DBusMessage* reply = Ask(connection_, get, deadline_, silent);
    if (silent) {
        answer_ = TBusAnswer::Silent;
    }
    if (reply == nullptr) {
        return std::nullopt;
    }
    const char* address = nullptr;
    std::optional<std::string> found;
    DBusError error;
    dbus_error_init(&error);
    if (dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID) !=
            FALSE &&
        *address != '\0') {
        found = address;
    }
    dbus_error_free(&error);
    dbus_message_unref(reply);
    return found;
}

} // namespace SessionBus
