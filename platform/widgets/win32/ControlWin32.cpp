#include "ControlWin32.h"

#include "DpiWin32.h"

// The window goes while its backend object is whole; the derived control has already told it
// that it will hear no more events.
void TControl::ImplDeleter::operator()(Impl* impl) const noexcept {
    impl->DestroyWindow();
    delete impl;
}

namespace Win32Backend {

HWND CreateWindowOrEnd(DWORD extendedStyle, const wchar_t* windowClass, const wchar_t* text,
                       DWORD style, int left, int top, int width, int height, HWND parent,
                       HMENU menu, void* parameter) {
    const HWND window = CreateWindowExW(extendedStyle, windowClass, text, style, left, top, width,
                                        height, parent, menu, GetModuleHandleW(nullptr), parameter);
    if (window == nullptr) {
        OutputDebugStringW((ProgramName() + L": a window could not be created\n").c_str());
        // Not abort(): the C runtime would report it in a message box of its own.
        TerminateProcess(GetCurrentProcess(), 3);
    }
    return window;
}

} // namespace Win32Backend

bool TControl::Enabled() const {
    return impl_->window != nullptr && IsWindowEnabled(impl_->window) != FALSE;
}

void TControl::SetEnabled(bool enabled) {
    const HWND window = impl_->window;
    if (window == nullptr) {
        return;
    }
    // A disabled window keeps the focus it had and takes no keys; move it on first, as a dialog
    // does.
    if (!enabled && GetFocus() == window) {
        const HWND parent = GetParent(window);
        if (const HWND next = GetNextDlgTabItem(parent, window, FALSE); next && next != window) {
            ::SetFocus(next);
        }
    }
    EnableWindow(window, enabled ? TRUE : FALSE);
}

bool TControl::Focused() const {
    return impl_->window != nullptr && GetFocus() == impl_->window;
}

void TControl::SetFocus() {
    if (impl_->window != nullptr) {
        ::SetFocus(impl_->window);
    }
}

TBounds TControl::BoundsRect() const {
    const HWND window = impl_->window;
    if (window == nullptr) {
        return {};
    }
    const HWND parent = GetParent(window);
    const int dpi = impl_->Dpi();
    RECT rect{};
    POINT origin{};
    if (parent == nullptr) {
        // A form: its client area on the screen.
        GetClientRect(window, &rect);
        ClientToScreen(window, &origin);
    } else {
        GetWindowRect(window, &rect);
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
        origin = {rect.left, rect.top};
    }
    using Win32Backend::Unscaled;
    return {Unscaled(origin.x, dpi), Unscaled(origin.y, dpi), Unscaled(rect.right - rect.left, dpi),
            Unscaled(rect.bottom - rect.top, dpi)};
}

void* TControl::Handle() const {
    return impl_->window;
}
