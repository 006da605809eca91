#include "ReportListQt.h"

#include "ReportListAccessibleQt.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

namespace QtBackend {

ReportList::ReportList(QWidget* parent) : QTreeWidget(parent) {
    InstallReportListAccessibility();
    KeepSelectionVisible();
}

// Qt makes the first row current when the list gains the focus by keyboard or at start, and
// paints it so that it looks half selected. No row is current until the user picks one; the
// first navigation key then lands on the first row.
void ReportList::focusInEvent(QFocusEvent* event) {
    const bool hadCurrent = currentIndex().isValid();
    QTreeWidget::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid() && !selectionModel()->isSelected(currentIndex())) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

// A navigation key lands on a row and selects it, even when that row is already the current
// one.
void ReportList::keyPressEvent(QKeyEvent* event) {
    const bool navigation = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                            event->key() == Qt::Key_Home || event->key() == Qt::Key_End ||
                            event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    if (!navigation || ctrl || topLevelItemCount() == 0) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    if (currentIndex().isValid()) {
        QTreeWidget::keyPressEvent(event);
    } else {
        // From no row, End goes to the last row and every other key to the first.
        const int row = event->key() == Qt::Key_End ? topLevelItemCount() - 1 : 0;
        selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
        event->accept();
    }
    if (!selectionModel()->isSelected(currentIndex())) {
        selectionModel()->select(currentIndex(),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

// A press below the rows or beside them clears the selection, as a report list does. Qt's
// single-selection views stopped doing so themselves in later releases.
void ReportList::mousePressEvent(QMouseEvent* event) {
    QTreeWidget::mousePressEvent(event);
    if (!indexAt(event->position().toPoint()).isValid()) {
        selectionModel()->clearSelection();
    }
}

void ReportList::changeEvent(QEvent* event) {
    QTreeWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        KeepSelectionVisible();
    }
}

// Qt paints a selection from the inactive colour group while its window is in the background,
// and many themes make that group's highlight invisible. The list paints it as when active,
// and follows the theme when that changes.
void ReportList::KeepSelectionVisible() {
    QPalette colours = palette();
    bool changed = false;
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        const QColor active = colours.color(QPalette::Active, role);
        if (colours.color(QPalette::Inactive, role) != active) {
            colours.setColor(QPalette::Inactive, role, active);
            changed = true;
        }
    }
    if (changed) {
        setPalette(colours);
    }
}

} // namespace QtBackend
