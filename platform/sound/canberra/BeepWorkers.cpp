#include "BeepWorkers.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace Sound {
namespace {

using Clock = std::chrono::steady_clock;

// One worker's thread and what it shares with the callers, under the workers' one mutex.
struct Worker {
    std::condition_variable wake;
    std::optional<BeepRequest> pending;
    // When it took the request it plays now; empty while it waits.
    std::optional<Clock::time_point> busySince;
    // Replaced by a fresh worker: it takes no more requests and ends once it is back.
    bool leftBehind = false;
    // Its workers' object is gone.
    bool ended = false;
};

} // namespace

// Shared with every worker's thread, so that a worker stuck beyond its workers' object (never,
// in the program: that object is never destroyed) still has what it comes back to.
struct BeepWorkers::State {
    MakePlayer makePlayer;
    Clock::duration stuckAfter;
    int mostLeftBehind;

    std::mutex mutex;
    std::shared_ptr<Worker> current;
    // Left behind and not back yet.
    int leftBehind = 0;

    void Run(Worker& worker);
};

void BeepWorkers::State::Run(Worker& worker) {
    // Made at the first request, inside the time it is judged by: a player that blocks as it is
    // made is stuck like one that blocks as it plays. Destroyed after the lock is let go.
    std::unique_ptr<BeepPlayer> player;
    std::unique_lock lock(mutex);
    for (;;) {
        worker.wake.wait(lock, [&worker] {
            return worker.pending.has_value() || worker.leftBehind || worker.ended;
        });
        if (worker.leftBehind || worker.ended) {
            break;
        }
        const BeepRequest request = *worker.pending;
        worker.pending.reset();
        worker.busySince = Clock::now();
        lock.unlock();
        if (player == nullptr) {
            player = makePlayer();
        }
        player->Play(request);
        lock.lock();
        worker.busySince.reset();
    }
    if (worker.leftBehind) {
        --leftBehind;
    }
}

BeepWorkers::BeepWorkers(MakePlayer makePlayer, std::chrono::steady_clock::duration stuckAfter,
                         int mostLeftBehind)
    : state_(std::make_shared<State>()) {
    state_->makePlayer = std::move(makePlayer);
    state_->stuckAfter = stuckAfter;
    state_->mostLeftBehind = mostLeftBehind;
}

BeepWorkers::~BeepWorkers() {
    std::shared_ptr<Worker> worker;
    {
        std::lock_guard lock(state_->mutex);
        worker = std::move(state_->current);
        if (worker != nullptr) {
            worker->ended = true;
        }
    }
    if (worker != nullptr) {
        worker->wake.notify_one();
    }
}

bool BeepWorkers::Push(BeepRequest request) {
    State& state = *state_;
    std::shared_ptr<Worker> worker;
    {
        std::lock_guard lock(state.mutex);
        // A worker busy with one request for longer than a request is kept is inside a library
        // that may never return (a FIFO opened as a file, a server that hangs): the request it
        // plays would be dropped as too late anyway. A fresh worker, with a connection of its
        // own, takes this one; the old one ends whenever it comes back.
        if (state.current != nullptr && state.current->busySince &&
            request.madeAt - *state.current->busySince > state.stuckAfter &&
            state.leftBehind < state.mostLeftBehind) {
            state.current->leftBehind = true;
            ++state.leftBehind;
            state.current.reset();
        }
        if (state.current == nullptr) {
            auto fresh = std::make_shared<Worker>();
            try {
                // Detached and never joined: the end of the process does not wait for a worker.
                std::thread([shared = state_, fresh] { shared->Run(*fresh); }).detach();
            } catch (const std::system_error&) {
                return false; // no thread now (a process limit); the next request tries again
            }
            state.current = std::move(fresh);
        }
        state.current->pending = request;
        worker = state.current;
    }
    worker->wake.notify_one();
    return true;
}

} // namespace Sound
