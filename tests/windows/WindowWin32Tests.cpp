// What the Win32 window does beyond the shared suite: following a change of the screen's
// density, keeping an inactive selection visible in every colour scheme, keeping the button at
// its defined size, and ending at once where a window cannot be made.
#include "CaptionInkWin32.h"
#include "Contrast.h"
#include "Form1Definition.h"
#include "Form1Fixture.h"
#include "TextWin32.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

namespace {

HWND WindowOf(const TControl& control) {
    return static_cast<HWND>(control.Handle());
}

SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

RECT PlaceInParent(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int FontPixelHeight(HWND window) {
    LOGFONTW face{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof face, &face);
    return face.lfHeight < 0 ? -face.lfHeight : face.lfHeight;
}

// WM_DPICHANGED as the system sends it when the window moves to a screen of `dpi`, with the
// place it suggests: here, a client area of the definition's 329 x 165 at that density.
void MoveToScreenOfDpi(HWND form, int dpi, POINT topLeft) {
    RECT suggested{0, 0, MulDiv(329, dpi, 96), MulDiv(165, dpi, 96)};
    AdjustWindowRectEx(&suggested, static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(form, GWL_EXSTYLE)));
    OffsetRect(&suggested, topLeft.x - suggested.left, topLeft.y - suggested.top);
    SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    Application->ProcessMessages();
}

int SystemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

} // namespace

// The process runs what the program's manifest asks for: the list is the side-by-side common
// controls 6 (whose DllGetVersion says 5.81 as the system folder's does, so its module's path
// tells them apart), and the window is aware of each screen's density, so the system does not
// scale it.
TEST_F(Form1Test, TheWindowHasTheManifestsListControlAndDensityAwareness) {
    // The module whose code the list's window class runs.
    const auto procedure =
        reinterpret_cast<LPCWSTR>(GetClassLongPtrW(WindowOf(List()), GCLP_WNDPROC));
    HMODULE module = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                       GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   procedure, &module));
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(module, path.data(), MAX_PATH));
    for (wchar_t& c : path) {
        c = static_cast<wchar_t>(towlower(c));
    }
    EXPECT_NE(path.find(L"\\winsxs\\"), std::wstring::npos) << Win32Backend::Utf8FromWide(path);
    EXPECT_TRUE(path.ends_with(L"\\comctl32.dll")) << Win32Backend::Utf8FromWide(path);
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(WindowOf(*Form1))),
              DPI_AWARENESS_PER_MONITOR_AWARE);
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()),
              DPI_AWARENESS_PER_MONITOR_AWARE);
}

namespace {

// The density a Wine user sets for the prefix (winecfg writes it, at-dpi.sh too): LogPixels under
// HKCU\Control Panel\Desktop; 0 where none is set.
int DensityTheUserSet() {
    DWORD dpi = 0;
    DWORD size = sizeof dpi;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", RRF_RT_REG_DWORD,
                     nullptr, &dpi, &size) != ERROR_SUCCESS) {
        return 0;
    }
    return static_cast<int>(dpi);
}

} // namespace

// As it first shows, the window has the density the system gives its screen, which is the one
// the user set where there is one, and its fonts, columns and rows are laid out at it: all six
// rows show whole above the list's scroll bar, which the system sizes at that density.
TEST_F(Form1Test, TheWindowStartsAtTheDensityTheUserSet) {
    const HWND form = WindowOf(*Form1);
    const HWND list = WindowOf(List());
    const int dpi = static_cast<int>(GetDpiForWindow(form));
    if (const int set = DensityTheUserSet(); set != 0) {
        EXPECT_EQ(dpi, set);
    }
    EXPECT_EQ(static_cast<int>(GetDpiForWindow(list)), dpi);
    EXPECT_EQ(ClientSize(form).cx, MulDiv(329, dpi, 96));
    EXPECT_EQ(ClientSize(form).cy, MulDiv(165, dpi, 96));
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), MulDiv(160, dpi, 96));
    EXPECT_EQ(FontPixelHeight(list), MulDiv(11, dpi, 96));
    EXPECT_EQ(FontPixelHeight(WindowOf(Button())), MulDiv(11, dpi, 96));
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    ASSERT_EQ(rows, 6);
    RECT lastRow{LVIR_BOUNDS, 0, 0, 0}; // which part of the row: all of it
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, rows - 1, reinterpret_cast<LPARAM>(&lastRow)));
    EXPECT_LE(lastRow.bottom, ClientSize(list).cy);
}

