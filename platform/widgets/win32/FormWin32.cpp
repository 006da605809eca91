#include "FormWin32.h"

#include "Anchors.h"
#include "ControlWin32.h"
#include "DpiWin32.h"
#include "TextWin32.h"

#include <algorithm>
#include <vector>

namespace Win32Backend {
namespace {

constexpr int FirstControlId = 100;

// Named after the program, so that the class is told apart from other programs' forms.
const std::wstring& FormClassName() {
    static const std::wstring name = ProgramName() + L"Form";
    return name;
}

int SystemColourIndex(TSystemColour colour) {
    return colour == TSystemColour::ButtonFace ? COLOR_BTNFACE : COLOR_WINDOWTEXT;
}

struct PlacedControl {
    TControl::Impl* control;
    TBounds definition; // at 96 dpi
    TBounds designed;   // in the window's pixels at the form's density, before anchoring
    TAnchors anchors;
    int tabOrder;
};

// One object per form window: `this` travels in WM_NCCREATE's parameters and lives in
// GWLP_USERDATA, and the window procedure hands every message to it.
class FormWindow final : public TControl::Impl, public ControlHost {
public:
    explicit FormWindow(const TFormDefinition& definition)
        : colourIndex_(SystemColourIndex(definition.Colour)),
          clientDefinition_{0, 0, definition.ClientWidth, definition.ClientHeight},
          fontName_(WideFromUtf8(definition.Font.Name)),
          fontPixelHeight_(definition.Font.PixelHeight) {
        const int dpi = ScreenDpi();
        RECT frame{0, 0, Scaled(definition.ClientWidth, dpi), Scaled(definition.ClientHeight, dpi)};
        AdjustWindowRectEx(&frame, FormStyle, FALSE, FormExtendedStyle);
        // Unowned: a top-level window with its own taskbar button.
        CreateWindowOrEnd(
            FormExtendedStyle, FormClassName().c_str(), WideFromUtf8(definition.Caption).c_str(),
            FormStyle, Scaled(definition.Left, dpi), Scaled(definition.Top, dpi),
            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, this);
        dpi_ = WindowDpi(window);
        designedClient_ = ScaledBounds(clientDefinition_);
        if (dpi_ != dpi) {
            RECT client{0, 0, designedClient_.Width, designedClient_.Height};
            AdjustWindowRectEx(&client, FormStyle, FALSE, FormExtendedStyle);
            SetWindowPos(window, nullptr, 0, 0, client.right - client.left,
                         client.bottom - client.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        font_ = MakeFont();
    }

    ~FormWindow() override {
        if (font_ != nullptr) {
            DeleteObject(font_);
        }
    }

    void DestroyWindow() override {
        if (window != nullptr) {
            destroyingFromCode_ = true;
            ::DestroyWindow(window);
        }
    }

    static LRESULT CALLBACK Procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* self = static_cast<FormWindow*>(
                reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
            self->window = handle;
            SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
        return self ? self->Handle(message, wParam, lParam)
                    : DefWindowProcW(handle, message, wParam, lParam);
    }

    HWND CreateControl(TControl::Impl& control, const wchar_t* windowClass,
                       const std::wstring& text, DWORD style, DWORD extendedStyle,
                       const TBounds& designed, TAnchors anchors, int tabOrder) override {
        const int id = FirstControlId + nextId_++;
        // Placed once it has its font, since some controls make room for their content.
        control.window = CreateWindowOrEnd(
            extendedStyle, windowClass, text.c_str(), style | WS_CHILD, 0, 0, 0, 0, window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr);
        SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        // Tab order follows the order of the children: after the last one that comes earlier.
        HWND after = HWND_TOP;
        int afterOrder = 0;
        for (const PlacedControl& placed : controls_) {
            if (placed.tabOrder <= tabOrder &&
                (after == HWND_TOP || placed.tabOrder >= afterOrder)) {
                after = placed.control->window;
                afterOrder = placed.tabOrder;
            }
        }
        PlacedControl& placed =
            controls_.emplace_back(PlacedControl{&control, designed, designed, anchors, tabOrder});
        placed.designed = control.Fitted(ScaledBounds(designed), anchors);
        const TBounds place = Anchored(placed.designed, anchors);
        SetWindowPos(control.window, after, place.Left, place.Top, place.Width, place.Height,
                     SWP_NOACTIVATE);
        return control.window;
    }

    void Remove(TControl::Impl& control) override {
        std::erase_if(controls_,
                      [&](const PlacedControl& placed) { return placed.control == &control; });
    }

    int Dpi() const override { return dpi_; }
    HFONT Font() const override { return font_; }

    TForm* form = nullptr;

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) {
                ApplyAnchors();
            }
            return 0;
        case WM_DPICHANGED:
            // Moved to a screen of another density: the place the system suggests, and the
            // font and the controls scaled afresh from their definitions.
            ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(colourIndex_));
            return 1;
        }
        case WM_SYSCOLORCHANGE:
            // Only top-level windows hear of new system colours; the common controls need them
            // passed on to repaint in them.
            for (const PlacedControl& placed : controls_) {
                SendMessageW(placed.control->window, WM_SYSCOLORCHANGE, wParam, lParam);
            }
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_COMMAND:
            if (TControl::Impl* control = ControlOf(reinterpret_cast<HWND>(lParam))) {
                control->Command(HIWORD(wParam));
            }
            return 0;
        case WM_NOTIFY: {
            auto& header = *reinterpret_cast<NMHDR*>(lParam);
            if (TControl::Impl* control = ControlOf(header.hwndFrom)) {
                return control->Notify(header);
            }
            return 0;
        }
        case DM_GETDEFID:
            // Enter presses the push button that has the focus, as in a dialog.
            if (const HWND focus = GetFocus();
                ControlOf(focus) && IsWindowEnabled(focus) &&
                (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)) {
                return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
            }
            return 0;
        case WM_ACTIVATE:
            // Like a dialog, the form keeps the focused control across deactivation.
            if (LOWORD(wParam) == WA_INACTIVE) {
                if (const HWND focus = GetFocus(); focus && IsChild(window, focus)) {
                    lastFocus_ = focus;
                }
            } else if (HIWORD(wParam) == 0) {
                // Not while minimised: the focus goes to a control once the window is restored.
                FocusControl();
            }
            return 0;
        case WM_SETFOCUS:
            FocusControl();
            return 0;
        case WM_DESTROY:
            // Closed by the person, the main form ends the message loop.
            if (!destroyingFromCode_ && Application && Application->MainForm() == form) {
                PostQuitMessage(0);
            }
            return 0;
        case WM_NCDESTROY:
            for (const PlacedControl& placed : controls_) {
                placed.control->window = nullptr;
            }
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            window = nullptr;
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    }

