// The program that the sound server is told plays the sounds, as IdentifyProgram names it.
#pragma once

#include <string>

namespace Sound {

struct IdentifiedProgram {
    std::string name;
    std::string desktopId;
};

// What IdentifyProgram was last told; empty names before that. Safe from any thread.
IdentifiedProgram Program();

} // namespace Sound
