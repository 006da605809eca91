// GTK's settings.ini files, the desktop's sound settings where no settings service speaks.
#pragma once

#include "DesktopSoundSettings.h"

#include <string>
#include <vector>

namespace Sound {

// The files GTK reads, the one whose settings win first: gtk-3.0/settings.ini under the user's
// configuration folder (configHome, else home's .config), then under each of configDirs'
// folders (else /etc/xdg), then GTK's own in /etc. Null or empty where unset.
std::vector<std::string> SettingsIniFiles(const char* configHome, const char* home,
                                          const char* configDirs);

// Reads the files as they are now; each setting from the first file that names it.
NamedSoundSettings ReadSettingsIniFiles(const std::vector<std::string>& files);

// The same for the files this process's environment points at.
NamedSoundSettings ReadSettingsIni();

} // namespace Sound
