#include "SoundTypes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct ExpectedRow {
    std::string caption;
    std::vector<std::string> subItems;
    std::uint32_t beepType;
};

// Written as bytes so that a change of the source file's encoding cannot hide a wrong text; the
// parentheses are the full-width U+FF08 and U+FF09 (EF BC 88, EF BC 89).
const std::vector<ExpectedRow> Expected{
    {"",
     {"$ffffffff", "\xE3\x82\xB3\xE3\x83\xB3\xE3\x83\x94\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xBF"
                   "\xE3\x81\xAE\xE3\x82\xB9\xE3\x83\x94\xE3\x83\xBC\xE3\x82\xAB\xE3\x83\xBC"
                   "\xE3\x81\xAB\xE3\x82\x88\xE3\x82\x8B\xE6\xA8\x99\xE6\xBA\x96\xE3\x83\x93"
                   "\xE3\x83\xBC\xE3\x83\x97\xE9\x9F\xB3"},
     0xFFFFFFFFu},
    {"MB_ICONASTERISK",
     {"$00000040", "SystemAsterisk",
      "\xE3\x83\xA1\xE3\x83\x83\xE3\x82\xBB\xE3\x83\xBC\xE3\x82\xB8\xEF\xBC\x88\xE6\x83\x85"
      "\xE5\xA0\xB1\xEF\xBC\x89"},
     0x40u},
    {"MB_ICONEXCLAMATION",
     {"$00000030", "SystemExclamation",
      "\xE3\x83\xA1\xE3\x83\x83\xE3\x82\xBB\xE3\x83\xBC\xE3\x82\xB8\xEF\xBC\x88\xE8\xAD\xA6"
      "\xE5\x91\x8A\xEF\xBC\x89"},
     0x30u},
    {"MB_ICONHAND",
     {"$00000010", "SystemHand",
      "\xE3\x82\xB7\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xA0\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC"},
     0x10u},
    {"MB_ICONQUESTION",
     {"$00000020", "SystemQuestion",
      "\xE3\x83\xA1\xE3\x83\x83\xE3\x82\xBB\xE3\x83\xBC\xE3\x82\xB8\xEF\xBC\x88\xE5\x95\x8F"
      "\xE3\x81\x84\xE5\x90\x88\xE3\x82\x8F\xE3\x81\x9B\xEF\xBC\x89"},
     0x20u},
    {"MB_OK",
     {"$00000000", "SystemDefault",
      "\xE4\xB8\x80\xE8\x88\xAC\xE3\x81\xAE\xE8\xAD\xA6\xE5\x91\x8A\xE9\x9F\xB3"},
     0x00u},
};

TEST(SoundTypeRows, HoldTheSixRowsInOrderWithEveryTextExact) {
    ASSERT_EQ(SoundTypeRows.size(), Expected.size());
    for (std::size_t i = 0; i < Expected.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const SoundTypeRow& row = SoundTypeRows[i];
        EXPECT_EQ(std::string(row.Caption), Expected[i].caption);
        ASSERT_EQ(row.SubItems.size(), Expected[i].subItems.size());
        for (std::size_t j = 0; j < row.SubItems.size(); ++j) {
            EXPECT_EQ(std::string(row.SubItems[j]), Expected[i].subItems[j]) << "sub-item " << j;
        }
    }
}

TEST(SoundTypeRows, ValueTextsDecodeToTheirBeepTypes) {
    for (std::size_t i = 0; i < Expected.size(); ++i) {
        EXPECT_EQ(BeepTypeFromValueText(SoundTypeRows[i].SubItems[0]), Expected[i].beepType)
            << "row " << i + 1;
    }
}

} // namespace
