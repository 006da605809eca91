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
    static constexpr std::size_t Capacity = 8;

    // Never waits for the worker: the lock is only ever held for a copy, and a full queue
    // refuses the request, so a server that hangs costs neither time nor memory.
    bool TryPush(BeepRequest request);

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
