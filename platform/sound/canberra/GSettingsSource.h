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

    // The settings as they are now; nothing where the schema is not installed. Asked with or
    // without a session bus, as GTK asks it (the usual backend reads its database without
    // one); that the library never launches a bus of its own, nor ends the process when the
    // bus goes, is the program's rule (SessionBus::KeepFromLaunchingOne, decided when the
    // program names itself to the sound layer). The first call loads GIO.
    std::optional<DesktopSoundSettings> Read();

private:
    struct Settings;
    // Opened once for the process and kept; null until then or where there is none.
    Settings* settings_ = nullptr;
    bool looked_ = false;
};

} // namespace Sound
