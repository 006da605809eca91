#include "SettingsIniSource.h"

#include "GtkSettingsIni.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace Sound {
namespace {

bool Given(const char* value) {
    return value != nullptr && *value != '\0';
}

constexpr std::string_view FileInFolder = "/gtk-3.0/settings.ini";

// The text of a file, or nothing where it cannot be read or is too large to be a settings
// file; so that a huge file costs a bounded read, no more is read than that.
std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string text(MaxSettingsIniSize + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

} // namespace

std::vector<std::string> SettingsIniFiles(const char* configHome, const char* home,
                                          const char* configDirs) {
    std::vector<std::string> files;
    if (Given(configHome)) {
        files.push_back(configHome + std::string(FileInFolder));
    } else if (Given(home)) {
        files.push_back(home + std::string("/.config") + std::string(FileInFolder));
    }
    std::string_view dirs = Given(configDirs) ? configDirs : "/etc/xdg";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
        if (!dir.empty()) {
            files.push_back(std::string(dir) + std::string(FileInFolder));
        }
    }
    files.push_back("/etc" + std::string(FileInFolder));
    return files;
}

NamedSoundSettings ReadSettingsIniFiles(const std::vector<std::string>& files) {
    NamedSoundSettings settings;
    for (const std::string& file : files) {
        const NamedSoundSettings named = ReadGtkSettingsIni(ReadText(file));
        if (!settings.themeName) {
            settings.themeName = named.themeName;
        }
        if (!settings.eventSounds) {
            settings.eventSounds = named.eventSounds;
        }
    }
    return settings;
}

NamedSoundSettings ReadSettingsIni() {
    return ReadSettingsIniFiles(SettingsIniFiles(
        std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), std::getenv("XDG_CONFIG_DIRS")));
}

} // namespace Sound
