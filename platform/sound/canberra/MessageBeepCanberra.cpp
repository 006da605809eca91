#include "BeepWorkers.h"
#include "CanberraPlayer.h"
#include "DesktopSoundSettingsReader.h"
#include "platform/sound/MessageBeep.h"

#include <chrono>
#include <memory>

namespace Sound {
namespace {

// A beep this much later than its press (behind a server that hung) is no longer an answer to
// it; playing a backlog of them when the server wakes would be noise. A worker busy with one
// request for this long is left behind for a fresh one.
constexpr auto StaleAfter = std::chrono::seconds(2);

// Workers left behind at once: each holds a thread and its connection (and a spinning one, a
// core) until it comes back, which a file that blocks for good never lets it do. Two let a
// user press again while the file is still broken and still be heard once it is mended;
// beyond them, requests wait on the newest worker.
constexpr int MostLeftBehind = 2;

// One worker's connection and its reader of the desktop's settings.
class CanberraBeepPlayer final : public BeepPlayer {
public:
    void Play(const BeepRequest& request) override {
        const auto playUntil = request.madeAt + StaleAfter;
        if (std::chrono::steady_clock::now() > playUntil) {
            return;
        }
        // Read at every request, so a change on the desktop applies from the next press on.
        const DesktopSoundSettings settings = desktop_.Read();
        if (!settings.eventSounds) {
            return;
        }
        static_cast<void>(player_.Play(request.beepType, settings.themeName, playUntil));
    }

private:
    DesktopSoundSettingsReader desktop_;
    CanberraPlayer player_;
};

} // namespace

bool MessageBeep(std::uint32_t beepType) {
    // Made by the first request, so a program that never beeps never talks to the server.
    // Never destroyed: a worker may be inside the sound library until the process ends, which
    // ends without waiting for it or running the libraries' destructors (the application's end).
    static BeepWorkers* const workers = new BeepWorkers(
        [] { return std::make_unique<CanberraBeepPlayer>(); }, StaleAfter, MostLeftBehind);
    return workers->Push({beepType, std::chrono::steady_clock::now()});
}

} // namespace Sound
