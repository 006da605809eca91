// Whether the program may use the desktop's session bus: one that runs, never one it would
// start itself.
#pragma once

namespace SessionBus {

// Whether a session bus runs for this process: an address given (other than one that asks for
// a bus to be launched), or the user's bus at its usual place in the runtime folder. Decided
// once, from the environment the process started with, so that what the process itself sets
// to keep libraries from launching a bus does not change the answer.
bool Running();

// Where no bus runs, points the bus address at one no library can connect to, so that every
// attempt to reach or launch a bus fails at once and the program starts no bus daemon that
// would outlive it. Called before any library looks for the bus.
void KeepFromLaunchingOne();

} // namespace SessionBus
