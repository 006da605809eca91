// A small fixed-size queue of beep requests between the callers and the one sound worker.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Sound {

struct BeepRequest {
    std::uint32_t beepType = 0;
    std::chrono::steady_clock::time_point madeAt;
};

class BeepQueue {
public:
    static constexpr std::size_t Capacity = 32;

    // Never waits, and takes no lock: a worker held up in the middle of taking a request (a
    // loaded machine runs the batch-scheduled worker late) cannot hold the caller up. It costs
    // the caller a few atomic operations and, only while the worker sleeps, the one wake-up.
    // A full queue (the worker stuck behind a server that hangs) gives up its oldest request
    // for the new one, which would have replaced that one's sound at once anyway, so a hung
    // server costs neither time nor memory and the newest presses are the ones kept.
    void Push(BeepRequest request);

    // Waits for the next request; called by the worker alone.
    BeepRequest Pop();

private:
    struct Slot {
        // 2n + 1 while request n is written into the slot, 2n + 2 once it is there.
        std::atomic<std::uint64_t> sequence{0};
        std::atomic<std::uint32_t> beepType{0};
        std::atomic<std::chrono::steady_clock::rep> madeAt{0};
    };

    std::optional<BeepRequest> TakeNext();

    std::array<Slot, Capacity> ring_{};
    // How many requests were ever pushed; request n goes to slot n % Capacity.
    std::atomic<std::uint64_t> pushed_{0};
    // Changed by every push once its request is there, so the worker waits on a value that
    // a push made after it looked always changes.
    std::atomic<std::uint32_t> pushes_{0};
    // The next request the worker takes; the worker's alone.
    std::uint64_t taken_ = 0;
};

} // namespace Sound
