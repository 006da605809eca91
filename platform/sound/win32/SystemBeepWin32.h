// The user32 call behind the Windows MessageBeep, as a replaceable function: tests put a
// recorder in its place to see what reaches the system.
#pragma once

namespace Sound {

// user32's MessageBeep: takes the beep type, returns non-zero when the sound was queued.
using SystemBeepFunction = int (*)(unsigned int beepType);
extern SystemBeepFunction SystemBeep;

} // namespace Sound
