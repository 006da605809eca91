// Watches the program as the taskbar and the window manager see it: waits for its main window,
// checks the state it was first shown in, that it is an unowned top-level window with a
// taskbar button and that its manifest brought common controls 6, then closes it as a person
// does.
//
//   launch_probe maximised|minimised|normal
//
// Exit code 0 when the window matched, 1 when it did not, 2 when it never appeared.
#include "ProgramIdentity.h"

#include <cstdio>
#include <cstring>
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

namespace {

HWND WaitForMainWindow() {
    // Wine's first start of a program in a fresh prefix can take a while on a loaded machine.
    for (int attempt = 0; attempt < 1200; ++attempt) {
        if (const HWND window = FindWindowW(nullptr, L"" PROGRAM_NAME);
            window && IsWindowVisible(window)) {
            return window;
        }
        Sleep(100);
    }
    return nullptr;
}

const char* ShownState(HWND window) {
    if (IsZoomed(window)) {
        return "maximised";
    }
    return IsIconic(window) ? "minimised" : "normal";
}

bool OnItsOwnTaskbarButton(HWND window) {
    const auto extended = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    return GetWindow(window, GW_OWNER) == nullptr && GetParent(window) == nullptr &&
           (extended & WS_EX_TOOLWINDOW) == 0 && (extended & WS_EX_APPWINDOW) != 0;
}

// At its defined place and size: the window at the screen's origin, its client area 329 x 165
// at 96 dpi.
bool AtItsDefinedPlace(HWND window) {
    RECT frame{};
    RECT client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    std::printf("window at %ld,%ld, client area %ldx%ld at %d dpi\n", frame.left, frame.top,
                client.right, client.bottom, dpi);
    return frame.left == 0 && frame.top == 0 && client.right == MulDiv(329, dpi, 96) &&
           client.bottom == MulDiv(165, dpi, 96);
}

// The manifest asks for common controls 6, which the system loads from its side-by-side store
// rather than from the system folder.
bool UsesCommonControls6(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (process == nullptr) {
        return false;
    }
    HMODULE modules[256];
    DWORD bytes = 0;
    bool sideBySide = false;
    if (EnumProcessModules(process, modules, sizeof modules, &bytes)) {
        for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 256; ++i) {
            wchar_t path[MAX_PATH]{};
            GetModuleFileNameExW(process, modules[i], path, MAX_PATH);
            _wcslwr_s(path);
            if (wcsstr(path, L"\\comctl32.dll") != nullptr) {
                std::printf("common controls from %ls\n", path);
                sideBySide = wcsstr(path, L"\\winsxs\\") != nullptr;
            }
        }
    }
    CloseHandle(process);
    return sideBySide;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: launch_probe maximised|minimised|normal\n");
        return 2;
    }
    const HWND window = WaitForMainWindow();
    if (window == nullptr) {
        std::printf("the main window did not appear\n");
        return 2;
    }
    bool matched = true;
    const char* state = ShownState(window);
    std::printf("shown %s\n", state);
    if (std::strcmp(state, argv[1]) != 0) {
        std::printf("expected %s\n", argv[1]);
        matched = false;
    }
    if (!OnItsOwnTaskbarButton(window)) {
        std::printf("not an unowned top-level window with its own taskbar button\n");
        matched = false;
    }
    if (std::strcmp(argv[1], "normal") == 0 && !AtItsDefinedPlace(window)) {
        matched = false;
    }
    if (!UsesCommonControls6(window)) {
        std::printf("common controls 6 are not loaded\n");
        matched = false;
    }
    // Closed by its close box: the system menu's Close.
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    for (int attempt = 0; attempt < 300 && IsWindow(window); ++attempt) {
        Sleep(100);
    }
    if (IsWindow(window)) {
        std::printf("the window did not close\n");
        matched = false;
    }
    return matched ? 0 : 1;
}
