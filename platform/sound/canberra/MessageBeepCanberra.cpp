#include "BeepQueue.h"
#include "CanberraPlayer.h"
#include "DesktopSoundSettingsReader.h"
#include "platform/sound/MessageBeep.h"

#include <chrono>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <thread>

namespace Sound {
namespace {

// A beep this much later than its press (behind a server that hung) is no longer an answer to
// it; playing a backlog of them when the server wakes would be noise.
constexpr auto StaleAfter = std::chrono::seconds(2);

[[noreturn]] void RunWorker(BeepQueue& queue) {
    // Batch scheduling: woken by a request, the worker (and the sound library's threads, which
    // inherit it) waits for a free moment instead of preempting the caller at once; otherwise,
    // on a busy core, the caller would lose the milliseconds the worker spends on the server.
    const sched_param batch{};
    static_cast<void>(pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch));
    DesktopSoundSettingsReader desktop;
    CanberraPlayer player;
    for (;;) {
        const BeepRequest request = queue.Pop();
        const auto playUntil = request.madeAt + StaleAfter;
        if (std::chrono::steady_clock::now() > playUntil) {
            continue;
        }
        // Read at every request, so a change on the desktop applies from the next press on.
        const DesktopSoundSettings settings = desktop.Read();
        if (!settings.eventSounds) {
            continue;
        }
        static_cast<void>(player.Play(request.beepType, settings.themeName, playUntil));
    }
}

BeepQueue* StartWorker() noexcept {
    // The queue and its worker are deliberately never destroyed and the worker never joined:
    // the worker may be stuck inside the sound library for good (a server that hangs), and the
    // program's exit must not wait for it. A static queue would not do either: destroying a
    // condition variable that a thread still waits on blocks (glibc), so exit would hang in
    // the destructor. The end of the process reclaims both.
    auto* queue = new (std::nothrow) BeepQueue;
    if (queue == nullptr) {
        return nullptr;
    }
    try {
        std::thread([queue] { RunWorker(*queue); }).detach();
    } catch (const std::system_error&) {
        delete queue;
        return nullptr;
    }
    return queue;
}

} // namespace

bool MessageBeep(std::uint32_t beepType) {
    // Started by the first request, so a program that never beeps never talks to the server.
    static BeepQueue* const queue = StartWorker();
    if (queue == nullptr) {
        return false;
    }
    queue->Push({beepType, std::chrono::steady_clock::now()});
    return true;
}

} // namespace Sound
