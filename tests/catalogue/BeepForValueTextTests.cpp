#include "RecordedBeeps.h"
#include "SoundTypes.h"

#include <gtest/gtest.h>

namespace {

class BeepForValueTextTest : public testing::Test {
protected:
    void SetUp() override {
        Sound::ClearRecordedBeeps();
        Sound::SetRecordedBeepResult(true);
    }
};

TEST_F(BeepForValueTextTest, MakesOneRequestOfTheDecodedTypePerCall) {
    for (const SoundTypeRow& row : SoundTypeRows) {
        BeepForValueText(row.SubItems[0]);
    }
    BeepForValueText("$00000010");
    EXPECT_EQ(Sound::RecordedBeeps(),
              (std::vector<std::uint32_t>{0xFFFFFFFFu, 0x40u, 0x30u, 0x10u, 0x20u, 0x00u, 0x10u}));
}

TEST_F(BeepForValueTextTest, ReturnsNormallyWhenTheSystemCannotPlay) {
    Sound::SetRecordedBeepResult(false);
    BeepForValueText("$00000030");
    EXPECT_EQ(Sound::RecordedBeeps(), (std::vector<std::uint32_t>{0x30u}));
}

} // namespace
