#include "DpiWin32.h"

namespace Win32Backend {
namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

// Looked up at run time: older systems lack it, and the program must start there as well.
GetDpiForWindowFunction GetDpiForWindowIfAvailable() {
    static const GetDpiForWindowFunction function = [] {
        const HMODULE user32 = GetModuleHandleW(L"user32.dll");
        const FARPROC address = user32 ? GetProcAddress(user32, "GetDpiForWindow") : nullptr;
        // Through the generic function type, which converts to any other without complaint.
        return reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void (*)()>(address));
    }();
    return function;
}

int DeviceDpi(HWND window) {
    const HDC dc = GetDC(window);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) {
        ReleaseDC(window, dc);
    }
    return dpi > 0 ? dpi : 96;
}

} // namespace

int WindowDpi(HWND window) {
    if (const GetDpiForWindowFunction getDpiForWindow = GetDpiForWindowIfAvailable()) {
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) {
            return static_cast<int>(dpi);
        }
    }
    return DeviceDpi(window);
}

int ScreenDpi() {
    return DeviceDpi(nullptr);
}

} // namespace Win32Backend
