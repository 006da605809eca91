// How much room a push button's caption takes, for the button that makes room for it.
#pragma once

#include <string_view>
#include <windows.h>

namespace Win32Backend {

SIZE TextExtent(std::wstring_view text, HFONT font);

// The system centres a push button's one-line caption in the client area and clips it at the
// client's edges only, its frame drawn under the letters' side bearings: the caption shows
// whole in a button as wide as its extent. (Wine's button, for one, places a caption one pixel
// wider than the inside of its frame at that frame's inner edge, every letter whole.)
inline int ButtonWidthForCaption(const SIZE& extent) {
    return extent.cx;
}

} // namespace Win32Backend
