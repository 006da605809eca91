// Asks for beeps and returns from main at once (or after lingering the given milliseconds):
// the process must end however the sound server behaves. With QUORVANE_PROBE_SPACING_MS, the
// requests come that many milliseconds apart, as presses do.
#include "platform/sound/MessageBeep.h"

#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    const long lingerMs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    const char* spacing = std::getenv("QUORVANE_PROBE_SPACING_MS");
    const long spacingMs = spacing == nullptr ? 0 : std::strtol(spacing, nullptr, 10);
    for (int arg = 2; arg < argc; ++arg) {
        if (arg > 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(spacingMs));
        }
        static_cast<void>(
            Sound::MessageBeep(static_cast<std::uint32_t>(std::strtoul(argv[arg], nullptr, 16))));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(lingerMs));
    return 0;
}
