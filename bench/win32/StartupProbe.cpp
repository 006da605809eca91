// Start-up to first paint, measured from outside as a person sees it: from CreateProcess until
// the program's window first shows on the screen what it goes on showing. The probe copies the
// window's client area from the screen about every millisecond; once the picture has stayed
// the same for a while, the first moment it looked like that is the first paint. Then it
// closes the window and waits for the program to end.
//
//   startup_probe RUNS PROGRAM...
//
// The programs take turns, after one unmeasured warm-up start each; it prints every program's
// times and median, in milliseconds.
#include "ScreenPixelsWin32.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

namespace {

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER value{};
        QueryPerformanceFrequency(&value);
        return static_cast<double>(value.QuadPart);
    }();
    LARGE_INTEGER value{};
    QueryPerformanceCounter(&value);
    return static_cast<double>(value.QuadPart) * 1000.0 / frequency;
}

struct Search {
    DWORD processId;
    HWND window;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.processId && IsWindowVisible(window) && GetParent(window) == nullptr) {
        search.window = window;
        return FALSE;
    }
    return TRUE;
}

// A hash of the window's client area as the screen shows it; 0 when it cannot be read.
std::uint64_t ScreenPicture(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    const std::vector<std::uint32_t> pixels = Win32Backend::ScreenPixels(window, client);
    if (pixels.empty()) {
        return 0;
    }
    std::uint64_t hash = 1469598103934665603ull;
    for (const std::uint32_t pixel : pixels) {
        hash = (hash ^ pixel) * 1099511628211ull;
    }
    return hash;
}

// Milliseconds to first paint, or a negative number when the program did not show a window.
double MeasureOnce(const std::wstring& program) {
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const double start = Now();
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        return -1;
    }
    Search search{process.dwProcessId, nullptr};
    while (search.window == nullptr && Now() - start < 60000) {
        EnumWindows(&FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
        if (search.window == nullptr) {
            Sleep(1);
        }
    }
    double firstSeen = -1;
    if (search.window != nullptr) {
        std::uint64_t last = 0;
        double lastChange = Now();
        double lastChangeSeen = lastChange;
        // Stable for half a second: that is what the window shows.
        while (Now() - lastChange < 500 && Now() - start < 60000) {
            const std::uint64_t picture = ScreenPicture(search.window);
            const double seen = Now();
            if (picture != last) {
                last = picture;
                lastChange = seen;
                lastChangeSeen = seen;
            }
            // Leaves the cores to the program and Wine's server between looks.
            Sleep(1);
        }
        firstSeen = lastChangeSeen - start;
        PostMessageW(search.window, WM_CLOSE, 0, 0);
    }
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return firstSeen;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_probe RUNS PROGRAM...\n");
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1]));
    std::vector<std::wstring> programs(argv + 2, argv + argc);
    std::vector<std::vector<double>> times(programs.size());
    for (const std::wstring& program : programs) {
        MeasureOnce(program);
    }
    for (int run = 0; run < runs; ++run) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const double time = MeasureOnce(programs[i]);
            if (time < 0) {
                std::fprintf(stderr, "%ls showed no window\n", programs[i].c_str());
                return 1;
            }
            times[i].push_back(time);
        }
    }
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::printf("%ls:", programs[i].c_str());
        for (const double time : times[i]) {
            std::printf(" %.1f", time);
        }
        std::printf("\nmedian %.1f ms\n", Median(times[i]));
    }
    return 0;
}
