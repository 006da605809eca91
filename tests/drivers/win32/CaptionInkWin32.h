// Where a Win32 push button paints its caption, for the tests that judge its place by pixels.
#pragma once

#include <utility>
#include <vector>
#include <windows.h>

namespace UserInput {

// The pixels of the button's client area that change when its caption goes, as (column, row)
// pairs, leftmost column first.
std::vector<std::pair<int, int>> CaptionInk(HWND button);

} // namespace UserInput