    TControl::Impl* ControlOf(HWND child) const {
        if (child == nullptr) {
            return nullptr;
        }
        const auto found =
            std::find_if(controls_.begin(), controls_.end(),
                         [&](const PlacedControl& p) { return p.control->window == child; });
        return found == controls_.end() ? nullptr : found->control;
    }

    void FocusControl() {
        HWND target = lastFocus_ && IsWindow(lastFocus_) && IsWindowEnabled(lastFocus_)
                          ? lastFocus_
                          : GetNextDlgTabItem(window, nullptr, FALSE);
        if (target != nullptr && target != window) {
            SetFocus(target);
        }
    }

    TBounds ScaledBounds(const TBounds& definition) const {
        return {Scaled(definition.Left, dpi_), Scaled(definition.Top, dpi_),
                Scaled(definition.Width, dpi_), Scaled(definition.Height, dpi_)};
    }

    HFONT MakeFont() const {
        LOGFONTW face{};
        face.lfHeight = -Scaled(fontPixelHeight_, dpi_);
        face.lfWeight = FW_NORMAL;
        face.lfCharSet = DEFAULT_CHARSET;
        fontName_.copy(face.lfFaceName, LF_FACESIZE - 1);
        return CreateFontIndirectW(&face);
    }

    void ChangeDpi(int dpi, const RECT& suggested) {
        if (dpi <= 0) {
            return;
        }
        const int previous = dpi_;
        dpi_ = dpi;
        designedClient_ = ScaledBounds(clientDefinition_);
        const HFONT previousFont = font_;
        font_ = MakeFont();
        for (PlacedControl& placed : controls_) {
            SendMessageW(placed.control->window, WM_SETFONT, reinterpret_cast<WPARAM>(font_),
                         FALSE);
            placed.control->DpiChanged(previous, dpi_);
            placed.designed =
                placed.control->Fitted(ScaledBounds(placed.definition), placed.anchors);
        }
        if (previousFont != nullptr) {
            DeleteObject(previousFont);
        }
        SetWindowPos(window, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // The size may be what it was, and then no WM_SIZE comes.
        ApplyAnchors();
        InvalidateRect(window, nullptr, TRUE);
    }

    TBounds Anchored(const TBounds& designed, TAnchors anchors) const {
        RECT client{};
        GetClientRect(window, &client);
        return AnchoredBounds(designed, anchors, designedClient_.Width, designedClient_.Height,
                              client.right, client.bottom);
    }

    void ApplyAnchors() {
        HDWP positions = BeginDeferWindowPos(static_cast<int>(controls_.size()));
        for (const PlacedControl& placed : controls_) {
            const TBounds place = Anchored(placed.designed, placed.anchors);
            if (positions != nullptr) {
                positions = DeferWindowPos(positions, placed.control->window, nullptr, place.Left,
                                           place.Top, place.Width, place.Height,
                                           SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
        if (positions != nullptr) {
            EndDeferWindowPos(positions);
        }
    }

    int colourIndex_;
    TBounds clientDefinition_; // at 96 dpi
    std::wstring fontName_;
    int fontPixelHeight_;
    int dpi_ = 96;
    TBounds designedClient_;
    HFONT font_ = nullptr;
    int nextId_ = 0;
    bool destroyingFromCode_ = false;
    HWND lastFocus_ = nullptr;
    std::vector<PlacedControl> controls_;
};

ATOM RegisterFormClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = &FormWindow::Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = FormClassName().c_str();
        // The program's own icon, where its resources carry one.
        windowClass.hIcon = LoadIconW(windowClass.hInstance, L"MAINICON");
        return RegisterClassExW(&windowClass);
    }();
    return atom;
}

} // namespace

bool IsForm(HWND window) {
    return window != nullptr &&
           GetClassLongPtrW(window, GCW_ATOM) == static_cast<ULONG_PTR>(RegisterFormClass());
}

ControlHost& HostOf(TForm& form) {
    return *reinterpret_cast<FormWindow*>(
        GetWindowLongPtrW(static_cast<HWND>(form.Handle()), GWLP_USERDATA));
}

} // namespace Win32Backend

namespace {

std::unique_ptr<TControl::Impl> MakeFormWindow(const TFormDefinition& definition) {
    Win32Backend::RegisterFormClass();
    return std::make_unique<Win32Backend::FormWindow>(definition);
}

} // namespace

TForm::TForm(TComponent* owner, const TFormDefinition& definition)
    : TControl(owner, MakeFormWindow(definition)) {
    static_cast<Win32Backend::FormWindow&>(impl()).form = this;
}

// The controls' windows are children of the form's: they go first, while it still exists.
TForm::~TForm() {
    DestroyComponents();
}

std::string TForm::Caption() const {
    const HWND window = impl().window;
    if (window == nullptr) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Win32Backend::Utf8FromWide(text);
}

void TForm::Show() {
    if (impl().window != nullptr) {
        ShowWindow(impl().window, SW_SHOW);
        UpdateWindow(impl().window);
    }
}

void TForm::Close() {
    if (impl().window != nullptr) {
        SendMessageW(impl().window, WM_CLOSE, 0, 0);
    }
}
