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

// A bus that runs answers within milliseconds, also on a loaded machine; one that has not
// answered by then holds up the window by as much, and would hold it up for good.
constexpr auto AnswerDeadline = std::chrono::milliseconds(500);

// An address no library connects to, and none takes as one to launch a bus at.
constexpr const char* NoBus = "disabled:";

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return value;
}

// The address a library would connect to, where it would connect to one it need not start.
std::optional<std::string> SessionAddress() {
    if (const auto address = Variable("DBUS_SESSION_BUS_ADDRESS")) {
        if (address->starts_with("autolaunch:")) {
            return std::nullopt;
        }
        return address;
    }
    const auto runtime = Variable("XDG_RUNTIME_DIR");
    if (!runtime) {
        return std::nullopt;
    }
    const std::string path = *runtime + "/bus";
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

void SayRunningWithout(const char* bus) {
    std::fprintf(stderr,
                 "%s: the %s did not answer within %lld ms; running without it, so screen "
                 "readers cannot reach the window this time\n",
                 program_invocation_short_name, bus,
                 static_cast<long long>(AnswerDeadline.count()));
}

// The accessibility bus the toolkit would join: the one named in the environment, else the
// launcher's where assistive technology is on (or the toolkit is told to join it always).
// Asked in any case where the session bus answered Hello: a bus that answers Hello and then
// goes silent would hold up the toolkit's own questions for libdbus's 25 s each.
std::optional<std::string> AccessibilityAddress(TBusProbe* session) {
    const bool on = session != nullptr && session->AccessibilityOn();
    if (const auto address = Variable("AT_SPI_BUS_ADDRESS")) {
        return address;
    }
    if (session == nullptr || (!on && !Variable("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))) {
        return std::nullopt;
    }
    return session->AccessibilityAddress();
}

bool Decide() {
    const TDeadline deadline = std::chrono::steady_clock::now() + AnswerDeadline;
    const std::optional<std::string> address = SessionAddress();
    std::optional<TBusProbe> session;
    if (address) {
        session.emplace(*address, deadline);
    }
    const auto accessibility = AccessibilityAddress(
        session && session->Answer() == TBusAnswer::Answered ? &*session : nullptr);
    const bool running = session && session->Answer() == TBusAnswer::Answered;
    if (!running) {
        if (session && session->Answer() == TBusAnswer::Silent) {
            SayRunningWithout("session bus");
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", NoBus, 1);
    }
    // A deadline of its own: a loaded machine may have spent the first on the session bus.
    if (accessibility &&
        TBusProbe(*accessibility, std::chrono::steady_clock::now() + AnswerDeadline).Answer() ==
            TBusAnswer::Silent) {
        SayRunningWithout("accessibility bus");
        setenv("AT_SPI_BUS_ADDRESS", NoBus, 1);
    }
    return running;
}

} // namespace

bool Running() {
    static const bool running = Decide();
    return running;
}

void KeepFromLaunchingOne() {
    Running();
}

} // namespace SessionBus
