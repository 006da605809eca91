// The recording stand-in for the sound service: tests link it to see what was requested.
#pragma once

#include <cstdint>
#include <vector>

namespace Sound {

// Every beep type requested since the last clear, in request order.
std::vector<std::uint32_t> RecordedBeeps();
void ClearRecordedBeeps();

// What the stand-in's MessageBeep reports back, so callers can be shown to ignore it.
void SetRecordedBeepResult(bool result);

} // namespace Sound
