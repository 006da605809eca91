// How much room a push button's caption takes, for the button that makes room for it and for
// the tests that check it shows whole.
#pragma once

#include <string_view>
#include <windows.h>

namespace Win32Backend {

SIZE TextExtent(std::wstring_view text, HFONT font);

// The push button's raised edge on each side, and a pixel's gap inside it.
inline int CaptionMargin() {
    return 2 * GetSystemMetrics(SM_CXEDGE) + 1;
}

} // namespace Win32Backend
