#include "ControlQt.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

// Without a session bus, the toolkit's D-Bus library (and GLib's, in the libraries it loads)
// asks dbus-launch for one, and the bus daemon that starts outlives the program. An address no
// library can connect to makes every attempt fail at once, and the program starts nothing.
// Where a bus exists, named or at the user's runtime folder, it is left to be found as usual.
void QtBackend::KeepFromLaunchingASessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        return;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        struct stat bus {};
        const std::string path = std::string(runtime) + "/bus";
        if (stat(path.c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode)) {
            return;
        }
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}
