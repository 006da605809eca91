// The real user32 service behind the catalogue's beep request. Wine plays the same bell for
// every type, so what is heard is not checked here; each request must come back at once.
#include "SoundTypes.h"

#include <gtest/gtest.h>

TEST(MessageBeepWin32, EveryRowsRequestReturns) {
    for (const SoundTypeRow& row : SoundTypeRows) {
        BeepForValueText(row.SubItems.front());
    }
    SUCCEED();
}
