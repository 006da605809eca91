#include "SystemBeepWin32.h"
#include "platform/sound/MessageBeep.h"

namespace Sound {

// Windows knows the program by its executable and its resources.
void IdentifyProgram(std::string_view /*name*/, std::string_view /*desktopId*/) {}

// Windows queues the sound and returns; the beep type passes through unchanged.
bool MessageBeep(std::uint32_t beepType) {
    return SystemBeep(beepType) != 0;
}

} // namespace Sound
