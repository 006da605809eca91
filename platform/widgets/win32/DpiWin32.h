// The window's density, and the conversion between the definitions' 96-dpi pixels and its own.
#pragma once

#include <windows.h>

namespace Win32Backend {

// GetDpiForWindow where the system has it, else the screen's LOGPIXELSY.
int WindowDpi(HWND window);
int ScreenDpi();

inline int Scaled(int designPixels, int dpi) {
    return MulDiv(designPixels, dpi, 96);
}

inline int Unscaled(int windowPixels, int dpi) {
    return MulDiv(windowPixels, 96, dpi);
}

} // namespace Win32Backend
