#include "FormWin32.h"
#include "Widgets.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

struct TApplication::Impl {
    bool terminated = false;
};

namespace {

// How the launching program asked the main window to be shown (maximised, minimised without
// activation, ...), or the system's default when it did not say.
int LaunchShowCommand() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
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

void TApplication::Initialize(const TProgramIdentity& /*identity*/) {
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
        ShowWindow(window, LaunchShowCommand());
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
