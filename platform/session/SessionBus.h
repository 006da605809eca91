// Whether the program may use the desktop's session bus: one that runs and answers, never one
// it would start itself.
#pragma once

namespace SessionBus {

// Whether a session bus runs for this process: at the address given (other than one that asks
// for a bus to be launched), or at the user's bus's usual place in the runtime folder, a bus
// that answers a client's Hello within half a second. One that takes connections and stays
// silent would block the toolkit's start (its accessibility bridge asks the bus with no
// deadline) and every library after it: the program then runs without it, and says so on
// standard error. Decided once, from the environment the process started with, so that what
// the process itself sets to keep libraries from launching a bus does not change the answer.
bool Running();

// Where no bus runs (or none answers), points the bus address at one no library can connect
// to, so that every attempt to reach or launch a bus fails at once and the program starts no
// bus daemon that would outlive it. Called before any library looks for the bus.
void KeepFromLaunchingOne();

} // namespace SessionBus
