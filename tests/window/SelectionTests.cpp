#include "Form1Fixture.h"

#include <functional>
#include <string>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

struct SelectionCase {
    std::string name;
    std::function<void()> select;
    std::size_t row;

    friend void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }
};

void FocusListAndPress(std::initializer_list<UserInput::Key> keys) {
    Form1->ListView1->SetFocus();
    for (const UserInput::Key key : keys) {
        UserInput::PressKey(key);
    }
}

class SelectionTest : public Form1Test, public testing::WithParamInterface<SelectionCase> {};

} // namespace

TEST_P(SelectionTest, SelectsOneRowAndEnablesTheButton) {
    GetParam().select();
    ASSERT_NE(List().Selected(), nullptr);
    EXPECT_EQ(List().Selected()->Index(), GetParam().row);
    EXPECT_THAT(SelectedRows(), ElementsAre(GetParam().row));
    EXPECT_TRUE(Button().Enabled());
}

using UserInput::Key;

INSTANTIATE_TEST_SUITE_P(
    ByMouseAndKeyboard, SelectionTest,
    testing::Values(
        SelectionCase{"ClickOnTheFirstRow", [] { UserInput::ClickRow(*Form1->ListView1, 0); }, 0},
        SelectionCase{"ClickOnTheLastRow", [] { UserInput::ClickRow(*Form1->ListView1, 5); }, 5},
        SelectionCase{"ClickOnAnotherRowMovesTheSelection",
                      [] {
                          UserInput::ClickRow(*Form1->ListView1, 1);
                          UserInput::ClickRow(*Form1->ListView1, 4);
                      },
                      4},
        SelectionCase{"DownArrowInAFreshList", [] { FocusListAndPress({Key::Down}); }, 0},
        SelectionCase{"HomeKey", [] { FocusListAndPress({Key::Home}); }, 0},
        SelectionCase{"EndKey", [] { FocusListAndPress({Key::End}); }, 5},
        SelectionCase{"DownArrowAfterAClick",
                      [] {
                          UserInput::ClickRow(*Form1->ListView1, 1);
                          UserInput::PressKey(Key::Down);
                      },
                      2},
        SelectionCase{"UpArrowAfterTheEndKey",
                      [] {
                          FocusListAndPress({Key::End, Key::Up});
                      },
                      4},
        // A double-click is two clicks on a row: it selects and does nothing more.
        SelectionCase{"DoubleClick", [] { UserInput::DoubleClickRow(*Form1->ListView1, 3); }, 3}),
    [](const auto& info) { return info.param.name; });

// As in a single-selection list on Windows, the selection goes away by a click with the control
// key on the selected row, by Ctrl+Space, or by a click where there is no row.
TEST_F(Form1Test, CtrlClickOnTheSelectedRowClearsTheSelectionAndDisablesTheButton) {
    UserInput::ClickRow(List(), 2);
    UserInput::CtrlClickRow(List(), 2);
    EXPECT_EQ(List().Selected(), nullptr);
    EXPECT_THAT(SelectedRows(), IsEmpty());
    EXPECT_FALSE(Button().Enabled());
}

TEST_F(Form1Test, CtrlSpaceClearsTheSelectionAndDisablesTheButton) {
    UserInput::ClickRow(List(), 2);
    UserInput::PressKey(Key::CtrlSpace);
    EXPECT_EQ(List().Selected(), nullptr);
    EXPECT_THAT(SelectedRows(), IsEmpty());
    EXPECT_FALSE(Button().Enabled());
}

TEST_F(Form1Test, ClickOnTheEmptyAreaClearsTheSelectionAndDisablesTheButton) {
    // Taller, so that there is room below the rows.
    UserInput::ResizeClientArea(*Form1, 329, 330);
    UserInput::ClickRow(List(), 2);
    UserInput::ClickEmptyArea(List());
    EXPECT_EQ(List().Selected(), nullptr);
    EXPECT_FALSE(Button().Enabled());
}

TEST_F(Form1Test, HeaderClicksKeepTheRowsInTheirOrder) {
    std::vector<std::vector<std::string>> before;
    for (std::size_t row = 0; row < List().ItemCount(); ++row) {
        before.push_back(UserInput::ShownRowTexts(List(), row));
    }
    for (const std::size_t column : {0u, 1u, 0u}) {
        UserInput::ClickHeader(List(), column);
    }
    for (std::size_t row = 0; row < List().ItemCount(); ++row) {
        EXPECT_EQ(UserInput::ShownRowTexts(List(), row), before[row]) << "row " << row;
    }
    EXPECT_EQ(List().Selected(), nullptr);
}
