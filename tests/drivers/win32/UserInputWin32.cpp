// Mouse clicks and keys reach the controls as the messages the system makes of real input:
// posted to the window under the point (or with the focus) and dispatched by the application's
// own loop. Colours are read back from what the list painted on the screen.
#include "CaptionInkWin32.h"
#include "ScreenPixelsWin32.h"
#include "TextWin32.h"
#include "UserInput.h"

#include <algorithm>
#include <array>
#include <map>
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

namespace UserInput {
namespace {

HWND WindowOf(const TControl& control) {
    return static_cast<HWND>(control.Handle());
}

// Modifier keys held while the posted input is handled: controls read them from the thread's
// key state, which posted messages leave alone.
class HeldKeys {
public:
    explicit HeldKeys(std::initializer_list<BYTE> keys) {
        GetKeyboardState(saved_.data());
        std::array<BYTE, 256> held = saved_;
        for (const BYTE key : keys) {
            held[key] = 0x80;
        }
        SetKeyboardState(held.data());
    }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;
    ~HeldKeys() { SetKeyboardState(saved_.data()); }

private:
    std::array<BYTE, 256> saved_{};
};

void Settle() {
    Application->ProcessMessages();
}

LPARAM PointParameter(POINT point) {
    return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

enum class Clicks { Single, Double };

// A left click at a point of `window`'s client area. Like the hardware, it goes to the window
// that is there on the screen, skipping disabled and hidden ones.
void ClickAt(HWND window, POINT point, WPARAM keys, Clicks clicks) {
    POINT screen = point;
    ClientToScreen(window, &screen);
    const HWND target = WindowFromPoint(screen);
    if (target == nullptr) {
        return;
    }
    POINT local = screen;
    ScreenToClient(target, &local);
    const LPARAM where = PointParameter(local);
    PostMessageW(target, WM_MOUSEMOVE, keys, where);
    PostMessageW(target, WM_LBUTTONDOWN, keys | MK_LBUTTON, where);
    PostMessageW(target, WM_LBUTTONUP, keys, where);
    if (clicks == Clicks::Double) {
        PostMessageW(target, WM_LBUTTONDBLCLK, keys | MK_LBUTTON, where);
        PostMessageW(target, WM_LBUTTONUP, keys, where);
    }
    Settle();
}

RECT ClientRect(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

// The part of a row that is inside the list's client area, below the header.
RECT VisibleRowRect(HWND list, std::size_t row) {
    SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
    Settle();
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
    const RECT client = ClientRect(list);
    rect.left = std::max(rect.left, client.left);
    rect.right = std::min(rect.right, client.right);
    return rect;
}

POINT Centre(const RECT& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// A point of the list's client area where there is neither a row nor the header, if any.
bool EmptyPoint(HWND list, POINT& point) {
    const RECT client = ClientRect(list);
    const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    int top = client.top;
    if (const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0))) {
        RECT headerRect{};
        GetWindowRect(header, &headerRect);
        top = headerRect.bottom - headerRect.top;
    }
    if (count > 0) {
        RECT last{};
        last.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(count - 1),
                     reinterpret_cast<LPARAM>(&last));
        top = std::max(top, static_cast<int>(last.bottom));
    }
    if (client.bottom - top < 3) {
        return false;
    }
    point = {(client.left + client.right) / 2, (top + client.bottom) / 2};
    LVHITTESTINFO hit{};
    hit.pt = point;
    return SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) < 0;
}

std::uint32_t FromColorRef(COLORREF colour) {
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

// The colour that covers most of a rectangle of the window as it shows on the screen: the
// background wins over the strokes of any text in front of it.
std::uint32_t DominantColour(HWND window, const RECT& area) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Settle();
    const std::vector<std::uint32_t> pixels = Win32Backend::ScreenPixels(window, area);
    if (pixels.empty()) {
        return 0;
    }
    std::map<std::uint32_t, int> counts;
    for (const std::uint32_t pixel : pixels) {
        ++counts[pixel];
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

std::string ItemText(HWND list, std::size_t row, int column) {
    std::wstring text(512, L'\0');
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.pszText = text.data();
    cell.cchTextMax = static_cast<int>(text.size());
    const auto length = SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&cell));
    text.resize(static_cast<std::size_t>(length));
    return Win32Backend::Utf8FromWide(text);
}

HWND HeaderOf(HWND list) {
    return reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
}

int ColumnCount(HWND list) {
    const HWND header = HeaderOf(list);
    return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

struct KeyMessage {
    UINT virtualKey;
    bool extended;
};

KeyMessage KeyMessageOf(Key key) {
    switch (key) {
    case Key::Tab:
    case Key::ShiftTab:
        return {VK_TAB, false};
    case Key::Up:
        return {VK_UP, true};
    case Key::Down:
        return {VK_DOWN, true};
    case Key::Home:
        return {VK_HOME, true};
    case Key::End:
        return {VK_END, true};
    case Key::Space:
    case Key::CtrlSpace:
        return {VK_SPACE, false};
    case Key::Enter:
        return {VK_RETURN, false};
    }
    return {VK_SPACE, false};
}

} // namespace

std::vector<std::pair<int, int>> CaptionInk(HWND button) {
    std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(button)) + 1, L'\0');
    caption.resize(static_cast<std::size_t>(
        GetWindowTextW(button, caption.data(), static_cast<int>(caption.size()))));
    const std::vector<std::uint32_t> with = Win32Backend::PrintedClientPixels(button);
    SetWindowTextW(button, L"");
    const std::vector<std::uint32_t> without = Win32Backend::PrintedClientPixels(button);
    SetWindowTextW(button, caption.c_str());
    const auto width = static_cast<std::size_t>(ClientRect(button).right);
    std::vector<std::pair<int, int>> ink;
    for (std::size_t i = 0; i < with.size() && i < without.size(); ++i) {
        if (with[i] != without[i]) {
            ink.emplace_back(static_cast<int>(i % width), static_cast<int>(i / width));
        }
    }
    std::sort(ink.begin(), ink.end());
    return ink;
}

