// The Win32 side of every control: its window handle, and the messages its form passes on.
#pragma once

#include "Widgets.h"

#include <string>
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

struct TControl::Impl {
    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    virtual ~Impl() = default;

    // Called by the control while this object is whole, so that the window's last messages
    // (WM_DESTROY, WM_NCDESTROY) still find every part of it. Nothing to do where the system
    // has destroyed the window already.
    virtual void DestroyWindow() {
        if (window != nullptr) {
            ::DestroyWindow(window);
        }
    }

    // What the form passes on from a child: a WM_COMMAND notification code, a WM_NOTIFY.
    virtual void Command(WORD /*code*/) {}
    virtual LRESULT Notify(NMHDR& /*header*/) { return 0; }

    // The density the control is laid out for; its definitions' 96-dpi pixels scale by it.
    virtual int Dpi() const = 0;

    // The place a child takes for its scaled definition `scaled` (window pixels), where its
    // content needs more room than the definition gives.
    virtual TBounds Fitted(const TBounds& scaled, TAnchors /*anchors*/) const { return scaled; }

    // The form's density has changed from `from` to `to`: the control rescales what it sized
    // itself (the form has rescaled its place and font already).
    virtual void DpiChanged(int /*from*/, int /*to*/) {}

    HWND window = nullptr;
};

namespace Win32Backend {

// The program's name, as the application object was given it (TApplication::Initialize): the
// backend names what it registers with the system, and its debugger messages, after it.
const std::wstring& ProgramName();

// CreateWindowExW that does not come back without a window: the program cannot go on without
// one, so a failure ends it there and then (exit code 3), with a line for a debugger.
HWND CreateWindowOrEnd(DWORD extendedStyle, const wchar_t* windowClass, const wchar_t* text,
                       DWORD style, int left, int top, int width, int height, HWND parent,
                       HMENU menu, void* parameter);

// The form a control is placed on: it anchors and orders its controls and lends them its font.
class ControlHost {
public:
    // Makes a child window of the form at its designed place (96 dpi), in tab order.
    virtual HWND CreateControl(TControl::Impl& control, const wchar_t* windowClass,
                               const std::wstring& text, DWORD style, DWORD extendedStyle,
                               const TBounds& designed, TAnchors anchors, int tabOrder) = 0;
    virtual void Remove(TControl::Impl& control) = 0;
    virtual int Dpi() const = 0;
    virtual HFONT Font() const = 0;

protected:
    ~ControlHost() = default;
};

ControlHost& HostOf(TForm& form);

// A child control's side: it leaves its form once its window has gone.
struct ChildImpl : TControl::Impl {
    explicit ChildImpl(ControlHost& host) : host(host) {}
    ~ChildImpl() override { host.Remove(*this); }

    int Dpi() const override { return host.Dpi(); }

    ControlHost& host;
};

} // namespace Win32Backend
