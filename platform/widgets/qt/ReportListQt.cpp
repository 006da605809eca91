#include "ReportListQt.h"

#include <QKeyEvent>
#include <QPalette>

namespace QtBackend {

ReportList::ReportList(QWidget* parent) : QTreeWidget(parent) {
    KeepSelectionVisible();
}

// A navigation key lands on a row and selects it, even when that row is already the current
// one (Qt makes the first row current without selecting it when the list gains the focus).
void ReportList::keyPressEvent(QKeyEvent* event) {
    QTreeWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        break;
    default:
        return;
    }
    const QModelIndex current = currentIndex();
    if (current.isValid() && (event->modifiers() & Qt::ControlModifier) == 0 &&
        !selectionModel()->isSelected(current)) {
        selectionModel()->select(current,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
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