void ClickRow(TListView& list, std::size_t row) {
    const HWND window = WindowOf(list);
    ClickAt(window, Centre(VisibleRowRect(window, row)), 0, Clicks::Single);
}

void CtrlClickRow(TListView& list, std::size_t row) {
    const HWND window = WindowOf(list);
    const POINT point = Centre(VisibleRowRect(window, row));
    const HeldKeys control{VK_CONTROL, VK_LCONTROL};
    ClickAt(window, point, MK_CONTROL, Clicks::Single);
}

void DoubleClickRow(TListView& list, std::size_t row) {
    const HWND window = WindowOf(list);
    ClickAt(window, Centre(VisibleRowRect(window, row)), 0, Clicks::Double);
}

void ClickHeader(TListView& list, std::size_t column) {
    const HWND header = HeaderOf(WindowOf(list));
    RECT rect{};
    SendMessageW(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&rect));
    const RECT client = ClientRect(header);
    rect.right = std::min(rect.right, client.right);
    ClickAt(header, Centre(rect), 0, Clicks::Single);
}

void ClickEmptyArea(TListView& list) {
    const HWND window = WindowOf(list);
    POINT point{};
    if (EmptyPoint(window, point)) {
        ClickAt(window, point, 0, Clicks::Single);
    }
}

void Click(TButton& button) {
    const HWND window = WindowOf(button);
    ClickAt(window, Centre(ClientRect(window)), 0, Clicks::Single);
}

void PressKey(Key key) {
    const HWND target = GetFocus();
    if (target == nullptr) {
        return;
    }
    const KeyMessage message = KeyMessageOf(key);
    const auto scanCode = static_cast<LPARAM>(MapVirtualKeyW(message.virtualKey, MAPVK_VK_TO_VSC));
    const LPARAM down = 1 | (scanCode << 16) | (message.extended ? (1 << 24) : 0);
    const LPARAM up = down | (static_cast<LPARAM>(1) << 30) | (static_cast<LPARAM>(1) << 31);
    const HeldKeys modifiers = key == Key::ShiftTab    ? HeldKeys{VK_SHIFT, VK_LSHIFT}
                               : key == Key::CtrlSpace ? HeldKeys{VK_CONTROL, VK_LCONTROL}
                                                       : HeldKeys{};
    PostMessageW(target, WM_KEYDOWN, message.virtualKey, down);
    PostMessageW(target, WM_KEYUP, message.virtualKey, up);
    Settle();
}

