#include "ProgramIdentityCanberra.h"

#include "platform/sound/MessageBeep.h"

#include <mutex>

namespace Sound {
namespace {

// The caller names the program on its thread; the sound worker reads it on its own.
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

IdentifiedProgram& Identified() {
    static IdentifiedProgram program;
    return program;
}

} // namespace

void IdentifyProgram(std::string_view name, std::string_view desktopId) {
    const std::scoped_lock lock(Lock());
    Identified() = {std::string(name), std::string(desktopId)};
}

IdentifiedProgram Program() {
    const std::scoped_lock lock(Lock());
    return Identified();
}

} // namespace Sound
