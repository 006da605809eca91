#include "SoundTypes.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct DecodingCase {
    const char* behaviour;
    std::string text;
    std::uint32_t expected;
};

void PrintTo(const DecodingCase& c, std::ostream* os) {
    *os << c.behaviour;
}

class Decoding : public testing::TestWithParam<DecodingCase> {};

TEST_P(Decoding, YieldsTheBeepType) {
    EXPECT_EQ(BeepTypeFromValueText(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    ValueText, Decoding,
    testing::Values(DecodingCase{"DigitsReadMostSignificantFirst", "$12345678", 0x12345678u},
                    DecodingCase{"UpperCaseDigits", "$FFFFFFFF", 0xFFFFFFFFu},
                    DecodingCase{"MixedCaseDigits", "$aBcDeF01", 0xABCDEF01u},
                    DecodingCase{"FirstCharacterIsNotExamined", "#00000010", 0x10u},
                    DecodingCase{"DigitAsFirstCharacterIsSkipped", "100000010", 0x10u},
                    DecodingCase{"DollarSignAlone", "$", 0u}, DecodingCase{"EmptyText", "", 0u},
                    DecodingCase{"ShortTextIsPaddedOnTheRight", "$000040", 0x00004000u},
                    DecodingCase{"IncompleteLastPairIsDropped", "$0000004", 0u},
                    DecodingCase{"UnpairedDigitAfterWholePairs", "$123", 0x12000000u},
                    DecodingCase{"CharactersAfterTheNinthAreIgnored", "$0000001099", 0x10u},
                    DecodingCase{"NonHexStopsAtItsPair", "$1234zz78", 0x12340000u},
                    DecodingCase{"NonHexInSecondHalfOfPair", "$12g45678", 0x12000000u},
                    DecodingCase{"SpaceIsNotADigit", "$ 0000010", 0u},
                    DecodingCase{"MultiByteFirstCharacterIsSkippedWhole", "＄00000040", 0x40u},
                    DecodingCase{"FourByteFirstCharacter",
                                 "\xF0\x9F\x94\x94"
                                 "00000020",
                                 0x20u},
                    DecodingCase{"MultiByteCharacterInsideStops", "$12３４5678", 0x12000000u},
                    DecodingCase{"TruncatedLeadByteAlone", "\xE3", 0u},
                    DecodingCase{"TruncatedLeadByteBeforeDigits",
                                 "\xE3"
                                 "00000030",
                                 0x30u},
                    DecodingCase{"OverlongLeadIsACharacterOfItsOwn",
                                 "\xE0\x80"
                                 "03",
                                 0u},
                    DecodingCase{"SurrogateLeadIsACharacterOfItsOwn",
                                 "\xED\xA0\x80"
                                 "00000010",
                                 0u},
                    DecodingCase{"StrayContinuationByteFirst",
                                 "\x80"
                                 "00000010",
                                 0x10u},
                    DecodingCase{"EmbeddedNulStops",
                                 std::string("$12\0"
                                             "45678",
                                             9),
                                 0x12000000u}),
    [](const testing::TestParamInfo<DecodingCase>& info) { return info.param.behaviour; });

TEST(ReverseByteOrder, ReversesFourBytesInPlace) {
    std::array<std::uint8_t, 4> bytes{0x01, 0x02, 0x03, 0x04};
    ReverseByteOrder(bytes);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{0x04, 0x03, 0x02, 0x01}));
}

} // namespace
