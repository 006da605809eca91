// What the application object needs of the forms' window class.
#pragma once

#include <windows.h>

namespace Win32Backend {

// Whether the window is a top-level form of ours, whose keys go through the dialog manager.
bool IsForm(HWND window);

// The client-area style of a form, for code that sizes one from its client area.
inline constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
inline constexpr DWORD FormExtendedStyle = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;

} // namespace Win32Backend
