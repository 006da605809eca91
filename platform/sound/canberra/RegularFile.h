// Reading a file that another program or the user put in place, without ever waiting on it.
#pragma once

#include <optional>
#include <string>

namespace Sound {

// The whole content of the regular file at path (however large); nothing where there is none,
// it cannot be read, or it is something else: a FIFO, a device or a folder counts as absent, so
// that no writer that never comes and no endless device can keep the caller waiting.
std::optional<std::string> ReadRegularFile(const std::string& path);

} // namespace Sound
