// The baselines for the start-up benchmark: the least a Win32 program does to show a window of
// Quorvane's size and colour (no common controls, no font, no manifest), and, built with
// BARE_WINDOW_WITH_LIST, the same window with Quorvane's list in it: a report-view
// SysListView32 of common controls 6 with its four columns and six rows, and nothing more.
#include <windows.h>
#ifdef BARE_WINDOW_WITH_LIST
#include "SoundTypes.h"

#include <array>
#include <commctrl.h>
#include <string>
#include <string_view>
#endif

namespace {

LRESULT CALLBACK BareProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

#ifdef BARE_WINDOW_WITH_LIST
std::wstring Wide(std::string_view text) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            static_cast<int>(wide.size()))));
    return wide;
}

void AddList(HWND window) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    const HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                      WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 4, 4, 321,
                                      129, window, nullptr, GetModuleHandleW(nullptr), nullptr);
    constexpr std::array<std::pair<std::string_view, int>, 4> columns{
        {{"変数定義名", 160}, {"値", 80}, {"説明", 130}, {"日本語説明", 130}}};
    int index = 0;
    for (const auto& [caption, width] : columns) {
        std::wstring text = Wide(caption);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = width;
        column.pszText = text.data();
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index++),
                     reinterpret_cast<LPARAM>(&column));
    }
    int row = 0;
    for (const SoundTypeRow& type : SoundTypeRows) {
        std::wstring text = Wide(type.Caption);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = text.data();
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        int column = 1;
        for (const std::string_view subItem : type.SubItems) {
            text = Wide(subItem);
            item.iSubItem = column++;
            item.pszText = text.data();
            SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(&item));
        }
        ++row;
    }
}
#endif

} // namespace

int main() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &BareProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"BareWindow";
    RegisterClassExW(&windowClass);

    RECT frame{0, 0, 329, 165};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const HWND window = CreateWindowExW(0, L"BareWindow", L"Bare window", WS_OVERLAPPEDWINDOW, 0, 0,
                                        frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                        nullptr, windowClass.hInstance, nullptr);
#ifdef BARE_WINDOW_WITH_LIST
    AddList(window);
#endif
    ShowWindow(window, SW_SHOWDEFAULT);
    UpdateWindow(window);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
