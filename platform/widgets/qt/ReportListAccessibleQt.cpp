#include "ReportListAccessibleQt.h"

#include "ReportListQt.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QStyle>
#include <QtGlobal>
#include <algorithm>

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QAccessibleSelectionInterface>
#endif

namespace QtBackend {
namespace {

// Qt's own view of a tree widget is a "tree" whose cells have names but no text; a screen
// reader then reads the list as an outline. The list is a table of rows: these say so.

// One cell of the list, or one of its column headers (row -1). Its text is what the cell shows;
// its name is what a screen reader says for it, which differs only where a cell shows nothing
// but is named for its row.
class ReportCell final : public QAccessibleInterface,
                         public QAccessibleTableCellInterface,
                         public QAccessibleTextInterface,
                         public QAccessibleActionInterface {
public:
    ReportCell(ReportList* list, int row, int column) : list_(list), row_(row), column_(column) {}

    bool isValid() const override {
        return list_ != nullptr && row_ < list_->model()->rowCount() &&
               column_ < list_->model()->columnCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QAccessibleInterface* table = parent();
        return table != nullptr ? table->window() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return list_ != nullptr ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid()) {
            return {};
        }
        if (IsHeader()) {
            return kind == QAccessible::Name ? ShownText() : QString();
        }
        const QModelIndex index = Index();
        switch (kind) {
        case QAccessible::Name: {
            const QString name = index.data(Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? ShownText() : name;
        }
        case QAccessible::Description: {
            const QString description = index.data(Qt::AccessibleDescriptionRole).toString();
            return description.isEmpty() ? OutOfView() : description;
        }
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        if (IsHeader()) {
            const QHeaderView& header = *list_->header();
            const QRect section(header.sectionViewportPosition(column_), 0,
                                header.sectionSize(column_), header.height());
            return {header.viewport()->mapToGlobal(section.topLeft()), section.size()};
        }
        const QRect cell = list_->visualRect(Index());
        return {list_->viewport()->mapToGlobal(cell.topLeft()), cell.size()};
    }

    QAccessible::Role role() const override {
        return IsHeader() ? QAccessible::ColumnHeader : QAccessible::Cell;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.disabled = !list_->isEnabled();
        if (IsHeader()) {
            state.invisible = list_->header()->isHidden();
            return state;
        }
        const QModelIndex index = Index();
        state.selectable = true;
        state.selected = isSelected();
        state.focusable = true;
        state.focused = list_->hasFocus() && list_->currentIndex().row() == row_;
        state.offscreen = !list_->viewport()->rect().intersects(list_->visualRect(index));
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        switch (type) {
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::TableCellInterface:
            return IsHeader() ? nullptr : static_cast<QAccessibleTableCellInterface*>(this);
        case QAccessible::ActionInterface:
            return IsHeader() ? nullptr : static_cast<QAccessibleActionInterface*>(this);
        default:
            return nullptr;
        }
    }

    // The table cell: one row and one column, under its column's header.
    bool isSelected() const override {
        return isValid() && !IsHeader() && list_->selectionModel()->isSelected(Index());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // The text: read-only, with neither a caret nor a selection of its own.
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        const QString shown = ShownText();
        if (endOffset < 0 || endOffset > shown.size()) {
            endOffset = static_cast<int>(shown.size());
        }
        startOffset = std::clamp(startOffset, 0, endOffset);
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(ShownText().size()); }
    QRect characterRect(int offset) const override {
        const QString shown = ShownText();
        if (offset < 0 || offset >= shown.size()) {
            return {};
        }
        const QRect cell = rect();
        const QFontMetrics metrics = list_->fontMetrics();
        const int left = cell.left() + TextMargin() + metrics.horizontalAdvance(shown.left(offset));
        return {left, cell.top(), metrics.horizontalAdvance(shown.at(offset)), cell.height()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QString shown = ShownText();
        for (int offset = 0; offset < shown.size(); ++offset) {
            if (characterRect(offset).contains(point)) {
                return offset;
            }
        }
        return -1;
    }
    void scrollToSubstring(int, int) override {
        if (isValid() && !IsHeader()) {
            list_->scrollTo(Index());
        }
    }
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // The action: selecting the cell's row, or letting it go, as a click does.
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& name) override {
        if (name != toggleAction() || !isValid() || IsHeader()) {
            return;
        }
        const auto how =
            isSelected() ? QItemSelectionModel::Deselect : QItemSelectionModel::ClearAndSelect;
        list_->selectionModel()->setCurrentIndex(Index(), how | QItemSelectionModel::Rows);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    bool Shows(const ReportList* list) const { return list_ == list; }
    bool IsHeader() const { return row_ < 0; }

private:
    QModelIndex Index() const { return list_->model()->index(row_, column_); }

    QString ShownText() const {
        if (!isValid()) {
            return {};
        }
        const QVariant shown =
            IsHeader() ? list_->model()->headerData(column_, Qt::Horizontal, Qt::DisplayRole)
                       : Index().data(Qt::DisplayRole);
        return shown.toString();
    }

    // The cells of the row that lie outside the list's view, each after its column's header:
    // a screen reader reads a row's cells that show, and this tells the rest.
    QString OutOfView() const {
        const QRect view = list_->viewport()->rect();
        QStringList hidden;
        for (int column = 0; column < list_->model()->columnCount(); ++column) {
            const QModelIndex cell = list_->model()->index(row_, column);
            const QString shown = cell.data(Qt::DisplayRole).toString();
            if (!shown.isEmpty() && !view.intersects(list_->visualRect(cell))) {
                hidden.append(
                    list_->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() +
                    QLatin1Char(' ') + shown);
            }
        }
        return hidden.join(QStringLiteral(". "));
    }

    // Where the style starts a cell's text, so that character boxes fall on the characters.
    int TextMargin() const {
        return list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
    }

    QPointer<ReportList> list_;
    int row_;
    int column_;
};

// The list: a table whose children are its header cells, then its cells row by row. The view
// numbers them the same way when it reports focus and selection for one of them.
class ReportTable final : public QAccessibleWidget,
                          public QAccessibleTableInterface
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    ,
                          public QAccessibleSelectionInterface
#endif
{
public:
    explicit ReportTable(ReportList* list) : QAccessibleWidget(list, QAccessible::Table) {}

    ~ReportTable() override {
        ForgetCells();
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        switch (type) {
        case QAccessible::TableInterface:
            return static_cast<QAccessibleTableInterface*>(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        case QAccessible::SelectionInterface:
            return static_cast<QAccessibleSelectionInterface*>(this);
#endif
        default:
            return QAccessibleWidget::interface_cast(type);
        }
    }

    int childCount() const override {
        return (HeaderRows() + rowCount()) * columnCount();
    }

    QAccessibleInterface* child(int index) const override {
        const int columns = columnCount();
        if (index < 0 || index >= childCount() || columns == 0) {
            return nullptr;
        }
        return Cell(index / columns - HeaderRows(), index % columns);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* cell = dynamic_cast<const ReportCell*>(child);
        if (cell == nullptr || !cell->Shows(List()) || !cell->isValid()) {
            return -1;
        }
        const int row = cell->IsHeader() ? -1 : cell->rowIndex();
        return (row + HeaderRows()) * columnCount() + cell->columnIndex();
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const ReportList& list = *List();
        const QPoint global(x, y);
        const QHeaderView& header = *list.header();
        if (!header.isHidden() && header.rect().contains(header.mapFromGlobal(global))) {
            const int column = header.logicalIndexAt(header.viewport()->mapFromGlobal(global));
            return column >= 0 ? Cell(-1, column) : nullptr;
        }
        const QModelIndex index = list.indexAt(list.viewport()->mapFromGlobal(global));
        return index.isValid() ? Cell(index.row(), index.column()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        const ReportList& list = *List();
        const QModelIndex current = list.currentIndex();
        return list.hasFocus() && current.isValid() ? Cell(current.row(), current.column())
                                                    : nullptr;
    }

    // The table.
    QAccessibleInterface* caption() const override {
        return nullptr;
    }
    QAccessibleInterface* summary() const override {
        return nullptr;
    }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
            return nullptr;
        }
        return Cell(row, column);
    }
    int selectedCellCount() const override {
        return static_cast<int>(Selection().selectedIndexes().size());
    }
    QList<QAccessibleInterface*> selectedCells() const override {
        QModelIndexList indexes = Selection().selectedIndexes();
        std::sort(indexes.begin(), indexes.end());
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : indexes) {
            cells.append(Cell(index.row(), index.column()));
        }
        return cells;
    }
    QString columnDescription(int column) const override {
        return List()->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QString rowDescription(int) const override {
        return {};
    }
    int selectedColumnCount() const override {
        return static_cast<int>(selectedColumns().size());
    }
    int selectedRowCount() const override {
        return static_cast<int>(selectedRows().size());
    }
    int columnCount() const override {
        return List()->model()->columnCount();
    }
    int rowCount() const override {
        return List()->model()->rowCount();
    }
    QList<int> selectedColumns() const override {
        QList<int> columns;
        for (int column = 0; column < columnCount(); ++column) {
            if (isColumnSelected(column)) {
                columns.append(column);
            }
        }
        return columns;
    }
    QList<int> selectedRows() const override {
        QList<int> rows;
        for (const QModelIndex& index : Selection().selectedRows()) {
            rows.append(index.row());
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    bool isColumnSelected(int column) const override {
        return rowCount() > 0 && Selection().isColumnSelected(column, QModelIndex());
    }
    bool isRowSelected(int row) const override {
        return Selection().isRowSelected(row, QModelIndex());
    }
    // A row is selected as a click selects it: it becomes the current row, alone selected, and
    // the list reports the change as it does for the user's.
    bool selectRow(int row) override {
        if (row < 0 || row >= rowCount()) {
            return false;
        }
        Selection().setCurrentIndex(List()->model()->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect |
                                        QItemSelectionModel::Rows);
        return true;
    }
    bool unselectRow(int row) override {
        if (row < 0 || row >= rowCount()) {
            return false;
        }
        Selection().select(List()->model()->index(row, 0),
                           QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return true;
    }
    // The list selects whole rows only.
    bool selectColumn(int) override {
        return false;
    }
    bool unselectColumn(int) override {
        return false;
    }
    void modelChange(QAccessibleTableModelChangeEvent*) override {
        ForgetCells();
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // The selection of children, as the table's: the cells of the selected row.
    int selectedItemCount() const override {
        return selectedCellCount();
    }
    QList<QAccessibleInterface*> selectedItems() const override {
        return selectedCells();
    }
    bool isSelected(QAccessibleInterface* child) const override {
        const auto* cell = dynamic_cast<const ReportCell*>(child);
        return cell != nullptr && cell->Shows(List()) && cell->isSelected();
    }
    bool select(QAccessibleInterface* child) override {
        const auto* cell = dynamic_cast<const ReportCell*>(child);
        return cell != nullptr && cell->Shows(List()) && !cell->IsHeader() &&
               selectRow(cell->rowIndex());
    }
    bool unselect(QAccessibleInterface* child) override {
        const auto* cell = dynamic_cast<const ReportCell*>(child);
        return cell != nullptr && cell->Shows(List()) && !cell->IsHeader() &&
               unselectRow(cell->rowIndex());
    }
    bool selectAll() override {
        return false;
    }
    bool clear() override {
        Selection().clearSelection();
        return true;
    }
#endif

private:
    ReportList* List() const {
        return static_cast<ReportList*>(widget());
    }
    QItemSelectionModel& Selection() const {
        return *List()->selectionModel();
    }
    int HeaderRows() const {
        return List()->header()->isHidden() ? 0 : 1;
    }

    // Cells are made when first asked for and kept, so that each has one identity on the bus.
    QAccessibleInterface* Cell(int row, int column) const {
        const int key = (row + 1) * columnCount() + column;
        if (const auto found = cells_.constFind(key); found != cells_.cend()) {
            if (QAccessibleInterface* cell = QAccessible::accessibleInterface(*found)) {
                return cell;
            }
        }
        auto* cell = new ReportCell(List(), row, column);
        cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    void ForgetCells() {
        for (const QAccessible::Id id : std::as_const(cells_)) {
            QAccessible::deleteAccessibleInterface(id);
        }
        cells_.clear();
    }

    mutable QHash<int, QAccessible::Id> cells_;
};

QList<QAccessibleInterface*> ReportCell::columnHeaderCells() const {
    if (!isValid() || list_->header()->isHidden()) {
        return {};
    }
    QAccessibleInterface* table = parent();
    return {table->child(column_)};
}

QAccessibleInterface* MakeReportTable(const QString&, QObject* object) {
    if (auto* list = dynamic_cast<ReportList*>(object)) {
        return new ReportTable(list);
    }
    return nullptr;
}

} // namespace

void InstallReportListAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&MakeReportTable);
        return true;
    }();
    static_cast<void>(installed);
}

} // namespace QtBackend
