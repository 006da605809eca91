// GTK's settings.ini, read as GTK reads it, for the two sound settings.
#pragma once

#include "DesktopSoundSettings.h"

#include <cstddef>
#include <string_view>

namespace Sound {

// A settings file is a few hundred bytes; one larger than this is not read at all.
inline constexpr std::size_t MaxSettingsIniSize = 256 * 1024;

// The `gtk-sound-theme-name` and `gtk-enable-event-sounds` of the `[Settings]` group of one
// settings.ini text. A text GTK would refuse as a whole (a line that is neither a group, a
// key, a comment nor blank; a key before any group; names that are not UTF-8; a text over
// MaxSettingsIniSize) names nothing; a value GTK would refuse leaves that setting unnamed.
NamedSoundSettings ReadGtkSettingsIni(std::string_view text);

} // namespace Sound
