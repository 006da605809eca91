#include "Form1Fixture.h"

#include <string>

using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(Form1Test, OpensWithSixRowsNoneSelectedAndTheButtonDisabled) {
    // The taskbar and the window manager show the program under its window's caption.
    EXPECT_EQ(Form1->Caption(), PROGRAM_NAME);
    EXPECT_EQ(List().ItemCount(), 6u);
    EXPECT_EQ(List().Selected(), nullptr);
    EXPECT_THAT(SelectedRows(), IsEmpty());
    EXPECT_FALSE(Button().Enabled());
}

TEST_F(Form1Test, ShowsTheJapaneseColumnHeaders) {
    EXPECT_THAT(UserInput::ColumnHeaders(List()),
                ElementsAre("変数定義名", "値", "説明", "日本語説明"));
}

// The first row has no constant and carries its Japanese description one column early.
TEST_F(Form1Test, ShowsTheRowsInTableOrderWithTheFirstRowsFourthColumnEmpty) {
    EXPECT_THAT(UserInput::ShownRowTexts(List(), 0),
                ElementsAre("", "$ffffffff", "コンピュータのスピーカーによる標準ビープ音", ""));
    EXPECT_THAT(
        UserInput::ShownRowTexts(List(), 2),
        ElementsAre("MB_ICONEXCLAMATION", "$00000030", "SystemExclamation", "メッセージ（警告）"));
    EXPECT_THAT(UserInput::ShownRowTexts(List(), 5),
                ElementsAre("MB_OK", "$00000000", "SystemDefault", "一般の警告音"));
}

TEST_F(Form1Test, ShowsTheButtonCaptionWholeAtItsAnchoredCorner) {
    EXPECT_TRUE(UserInput::CaptionShowsWhole(Button()));
    const TBounds client = Form1->BoundsRect();
    const TBounds button = Button().BoundsRect();
    EXPECT_EQ(client.Width - (button.Left + button.Width), 2);
    EXPECT_EQ(client.Height - (button.Top + button.Height), 4);
}
