// Where an anchored control goes when the client area changes size, for each kind of anchoring,
// down to a client area too small for the control.
#include "Anchors.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// A control at 10,20 sized 100x50 in a 200x100 client area.
constexpr TBounds Designed{.Left = 10, .Top = 20, .Width = 100, .Height = 50};
constexpr int DesignedWidth = 200;
constexpr int DesignedHeight = 100;

struct AnchorCase {
    const char* name;
    TAnchors anchors;
    int width;
    int height;
    TBounds expected;

    friend void PrintTo(const AnchorCase& c, std::ostream* out) { *out << c.name; }
};

class AnchoredBoundsTest : public testing::TestWithParam<AnchorCase> {};

TEST_P(AnchoredBoundsTest, PlacesTheControlByItsAnchors) {
    const TBounds bounds = AnchoredBounds(Designed, GetParam().anchors, DesignedWidth,
                                          DesignedHeight, GetParam().width, GetParam().height);
    EXPECT_EQ(bounds.Left, GetParam().expected.Left);
    EXPECT_EQ(bounds.Top, GetParam().expected.Top);
    EXPECT_EQ(bounds.Width, GetParam().expected.Width);
    EXPECT_EQ(bounds.Height, GetParam().expected.Height);
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, AnchoredBoundsTest,
    testing::Values(
        AnchorCase{"AllSidesStretchesWithTheClientArea",
                   akLeft | akTop | akRight | akBottom,
                   250,
                   130,
                   {10, 20, 150, 80}},
        AnchorCase{"AllSidesShrinksWithTheClientArea",
                   akLeft | akTop | akRight | akBottom,
                   150,
                   80,
                   {10, 20, 50, 30}},
        // Shrunk by more than its own size, a stretching control ends at no size at all.
        AnchorCase{
            "AllSidesStopsAtZeroSize", akLeft | akTop | akRight | akBottom, 60, 30, {10, 20, 0, 0}},
        AnchorCase{
            "RightAndBottomMovesAndKeepsItsSize", akRight | akBottom, 150, 60, {-40, -20, 100, 50}},
        AnchorCase{"LeftAndTopKeepsItsPlace", akLeft | akTop, 300, 300, {10, 20, 100, 50}},
        AnchorCase{"NoAnchorsKeepsItsPlace", 0, 300, 40, {10, 20, 100, 50}}),
    [](const auto& info) { return info.param.name; });

struct WideningCase {
    const char* name;
    TAnchors anchors;
    TBounds expected;

    friend void PrintTo(const WideningCase& c, std::ostream* out) { *out << c.name; }
};

class WidenedTowardsFreeSideTest : public testing::TestWithParam<WideningCase> {};

TEST_P(WidenedTowardsFreeSideTest, KeepsTheAnchoredEdgesGaps) {
    const TBounds bounds = WidenedTowardsFreeSide(Designed, GetParam().anchors, 30);
    EXPECT_EQ(bounds.Left, GetParam().expected.Left);
    EXPECT_EQ(bounds.Top, GetParam().expected.Top);
    EXPECT_EQ(bounds.Width, GetParam().expected.Width);
    EXPECT_EQ(bounds.Height, GetParam().expected.Height);
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, WidenedTowardsFreeSideTest,
    testing::Values(
        WideningCase{"AnchoredRightGrowsLeftwards", akRight | akBottom, {-20, 20, 130, 50}},
        WideningCase{"AnchoredLeftGrowsRightwards", akLeft | akTop, {10, 20, 130, 50}},
        WideningCase{"AnchoredBothSidesGrowsRightwards", akLeft | akRight, {10, 20, 130, 50}},
        WideningCase{"UnanchoredGrowsRightwards", 0, {10, 20, 130, 50}}),
    [](const auto& info) { return info.param.name; });

} // namespace
