// Keys the dialog manager handles in the Win32 form beyond Tab: Enter presses the button that
// has the focus and nothing else, and Escape, which closes a dialog, leaves the main window be.
#include "Form1Fixture.h"

#include <windows.h>

using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(Form1Test, EnterPressesTheFocusedButton) {
    UserInput::ClickRow(List(), 1);
    Button().SetFocus();
    UserInput::PressKey(UserInput::Key::Enter);
    EXPECT_THAT(Sound::RecordedBeeps(), ElementsAre(0x40u));
}

TEST_F(Form1Test, EnterInTheListRequestsNoBeep) {
    UserInput::ClickRow(List(), 1);
    ASSERT_TRUE(List().Focused());
    UserInput::PressKey(UserInput::Key::Enter);
    EXPECT_THAT(Sound::RecordedBeeps(), IsEmpty());
}

TEST_F(Form1Test, EscapeLeavesTheMainWindowOpen) {
    const auto window = static_cast<HWND>(Form1->Handle());
    PostMessageW(static_cast<HWND>(List().Handle()), WM_KEYDOWN, VK_ESCAPE, 1);
    Application->ProcessMessages();
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowVisible(window));
}
