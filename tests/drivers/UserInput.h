// Drives the widgets as a person does, with real mouse and key events through the backend, and
// reads back what the screen shows. For tests; each backend implements it.
#pragma once

#include "Widgets.h"

#include <cstdint>
#include <string>
#include <vector>

namespace UserInput {

enum class Key { Tab, ShiftTab, Up, Down, Home, End, Space, CtrlSpace, Enter };

void ClickRow(TListView& list, std::size_t row);
void CtrlClickRow(TListView& list, std::size_t row);
void DoubleClickRow(TListView& list, std::size_t row);
void ClickHeader(TListView& list, std::size_t column);
void ClickEmptyArea(TListView& list);
void Click(TButton& button);

// Sent to whichever control has the keyboard focus.
void PressKey(Key key);

// Moves the keyboard focus to another top-level window beside the form, as when the user turns
// to another program; the form then is in the background.
void ActivateAnotherWindow(TForm& form);

// Switches to desktop colours that paint a background window's selection in the list's own
// background colour, as many themes do. Changes nothing where the backend has no such themes.
void UseThemeHidingInactiveSelection();

// Resizes the form's client area through the window system, in pixels at 96 dpi.
void ResizeClientArea(TForm& form, int width, int height);

// What the list shows: its header captions, and each column's text for a row.
std::vector<std::string> ColumnHeaders(TListView& list);
std::vector<std::string> ShownRowTexts(TListView& list, std::size_t row);

// Whether the button's caption shows whole, within the button's edges and their margins.
bool CaptionShowsWhole(TButton& button);

// The colour (0xRRGGBB) painted behind a row's text, and behind the list where there is no row.
std::uint32_t RowColour(TListView& list, std::size_t row);
std::uint32_t EmptyAreaColour(TListView& list);

} // namespace UserInput
