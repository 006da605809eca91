// The sound worker that plays beep requests off the caller's thread, and a fresh one in place
// of a worker that a file or a server keeps inside a library for good.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace Sound {

struct BeepRequest {
    std::uint32_t beepType = 0;
    std::chrono::steady_clock::time_point madeAt;
};

// What one worker plays with (its own connection to the server), made on its thread.
class BeepPlayer {
public:
    virtual ~BeepPlayer() = default;
    virtual void Play(const BeepRequest& request) = 0;
};

class BeepWorkers {
public:
    using MakePlayer = std::function<std::unique_ptr<BeepPlayer>()>;

    // A worker busy with one request for longer than stuckAfter is left behind for a fresh
    // one, as long as fewer than mostLeftBehind are still out.
    BeepWorkers(MakePlayer makePlayer, std::chrono::steady_clock::duration stuckAfter,
                int mostLeftBehind);
    BeepWorkers(const BeepWorkers&) = delete;
    BeepWorkers& operator=(const BeepWorkers&) = delete;
    // Ends the waiting worker; a stuck one ends when it comes back.
    ~BeepWorkers();

    // Hands the request to the worker, in place of the one it has not taken yet: a new press
    // replaces the sound still playing, so of the requests waiting only the newest matters.
    // False when no worker could be started (no thread to be had); the next request tries again.
    bool Push(BeepRequest request);

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace Sound
