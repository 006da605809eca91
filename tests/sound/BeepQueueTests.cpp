#include "platform/sound/canberra/BeepQueue.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

Sound::BeepRequest Request(std::uint32_t beepType) {
    return {beepType, std::chrono::steady_clock::now()};
}

TEST(BeepQueue, KeepsOrderAcrossTheWrap) {
    Sound::BeepQueue queue;
    std::uint32_t next = 0;
    std::uint32_t expected = 0;
    // Round the ring several times, never full, so the wrap is met with requests waiting.
    for (int round = 0; round < 4; ++round) {
        for (std::size_t pushed = 0; pushed < Sound::BeepQueue::Capacity - 1; ++pushed) {
            queue.Push(Request(next++));
        }
        while (expected < next) {
            EXPECT_EQ(queue.Pop().beepType, expected++);
        }
    }
}

TEST(BeepQueue, AFullQueueGivesUpItsOldestForTheNewest) {
    Sound::BeepQueue queue;
    // Half a ring taken first, so the overwritten requests sit across the wrap.
    for (std::uint32_t type = 0; type < Sound::BeepQueue::Capacity / 2; ++type) {
        queue.Push(Request(type));
        queue.Pop();
    }
    constexpr std::uint32_t Pushed = Sound::BeepQueue::Capacity * 3 + 1;
    for (std::uint32_t type = 0; type < Pushed; ++type) {
        queue.Push(Request(type));
    }
    for (auto type = static_cast<std::uint32_t>(Pushed - Sound::BeepQueue::Capacity); type < Pushed;
         ++type) {
        EXPECT_EQ(queue.Pop().beepType, type);
    }
}

// A worker taking requests while a caller pushes them: every request it takes is newer than the
// one before, it loses requests only when the caller is a whole ring ahead, and it always gets
// the last one (a push while it waits wakes it). Under ThreadSanitizer this is also the check
// that the two never touch the ring unguarded.
TEST(BeepQueue, AWorkerTakingRequestsWhileTheyArePushedSeesThemInOrder) {
    Sound::BeepQueue queue;
    constexpr std::uint32_t Pushed = 200000;
    std::thread caller([&queue] {
        for (std::uint32_t type = 1; type <= Pushed; ++type) {
            queue.Push(Request(type));
            if (type % 1000 == 0) {
                std::this_thread::yield(); // lets the worker catch up and wait now and then
            }
        }
    });
    std::uint32_t last = 0;
    std::uint32_t taken = 0;
    while (last != Pushed) {
        const std::uint32_t type = queue.Pop().beepType;
        ASSERT_GT(type, last);
        last = type;
        ++taken;
    }
    caller.join();
    EXPECT_GE(taken, Sound::BeepQueue::Capacity);
}

} // namespace
