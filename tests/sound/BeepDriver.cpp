// Asks the sound service for the beep type (hexadecimal) on each line it reads and answers
// "asked" once the call has returned; ends at the end of its input, without waiting for the
// service and, as the program does, running no library's exit handler or destructor (a worker may
// still be inside the sound library). The system tests drive it.
#include "ProgramIdentity.h"
#include "platform/sound/MessageBeep.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUORVANE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANE_LEAK_CHECKED 1
#endif
#endif
#ifdef QUORVANE_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

int main() {
    Sound::IdentifyProgram(PROGRAM_NAME, PROGRAM_ID);
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        const auto beepType = static_cast<std::uint32_t>(std::strtoul(line, nullptr, 16));
        std::printf(Sound::MessageBeep(beepType) ? "asked\n" : "refused\n");
        std::fflush(stdout);
    }
#ifdef QUORVANE_LEAK_CHECKED
    __lsan_do_leak_check();
#endif
    _exit(0);
}
