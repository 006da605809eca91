// Escape, which closes a dialog, leaves the main window be, though the Win32 form lets the
// dialog manager handle its keys.
#include "Form1Fixture.h"

#include <windows.h>

TEST_F(Form1Test, EscapeLeavesTheMainWindowOpen) {
    const auto window = static_cast<HWND>(Form1->Handle());
    PostMessageW(static_cast<HWND>(List().Handle()), WM_KEYDOWN, VK_ESCAPE, 1);
    Application->ProcessMessages();
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowVisible(window));
}
