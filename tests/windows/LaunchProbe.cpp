// Starts the program as a shortcut, the shell or another program does, with a show state in
// STARTUPINFO, from a window of its own that has the activation, as the program the person is
// in. Then it watches the program as the taskbar and the window manager see it: the state its
// main window takes, who has the activation, that it is an unowned top-level window with a
// taskbar button and that its manifest brought common controls 6; closes it as a person does
// and checks that the program ends with exit code 0.
//
//   launch_probe PROGRAM SHOW_STATE|unset maximised|minimised|normal [PROGRAM_ARG...]
//
// SHOW_STATE is STARTUPINFO.wShowWindow (SW_HIDE 0 to SW_FORCEMINIMIZE 11); "unset" leaves
// STARTF_USESHOWWINDOW out. Exit code 0 when all matched, 1 when not, 2 when the program did
// not start or show a window.
#include "ProgramIdentity.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

namespace {

// Waits for a condition, dispatching the probe's own window's messages, until a deadline.
template <class Condition> bool WaitFor(Condition condition, DWORD milliseconds) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    while (!condition()) {
        if (GetTickCount64() > deadline) {
            return false;
        }
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        Sleep(20);
    }
    return true;
}

struct Search {
    DWORD processId;
    HWND window;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t title[64]{};
    GetWindowTextW(window, title, 64);
    if (owner == search.processId && std::wcscmp(title, L"" PROGRAM_NAME) == 0) {
        search.window = window;
        return FALSE;
    }
    return TRUE;
}

const char* ShownState(HWND window) {
    if (!IsWindowVisible(window)) {
        return "hidden";
    }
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
bool UsesCommonControls6(HANDLE process) {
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
    return sideBySide;
}

// The program the person is in when the program starts: a window of the probe's, active.
HWND MakeActiveWindow() {
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"Launcher", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 400, 240,
                        160, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(window);
    WaitFor([&] { return GetForegroundWindow() == window; }, 10000);
    return window;
}

// A Unix path as Wine's drive Z: shows it; a Windows path as it is.
std::wstring WindowsPath(const char* path) {
    std::wstring wide(path, path + std::strlen(path));
    if (!wide.empty() && wide[0] == L'/') {
        wide = L"Z:" + wide;
    }
    for (wchar_t& c : wide) {
        c = c == L'/' ? L'\\' : c;
    }
    return wide;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: launch_probe PROGRAM SHOW_STATE|unset "
                             "maximised|minimised|normal [PROGRAM_ARG...]\n");
        return 2;
    }
    const std::wstring program = WindowsPath(argv[1]);
    const char* expected = argv[3];
    std::wstring commandLine = L"\"" + program + L"\"";
    for (int i = 4; i < argc; ++i) {
        commandLine += L" " + std::wstring(argv[i], argv[i] + std::strlen(argv[i]));
    }
    const HWND launcher = MakeActiveWindow();

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (std::strcmp(argv[2], "unset") != 0) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(std::atoi(argv[2]));
    }
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        std::printf("could not start %ls: error %lu\n", program.c_str(), GetLastError());
        return 2;
    }
    // Wine's first start of a program in a fresh prefix can take a while on a loaded machine.
    Search search{process.dwProcessId, nullptr};
    WaitFor(
        [&] {
            EnumWindows(&FindMainWindow, reinterpret_cast<LPARAM>(&search));
            return search.window != nullptr;
        },
        120000);
    if (search.window == nullptr) {
        std::printf("the main window did not appear\n");
        TerminateProcess(process.hProcess, 1);
        return 2;
    }
    const HWND window = search.window;
    const bool keepsActivation = std::strcmp(expected, "minimised") == 0;
    const HWND expectedForeground = keepsActivation ? launcher : window;
    // Shown, and the activation settled, soon after the window is made.
    WaitFor(
        [&] {
            return std::strcmp(ShownState(window), expected) == 0 &&
                   GetForegroundWindow() == expectedForeground;
        },
        20000);

    bool matched = true;
    const char* state = ShownState(window);
    std::printf("shown %s\n", state);
    if (std::strcmp(state, expected) != 0) {
        std::printf("expected %s\n", expected);
        matched = false;
    }
    const HWND foreground = GetForegroundWindow();
    std::printf("the activation is with %s\n", foreground == window     ? "the program"
                                               : foreground == launcher ? "the launcher"
                                                                        : "another window");
    if (foreground != expectedForeground) {
        std::printf("expected it with %s\n", keepsActivation ? "the launcher" : "the program");
        matched = false;
    }
    if (!OnItsOwnTaskbarButton(window)) {
        std::printf("not an unowned top-level window with its own taskbar button\n");
        matched = false;
    }
    if (std::strcmp(expected, "normal") == 0 && !AtItsDefinedPlace(window)) {
        matched = false;
    }
    if (!UsesCommonControls6(process.hProcess)) {
        std::printf("common controls 6 are not loaded\n");
        matched = false;
    }
    // Closed by its close box: the system menu's Close.
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    DWORD exitCode = STILL_ACTIVE;
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        std::printf("the program did not end after its window closed\n");
        TerminateProcess(process.hProcess, 1);
        matched = false;
    } else {
        GetExitCodeProcess(process.hProcess, &exitCode);
        std::printf("program exit code %lu\n", exitCode);
        matched = matched && exitCode == 0;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    DestroyWindow(launcher);
    return matched ? 0 : 1;
}