// Another program's window, in the screen's far corner where no form reaches: made once, shown
// and activated when asked.
void ActivateAnotherWindow(TForm& /*form*/) {
    static HWND other = nullptr;
    if (other == nullptr || !IsWindow(other)) {
        constexpr int width = 200;
        constexpr int height = 120;
        other = CreateWindowExW(0, L"STATIC", L"Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                GetSystemMetrics(SM_CXSCREEN) - width,
                                GetSystemMetrics(SM_CYSCREEN) - height, width, height, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ShowWindow(other, SW_SHOW);
    SetForegroundWindow(other);
    SetActiveWindow(other);
    Settle();
}

// System colours like high-contrast white's: button faces in the window colour, where the
// list's classic drawing puts a background list's selection. Restored when the tests end.
void UseThemeHidingInactiveSelection() {
    struct SavedButtonFace {
        SavedButtonFace() = default;
        SavedButtonFace(const SavedButtonFace&) = delete;
        SavedButtonFace& operator=(const SavedButtonFace&) = delete;
        ~SavedButtonFace() { SetSysColors(1, &element, &colour); }
        const int element = COLOR_BTNFACE;
        const COLORREF colour = GetSysColor(COLOR_BTNFACE);
    };
    static const SavedButtonFace saved;
    const int element = COLOR_BTNFACE;
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    SetSysColors(1, &element, &window);
    Settle();
}

void ResizeClientArea(TForm& form, int width, int height) {
    const HWND window = WindowOf(form);
    if (IsZoomed(window) || IsIconic(window)) {
        ShowWindow(window, SW_RESTORE);
    }
    const UINT dpi = [&] {
        const HDC dc = GetDC(window);
        const int value = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(window, dc);
        return static_cast<UINT>(value);
    }();
    RECT frame{0, 0, MulDiv(width, static_cast<int>(dpi), 96),
               MulDiv(height, static_cast<int>(dpi), 96)};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settle();
}

std::vector<std::string> ColumnHeaders(TListView& list) {
    const HWND window = WindowOf(list);
    std::vector<std::string> captions;
    for (int column = 0; column < ColumnCount(window); ++column) {
        std::wstring text(256, L'\0');
        LVCOLUMNW entry{};
        entry.mask = LVCF_TEXT;
        entry.pszText = text.data();
        entry.cchTextMax = static_cast<int>(text.size());
        SendMessageW(window, LVM_GETCOLUMNW, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&entry));
        captions.push_back(Win32Backend::Utf8FromWide(entry.pszText));
    }
    return captions;
}

std::vector<std::string> ShownRowTexts(TListView& list, std::size_t row) {
    const HWND window = WindowOf(list);
    std::vector<std::string> texts;
    for (int column = 0; column < ColumnCount(window); ++column) {
        texts.push_back(ItemText(window, row, column));
    }
    return texts;
}

// The caption as the button paints it, against the same caption in a button wide enough for
// any text: every stroke of the one is in the other, none cut off at the button's edges. (Where
// the caption overlaps the button's frame, the frame's pixels under it change too.)
bool CaptionShowsWhole(TButton& button) {
    const HWND window = WindowOf(button);
    const RECT client = ClientRect(window);
    std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    caption.resize(static_cast<std::size_t>(
        GetWindowTextW(window, caption.data(), static_cast<int>(caption.size()))));
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)) & ~WS_TABSTOP;
    // Outside the form's client area, where nothing of it shows.
    const HWND wide = CreateWindowExW(0, WC_BUTTONW, caption.c_str(), style, -4000, -4000,
                                      client.right * 3, client.bottom, GetParent(window), nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    SendMessageW(wide, WM_SETFONT, static_cast<WPARAM>(SendMessageW(window, WM_GETFONT, 0, 0)),
                 FALSE);
    const std::vector<std::pair<int, int>> shown = CaptionInk(window);
    const std::vector<std::pair<int, int>> whole = CaptionInk(wide);
    DestroyWindow(wide);
    if (whole.empty() || shown.empty()) {
        return false;
    }
    // Where the frame's pixels change as well, the outermost columns are not the caption's:
    // the strokes line up at one of a few offsets around them.
    const auto containsWholeAt = [&](int shift) {
        return std::all_of(whole.begin(), whole.end(), [&](const std::pair<int, int>& pixel) {
            return std::binary_search(shown.begin(), shown.end(),
                                      std::make_pair(pixel.first + shift, pixel.second));
        });
    };
    const int aligned = shown.front().first - whole.front().first;
    for (int shift = aligned - 3; shift <= aligned + 3; ++shift) {
        if (containsWholeAt(shift)) {
            return true;
        }
    }
    return false;
}

std::uint32_t RowColour(TListView& list, std::size_t row) {
    const HWND window = WindowOf(list);
    RECT rect = VisibleRowRect(window, row);
    // Inside the row's edges, where a focus mark may be drawn.
    InflateRect(&rect, -2, -2);
    return DominantColour(window, rect);
}

std::uint32_t EmptyAreaColour(TListView& list) {
    const HWND window = WindowOf(list);
    POINT point{};
    if (!EmptyPoint(window, point)) {
        return FromColorRef(static_cast<COLORREF>(SendMessageW(window, LVM_GETBKCOLOR, 0, 0)));
    }
    const RECT area{point.x - 4, point.y - 1, point.x + 4, point.y + 1};
    return DominantColour(window, area);
}

} // namespace UserInput
