// The settings an XSETTINGS manager publishes on the X display, read over a connection of our
// own.
#pragma once

#include "DesktopSoundSettings.h"

#include <optional>

namespace Sound {

class XSettingsSource {
public:
    XSettingsSource() = default;
    XSettingsSource(const XSettingsSource&) = delete;
    XSettingsSource& operator=(const XSettingsSource&) = delete;
    ~XSettingsSource();

    // The event-sound settings as the manager publishes them now; nothing without an X
    // display or without a manager on it. The first call connects; a connection the server broke is
    // made again on the next call.
    std::optional<NamedSoundSettings> Read();

private:
    struct Connection;
    Connection* connection_ = nullptr;
};

} // namespace Sound
