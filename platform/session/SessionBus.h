// Whether the program may use the desktop's session bus: one that runs and answers, never one
// it would start itself; and whether the toolkit may join the accessibility bus.
#pragma once

namespace SessionBus {

// Decides once, on the caller's thread, and before any thread of the process exists (it
// rewrites the environment), what the libraries that look for the buses will find:
// - a session bus at the address given (other than one that asks for a bus to be launched),
//   or at the user's bus's usual place in the runtime folder, that answers a client's Hello
//   and the accessibility launcher's questions within half a second. Where none runs or none
//   answers, the bus address names one no library can connect to, so that every attempt to
//   reach or launch a bus fails at once and the program starts no bus daemon that would
//   outlive it. One that takes connections and stays silent would block the toolkit's start
//   (its accessibility bridge asks the bus with no deadline) and every library after it.
// - where assistive technology is on, an accessibility bus that answers Hello in the same
//   half second; where it does not, the accessibility bus's address (AT_SPI_BUS_ADDRESS,
//   which the toolkit's bridge reads before it asks the session bus) names one no library
//   can connect to, since the bridge connects on the window's thread with no deadline.
// Each "runs without" is said on standard error. Every later call returns at once: the sound
// and widget layers each call it at their start, whichever comes first deciding.
void KeepFromLaunchingOne();

// Whether a session bus runs for this process (decided as above, deciding it if not yet).
bool Running();

} // namespace SessionBus
