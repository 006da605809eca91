#include "ControlQt.h"
#include "ReportListQt.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeWidget>

namespace {

QtBackend::ReportList& TreeOf(const TListView& list) {
    return *static_cast<QtBackend::ReportList*>(list.Handle());
}

void MakeReportList(QtBackend::ReportList& tree, const TListViewDefinition& definition) {
    tree.setRootIsDecorated(false);
    tree.setItemsExpandable(false);
    tree.setUniformRowHeights(true);
    tree.setSelectionMode(QAbstractItemView::SingleSelection);
    tree.setSelectionBehavior(QAbstractItemView::SelectRows);
    tree.setAllColumnsShowFocus(true);
    tree.setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree.setSortingEnabled(false);
    tree.setFocusPolicy(Qt::StrongFocus);
    tree.setAccessibleName(QtBackend::FromUtf8(definition.AccessibleName));
    tree.emptyCaptionName = QtBackend::FromUtf8(definition.EmptyCaptionAccessibleName);

    QStringList captions;
    for (const TListColumnDefinition& column : definition.Columns) {
        captions.append(QtBackend::FromUtf8(column.Caption));
    }
    tree.setHeaderLabels(captions);
    QHeaderView& header = *tree.header();
    header.setSectionsClickable(false);
    header.setSectionsMovable(false);
    header.setStretchLastSection(false);
    for (std::size_t i = 0; i < definition.Columns.size(); ++i) {
        header.resizeSection(static_cast<int>(i), QtBackend::Scaled(definition.Columns[i].Width));
    }
}

} // namespace

TListView::TListView(TForm& parent, const TListViewDefinition& definition)
    : TControl(&parent, std::make_unique<Impl>(
                            new QtBackend::ReportList(static_cast<QWidget*>(parent.Handle())))) {
    QtBackend::ReportList& tree = TreeOf(*this);
    MakeReportList(tree, definition);
    QtBackend::PlaceOnForm(parent, tree, QtBackend::ScaledRect(definition.Bounds),
                           definition.Anchors, definition.TabOrder);

    const auto raise = [this](int row, TItemChange change) {
        if (!OnChange) {
            return;
        }
        const bool known = row >= 0 && static_cast<std::size_t>(row) < items_.size();
        OnChange(this, known ? items_[static_cast<std::size_t>(row)].get() : nullptr, change);
    };
    // Selection and focus are a row's state: every row that gains or loses either is reported.
    QItemSelectionModel& selection = *tree.selectionModel();
    QObject::connect(&selection, &QItemSelectionModel::selectionChanged, &tree,
                     [raise](const QItemSelection& selected, const QItemSelection& deselected) {
                         for (const QItemSelection* rows : {&deselected, &selected}) {
                             for (const QModelIndex& index : rows->indexes()) {
                                 if (index.column() == 0) {
                                     raise(index.row(), ctState);
                                 }
                             }
                         }
                     });
    QObject::connect(&selection, &QItemSelectionModel::currentRowChanged, &tree,
                     [raise](const QModelIndex& current, const QModelIndex& previous) {
                         if (previous.isValid()) {
                             raise(previous.row(), ctState);
                         }
                         if (current.isValid()) {
                             raise(current.row(), ctState);
                         }
                     });
    QObject::connect(&tree, &QTreeWidget::itemChanged, &tree,
                     [raise, &tree](QTreeWidgetItem* item, int) {
                         raise(tree.indexOfTopLevelItem(item), ctText);
                     });
}

// The tree reports its rows going away while it is deleted; nobody is listening by then.
TListView::~TListView() {
    OnChange = nullptr;
    if (QWidget* tree = impl().widget) {
        QObject::disconnect(static_cast<QTreeWidget*>(tree)->selectionModel(), nullptr, tree,
                            nullptr);
        QObject::disconnect(tree, nullptr, tree, nullptr);
    }
}

TListItem& TListView::AddItem(std::string_view caption,
                              std::span<const std::string_view> subItems) {
    items_.push_back(std::make_unique<TListItem>(*this, items_.size(), caption, subItems));
    QStringList texts{QtBackend::FromUtf8(caption)};
    for (const std::string_view text : subItems) {
        texts.append(QtBackend::FromUtf8(text));
    }
    auto* row = new QTreeWidgetItem(texts);
    row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    // The cell still shows nothing; only assistive technology reads the name.
    QtBackend::ReportList& tree = TreeOf(*this);
    if (caption.empty() && !tree.emptyCaptionName.isEmpty()) {
        row->setData(0, Qt::AccessibleTextRole, tree.emptyCaptionName);
    }
    tree.addTopLevelItem(row);
    return *items_.back();
}

TListItem* TListView::Selected() const {
    const QModelIndexList rows = TreeOf(*this).selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return nullptr;
    }
    return items_.at(static_cast<std::size_t>(rows.first().row())).get();
}

bool TListItem::Selected() const {
    return TreeOf(owner_).topLevelItem(static_cast<int>(index_))->isSelected();
}

void TListItem::SetSelected(bool selected) {
    QTreeWidget& tree = TreeOf(owner_);
    const QModelIndex index = tree.model()->index(static_cast<int>(index_), 0);
    if (selected) {
        tree.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    } else {
        tree.selectionModel()->select(index,
                                      QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
}
