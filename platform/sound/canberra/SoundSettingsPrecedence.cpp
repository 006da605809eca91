#include "SoundSettingsPrecedence.h"

#include <climits>

namespace Sound {
namespace {

bool Given(const char* value) {
    return value != nullptr && *value != '\0';
}

void Apply(const NamedSoundSettings& named, DesktopSoundSettings& settings) {
    if (named.themeName) {
        settings.themeName =
            named.themeName->empty() ? DesktopSoundSettings{}.themeName : *named.themeName;
    }
    if (named.eventSounds) {
        settings.eventSounds = *named.eventSounds;
    }
}

DesktopSoundSettings ChosenSoundSettings(const SoundSettingsSources& sources) {
    DesktopSoundSettings settings;
    if (sources.windowSystem == WindowSystem::X11) {
        Apply(sources.settingsFiles, settings);
        if (sources.xsettings) {
            Apply(*sources.xsettings, settings);
        }
        return settings;
    }
    if (sources.gsettings) {
        return *sources.gsettings;
    }
    Apply(sources.settingsFiles, settings);
    return settings;
}

} // namespace

WindowSystem WindowSystemOf(const char* gdkBackend, const char* waylandDisplay,
                            const char* display) {
    if (Given(gdkBackend)) {
        // A list such as "x11,wayland"; "*" stands for every backend in GTK's own order.
        std::string_view backends(gdkBackend);
        bool anyBackend = false;
        while (!backends.empty() && !anyBackend) {
            const std::size_t comma = backends.find(',');
            const std::string_view backend = backends.substr(0, comma);
            backends.remove_prefix(comma == std::string_view::npos ? backends.size() : comma + 1);
            if (backend == "wayland" && Given(waylandDisplay)) {
                return WindowSystem::Wayland;
            }
            if (backend == "x11" && Given(display)) {
                return WindowSystem::X11;
            }
            anyBackend = backend == "*";
        }
        if (!anyBackend) {
            return WindowSystem::None;
        }
    }
    if (Given(waylandDisplay)) {
        return WindowSystem::Wayland;
    }
    if (Given(display)) {
        return WindowSystem::X11;
    }
    return WindowSystem::None;
}

DesktopSoundSettings ChooseSoundSettings(const SoundSettingsSources& sources) {
    DesktopSoundSettings settings = ChosenSoundSettings(sources);
    // A theme is a folder, whose name is at most NAME_MAX bytes: a longer name names none.
    // Handed on, the library would look for it in vain, and copy it into every request to
    // the sound server, which a name of tens of megabytes aborts.
    if (settings.themeName.size() > NAME_MAX) {
        settings.themeName = DesktopSoundSettings{}.themeName;
    }
    return settings;
}

} // namespace Sound
