/*
 * Finds out the window system from the environment, reads the sources that matter there and leaves
 * the choice among their answers to ChooseSoundSettings.
 */
#include "DesktopSoundSettingsReader.h"

#include "SettingsIniSource.h"
#include "SoundSettingsPrecedence.h"

#include <cstdlib>

namespace Sound {

DesktopSoundSettings DesktopSoundSettingsReader::Read() {
    SoundSettingsSources sources;
    sources.windowSystem = WindowSystemOf(std::getenv("GDK_BACKEND"),
                                          std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
    // Only the sources that can count are asked.
    if (sources.windowSystem == WindowSystem::X11) {
        sources.xsettings = xsettings_.Read();
    } else {
        sources.gsettings = gsettings_.Read();
    }
    // Elsewhere than on X11, an answer from GSettings makes the files unnecessary.
    if (sources.windowSystem == WindowSystem::X11 || !sources.gsettings) {
        sources.settingsFiles = ReadSettingsIni();
    }
    return ChooseSoundSettings(sources);
}

} // namespace Sound
