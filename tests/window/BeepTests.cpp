#include "Form1Fixture.h"

#include <cstdint>
#include <string>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A row and the beep its press requests, named for what the row holds: the first row (the
// simple beep, whose constant name is empty), a middle one and the last one.
struct PressCase {
    const char* name;
    std::size_t row;
    std::uint32_t beepType;

    friend void PrintTo(const PressCase& c, std::ostream* out) { *out << c.name; }
};

class PressTest : public Form1Test, public testing::WithParamInterface<PressCase> {};

} // namespace

TEST_P(PressTest, RequestsTheSelectedRowsBeepOnce) {
    UserInput::ClickRow(List(), GetParam().row);
    UserInput::Click(Button());
    EXPECT_THAT(Sound::RecordedBeeps(), ElementsAre(GetParam().beepType));
}

INSTANTIATE_TEST_SUITE_P(Rows, PressTest,
                         testing::Values(PressCase{"FirstRowSimpleBeep", 0, 0xFFFFFFFFu},
                                         PressCase{"AsteriskRow", 1, 0x40u},
                                         PressCase{"LastRowOk", 5, 0x0u}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Form1Test, RepeatedPressesRequestTheSameBeepAndLeaveTheSelectionAlone) {
    UserInput::ClickRow(List(), 3);
    for (int press = 0; press < 3; ++press) {
        UserInput::Click(Button());
    }
    EXPECT_THAT(Sound::RecordedBeeps(), ElementsAre(0x10u, 0x10u, 0x10u));
    EXPECT_THAT(SelectedRows(), ElementsAre(3u));
    EXPECT_TRUE(Button().Enabled());
}

TEST_F(Form1Test, DoubleClickOnARowRequestsNoBeep) {
    UserInput::DoubleClickRow(List(), 4);
    EXPECT_THAT(Sound::RecordedBeeps(), IsEmpty());
}

TEST_F(Form1Test, ClickOnTheDisabledButtonRequestsNoBeep) {
    UserInput::Click(Button());
    EXPECT_THAT(Sound::RecordedBeeps(), IsEmpty());
}

TEST_F(Form1Test, EnterPressesTheFocusedButtonOnly) {
    UserInput::ClickRow(List(), 1);
    ASSERT_TRUE(List().Focused());
    UserInput::PressKey(UserInput::Key::Enter);
    EXPECT_THAT(Sound::RecordedBeeps(), IsEmpty());

    Button().SetFocus();
    UserInput::PressKey(UserInput::Key::Enter);
    EXPECT_THAT(Sound::RecordedBeeps(), ElementsAre(0x40u));
}

// Tab leads from the list to the button and back; Space on the button presses it.
TEST_F(Form1Test, KeyboardAloneSelectsAndPresses) {
    List().SetFocus();
    UserInput::PressKey(UserInput::Key::Home);
    UserInput::PressKey(UserInput::Key::Down);
    UserInput::PressKey(UserInput::Key::Tab);
    ASSERT_TRUE(Button().Focused());
    UserInput::PressKey(UserInput::Key::Space);
    EXPECT_THAT(Sound::RecordedBeeps(), ElementsAre(0x40u));
    UserInput::PressKey(UserInput::Key::Tab);
    EXPECT_TRUE(List().Focused());
    UserInput::PressKey(UserInput::Key::ShiftTab);
    EXPECT_TRUE(Button().Focused());
}
