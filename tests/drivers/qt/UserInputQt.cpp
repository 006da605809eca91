/*
 * Implements the UserInput calls for Qt. Each call turns a control's Handle() into its widget,
 * then either sends QTest mouse and key events to it or reads its items and pixels. Positions are
 * worked out in viewport coordinates after any scrolling. Calls that send input or change a window
 * or the palette end in Settle(), so their effects are handled before the test looks. The colour
 * readers settle through ViewportImage before they grab. Several calls throw when the wanted
 * place, focus or activation is not there, so a test stops instead of acting on nothing.
 */
#include "ButtonCaptionQt.h"
#include "ControlQt.h"
#include "UserInput.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QTreeWidget>
#include <map>
#include <stdexcept>

namespace {

// The cast is unchecked: the list's handle must point to a QTreeWidget.
QTreeWidget& TreeOf(TListView& list) {
    return *static_cast<QTreeWidget*>(list.Handle());
}

QWidget& WidgetOf(TControl& control) {
    return *static_cast<QWidget*>(control.Handle());
}

// Events wait in the queue until the loop runs; the tests look only afterwards.
void Settle() {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

// A point inside the row's visible part, left of the centre so it is never under a scroll bar.
QPoint PointOnRow(QTreeWidget& tree, std::size_t row) {
    QTreeWidgetItem* item = tree.topLevelItem(static_cast<int>(row));
    if (item == nullptr) {
        throw std::out_of_range("no such row");
    }
    // Scroll first: the rectangle is in viewport coordinates and moves with the scroll position.
    tree.scrollToItem(item);
    const QRect rect = tree.visualItemRect(item);
    return {tree.viewport()->width() / 4, rect.center().y()};
}

void ClickRowWith(TListView& list, std::size_t row, Qt::KeyboardModifiers modifiers) {
    QTreeWidget& tree = TreeOf(list);
    // An item view takes its mouse events on the viewport, not on the frame around it, and the
    // point is in the viewport's coordinates.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, modifiers, PointOnRow(tree, row));
    Settle();
}

// The colour that covers most of a rectangle: the background, whatever text lies on it.
std::uint32_t CommonestColour(const QImage& image, const QRect& area) {
    // The mask drops the alpha byte, so keys are plain 0xRRGGBB. The map is ordered, so when two
    // colours cover equally many pixels the numerically lower one wins.
    std::map<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    // QRect's bottom and right are the last pixels inside, hence <=.
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[image.pixel(x, y) & 0xFFFFFFu];
        }
    }
    if (counts.empty()) {
        throw std::logic_error("the area is not on the screen");
    }
    const auto commonest =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return commonest->first;
}

// On a scaled display the grab has more pixels than the viewport has units: 400 x 200 at ratio 2
// gives 800 x 400. Scaling back lets widget rectangles index the image directly, and the default
// fast transformation picks existing pixels, so no blended colours appear.
QImage ViewportImage(QTreeWidget& tree) {
    Settle();
    return tree.viewport()->grab().toImage().scaled(tree.viewport()->size());
}

} // namespace

namespace UserInput {

void ClickRow(TListView& list, std::size_t row) {
    ClickRowWith(list, row, Qt::NoModifier);
}

void CtrlClickRow(TListView& list, std::size_t row) {
    ClickRowWith(list, row, Qt::ControlModifier);
}

void DoubleClickRow(TListView& list, std::size_t row) {
    QTreeWidget& tree = TreeOf(list);
    const QPoint point = PointOnRow(tree, row);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    Settle();
}

void ClickHeader(TListView& list, std::size_t column) {
    QHeaderView& header = *TreeOf(list).header();
    const int section = static_cast<int>(column);
    // The section's position already allows for horizontal scrolling. A section at 100 that is 80
    // wide is clicked at x = 140.
    const QPoint point(header.sectionViewportPosition(section) + header.sectionSize(section) / 2,
                       header.height() / 2);
    if (!header.viewport()->rect().contains(point)) {
        throw std::logic_error("the column's header is scrolled out of view");
    }
    QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    Settle();
}

void ClickEmptyArea(TListView& list) {
    QTreeWidget& tree = TreeOf(list);
    const QRect last = tree.visualItemRect(tree.topLevelItem(tree.topLevelItemCount() - 1));
    // Halfway between the last row and the lower edge: a last row ending at 99 in a viewport 200
    // high gives 99 + 101 / 2 = 149. With the row ending at 197 the result is 198, too close to
    // the row, and the call throws.
    const int below = last.bottom() + (tree.viewport()->height() - last.bottom()) / 2;
    if (below <= last.bottom() + 1) {
        throw std::logic_error("the rows fill the list; there is no empty area to click");
    }
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                      {tree.viewport()->width() / 4, below});
    Settle();
}

void Click(TButton& button) {
    QWidget& widget = WidgetOf(button);
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, widget.rect().center());
    Settle();
}

