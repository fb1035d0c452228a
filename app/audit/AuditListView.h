#pragma once

#include "AuditListModel.h"

#include <QAbstractItemView>
#include <QBasicTimer>
#include <array>

class QHeaderView;

// The report list of the audit page: four columns, whole-row selection, grid lines, nothing to
// edit or sort. The view keeps no state per row: every row has the same height, so the rows on
// screen follow from the scroll position by arithmetic and only they are painted. A new top row
// costs the same, in time and in memory, whether the list holds ten rows or millions.
class AuditListView : public QAbstractItemView {
    Q_OBJECT

public:
    explicit AuditListView(QWidget* parent = nullptr);

    AuditListModel* auditModel() const { return model_; }

    // Puts the transaction on top of the list.
    void prependTransaction(const TransactionRecord& record);
    // Empties the list.
    void clearRows();

    // The four columns' widths, left to right, in the layout's figures (120 pixels per inch):
    // as laid out, and as the audit page sets them on every entry, where the date column widens.
    // This is the one place that knows them.
    using ColumnWidths = std::array<int, AuditListModel::ColumnCount>;
    static constexpr ColumnWidths kLaidOutWidths{65, 90, 110, 260};
    static constexpr ColumnWidths kEntryWidths{65, 150, 110, 260};

    // Widths of the four columns, left to right; undoes any resizing by the user.
    void setColumnWidths(int channel, int dateTime, int tag, int event);
    // The same with layout figures, each turned into the screen's pixels by `scale`.
    void setColumnWidths(const ColumnWidths& widths, int (*scale)(int));

    // The captions above the columns; the user may drag their edges, clicks do nothing.
    QHeaderView* horizontalHeader() const { return header_; }
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    // Every row has this height; 0 for a row the list does not hold.
    int rowHeight(int row) const;
    bool showGrid() const { return showGrid_; }
    void setShowGrid(bool show);
    // Makes `row` the current row and the only one selected.
    void selectRow(int row);

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    int sizeHintForRow(int row) const override;
    int sizeHintForColumn(int column) const override;

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void timerEvent(QTimerEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    int rowCount() const;
    // The first row on screen, which the vertical scroll bar counts in rows.
    int topRow() const;
    // Rows that fit whole in the viewport, at least one.
    int rowsPerPage() const;
    // The row under viewport height `y`, which may lie outside the list.
    qint64 rowAtY(int y) const;
    // The viewport height of the top of `row`, kept within reach of an int.
    int rowY(int row) const;
    void updateVerticalRange();
    // Brings the vertical scroll bar up to date if rows arrived since it was last set.
    void settleVerticalRange();
    void fitColumnToContents(int column);
    // The index of a cell among the children of the list's accessible table (headers first).
    int accessibleChildIndex(const QModelIndex& index) const;

    AuditListModel* model_;
    QHeaderView* header_;
    int rowHeight_ = 0;
    bool showGrid_ = true;
    bool inGeometryUpdate_ = false;
    // Rows arrive faster than the event loop turns; the scroll bar learns of them once a turn.
    QBasicTimer rangeTimer_;
    // Where the mouse hovers over the viewport; rows move under it as new ones arrive.
    QPoint hoverPoint_{-1, -1};
};
