#include "SystemBeepWin32.h"
#include "platform/sound/MessageBeep.h"

#include <windows.h>

namespace Sound {

SystemBeepFunction SystemBeep = [](unsigned int beepType) -> int {
    return ::MessageBeep(beepType);
};

// Windows knows the program by its executable and its resources.
void IdentifyProgram(std::string_view /*name*/, std::string_view /*desktopId*/) {}

// Windows queues the sound and returns; the beep type passes through unchanged.
bool MessageBeep(std::uint32_t beepType) {
    return SystemBeep(beepType) != FALSE;
}

} // namespace Sound
