// Asks for beeps and returns from main at once (or after lingering the given milliseconds):
// the process must end however the sound server behaves.
#include "platform/sound/MessageBeep.h"

#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    const long lingerMs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    for (int arg = 2; arg < argc; ++arg) {
        static_cast<void>(
            Sound::MessageBeep(static_cast<std::uint32_t>(std::strtoul(argv[arg], nullptr, 16))));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(lingerMs));
    return 0;
}
