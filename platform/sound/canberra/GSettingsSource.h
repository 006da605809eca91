// The desktop's sound settings in GSettings (org.gnome.desktop.sound), where that schema is
// installed.
#pragma once

#include "DesktopSoundSettings.h"

#include <optional>

namespace Sound {

class GSettingsSource {
public:
    GSettingsSource() = default;
    GSettingsSource(const GSettingsSource&) = delete;
    GSettingsSource& operator=(const GSettingsSource&) = delete;

    // The settings as they are now; nothing where the schema is not installed, or where
    // reading them would start a session bus of its own (the settings daemon is reached over
    // the bus, and without one the library would launch a bus that outlives the program).
    // The first call loads GIO.
    std::optional<DesktopSoundSettings> Read();

private:
    struct Settings;
    // Opened once for the process and kept; null until then or where there is none.
    Settings* settings_ = nullptr;
    bool looked_ = false;
};

} // namespace Sound
