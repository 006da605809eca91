// Where the default sound theme's own files are, for when the library cannot look them up.
#pragma once

#include <optional>
#include <string>

namespace Sound {

// The default theme's sound file for the event, found as the library would find it in the
// folders of dataDirs (XDG_DATA_DIRS; the standard folders when it is null or empty), the
// first folder holding one winning; nothing when no folder holds it as a regular file (a FIFO
// would block the reader, a folder is no sound).
std::optional<std::string> DefaultThemeFile(const char* eventId, const char* dataDirs);

} // namespace Sound
