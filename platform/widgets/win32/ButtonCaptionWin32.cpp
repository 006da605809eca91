#include "ButtonCaptionWin32.h"

namespace Win32Backend {

SIZE TextExtent(std::wstring_view text, HFONT font) {
    SIZE extent{};
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return extent;
}

} // namespace Win32Backend
