// Follows the desktop's event-sound settings where the desktop's own programs find them.
#pragma once

#include "DesktopSoundSettings.h"
#include "GSettingsSource.h"
#include "XSettingsSource.h"

namespace Sound {

// The XSETTINGS manager's settings on an X display that has one (as toolkits read them on
// X11), else GSettings' org.gnome.desktop.sound where that schema is installed (Wayland
// sessions), else the defaults. Each Read sees the settings as they are now. Only the sound
// worker reads, so the X connection and GIO are loaded on its first request, not at start.
class DesktopSoundSettingsReader {
public:
    DesktopSoundSettings Read();

private:
    XSettingsSource xsettings_;
    GSettingsSource gsettings_;
};

} // namespace Sound
