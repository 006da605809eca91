#include "DesktopSoundSettingsReader.h"

namespace Sound {

DesktopSoundSettings DesktopSoundSettingsReader::Read() {
    if (auto settings = xsettings_.Read()) {
        return *settings;
    }
    if (auto settings = gsettings_.Read()) {
        return *settings;
    }
    return {};
}

} // namespace Sound
