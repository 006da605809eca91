// Form1 as data: the window, its two controls and the rows of its list. Sizes and places are
// pixels at 96 dpi.
#pragma once

#include "SoundTypes.h"
#include "Widgets.h"

#include <array>
#include <span>
#include <string_view>

struct TForm1Definition {
    TFormDefinition Form;
    TButtonDefinition Button1;
    TListViewDefinition ListView1;
    std::span<const SoundTypeRow> ListView1Rows;
};

// The window's Japanese texts take a Japanese face of their own. Named, it also keeps fontconfig
// from choosing one face for every script by the locale: under a Japanese locale its first
// choice for "Tahoma" would be a Japanese face, and the Latin texts would change their look.
inline constexpr std::array<std::string_view, 1> Form1FontFallbacks{"IPAPGothic"};

inline constexpr std::array<TListColumnDefinition, 4> ListView1Columns{{
    {.Caption = "変数定義名", .Width = 160},
    {.Caption = "値", .Width = 80},
    {.Caption = "説明", .Width = 130},
    {.Caption = "日本語説明", .Width = 130},
}};

inline constexpr TForm1Definition Form1Definition{
    .Form =
        {
            .Caption = "Quorvane",
            .Left = 0,
            .Top = 0,
            .ClientWidth = 329,
            .ClientHeight = 165,
            .Colour = TSystemColour::ButtonFace,
            .Font = {.Name = "Tahoma",
                     .PixelHeight = 11,
                     .Colour = TSystemColour::WindowText,
                     .Fallbacks = Form1FontFallbacks},
        },
    .Button1 =
        {
            .Bounds = {.Left = 252, .Top = 136, .Width = 75, .Height = 25},
            .Anchors = akRight | akBottom,
            .TabOrder = 0,
            .Caption = "MessageBeep",
            .AccessibleName = "MessageBeep",
            .Enabled = false,
        },
    .ListView1 =
        {
            .Bounds = {.Left = 4, .Top = 4, .Width = 321, .Height = 129},
            .Anchors = akLeft | akTop | akRight | akBottom,
            .TabOrder = 1,
            .Columns = ListView1Columns,
            .AccessibleName = "Beep types",
            // The simple beep's row has no constant, so its first column shows nothing.
            .EmptyCaptionAccessibleName = "Simple beep",
        },
    .ListView1Rows = SoundTypeRows,
};
