/*
 * Presents the audit list to assistive technology as a table whose children run row by row, with
 * the column captions as the first row while the header is shown. Caption and cell objects are
 * made on demand, registered with QAccessible and kept here by id, since no QObject stands behind
 * them to end their life. Captions stay until the table goes; cells live in a bounded cache, are
 * reused from it and are dropped when the model is reset. Child numbers, hit tests and selection
 * queries all reach these objects through headerCell and cellAt, so one column or cell keeps one
 * identity while it is held.
 */
#include "app/audit/AuditListAccessible.h"

#include "app/audit/AuditListView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>

#include <algorithm>
#include <climits>

namespace {

// Null for a missing view, and also when the interface registered for the view is of another kind,
// which the dynamic_cast detects.
AuditListAccessible* TableOf(AuditListView* view) {
    QAccessibleInterface* iface =
        view != nullptr ? QAccessible::queryAccessibleInterface(view) : nullptr;
    return iface != nullptr ? dynamic_cast<AuditListAccessible*>(iface) : nullptr;
}

// What a cell and a column's caption have in common: a leaf of the list, without an object of
// its own, whose texts are read only.
class AuditLeafAccessible : public QAccessibleInterface {
public:
    explicit AuditLeafAccessible(AuditListView* view) : view_(view) {}

    // With no object, QAccessible knows a leaf only by its registered id, and the table that
    // registered it must also delete it.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Null once the view is destroyed, because view_ is a QPointer; the table's indexOfChild
    // counts on this to reject such a leaf.
    QAccessibleInterface* parent() const override {
        return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<AuditListView> view_;
};

// One cell of the list. It follows its row as rows arrive above it (the index is persistent), and
// becomes invalid when Clear empties the list.
class AuditCellAccessible : public AuditLeafAccessible, public QAccessibleTableCellInterface {
public:
    AuditCellAccessible(AuditListView* view, const QModelIndex& index)
        : AuditLeafAccessible(view), index_(index) {}

    const QPersistentModelIndex& index() const { return index_; }

    bool isValid() const override { return view_ && index_.isValid(); }

    QString text(QAccessible::Text t) const override {
        // The same text the view paints: the model's display text of the cell.
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value)) {
            return QString();
        }
        return index_.data(Qt::DisplayRole).toString();
    }

    // A cell scrolled wholly out of view has an empty rectangle, but a partly visible one is
    // reported whole: a cell 20 high at y = -5 still gives all 20, beginning above the viewport.
    QRect rect() const override {
        if (!isValid()) {
            return QRect();
        }
        const QRect cell = view_->visualRect(index_);
        const QRect shown = cell.intersected(view_->viewport()->rect());
        if (shown.isEmpty()) {
            return QRect();
        }
        return QRect(view_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::Role role() const override { return QAccessible::Cell; }

    QAccessible::State state() const override {
        QAccessible::State st;
        // The early return matters: everything after it dereferences the view.
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        st.selectable = true;
        st.focusable = true;
        st.selected = isSelected();
        // Focus stays with the view widget; a cell counts as focused when it is the view's current
        // index at that time.
        st.focused = view_->hasFocus() && view_->currentIndex() == index_;
        if (!view_->visualRect(index_).intersects(view_->viewport()->rect())) {
            st.invisible = true;
            st.offscreen = true;
        }
        return st;
    }

    // The result travels as void*, so the cast to the exact base must happen here: with two base
    // classes that base may lie at another address than the object itself.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override {
        return isValid() && view_->selectionModel() != nullptr &&
               view_->selectionModel()->isSelected(index_);
    }
    // Asks the table for the caption rather than making one, so the caller gets the same
    // registered object that child and childAt return.
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        AuditListAccessible* table = isValid() ? TableOf(view_.data()) : nullptr;
        QAccessibleInterface* header = table ? table->headerCell(index_.column()) : nullptr;
        return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return index_.column(); }
    // Gives -1 once the persistent index is invalid, which indexOfChild tests for.
    int rowIndex() const override { return index_.row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QPersistentModelIndex index_;
};

// The caption above one column.
class AuditHeaderAccessible : public AuditLeafAccessible {
public:
    AuditHeaderAccessible(AuditListView* view, int column)
        : AuditLeafAccessible(view), column_(column) {}

    // Captions are not dropped when the model changes, so one whose column no longer exists stays
    // registered and reports itself invalid here.
    bool isValid() const override { return view_ && column_ < view_->horizontalHeader()->count(); }

    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name || view_->model() == nullptr) {
            return QString();
        }
        return view_->model()->headerData(column_, Qt::Horizontal, Qt::DisplayRole).toString();
    }

    QRect rect() const override {
        if (!isValid()) {
            return QRect();
        }
        const QHeaderView* header = view_->horizontalHeader();
        // The viewport position already allows for horizontal scrolling, so mapping it through the
        // header's viewport gives the place on screen.
        const QRect section(header->sectionViewportPosition(column_), 0,
                            header->sectionSize(column_), header->height());
        return QRect(header->viewport()->mapToGlobal(section.topLeft()), section.size());
    }

    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }

    QAccessible::State state() const override {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
        } else if (view_->horizontalHeader()->isHidden()) {
            st.invisible = true;
        }
        return st;
    }

    int column() const { return column_; }

