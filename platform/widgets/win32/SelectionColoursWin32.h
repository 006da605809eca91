// The colours a list row is selected in while the list lacks the focus.
#pragma once

#include <windows.h>

namespace Win32Backend {

struct SelectionColours {
    COLORREF background;
    COLORREF text;
    // The control's own choice (the button face) stands out well enough: leave it be.
    bool systemDefault;
};

// From the system colours only, so that the user's scheme still decides: the button face the
// control uses where it stands out from the list's `listBackground`, else the first of the
// scheme's shadow and highlight colours that does and keeps its text readable.
SelectionColours InactiveSelectionColours(COLORREF listBackground);

} // namespace Win32Backend
