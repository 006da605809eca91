#include "Contrast.h"
#include "Form1Fixture.h"

namespace {

struct ResizeCase {
    const char* name;
    int widthChange;
    int heightChange;

    friend void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.name; }
};

class ResizeTest : public Form1Test, public testing::WithParamInterface<ResizeCase> {};

} // namespace

// The list keeps 4 pixels to the left, top and right and 32 to the bottom; the button keeps 2
// to the right and 4 to the bottom, and its size.
TEST_P(ResizeTest, KeepsTheControlsOnTheirAnchors) {
    const TBounds list = List().BoundsRect();
    const TBounds button = Button().BoundsRect();
    const TBounds client = Form1->BoundsRect();
    UserInput::ResizeClientArea(*Form1, client.Width + GetParam().widthChange,
                                client.Height + GetParam().heightChange);

    const TBounds resized = Form1->BoundsRect();
    ASSERT_EQ(resized.Width, client.Width + GetParam().widthChange);
    ASSERT_EQ(resized.Height, client.Height + GetParam().heightChange);
    const TBounds newList = List().BoundsRect();
    EXPECT_EQ(newList.Left, list.Left);
    EXPECT_EQ(newList.Top, list.Top);
    EXPECT_EQ(newList.Width, list.Width + GetParam().widthChange);
    EXPECT_EQ(newList.Height, list.Height + GetParam().heightChange);
    const TBounds newButton = Button().BoundsRect();
    EXPECT_EQ(newButton.Width, button.Width);
    EXPECT_EQ(newButton.Height, button.Height);
    EXPECT_EQ(resized.Width - (newButton.Left + newButton.Width), 2);
    EXPECT_EQ(resized.Height - (newButton.Top + newButton.Height), 4);
}

INSTANTIATE_TEST_SUITE_P(Resizes, ResizeTest,
                         testing::Values(ResizeCase{"WiderAndTaller", 171, 120},
                                         ResizeCase{"WiderOnly", 100, 0},
                                         ResizeCase{"TallerOnly", 0, 80},
                                         ResizeCase{"Smaller", -40, -30}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Form1Test, StartsWithTheDefinedPlaces) {
    const TBounds list = List().BoundsRect();
    EXPECT_EQ(list.Left, 4);
    EXPECT_EQ(list.Top, 4);
    EXPECT_EQ(list.Width, 321);
    EXPECT_EQ(list.Height, 129);
    // The button keeps its height and its gaps to the edges it is anchored to; it is the
    // defined 75 wide where its caption fits inside the frame and margins in the face the
    // system gives, and wider towards its free side where it does not (Wine's Tahoma).
    const TBounds button = Button().BoundsRect();
    EXPECT_EQ(329 - (button.Left + button.Width), 2);
    EXPECT_EQ(button.Top, 136);
    EXPECT_GE(button.Width, 75);
    EXPECT_EQ(button.Height, 25);
    const TBounds client = Form1->BoundsRect();
    EXPECT_EQ(client.Width, 329);
    EXPECT_EQ(client.Height, 165);
}

// Whether the list, the button or another program has the focus, and whatever the theme does
// with background windows, the selected row stands out from the rows around it and from the
// list's empty area by the contrast the guidelines ask of a selection.
TEST_F(Form1Test, SelectionStaysVisibleWhenTheListLosesTheFocus) {
    UserInput::ResizeClientArea(*Form1, 329, 330);
    UserInput::ClickRow(List(), 2);
    const auto standsOut = [] {
        const std::uint32_t selected = UserInput::RowColour(List(), 2);
        EXPECT_GE(ContrastRatio(selected, UserInput::EmptyAreaColour(List())), SelectionContrast);
        EXPECT_GE(ContrastRatio(selected, UserInput::RowColour(List(), 3)), SelectionContrast);
    };
    standsOut();

    Button().SetFocus();
    ASSERT_FALSE(List().Focused());
    standsOut();

    UserInput::UseThemeHidingInactiveSelection();
    UserInput::ActivateAnotherWindow(*Form1);
    standsOut();
    EXPECT_TRUE(Button().Enabled());
}
