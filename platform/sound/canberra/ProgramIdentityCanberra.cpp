#include "ProgramIdentityCanberra.h"

#include "platform/session/SessionBus.h"
#include "platform/sound/MessageBeep.h"

#include <mutex>

namespace Sound {
namespace {

// The caller names the program on its thread; the sound worker reads it on its own.
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

// Never destroyed: exit waits only a moment for the request the worker has in hand, so the
// worker may still copy the names while exit runs the destructors.
IdentifiedProgram& Identified() {
    static auto* const program = new IdentifiedProgram;
    return *program;
}

} // namespace

void IdentifyProgram(std::string_view name, std::string_view desktopId) {
    // The sound layer's start, on the program's first thread before any other exists: the
    // session bus its libraries may reach is decided here, whatever the widget layer does.
    SessionBus::KeepFromLaunchingOne();
    const std::scoped_lock lock(Lock());
    Identified() = {std::string(name), std::string(desktopId)};
}

IdentifiedProgram Program() {
    const std::scoped_lock lock(Lock());
    return Identified();
}

} // namespace Sound
