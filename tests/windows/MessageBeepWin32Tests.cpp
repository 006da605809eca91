// The user32 service behind the catalogue's beep request: what reaches the system call. This
// program links a recorder in place of user32's call (SystemBeepWin32.h).
#include "SoundTypes.h"
#include "platform/sound/MessageBeep.h"
#include "platform/sound/win32/SystemBeepWin32.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<std::uint32_t> Calls;
int Answer = 1;

class MessageBeepWin32 : public testing::Test {
protected:
    void SetUp() override {
        Calls.clear();
        Answer = 1;
    }
};

TEST_F(MessageBeepWin32, EachRowsBeepTypeReachesTheSystemOnce) {
    for (const SoundTypeRow& row : SoundTypeRows) {
        BeepForValueText(row.SubItems.front());
    }
    EXPECT_EQ(Calls, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0x40u, 0x30u, 0x10u, 0x20u, 0x00u}));
}

TEST_F(MessageBeepWin32, PassesTheSystemsAnswerBack) {
    Answer = 0;
    EXPECT_FALSE(Sound::MessageBeep(0x30));
    Answer = 1;
    EXPECT_TRUE(Sound::MessageBeep(0x30));
    EXPECT_EQ(Calls, (std::vector<std::uint32_t>{0x30u, 0x30u}));
}

} // namespace

int Sound::SystemBeep(unsigned int beepType) {
    Calls.push_back(beepType);
    return Answer;
}
