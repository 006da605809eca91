#include "SessionBus.h"

#include "BusAnswers.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dbus/dbus.h>
#include <errno.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace SessionBus {
namespace {

// A bus that runs answers Hello within milliseconds, also on a loaded machine; one that has
// not answered by then holds up the window by as much, and would hold it up for good.
constexpr auto AnswerDeadline = std::chrono::milliseconds(500);

// The address a library would connect to, where it would connect to one it need not start.
std::optional<std::string> AddressNow() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        address != nullptr && *address != '\0') {
        if (std::string_view(address).starts_with("autolaunch:")) {
            return std::nullopt;
        }
        return address;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        return std::nullopt;
    }
    const std::string path = std::string(runtime) + "/bus";
    struct stat bus {};
    if (stat(path.c_str(), &bus) != 0 || !S_ISSOCK(bus.st_mode)) {
        return std::nullopt;
    }
    char* escaped = dbus_address_escape_value(path.c_str());
    if (escaped == nullptr) {
        return std::nullopt;
    }
    std::string address = std::string("unix:path=") + escaped;
    dbus_free(escaped);
    return address;
}

bool RunningNow() {
    const std::optional<std::string> address = AddressNow();
    if (!address) {
        return false;
    }
    switch (AnswerOf(*address, AnswerDeadline)) {
    case TBusAnswer::Answered:
        return true;
    case TBusAnswer::Refused:
        return false;
    case TBusAnswer::Silent:
        break;
    }
    std::fprintf(stderr,
                 "%s: the session bus did not answer within %lld ms; running without it, so "
                 "screen readers cannot reach the window this time\n",
                 program_invocation_short_name, static_cast<long long>(AnswerDeadline.count()));
    return false;
}

} // namespace

bool Running() {
    static const bool running = RunningNow();
    return running;
}

void KeepFromLaunchingOne() {
    if (!Running()) {
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    }
}

} // namespace SessionBus
