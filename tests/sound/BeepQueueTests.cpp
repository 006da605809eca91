#include "platform/sound/canberra/BeepQueue.h"

#include <gtest/gtest.h>

namespace {

Sound::BeepRequest Request(std::uint32_t beepType) {
    return {beepType, std::chrono::steady_clock::now()};
}

TEST(BeepQueue, RefusesWhenFullAndKeepsOrderAcrossTheWrap) {
    Sound::BeepQueue queue;
    std::uint32_t next = 0;
    std::uint32_t expected = 0;
    // Twice round the ring, half a ring at a time, so the full state is met after a wrap.
    for (int round = 0; round < 4; ++round) {
        while (queue.TryPush(Request(next))) {
            ++next;
        }
        EXPECT_EQ(next - expected, Sound::BeepQueue::Capacity);
        for (std::size_t taken = 0; taken < Sound::BeepQueue::Capacity / 2; ++taken) {
            EXPECT_EQ(queue.Pop().beepType, expected++);
        }
    }
}

} // namespace
