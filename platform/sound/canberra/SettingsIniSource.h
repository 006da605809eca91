// GTK's settings.ini files, the desktop's sound settings where no settings service speaks.
#pragma once

#include "DesktopSoundSettings.h"

#include <string>
#include <string_view>
#include <vector>

namespace Sound {

// What one settings.ini text names, read as GTK 3 reads it: by GLib's key file, in its
// [Settings] group, '_' in a key standing for '-', a value as GLib gives it (a trailing space
// kept, escapes undone). A text the key file refuses names nothing; a value it refuses leaves
// that setting unnamed.
NamedSoundSettings ReadSettingsIniText(std::string_view text);

// The files GTK 3 reads, in the order it reads them: its own in /usr/share and /etc, then
// gtk-3.0/settings.ini in each of the system's configuration folders, then in the user's.
std::vector<std::string> SettingsIniFiles(const std::string& userConfigDir,
                                          const std::vector<std::string>& systemConfigDirs);

// Reads the files as they are now, a setting a later file names overriding an earlier one's.
// Only regular files are read: anything else in a file's place counts as absent.
NamedSoundSettings ReadSettingsIniFiles(const std::vector<std::string>& files);

// The same for the folders GLib finds for this process, as GTK asks GLib for them.
NamedSoundSettings ReadSettingsIni();

} // namespace Sound
