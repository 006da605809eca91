// Which freedesktop sound-theme events a beep type plays, best match first.
#pragma once

#include <cstdint>
#include <span>

namespace Sound {

// The event ids to try in order for a beep type; the next one is tried when the theme has no
// sound for an id. Never empty: every chain ends in an event the default theme has.
std::span<const char* const> BeepEventIds(std::uint32_t beepType);

} // namespace Sound
