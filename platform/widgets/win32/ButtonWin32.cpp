#include "Anchors.h"
#include "ButtonCaptionWin32.h"
#include "ControlWin32.h"
#include "TextWin32.h"

namespace {

// BN_CLICKED comes from a mouse click, the space bar, or Enter through the dialog manager.
struct ButtonImpl final : Win32Backend::ChildImpl {
    using ChildImpl::ChildImpl;

    void Command(WORD code) override {
        if (code == BN_CLICKED && owner != nullptr && owner->OnClick) {
            owner->OnClick(owner);
        }
    }

    // The definition's width was made for the requested face. Where the system gives a wider
    // one, so that the caption no longer fits inside the frame and its margins, the button grows
    // towards its free side, and the caption shows whole, clear of the frame.
    TBounds Fitted(const TBounds& scaled, TAnchors anchors) const override {
        std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
        caption.resize(static_cast<std::size_t>(
            GetWindowTextW(window, caption.data(), static_cast<int>(caption.size()))));
        const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
        const int shortfall =
            Win32Backend::ButtonWidthForCaption(Win32Backend::TextExtent(caption, font), Dpi()) -
            scaled.Width;
        if (shortfall <= 0) {
            return scaled;
        }
        return WidenedTowardsFreeSide(scaled, anchors, shortfall);
    }

    TButton* owner = nullptr;
};

std::unique_ptr<TControl::Impl> MakeButton(TForm& parent, const TButtonDefinition& definition) {
    Win32Backend::ControlHost& host = Win32Backend::HostOf(parent);
    auto button = std::make_unique<ButtonImpl>(host);
    const DWORD style =
        WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (definition.Enabled ? 0 : WS_DISABLED);
    host.CreateControl(*button, WC_BUTTONW, Win32Backend::WideFromUtf8(definition.Caption), style,
                       0, definition.Bounds, definition.Anchors, definition.TabOrder);
    return button;
}

} // namespace

TButton::TButton(TForm& parent, const TButtonDefinition& definition)
    : TControl(&parent, MakeButton(parent, definition)) {
    static_cast<ButtonImpl&>(impl()).owner = this;
}

TButton::~TButton() {
    static_cast<ButtonImpl&>(impl()).owner = nullptr;
}
