// The system's alert-sound service, as the program sees it on every platform.
#pragma once

#include <cstdint>
#include <string_view>

namespace Sound {

// Tells the service which program asks, before its first request: a sound server shows the name
// and finds the program's icon by its desktop id. A service that knows the program by its
// executable (user32's) has no use for them.
void IdentifyProgram(std::string_view name, std::string_view desktopId);

// Asks for the alert sound of the given beep type and returns at once, without waiting for
// it to play. Returns false when the request could not be made; callers may ignore that.
bool MessageBeep(std::uint32_t beepType);

} // namespace Sound
