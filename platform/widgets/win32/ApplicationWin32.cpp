#include "ControlWin32.h"
#include "FormWin32.h"
#include "TextWin32.h"
#include "Widgets.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

struct TApplication::Impl {
    bool terminated = false;
};

namespace {

// The main window's first show, from the state the launching program asked for: maximised,
// minimised without taking the activation from the program the person is in, or else shown
// normally at its defined place. Hidden (it would run with no way to reach it) and the other
// minimised states (which take the activation) are shown normally too.
int FirstShowCommand() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if ((startup.dwFlags & STARTF_USESHOWWINDOW) == 0) {
        return SW_SHOWNORMAL;
    }
    switch (startup.wShowWindow) {
    case SW_SHOWMAXIMIZED:
    case SW_SHOWMINNOACTIVE:
        return startup.wShowWindow;
    default:
        return SW_SHOWNORMAL;
    }
}

bool IsShownAs(HWND window, int command) {
    const bool maximised = IsZoomed(window) != FALSE;
    const bool minimised = IsIconic(window) != FALSE;
    return IsWindowVisible(window) != FALSE && maximised == (command == SW_SHOWMAXIMIZED) &&
           minimised == (command == SW_SHOWMINNOACTIVE);
}

// Keys for a form go through the dialog manager first: Tab and Shift+Tab move the focus,
// Enter presses the focused button.
void Dispatch(MSG& message) {
    const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (Win32Backend::IsForm(root) && IsDialogMessageW(root, &message)) {
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

} // namespace

// Built before main: nothing here touches the system's window manager yet.
TApplication::TApplication() : TComponent(nullptr), impl_(std::make_unique<Impl>()) {}

TApplication::~TApplication() {
    Finalize();
}

namespace Win32Backend {

std::wstring& ProgramNameStore() {
    static std::wstring name;
    return name;
}

const std::wstring& ProgramName() {
    return ProgramNameStore();
}

} // namespace Win32Backend

// The desktop finds the program's icon and version in its executable's resources; its name
// also names what the backend registers.
void TApplication::Initialize(const TProgramIdentity& identity) {
    Win32Backend::ProgramNameStore() = Win32Backend::WideFromUtf8(identity.Name);
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    impl_->terminated = false;
}

// There is no hidden application window: every form is an unowned top-level window with its
// own taskbar button, which is what MainFormOnTaskBar asks for.

void TApplication::Run() {
    if (mainForm_ != nullptr && mainForm_->Handle() != nullptr) {
        const auto window = static_cast<HWND>(mainForm_->Handle());
        const int command = FirstShowCommand();
        ShowWindow(window, command);
        // The system may apply the launch state to a process's first show in place of the
        // state asked for; the second show is taken as asked.
        if (!IsShownAs(window, command)) {
            ShowWindow(window, command);
        }
        UpdateWindow(window);
        MSG message{};
        while (!impl_->terminated && mainForm_->Handle() != nullptr) {
            const BOOL result = GetMessageW(&message, nullptr, 0, 0);
            if (result == 0 || result == -1) {
                break;
            }
            Dispatch(message);
        }
    }
    Finalize();
}

void TApplication::ProcessMessages() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            impl_->terminated = true;
            break;
        }
        Dispatch(message);
    }
}

void TApplication::Finalize() {
    DestroyComponents();
    mainForm_ = nullptr;
    // A quit left by a form closed outside Run must not end the next loop at once.
    MSG message{};
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    impl_->terminated = false;
}
