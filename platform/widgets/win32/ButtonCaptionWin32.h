// How much room a push button's caption takes, for the button that makes room for it.
#pragma once

#include <string_view>
#include <windows.h>

namespace Win32Backend {

SIZE TextExtent(std::wstring_view text, HFONT font);

// The room a push button keeps on each side of its caption, in pixels at 96 dpi: its raised
// frame (2) and a pixel between that and the letters. The system centres the caption inside the
// frame; a caption wider than that is placed against the frame's inner edge (Wine's button
// does), off centre and over the frame.
inline constexpr int ButtonCaptionMargin = 3;

// The width a button needs to show a caption of `extent` inside its frame and margins, at `dpi`.
inline int ButtonWidthForCaption(const SIZE& extent, int dpi) {
    return extent.cx + 2 * MulDiv(ButtonCaptionMargin, dpi, 96);
}

} // namespace Win32Backend
