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
    // The window goes with its control, unless the system has destroyed it already.
    virtual ~Impl() {
        if (window != nullptr) {
            DestroyWindow(window);
        }
    }

    // What the form passes on from a child: a WM_COMMAND notification code, a WM_NOTIFY.
    virtual void Command(WORD /*code*/) {}
    virtual LRESULT Notify(NMHDR& /*header*/) { return 0; }

    HWND window = nullptr;
};

namespace Win32Backend {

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

// A child control's side: it leaves its form before its window goes.
struct ChildImpl : TControl::Impl {
    explicit ChildImpl(ControlHost& host) : host(host) {}
    ~ChildImpl() override { host.Remove(*this); }

    ControlHost& host;
};

} // namespace Win32Backend
