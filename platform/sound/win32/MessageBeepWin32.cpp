#include "platform/sound/MessageBeep.h"

#include <windows.h>

namespace Sound {

// Windows queues the sound and returns; the beep type passes through unchanged.
bool MessageBeep(std::uint32_t beepType) {
    return ::MessageBeep(beepType) != FALSE;
}

} // namespace Sound
