// The service as the program links it, user32's MessageBeep behind it: the real call comes back
// for every row's beep type. Wine plays the same bell for every type, so what is heard is not
// checked here.
#include "SoundTypes.h"
#include "platform/sound/MessageBeep.h"

#include <gtest/gtest.h>

TEST(MessageBeepWin32System, TheRealCallQueuesEveryRowsBeep) {
    for (const SoundTypeRow& row : SoundTypeRows) {
        EXPECT_TRUE(Sound::MessageBeep(BeepTypeFromValueText(row.SubItems.front())))
            << row.SubItems.front();
    }
}
