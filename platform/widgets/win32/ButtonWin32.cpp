#include "ButtonCaptionWin32.h"
#include "ControlWin32.h"
#include "DpiWin32.h"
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

    TButton* owner = nullptr;
};

// The definition's width was made for the requested face. Where the system substitutes a wider
// one, the button grows towards its free side, so its anchored edges keep their gaps and the
// caption shows whole.
TBounds RoomForCaption(TBounds designed, TAnchors anchors, const std::wstring& caption,
                       const Win32Backend::ControlHost& host) {
    const int needed =
        Win32Backend::TextExtent(caption, host.Font()).cx + 2 * Win32Backend::CaptionMargin();
    const int shortfall = Win32Backend::Unscaled(needed, host.Dpi()) - designed.Width;
    if (shortfall <= 0) {
        return designed;
    }
    designed.Width += shortfall;
    if ((anchors & akRight) != 0 && (anchors & akLeft) == 0) {
        designed.Left -= shortfall;
    }
    return designed;
}

std::unique_ptr<TControl::Impl> MakeButton(TForm& parent, const TButtonDefinition& definition) {
    Win32Backend::ControlHost& host = Win32Backend::HostOf(parent);
    auto button = std::make_unique<ButtonImpl>(host);
    const DWORD style =
        WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (definition.Enabled ? 0 : WS_DISABLED);
    const std::wstring caption = Win32Backend::WideFromUtf8(definition.Caption);
    host.CreateControl(*button, WC_BUTTONW, caption, style, 0,
                       RoomForCaption(definition.Bounds, definition.Anchors, caption, host),
                       definition.Anchors, definition.TabOrder);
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
