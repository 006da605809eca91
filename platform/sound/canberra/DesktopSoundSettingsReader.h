// Follows the desktop's event-sound settings where the desktop's own programs find them.
#pragma once

#include "DesktopSoundSettings.h"
#include "GSettingsSource.h"
#include "XSettingsSource.h"

namespace Sound {

// The settings a GTK 3 program in the same environment would use: on X11 the XSETTINGS
// manager's, GTK's settings.ini files filling in what it does not name; on Wayland GSettings'
// org.gnome.desktop.sound where that schema is installed, else the settings.ini files. Each
// Read sees the settings as they are now. Only the sound worker reads, so the X connection and
// GIO are made and loaded on its first request, not at start.
class DesktopSoundSettingsReader {
public:
    DesktopSoundSettings Read();

private:
    XSettingsSource xsettings_;
    GSettingsSource gsettings_;
};

} // namespace Sound
