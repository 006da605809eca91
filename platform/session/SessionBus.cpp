#include "SessionBus.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace SessionBus {
namespace {

bool RunningNow() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        address != nullptr && *address != '\0') {
        return !std::string_view(address).starts_with("autolaunch:");
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    return runtime != nullptr && *runtime != '\0' &&
           stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode);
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
