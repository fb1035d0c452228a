#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <vector>

class AuditListView;
class QAbstractItemModel;
class QHeaderView;
class QItemSelectionModel;
class QModelIndex;

// The audit list as assistive technology reads it: a table with four column headers, one row
// per transaction and one cell per column. A list that runs for days may hold millions of rows,
// so nothing is kept per row: a cell's interface is made when it is asked for and kept in a small
// cache of the cells asked for last; the header cells are made once.
class AuditListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    // The most cell interfaces kept at one time: a screenful of rows and a few more.
    static constexpr int kCellCacheSize = 64;

    explicit AuditListAccessible(AuditListView* view);
    ~AuditListAccessible() override;

    // For QAccessible::installFactory: the interface of an AuditListView.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    // The index among the table's children of the cell at `row` (counted without the header
    // row) and `column`: the header cells come first when the header is shown, then the cells
    // row by row. -1 when the index does not fit an int.
    static int childIndex(int row, int column, int columns, bool headerShown);

    // QAccessibleInterface
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    // The header cell above `column`, or null.
    QAccessibleInterface* headerCell(int column) const;
    // Cell interfaces alive at this moment, for tests of the cache's bound.
    int cachedCellCount() const { return static_cast<int>(cells_.size()); }

private:
    AuditListView* view() const;
    QAbstractItemModel* model() const;
    QHeaderView* header() const;
    QItemSelectionModel* selection() const;
    bool headerShown() const;
    void dropCells();

    // Ids of the cached cells, least recently asked for first.
    mutable std::vector<QAccessible::Id> cells_;
    mutable std::vector<QAccessible::Id> headers_;
};
