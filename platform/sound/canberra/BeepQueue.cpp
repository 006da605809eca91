#include "BeepQueue.h"

namespace Sound {

void BeepQueue::Push(BeepRequest request) {
    {
        std::lock_guard lock(mutex_);
        if (count_ == Capacity) {
            first_ = (first_ + 1) % Capacity;
            --count_;
        }
        ring_[(first_ + count_) % Capacity] = request;
        ++count_;
    }
    ready_.notify_one();
}

BeepRequest BeepQueue::Pop() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return count_ > 0; });
    BeepRequest request = ring_[first_];
    first_ = (first_ + 1) % Capacity;
    --count_;
    return request;
}

} // namespace Sound
