#include "BeepQueue.h"

namespace Sound {

void BeepQueue::Push(BeepRequest request) {
    const std::uint64_t number = pushed_.fetch_add(1, std::memory_order_relaxed);
    Slot& slot = ring_[number % Capacity];
    // A sequence lock: a worker that reads the slot while it is written sees the odd number,
    // and then the count of pushes that includes this one.
    slot.sequence.store(2 * number + 1, std::memory_order_release);
    // Release stores rather than a fence (which ThreadSanitizer cannot follow): a worker that
    // reads either value also sees the odd number before it.
    slot.beepType.store(request.beepType, std::memory_order_release);
    slot.madeAt.store(request.madeAt.time_since_epoch().count(), std::memory_order_release);
    slot.sequence.store(2 * number + 2, std::memory_order_release);
    pushes_.fetch_add(1, std::memory_order_release);
    // No system call unless the worker waits.
    pushes_.notify_one();
}

BeepRequest BeepQueue::Pop() {
    for (;;) {
        const std::uint32_t pushes = pushes_.load(std::memory_order_acquire);
        if (const std::optional<BeepRequest> request = TakeNext()) {
            return *request;
        }
        pushes_.wait(pushes, std::memory_order_acquire);
    }
}

std::optional<BeepRequest> BeepQueue::TakeNext() {
    for (;;) {
        const std::uint64_t pushed = pushed_.load(std::memory_order_acquire);
        if (pushed - taken_ > Capacity) {
            taken_ = pushed - Capacity; // the oldest were given up for newer ones
        }
        if (taken_ == pushed) {
            return std::nullopt;
        }
        const Slot& slot = ring_[taken_ % Capacity];
        const std::uint64_t there = 2 * taken_ + 2;
        const std::uint64_t before = slot.sequence.load(std::memory_order_acquire);
        if (before < there) {
            return std::nullopt; // still being written: its push wakes the worker again
        }
        const BeepRequest request{
            slot.beepType.load(std::memory_order_acquire),
            std::chrono::steady_clock::time_point(
                std::chrono::steady_clock::duration(slot.madeAt.load(std::memory_order_acquire)))};
        if (before == there && slot.sequence.load(std::memory_order_relaxed) == there) {
            ++taken_;
            return request;
        }
        // Overwritten by a newer request while it waited or was read: look again.
    }
}

} // namespace Sound
