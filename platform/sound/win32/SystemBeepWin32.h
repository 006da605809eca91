// The user32 call behind the Windows MessageBeep. The program links user32's
// (SystemBeepUser32.cpp); a test links a recorder of its own in its place, to see what reaches
// the system.
#pragma once

namespace Sound {

// user32's MessageBeep: takes the beep type, returns non-zero when the sound was queued.
int SystemBeep(unsigned int beepType);

} // namespace Sound
