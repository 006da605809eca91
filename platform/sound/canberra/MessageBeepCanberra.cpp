#include "BeepQueue.h"
#include "CanberraPlayer.h"
#include "DesktopSoundSettingsReader.h"
#include "platform/sound/MessageBeep.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace Sound {
namespace {

// A beep this much later than its press (behind a server that hung) is no longer an answer to
// it; playing a backlog of them when the server wakes would be noise.
constexpr auto StaleAfter = std::chrono::seconds(2);

void PlayRequest(const BeepRequest& request, DesktopSoundSettingsReader& desktop,
                 CanberraPlayer& player) {
    const auto playUntil = request.madeAt + StaleAfter;
    if (std::chrono::steady_clock::now() > playUntil) {
        return;
    }
    // Read at every request, so a change on the desktop applies from the next press on.
    const DesktopSoundSettings settings = desktop.Read();
    if (!settings.eventSounds) {
        return;
    }
    static_cast<void>(player.Play(request.beepType, settings.themeName, playUntil));
}

// The worker and the process's end. exit() runs the libraries' destructors and marks them as
// not initialised, so a library that the worker loaded after that (the sound library's
// backend, GIO's modules) would run its dependencies' constructors a second time, and GObject's
// aborts the process then. So exit waits a moment for the request the worker is handling, and
// the worker takes none once exit has begun. A request held up by a server that hangs is not
// waited for beyond that moment; by then its libraries are loaded.
constexpr auto ExitWaitsForARequest = std::chrono::milliseconds(300);

class WorkerAtExit {
public:
    // False once exit has begun: the worker must then call into no library.
    bool BeginRequest() {
        std::lock_guard lock(mutex_);
        busy_ = !exiting_;
        return busy_;
    }

    void EndRequest() {
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }

    void Exiting() {
        std::unique_lock lock(mutex_);
        exiting_ = true;
        idle_.wait_for(lock, ExitWaitsForARequest, [this] { return !busy_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    bool busy_ = false;
    bool exiting_ = false;
};

// Never destroyed, like the queue: the exit handler and the worker use it until the end.
WorkerAtExit& AtExit() {
    alignas(WorkerAtExit) static unsigned char storage[sizeof(WorkerAtExit)];
    static WorkerAtExit* const atExit = new (storage) WorkerAtExit;
    return *atExit;
}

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
        if (!AtExit().BeginRequest()) {
            for (;;) {
                pause(); // the process is ending
            }
        }
        PlayRequest(request, desktop, player);
        AtExit().EndRequest();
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
    AtExit(); // made before the exit handler can need it
    try {
        std::thread([queue] { RunWorker(*queue); }).detach();
    } catch (const std::system_error&) {
        delete queue;
        return nullptr;
    }
    static_cast<void>(std::atexit([] { AtExit().Exiting(); }));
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