TEST_F(Form1Test, ADensityChangeTakesTheSuggestedPlaceAndScalesFontAndControls) {
    const HWND form = WindowOf(*Form1);
    const HWND list = WindowOf(List());
    const int start = SystemDpi();
    for (const int dpi : {start * 3 / 2, start}) {
        SCOPED_TRACE(dpi);
        MoveToScreenOfDpi(form, dpi, {10, 20});
        RECT frame{};
        GetWindowRect(form, &frame);
        EXPECT_EQ(frame.left, 10);
        EXPECT_EQ(frame.top, 20);
        const SIZE client = ClientSize(form);
        EXPECT_EQ(client.cx, MulDiv(329, dpi, 96));
        EXPECT_EQ(client.cy, MulDiv(165, dpi, 96));
        const RECT place = PlaceInParent(list);
        EXPECT_EQ(place.left, MulDiv(4, dpi, 96));
        EXPECT_EQ(place.top, MulDiv(4, dpi, 96));
        EXPECT_EQ(place.right - place.left, MulDiv(321, dpi, 96));
        EXPECT_EQ(place.bottom - place.top, MulDiv(129, dpi, 96));
        EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), MulDiv(160, dpi, 96));
        EXPECT_EQ(FontPixelHeight(list), MulDiv(11, dpi, 96));
        EXPECT_EQ(FontPixelHeight(WindowOf(Button())), MulDiv(11, dpi, 96));
        // In the definition's units, nothing has moved.
        const TBounds bounds = List().BoundsRect();
        EXPECT_EQ(bounds.Left, 4);
        EXPECT_EQ(bounds.Width, 321);
        // The button keeps its gaps to the right and bottom edges as the definition's places
        // come out at this density, in the window's pixels: where it widens for its caption,
        // its left edge and width no longer convert back to whole definition pixels.
        const RECT buttonPlace = PlaceInParent(WindowOf(Button()));
        EXPECT_EQ(client.cx - buttonPlace.right,
                  MulDiv(329, dpi, 96) - MulDiv(252, dpi, 96) - MulDiv(75, dpi, 96));
        EXPECT_EQ(client.cy - buttonPlace.bottom,
                  MulDiv(165, dpi, 96) - MulDiv(136, dpi, 96) - MulDiv(25, dpi, 96));
        EXPECT_TRUE(UserInput::CaptionShowsWhole(Button()));
    }
}

namespace {

// The caption's ink against the button's sides: how far its leftmost and rightmost strokes are
// from them, and how wide the system measures the caption in the button's font.
struct CaptionPlace {
    int leftGap;
    int rightGap;
    int measuredWidth;
};

CaptionPlace CaptionPlaceOf(const TButton& button) {
    const HWND window = WindowOf(button);
    const std::vector<std::pair<int, int>> ink = UserInput::CaptionInk(window);
    if (ink.empty()) {
        return {-1, -1, 0};
    }
    SIZE extent{};
    const HDC dc = GetDC(window);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    GetTextExtentPoint32W(dc, L"MessageBeep", 11, &extent);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return {ink.front().first, ClientSize(window).cx - 1 - ink.back().first,
            static_cast<int>(extent.cx)};
}

// A face whose "MessageBeep" is narrower than Wine's Tahoma, with room to spare in 75 pixels.
constexpr std::string_view NarrowerFace = "MS Sans Serif";

} // namespace

// The caption shows whole and clear of the frame, centred within a pixel: in Wine's Tahoma,
// whose caption does not fit inside the defined button's frame and margins, the button widens;
// in a narrower face it keeps the defined 75 x 25.
TEST_F(Form1Test, TheButtonsCaptionIsCentredAndTheButtonWidensOnlyWhereItMust) {
    TFormDefinition narrowerForm = Form1Definition.Form;
    narrowerForm.Font.Name = NarrowerFace;
    TForm narrower(nullptr, narrowerForm);
    TButton narrowerButton(narrower, Form1Definition.Button1);
    narrower.Show();
    Application->ProcessMessages();
    const int dpi = SystemDpi();
    for (TButton* button : {&Button(), &narrowerButton}) {
        SCOPED_TRACE(button == &Button() ? "Tahoma" : std::string(NarrowerFace));
        const CaptionPlace place = CaptionPlaceOf(*button);
        EXPECT_GE(std::min(place.leftGap, place.rightGap), MulDiv(3, dpi, 96))
            << place.leftGap << " " << place.rightGap;
        // The button centres the caption as wide as the system measures it. Wine draws Tahoma at
        // 11 pixels (96 dpi) 9 pixels narrower than it measures it, and then the ink sits left
        // of the centre by half that, at every width; no width of the button changes it.
        const int inkWidth = ClientSize(WindowOf(*button)).cx - place.leftGap - place.rightGap;
        if (inkWidth >= place.measuredWidth - 2) {
            EXPECT_LE(std::abs(place.leftGap - place.rightGap), 2)
                << place.leftGap << " " << place.rightGap;
        }
        EXPECT_TRUE(UserInput::CaptionShowsWhole(*button));
        EXPECT_EQ(button->BoundsRect().Height, 25);
    }
    EXPECT_EQ(narrowerButton.BoundsRect().Width, 75);
}

namespace {

// A colour scheme as SetSysColors sets it, and the colour the selected row of a list without
// the focus should show in it.
struct Scheme {
    const char* name;
    std::array<COLORREF, 7> colours; // in the order of SchemeElements; 0xFFFFFFFF: unchanged
    int expectedSelection;           // a COLOR_ index

