// Which source of the desktop's sound settings counts, as GTK 3 decides it.
#pragma once

#include "DesktopSoundSettings.h"

#include <optional>
#include <string_view>

namespace Sound {

// The window system a GTK program would use in this environment.
enum class WindowSystem { X11, Wayland, None };

// From GDK_BACKEND, WAYLAND_DISPLAY and DISPLAY (null or empty where unset): a backend named
// first in GDK_BACKEND where its display is given, else Wayland before X11, as GTK tries them.
WindowSystem WindowSystemOf(const char* gdkBackend, const char* waylandDisplay,
                            const char* display);

struct SoundSettingsSources {
    WindowSystem windowSystem = WindowSystem::None;
    // An XSETTINGS manager's, where one runs on the X display.
    std::optional<NamedSoundSettings> xsettings;
    // org.gnome.desktop.sound's, where the schema is installed and can be read.
    std::optional<DesktopSoundSettings> gsettings;
    // The settings.ini files', a later file's setting overriding an earlier one's.
    NamedSoundSettings settingsFiles;
};

// On X11 the manager's settings win and the files fill in what it does not name; GSettings is
// not asked. Elsewhere GSettings gives both settings where it can be read, and the files
// otherwise. An empty theme name is the default theme, and so is one longer than a folder's
// name can be (NAME_MAX, 255 bytes), whichever source gave it.
DesktopSoundSettings ChooseSoundSettings(const SoundSettingsSources& sources);

} // namespace Sound
