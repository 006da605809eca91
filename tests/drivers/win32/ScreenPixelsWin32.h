// Reads back what the screen shows, for the test drivers and the start-up benchmark.
#pragma once

#include <cstdint>
#include <vector>
#include <windows.h>

namespace Win32Backend {

// The pixels (0x00RRGGBB, row by row from the top) of `area`, in `window`'s client coordinates,
// as the screen shows them; a null window means the whole screen. Empty for an empty area.
std::vector<std::uint32_t> ScreenPixels(HWND window, const RECT& area);

// The pixels a window paints of its client area when asked to print it (WM_PRINTCLIENT), as
// ScreenPixels gives them, whether or not it is on the screen.
std::vector<std::uint32_t> PrintedClientPixels(HWND window);

} // namespace Win32Backend