void PressKey(Key key) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) {
        throw std::logic_error("no control has the keyboard focus");
    }
    struct Stroke {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift still held. A Key value
    // without an entry here makes at() throw.
    static const std::map<Key, Stroke> strokes{
        {Key::Tab, {Qt::Key_Tab, Qt::NoModifier}},
        {Key::ShiftTab, {Qt::Key_Backtab, Qt::ShiftModifier}},
        {Key::Up, {Qt::Key_Up, Qt::NoModifier}},
        {Key::Down, {Qt::Key_Down, Qt::NoModifier}},
        {Key::Home, {Qt::Key_Home, Qt::NoModifier}},
        {Key::End, {Qt::Key_End, Qt::NoModifier}},
        {Key::Space, {Qt::Key_Space, Qt::NoModifier}},
        {Key::CtrlSpace, {Qt::Key_Space, Qt::ControlModifier}},
        {Key::Enter, {Qt::Key_Return, Qt::NoModifier}},
    };
    const Stroke& stroke = strokes.at(key);
    QTest::keyClick(target, stroke.key, stroke.modifiers);
    Settle();
}

void ActivateAnotherWindow(TForm& form) {
    // Owned by the form's window, so it goes with the form.
    auto* other = new QWidget(&WidgetOf(form), Qt::Window);
    other->resize(100, 100);
    // Qt::Window makes it a top-level window although it has a parent. Each call makes a further
    // one.
    other->show();
    other->activateWindow();
    // The platform hands the activation back through the event queue. The deadline only ends a
    // platform that never activates it.
    if (!QTest::qWaitFor([other] { return QApplication::activeWindow() == other; }, 60000)) {
        throw std::runtime_error("the other window never became active");
    }
    Settle();
}

void UseThemeHidingInactiveSelection() {
    QPalette colours = QApplication::palette();
    // Only the inactive group changes, so a focused list keeps its usual selection colours. The
    // text colour follows the background, which keeps selected rows readable. The palette is the
    // application's and stays set after the call.
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Inactive, QPalette::Base));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Inactive, QPalette::Text));
    QApplication::setPalette(colours);
    Settle();
}

void ResizeClientArea(TForm& form, int width, int height) {
    QWidget& window = WidgetOf(form);
    // Resizes the native window, not the widget, so the new size comes back as a window system
    // event. The handle exists only once the native window has been created.
    window.windowHandle()->resize(QtBackend::Scaled(width), QtBackend::Scaled(height));
    Settle();
}

std::vector<std::string> ColumnHeaders(TListView& list) {
    QTreeWidget& tree = TreeOf(list);
    std::vector<std::string> headers;
    for (int column = 0; column < tree.columnCount(); ++column) {
        headers.push_back(tree.headerItem()->text(column).toStdString());
    }
    return headers;
}

// The row must exist; its item is used without a check.
std::vector<std::string> ShownRowTexts(TListView& list, std::size_t row) {
    QTreeWidget& tree = TreeOf(list);
    const QTreeWidgetItem& item = *tree.topLevelItem(static_cast<int>(row));
    std::vector<std::string> texts;
    for (int column = 0; column < tree.columnCount(); ++column) {
        texts.push_back(item.text(column).toStdString());
    }
    return texts;
}

// Compares measured widths, not pixels; a caption that exactly fills its room counts as whole. The
// button's widget must be a QPushButton.
bool CaptionShowsWhole(TButton& button) {
    const auto& widget = static_cast<const QPushButton&>(WidgetOf(button));
    return QtBackend::CaptionWidth(widget) <= QtBackend::CaptionRoom(widget, widget.width());
}

std::uint32_t RowColour(TListView& list, std::size_t row) {
    QTreeWidget& tree = TreeOf(list);
    QTreeWidgetItem* item = tree.topLevelItem(static_cast<int>(row));
    tree.scrollToItem(item);
    QRect rect = tree.visualItemRect(item);
    // Widens the row to the viewport's left edge, taking in the indentation before the first
    // column.
    rect.setLeft(0);
    return CommonestColour(ViewportImage(tree), rect);
}

std::uint32_t EmptyAreaColour(TListView& list) {
    QTreeWidget& tree = TreeOf(list);
    const QRect last = tree.visualItemRect(tree.topLevelItem(tree.topLevelItemCount() - 1));
    const QRect viewport = tree.viewport()->rect();
    // Starts one pixel below the last row: with that row ending at 149 and the viewport at 199,
    // the area is 50 high from y = 150.
    QRect empty(viewport.left(), last.bottom() + 1, viewport.width(),
                viewport.bottom() - last.bottom());
    if (empty.height() <= 0) {
        // No room below the rows: right of the last column then.
        const int end = tree.header()->sectionViewportPosition(tree.columnCount() - 1) +
                        tree.header()->sectionSize(tree.columnCount() - 1);
        empty = QRect(end, 0, viewport.width() - end, viewport.height());
    }
    return CommonestColour(ViewportImage(tree), empty);
}

} // namespace UserInput
