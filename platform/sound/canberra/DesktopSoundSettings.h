// The desktop's choice of event sounds, as the desktop's own programs read it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Sound {

struct DesktopSoundSettings {
    // The sound theme the desktop has chosen; the default theme where it has chosen none.
    std::string themeName = "freedesktop";
    // Whether the desktop plays event sounds at all.
    bool eventSounds = true;
};

// What one source of the settings names; a setting it leaves out is for another source, or the
// default, to give.
struct NamedSoundSettings {
    std::optional<std::string> themeName;
    std::optional<bool> eventSounds;

    bool operator==(const NamedSoundSettings&) const = default;
};

// Reads the settings that an XSETTINGS manager publishes (the contents of its
// _XSETTINGS_SETTINGS property) into settings, leaving what it does not name as it is. Returns
// false, leaving settings untouched, when the data is malformed.
bool ReadXSettings(std::span<const std::uint8_t> data, NamedSoundSettings& settings);

} // namespace Sound
