#include "SystemBeepWin32.h"

#include <windows.h>

namespace Sound {

int SystemBeep(unsigned int beepType) {
    return ::MessageBeep(beepType);
}

} // namespace Sound
