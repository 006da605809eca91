/*
 * Captures pixels by letting a callback draw into an off-screen bitmap and copying the bits out.
 * One caller copies from the screen, so it sees whatever covers the window; the other has the
 * window draw itself. Both get rows from the top without padding, or an empty vector when there is
 * no area or no bitmap.
 */
#include "ScreenPixelsWin32.h"

#include <cstring>

namespace Win32Backend {
namespace {

// Runs `paint` on a memory device context holding a width x height 32-bit top-down bitmap, and
// returns the bitmap's pixels.
template <class Paint>
std::vector<std::uint32_t> PixelsPainted(int width, int height, Paint paint) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const HDC screen = GetDC(nullptr);
    const HDC copy = CreateCompatibleDC(screen);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory.
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(copy, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<std::uint32_t> pixels;
    if (bitmap != nullptr) {
        const HGDIOBJ previous = SelectObject(copy, bitmap);
        paint(copy);
        // GDI may batch drawing calls; flush them before the bits are read directly.
        GdiFlush();
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        std::memcpy(pixels.data(), bits, pixels.size() * sizeof pixels[0]);
        // A bitmap must be out of the device context before it is deleted.
        SelectObject(copy, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(copy);
    ReleaseDC(nullptr, screen);
    // A 32-bit DIB holds 0x00RRGGBB already; the unused byte is not always zero.
    for (std::uint32_t& pixel : pixels) {
        pixel &= 0xFFFFFFu;
    }
    return pixels;
}

} // namespace

std::vector<std::uint32_t> ScreenPixels(HWND window, const RECT& area) {
    // Without a window, `area` is already in screen coordinates.
    POINT origin{area.left, area.top};
    if (window != nullptr) {
        ClientToScreen(window, &origin);
    }
    return PixelsPainted(area.right - area.left, area.bottom - area.top, [&](HDC copy) {
        const HDC screen = GetDC(nullptr);
        BitBlt(copy, 0, 0, area.right - area.left, area.bottom - area.top, screen, origin.x,
               origin.y, SRCCOPY);
        ReleaseDC(nullptr, screen);
    });
}

std::vector<std::uint32_t> PrintedClientPixels(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    return PixelsPainted(client.right, client.bottom, [&](HDC copy) {
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(copy),
                     PRF_CLIENT | PRF_ERASEBKGND);
    });
}

} // namespace Win32Backend
