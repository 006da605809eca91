// The system's alert-sound service, as the program sees it on every platform.
#pragma once

#include <cstdint>

namespace Sound {

// Asks for the alert sound of the given beep type and returns at once, without waiting for
// it to play. Returns false when the request could not be made; callers may ignore that.
bool MessageBeep(std::uint32_t beepType);

} // namespace Sound
