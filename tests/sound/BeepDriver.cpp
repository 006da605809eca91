// Asks the sound service for the beep type (hexadecimal) on each line it reads and answers
// "asked" once the call has returned; ends at the end of its input, without waiting for the
// service and, as the program does, running no library's exit handler or destructor (a worker may
// still be inside the sound library). The system tests drive it.
#include "ProgramIdentity.h"
#include "platform/EndProcess.h"
#include "platform/sound/MessageBeep.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main() {
    Sound::IdentifyProgram(PROGRAM_NAME, PROGRAM_ID);
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        const auto beepType = static_cast<std::uint32_t>(std::strtoul(line, nullptr, 16));
        std::printf(Sound::MessageBeep(beepType) ? "asked\n" : "refused\n");
        std::fflush(stdout);
    }
    EndProcess(0);
}
