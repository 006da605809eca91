#include "ControlWin32.h"
#include "DpiWin32.h"
#include "SelectionColoursWin32.h"
#include "TextWin32.h"

namespace {

// The list passes on what the control reports for its rows: one change event per
// LVN_ITEMCHANGED, of the kind the notification names.
struct ListViewImpl final : Win32Backend::ChildImpl {
    using ChildImpl::ChildImpl;

    LRESULT Notify(NMHDR& header) override {
        if (header.code == NM_CUSTOMDRAW) {
            return CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header));
        }
        if (header.code != LVN_ITEMCHANGED || owner == nullptr || !owner->OnChange) {
            return 0;
        }
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        TItemChange kind;
        if (change.uChanged & LVIF_STATE) {
            kind = ctState;
        } else if (change.uChanged & LVIF_TEXT) {
            kind = ctText;
        } else if (change.uChanged & LVIF_IMAGE) {
            kind = ctImage;
        } else {
            return 0;
        }
        // A change to every row at once (item -1) names none of them.
        TListItem* item =
            change.iItem >= 0 && static_cast<std::size_t>(change.iItem) < owner->ItemCount()
                ? &owner->Item(static_cast<std::size_t>(change.iItem))
                : nullptr;
        owner->OnChange(owner, item, kind);
        return 0;
    }

    // Without the focus the control paints the selection in the button-face colour, which
    // some schemes (Wine's default, high-contrast white) make all but the list's background.
    // The row then takes the first system colours that stand out from it.
    LRESULT CustomDraw(NMLVCUSTOMDRAW& draw) const {
        if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
            return CDRF_NOTIFYITEMDRAW;
        }
        if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT ||
            (draw.nmcd.uItemState & CDIS_SELECTED) == 0 || GetFocus() == window) {
            return CDRF_DODEFAULT;
        }
        const auto background = static_cast<COLORREF>(SendMessageW(window, LVM_GETBKCOLOR, 0, 0));
        const Win32Backend::SelectionColours colours =
            Win32Backend::InactiveSelectionColours(background);
        if (colours.systemDefault) {
            return CDRF_DODEFAULT;
        }
        draw.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED);
        draw.clrText = colours.text;
        draw.clrTextBk = colours.background;
        return CDRF_NEWFONT;
    }

    void DpiChanged(int from, int to) override {
        const HWND header = reinterpret_cast<HWND>(SendMessageW(window, LVM_GETHEADER, 0, 0));
        const int columns =
            header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
        // The widths as they are now, which the person may have changed, in proportion.
        for (int column = 0; column < columns; ++column) {
            const auto width = static_cast<int>(
                SendMessageW(window, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
            SendMessageW(window, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column),
                         MAKELPARAM(MulDiv(width, to, from), 0));
        }
    }

    TListView* owner = nullptr;
};

void ClearSelection(HWND window) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    SendMessageW(window, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&state));
}

bool ControlKeyDown() {
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

// What Windows' own single-selection lists do and some implementations of the control (Wine's)
// leave out: a click with the control key on the selected row, and Ctrl+Space, clear the
// selection.
LRESULT CALLBACK ListSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                              DWORD_PTR /*data*/) {
    switch (message) {
    case WM_LBUTTONDOWN:
        if ((wParam & MK_CONTROL) != 0) {
            LVHITTESTINFO hit{};
            hit.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            const auto row =
                SendMessageW(window, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (row >= 0 &&
                (SendMessageW(window, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) &
                 LVIS_SELECTED) != 0) {
                SetFocus(window);
                ClearSelection(window);
                return 0;
            }
        }
        break;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && ControlKeyDown()) {
            ClearSelection(window);
            return 0;
        }
        break;
    case WM_CHAR:
        // The space that Ctrl+Space types would otherwise select the focused row again.
        if (wParam == L' ' && ControlKeyDown()) {
            return 0;
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, &ListSubclass, id);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// Report view, one row at a time, the selection shown without the focus, headers that do not
// sort, and no label editing (LVS_EDITLABELS is left out).
constexpr DWORD ListStyle =
    WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;

std::unique_ptr<TControl::Impl> MakeListView(TForm& parent, const TListViewDefinition& definition) {
    Win32Backend::ControlHost& host = Win32Backend::HostOf(parent);
    auto list = std::make_unique<ListViewImpl>(host);
    const HWND window = host.CreateControl(
        *list, WC_LISTVIEWW, Win32Backend::WideFromUtf8(definition.AccessibleName), ListStyle,
        WS_EX_CLIENTEDGE, definition.Bounds, definition.Anchors, definition.TabOrder);
    SendMessageW(window, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    SetWindowSubclass(window, &ListSubclass, 0, 0);
    int index = 0;
    for (const TListColumnDefinition& column : definition.Columns) {
        std::wstring caption = Win32Backend::WideFromUtf8(column.Caption);
        LVCOLUMNW entry{};
        entry.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        entry.fmt = LVCFMT_LEFT;
        entry.cx = Win32Backend::Scaled(column.Width, host.Dpi());
        entry.pszText = caption.data();
        entry.iSubItem = index;
        SendMessageW(window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&entry));
        ++index;
    }
    return list;
}

HWND WindowOf(const TListView& list) {
    return static_cast<HWND>(list.Handle());
}

} // namespace

TListView::TListView(TForm& parent, const TListViewDefinition& definition)
    : TControl(&parent, MakeListView(parent, definition)) {
    static_cast<ListViewImpl&>(impl()).owner = this;
}

TListView::~TListView() {
    static_cast<ListViewImpl&>(impl()).owner = nullptr;
}

TListItem& TListView::AddItem(std::string_view caption,
                              std::span<const std::string_view> subItems) {
    const std::size_t index = items_.size();
    items_.push_back(std::make_unique<TListItem>(*this, index, caption, subItems));
    const HWND window = WindowOf(*this);
    if (window == nullptr) {
        return *items_.back();
    }
    std::wstring text = Win32Backend::WideFromUtf8(caption);
    LVITEMW row{};
    row.mask = LVIF_TEXT;
    row.iItem = static_cast<int>(index);
    row.pszText = text.data();
    SendMessageW(window, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
    int column = 1;
    for (const std::string_view subItem : subItems) {
        text = Win32Backend::WideFromUtf8(subItem);
        LVITEMW cell{};
        cell.iSubItem = column++;
        cell.pszText = text.data();
        SendMessageW(window, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&cell));
    }
    return *items_.back();
}

TListItem* TListView::Selected() const {
    const HWND window = WindowOf(*this);
    if (window == nullptr) {
        return nullptr;
    }
    const auto found = SendMessageW(window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                    MAKELPARAM(LVNI_SELECTED, 0));
    return found >= 0 && static_cast<std::size_t>(found) < items_.size()
               ? items_[static_cast<std::size_t>(found)].get()
               : nullptr;
}

bool TListItem::Selected() const {
    const HWND window = WindowOf(owner_);
    return window != nullptr &&
           (SendMessageW(window, LVM_GETITEMSTATE, index_, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

void TListItem::SetSelected(bool selected) {
    const HWND window = WindowOf(owner_);
    if (window == nullptr) {
        return;
    }
    // A row selected from code takes the focus mark too, so the keys go on from it.
    LVITEMW state{};
    state.stateMask = selected ? LVIS_SELECTED | LVIS_FOCUSED : LVIS_SELECTED;
    state.state = selected ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    SendMessageW(window, LVM_SETITEMSTATE, index_, reinterpret_cast<LPARAM>(&state));
}
