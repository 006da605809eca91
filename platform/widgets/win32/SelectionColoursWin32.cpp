#include "SelectionColoursWin32.h"

#include "Contrast.h"

#include <cstdint>

namespace Win32Backend {
namespace {

std::uint32_t Rgb(COLORREF colour) {
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

// Text that a person with ordinary sight reads comfortably (the guidelines' level AA).
constexpr double ReadableText = 4.5;

// Whether a selection in `colour` stands out from the rows around it. They are painted in the
// list's background, or in the window colour where the control takes a new scheme's colours
// for its rows before its background (as Wine's does).
bool StandsOut(COLORREF colour, COLORREF listBackground) {
    return ContrastRatio(Rgb(colour), Rgb(listBackground)) >= SelectionContrast &&
           ContrastRatio(Rgb(colour), Rgb(GetSysColor(COLOR_WINDOW))) >= SelectionContrast;
}

} // namespace

SelectionColours InactiveSelectionColours(COLORREF listBackground) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    if (StandsOut(face, listBackground)) {
        return {face, GetSysColor(COLOR_BTNTEXT), true};
    }
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF shadowText = GetSysColor(COLOR_BTNTEXT);
    if (StandsOut(shadow, listBackground) &&
        ContrastRatio(Rgb(shadow), Rgb(shadowText)) >= ReadableText) {
        return {shadow, shadowText, false};
    }
    // High-contrast schemes make the highlight stand out from every background they define.
    return {GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT), false};
}

} // namespace Win32Backend
