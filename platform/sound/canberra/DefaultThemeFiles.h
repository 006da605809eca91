// Where the default sound theme's own files are, for when the library cannot look them up.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Sound {

// The default theme's sound file for the event, found as the library would find it in the data
// folders (the user's, then the system's), the first folder holding one winning; nothing when
// no folder holds it as a regular file (a FIFO would block the reader, a folder is no sound).
// A relative folder is ignored, as the XDG rules ask.
std::optional<std::string> DefaultThemeFile(const char* eventId,
                                            const std::vector<std::string>& dataDirs);

// The same in the data folders GLib finds for this process.
std::optional<std::string> DefaultThemeFile(const char* eventId);

} // namespace Sound