    friend void PrintTo(const Scheme& scheme, std::ostream* out) { *out << scheme.name; }
};

constexpr std::array<int, 7> SchemeElements{COLOR_WINDOW,       COLOR_WINDOWTEXT, COLOR_BTNFACE,
                                            COLOR_BTNTEXT,      COLOR_BTNSHADOW,  COLOR_HIGHLIGHT,
                                            COLOR_HIGHLIGHTTEXT};
constexpr COLORREF Unchanged = 0xFFFFFFFF;

std::uint32_t Rgb(COLORREF colour) {
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

class InactiveSelectionTest : public Form1Test, public testing::WithParamInterface<Scheme> {
protected:
    // Set while the window is open, as a person switches schemes: the common controls take
    // new system colours from the WM_SYSCOLORCHANGE the form passes on.
    void SetUp() override {
        Form1Test::SetUp();
        for (std::size_t i = 0; i < SchemeElements.size(); ++i) {
            saved_[i] = GetSysColor(SchemeElements[i]);
        }
        SetScheme(GetParam().colours);
    }

    void TearDown() override {
        SetScheme(saved_);
        Form1Test::TearDown();
    }

private:
    static void SetScheme(const std::array<COLORREF, 7>& colours) {
        std::array<int, 7> elements{};
        std::array<COLORREF, 7> values{};
        int count = 0;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            if (colours[i] != Unchanged) {
                elements[static_cast<std::size_t>(count)] = SchemeElements[i];
                values[static_cast<std::size_t>(count++)] = colours[i];
            }
        }
        if (count > 0) {
            SetSysColors(count, elements.data(), values.data());
            Application->ProcessMessages();
        }
    }

    std::array<COLORREF, 7> saved_{};
};

} // namespace

// Whichever control or program has the focus, the selected row stands apart from the rows
// around it and the list's empty area by the contrast the guidelines ask of a selection, in
// colours the scheme defines.
TEST_P(InactiveSelectionTest, TheSelectedRowStandsOutInTheSchemesColours) {
    UserInput::ResizeClientArea(*Form1, 329, 330);
    UserInput::ClickRow(List(), 2);
    Button().SetFocus();
    ASSERT_FALSE(List().Focused());
    for (const bool anotherProgram : {false, true}) {
        SCOPED_TRACE(anotherProgram ? "another program active" : "the button focused");
        if (anotherProgram) {
            UserInput::ActivateAnotherWindow(*Form1);
        }
        const std::uint32_t selected = UserInput::RowColour(List(), 2);
        EXPECT_GE(ContrastRatio(selected, UserInput::EmptyAreaColour(List())), SelectionContrast);
        EXPECT_GE(ContrastRatio(selected, UserInput::RowColour(List(), 3)), SelectionContrast);
        EXPECT_EQ(selected, Rgb(GetSysColor(GetParam().expectedSelection)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, InactiveSelectionTest,
    testing::Values(
        // Wine's own: a button face (#F5F5F5) all but the window's white.
        Scheme{"WineDefault",
               {Unchanged, Unchanged, Unchanged, Unchanged, Unchanged, Unchanged, Unchanged},
               COLOR_BTNSHADOW},
        // Windows' classic grey: the button face stands out, and is left as it is.
        Scheme{"Classic",
               {RGB(255, 255, 255), RGB(0, 0, 0), RGB(192, 192, 192), RGB(0, 0, 0),
                RGB(128, 128, 128), RGB(0, 0, 128), RGB(255, 255, 255)},
               COLOR_BTNFACE},
        // High contrast black: faces in the window's black, grey shadows too dark for white
        // text; the scheme's highlight rules.
        Scheme{"HighContrastBlack",
               {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255),
                RGB(128, 128, 128), RGB(26, 235, 255), RGB(0, 0, 0)},
               COLOR_HIGHLIGHT}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Refuses every window made on this thread while it is installed.
class RefuseWindows {
public:
    RefuseWindows() : hook_(SetWindowsHookExW(WH_CBT, &Refuse, nullptr, GetCurrentThreadId())) {}
    RefuseWindows(const RefuseWindows&) = delete;
    RefuseWindows& operator=(const RefuseWindows&) = delete;
    ~RefuseWindows() { UnhookWindowsHookEx(hook_); }

private:
    static LRESULT CALLBACK Refuse(int code, WPARAM wParam, LPARAM lParam) {
        return code == HCBT_CREATEWND ? 1 : CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_;
};

} // namespace

TEST(FailedWindowDeathTest, AFormWhoseWindowCannotBeMadeEndsTheProgramThere) {
    EXPECT_EXIT(
        {
            Application->Initialize({.Name = PROGRAM_NAME, .DesktopId = PROGRAM_ID});
            const RefuseWindows refuse;
            TForm form(nullptr, TFormDefinition{.Caption = "Refused",
                                                .ClientWidth = 100,
                                                .ClientHeight = 100,
                                                .Font = {"Tahoma", 11}});
            std::exit(0);
        },
        testing::ExitedWithCode(3), "");
}