private:
    int column_;
};

} // namespace

AuditListAccessible::AuditListAccessible(AuditListView* view)
    : QAccessibleWidget(view, QAccessible::Table) {}

// Deletes by id what headerCell and cellAt registered; QAccessible clears up by itself only
// interfaces tied to a QObject.
AuditListAccessible::~AuditListAccessible() {
    for (QAccessible::Id id : cells_) {
        QAccessible::deleteAccessibleInterface(id);
    }
    for (QAccessible::Id id : headers_) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

// An interface factory for QAccessible: null means "not mine" and lets other factories be tried.
QAccessibleInterface* AuditListAccessible::create(const QString& className, QObject* object) {
    if (className == QLatin1String("AuditListView")) {
        if (auto* view = qobject_cast<AuditListView*>(object)) {
            return new AuditListAccessible(view);
        }
    }
    return nullptr;
}

AuditListView* AuditListAccessible::view() const {
    return static_cast<AuditListView*>(widget());
}

QAbstractItemModel* AuditListAccessible::model() const {
    return view()->model();
}

QHeaderView* AuditListAccessible::header() const {
    return view()->horizontalHeader();
}

QItemSelectionModel* AuditListAccessible::selection() const {
    return view()->selectionModel();
}

bool AuditListAccessible::headerShown() const {
    return !header()->isHidden();
}

int AuditListAccessible::rowCount() const {
    return model() != nullptr ? model()->rowCount(view()->rootIndex()) : 0;
}

int AuditListAccessible::columnCount() const {
    return header()->count();
}

// Counted in 64 bits and capped at INT_MAX, as the product may not fit an int. With 4 columns, 3
// rows and the header shown it is (3 + 1) * 4 = 16.
int AuditListAccessible::childCount() const {
    const qint64 rows = static_cast<qint64>(rowCount()) + (headerShown() ? 1 : 0);
    return static_cast<int>(std::min<qint64>(rows * columnCount(), INT_MAX));
}

// The reverse of childIndex. With 4 columns and the header shown, index 9 gives row 2, column 1,
// which is model row 1 once the caption row is taken off. An index past the end is refused by
// cellAt; the test for no columns prevents a division by zero.
QAccessibleInterface* AuditListAccessible::child(int index) const {
    const int columns = columnCount();
    if (index < 0 || columns == 0) {
        return nullptr;
    }
    int row = index / columns;
    const int column = index % columns;
    if (headerShown()) {
        if (row == 0) {
            return headerCell(column);
        }
        --row;
    }
    return cellAt(row, column);
}

int AuditListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Leaves have no object to compare, so a child is recognised by its parent standing for the
    // same view.
    if (child == nullptr || child->parent() == nullptr || child->parent()->object() != object()) {
        return -1;
    }
    if (child->role() == QAccessible::ColumnHeader) {
        // Captions fill the first row, so a caption's child index is simply its column.
        return headerShown() ? static_cast<const AuditHeaderAccessible*>(child)->column() : -1;
    }
    auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    if (cell == nullptr || cell->rowIndex() < 0) {
        return -1;
    }
    return childIndex(cell->rowIndex(), cell->columnIndex(), columnCount(), headerShown());
}

// Must stay in step with child: row 1, column 1 of 4 columns with the header shown gives (1 + 1) *
// 4 + 1 = 9. An index beyond INT_MAX, which childCount does not cover either, becomes -1.
int AuditListAccessible::childIndex(int row, int column, int columns, bool headerShown) {
    const qint64 index = (static_cast<qint64>(row) + (headerShown ? 1 : 0)) * columns + column;
    return index <= INT_MAX ? static_cast<int>(index) : -1;
}

// The header and the rows have separate viewports, so the point is mapped into each in turn. A
// point in neither, or beyond the last column or row, has no child.
QAccessibleInterface* AuditListAccessible::childAt(int x, int y) const {
    const QPoint global(x, y);
    if (headerShown()) {
        const QPoint inHeader = header()->viewport()->mapFromGlobal(global);
        if (header()->viewport()->rect().contains(inHeader)) {
            const int column = header()->logicalIndexAt(inHeader.x());
            return column >= 0 ? headerCell(column) : nullptr;
        }
    }
    const QPoint inRows = view()->viewport()->mapFromGlobal(global);
    if (!view()->viewport()->rect().contains(inRows)) {
        return nullptr;
    }
    const QModelIndex index = view()->indexAt(inRows);
    return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
}

void* AuditListAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) {
        return static_cast<QAccessibleTableInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* AuditListAccessible::headerCell(int column) const {
    if (column < 0 || column >= columnCount()) {
        return nullptr;
    }
    // Fills every gap up to the wanted column, so that position n in headers_ is always column n:
    // a first request for column 2 registers 0, 1 and 2.
    while (static_cast<int>(headers_.size()) <= column) {
        auto* cell = new AuditHeaderAccessible(view(), static_cast<int>(headers_.size()));
        headers_.push_back(QAccessible::registerAccessibleInterface(cell));
    }
    return QAccessible::accessibleInterface(headers_[static_cast<std::size_t>(column)]);
}

// The pointer returned belongs to the QAccessible registry and lasts until the cell is pushed out
// of the cache or dropped, so callers must not delete it or keep it for long.
QAccessibleInterface* AuditListAccessible::cellAt(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return nullptr;
    }
    // A linear look through a few dozen entries; the one found moves to the back.
    for (auto it = cells_.begin(); it != cells_.end(); ++it) {
        auto* cell = static_cast<AuditCellAccessible*>(QAccessible::accessibleInterface(*it));
        // Compares the row where the cell stands now: after one row is inserted at the top, the
        // entry made for row 0 answers for row 1. An entry whose row was removed has row -1,
        // matches nothing and ages out.
        if (cell != nullptr && cell->index().row() == row && cell->index().column() == column) {
            const QAccessible::Id id = *it;
            cells_.erase(it);
            cells_.push_back(id);
            return cell;
        }
    }
    // Hits move to the back, so the front is the cell unused for longest; it goes first to keep
    // the cache within kCellCacheSize.
    if (static_cast<int>(cells_.size()) >= kCellCacheSize) {
        QAccessible::deleteAccessibleInterface(cells_.front());
        cells_.erase(cells_.begin());
    }
    auto* cell = new AuditCellAccessible(view(), model()->index(row, column, view()->rootIndex()));
    cells_.push_back(QAccessible::registerAccessibleInterface(cell));
    return cell;
}

// A plain product, which holds because selection is by whole rows.
int AuditListAccessible::selectedCellCount() const {
    return selectedRowCount() * columnCount();
}

// The collected pointers all stay alive only while the selected cells number no more than
// kCellCacheSize; beyond that, cellAt deletes the earliest to make room.
QList<QAccessibleInterface*> AuditListAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    const int columns = columnCount();
    for (int row : selectedRows()) {
        for (int column = 0; column < columns; ++column) {
            if (QAccessibleInterface* cell = cellAt(row, column)) {
                cells.append(cell);
            }
        }
    }
    return cells;
}

QString AuditListAccessible::columnDescription(int column) const {
    return model() != nullptr ? model()->headerData(column, Qt::Horizontal).toString() : QString();
}

int AuditListAccessible::selectedRowCount() const {
    return static_cast<int>(selectedRows().size());
}

QList<int> AuditListAccessible::selectedRows() const {
    QList<int> rows;
    if (selection() == nullptr) {
        return rows;
    }
    // The list selects whole rows, one at a time; a selection range is a run of rows.
    for (const QItemSelectionRange& range : selection()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // Ranges may cover the same row more than once, for instance one range per column, and
            // selectedRowCount needs each row once.
            if (!rows.contains(row)) {
                rows.append(row);
            }
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool AuditListAccessible::isRowSelected(int row) const {
    return selection() != nullptr && row >= 0 && row < rowCount() &&
           selection()->isRowSelected(row, view()->rootIndex());
}

bool AuditListAccessible::selectRow(int row) {
    if (row < 0 || row >= rowCount()) {
        return false;
    }
    view()->selectRow(row);
    return true;
}

// Deselects from the first to the last column so that no part of the row stays selected; without
// columns there is no last cell to name, hence the refusal.
bool AuditListAccessible::unselectRow(int row) {
    if (selection() == nullptr || row < 0 || row >= rowCount() || columnCount() == 0) {
        return false;
    }
    const QModelIndex root = view()->rootIndex();
    selection()->select(
        QItemSelection(model()->index(row, 0, root), model()->index(row, columnCount() - 1, root)),
        QItemSelectionModel::Deselect);
    return true;
}

void AuditListAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
    // Cells follow inserted rows by themselves; after a reset none of them stands for a row.
    if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset) {
        dropCells();
    }
}

void AuditListAccessible::dropCells() {
    for (QAccessible::Id id : cells_) {
        QAccessible::deleteAccessibleInterface(id);
    }
    // The ids must go together with their interfaces, or cellAt would look up deleted entries and
    // the destructor would delete them again.
    cells_.clear();
}
