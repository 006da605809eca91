// A small fixed-size queue of beep requests between the callers and the one sound worker.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace Sound {

struct BeepRequest {
    std::uint32_t beepType = 0;
    std::chrono::steady_clock::time_point madeAt;
};

class BeepQueue {
public:
    static constexpr std::size_t Capacity = 32;

    // Never waits for the worker: the lock is only ever held for a copy. A full queue (the
    // worker stuck behind a server that hangs) gives up its oldest request for the new one,
    // which would have replaced that one's sound at once anyway, so a hung server costs
    // neither time nor memory and the newest presses are the ones kept.
    void Push(BeepRequest request);

    // Waits for the next request; called by the worker alone.
    BeepRequest Pop();

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::array<BeepRequest, Capacity> ring_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

} // namespace Sound
