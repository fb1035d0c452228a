/*
 * Shows the audit list as a scrolling table in which rows share one height, so a row's place is
 * worked out from the vertical scroll bar's value, a row number, and is never stored. The header
 * holds the column widths and horizontal positions; painting, hit testing and selection combine
 * both. Inserted rows ask for a repaint at once, but the scroll range follows on a zero timer, so
 * code that is about to scroll must settle the range first. Changes of font, style, model or
 * column width go through updateGeometries(), which places the header and sets both scroll ranges.
 */
#include "app/audit/AuditListView.h"

#include "app/audit/AuditListAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTimerEvent>

#include <algorithm>
#include <climits>

namespace {
// Room above and below the text of a row.
constexpr int kRowPadding = 4;
// Rows far off screen are placed this far away: outside any viewport, and far from overflow.
constexpr qint64 kFarAway = 1 << 28;

// Paints the cells as item views do, with one change: a text that ends with a note in brackets,
// as a mended impossible date does (" (invalid date)"), keeps the note whole when the cell is too
// narrow, and the text before it is cut instead. Texts that fit are painted as they are.
class AuditItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Shortens the text before the note by hand, so the finished string already fits the cell.
    // With a room of 104 pixels and a note 60 pixels wide, the text ahead of it is elided to 44.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int note = option->text.lastIndexOf(QLatin1String(" ("));
        // A position of -1 means there is no note, and 0 means the note is the whole text, with
        // nothing ahead of it to cut. A rectangle without width gives no room to measure against.
        if (note <= 0 || !option->text.endsWith(QLatin1Char(')')) || option->rect.width() <= 0) {
            return;
        }
        // The room the style gives the text: the cell less its margins on both sides.
        const QWidget* widget = option->widget;
        // An option may come without a widget; the application's style then supplies the margin.
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const int room = option->rect.width() - 2 * margin;
        const QFontMetrics& metrics = option->fontMetrics;
        if (metrics.horizontalAdvance(option->text) <= room) {
            return;
        }
        const QString tail = option->text.mid(note);
        const QString head = metrics.elidedText(option->text.left(note), Qt::ElideRight,
                                                room - metrics.horizontalAdvance(tail));
        option->text = head + tail;
    }
};

} // namespace

AuditListView::AuditListView(QWidget* parent)
    : QAbstractItemView(parent), model_(new AuditListModel(this)),
      header_(new QHeaderView(Qt::Horizontal, this)) {
    // Served to assistive technology as a table; the factory is installed with the first list.
    static const bool accessibleFactoryInstalled = [] {
        QAccessible::installFactory(&AuditListAccessible::create);
        return true;
    }();
    Q_UNUSED(accessibleFactoryInstalled);
    // Set before the connections and setModel() below, because both lead to updateGeometries(),
    // which derives the page size from the row height.
    rowHeight_ = fontMetrics().height() + kRowPadding;

    // Columns keep the width they are given; the user may drag them, but clicks do nothing.
    header_->setSectionResizeMode(QHeaderView::Interactive);
    header_->setSectionsClickable(false);
    header_->setSectionsMovable(false);
    header_->setHighlightSections(false);
    header_->setSortIndicatorShown(false);
    header_->setStretchLastSection(false);
    // A new width changes the header's total length, and with it the horizontal range, and also
    // moves the columns to its right, so the whole viewport is painted again.
    connect(header_, &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    connect(header_, &QHeaderView::sectionCountChanged, this, [this] { updateGeometries(); });
    connect(header_, &QHeaderView::sectionHandleDoubleClicked, this,
            &AuditListView::fitColumnToContents);

    setModel(model_);
    setItemDelegate(new AuditItemDelegate(this));

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // topRow() reads the scroll bar's value as a row number, so the vertical mode has to stay per
    // item. The horizontal value is in pixels and goes to the header as its offset.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Reached by a click, never by Tab.
    setFocusPolicy(Qt::ClickFocus);

    // The header has no sections to resize until it has a model, so this must follow setModel().
    // The identity function applies the laid-out widths unscaled.
    setColumnWidths(kLaidOutWidths, [](int width) { return width; });
}

void AuditListView::prependTransaction(const TransactionRecord& record) {
    model_->prependTransaction(record);
}

void AuditListView::clearRows() {
    model_->clear();
}

void AuditListView::setColumnWidths(int channel, int dateTime, int tag, int event) {
    setColumnWidth(AuditListModel::ChannelColumn, channel);
    setColumnWidth(AuditListModel::DateTimeColumn, dateTime);
    setColumnWidth(AuditListModel::TagColumn, tag);
    setColumnWidth(AuditListModel::EventColumn, event);
}

void AuditListView::setColumnWidths(const ColumnWidths& widths, int (*scale)(int)) {
    for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
        setColumnWidth(column, scale(widths[static_cast<std::size_t>(column)]));
    }
}

int AuditListView::columnWidth(int column) const {
    return header_->sectionSize(column);
}

// The header answers a real change with sectionResized, and the handler connected in the
// constructor then renews the geometry and repaints; nothing more is needed here.
void AuditListView::setColumnWidth(int column, int width) {
    header_->resizeSection(column, width);
}

// Gives 0 for a row outside the list, which sizeHintForRow() passes on as well.
int AuditListView::rowHeight(int row) const {
    return row >= 0 && row < rowCount() ? rowHeight_ : 0;
}

void AuditListView::setShowGrid(bool show) {
    if (show != showGrid_) {
        showGrid_ = show;
        viewport()->update();
    }
}

void AuditListView::selectRow(int row) {
    QItemSelectionModel* selection = selectionModel();
    const int columns = header_->count();
    if (selection == nullptr || row < 0 || row >= rowCount() || columns == 0) {
        return;
    }
    const QModelIndex first = model()->index(row, 0, rootIndex());
    // NoUpdate moves the current cell without touching the selection, so the selection changes
    // once, in the call below.
    selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(first, model()->index(row, columns - 1, rootIndex())),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(first);
}

void AuditListView::setModel(QAbstractItemModel* model) {
    // The base class does not know of the lambda connected below. Left in place, it would let a
    // former model go on changing this view's range, and setting the same model twice would
    // connect it twice.
    if (this->model() != nullptr) {
        disconnect(this->model(), &QAbstractItemModel::rowsRemoved, this, nullptr);
    }
    QAbstractItemView::setModel(model);
    // The header takes its section count and titles from the same model, so the two must be
    // switched together.
    header_->setModel(model);
    if (model != nullptr) {
        // A removal shrinks the range at once, unlike an insertion, so the scroll bar's value
        // cannot stay past the last full page.
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
            updateVerticalRange();
            viewport()->update();
        });
    }
    updateGeometries();
}

// The result is in viewport coordinates and may lie outside the viewport; an index of another
// model, a child index or a hidden column gives an empty rectangle.
QRect AuditListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() ||
        header_->isSectionHidden(index.column())) {
        return QRect();
    }
    // The grid takes the last pixel of each cell, as in a table.
    const int grid = showGrid_ ? 1 : 0;
    // With rows 20 pixels high and row 5 on top, row 7 starts at y 40 and is 19 pixels high when
    // the grid is shown.
    return QRect(header_->sectionViewportPosition(index.column()), rowY(index.row()),
                 header_->sectionSize(index.column()) - grid, rowHeight_ - grid);
}

// Scrolls down in rows and across in pixels, moving sideways just as far as needed to bring the
// column in, whatever the hint.
void AuditListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()) {
        return;
    }
    // Rows inserted since the last turn of the event loop may not be in the range yet, and the
    // scroll bar would cut a target among them short.
    settleVerticalRange();
    const int row = index.row();
    const int page = rowsPerPage();
    const int top = topRow();
    int newTop = top;
    switch (hint) {
    case PositionAtTop:
        newTop = row;
        break;
    case PositionAtBottom:
        newTop = row - page + 1;
        break;
    case PositionAtCenter:
        newTop = row - page / 2;
        break;
    // A row already in full view leaves the list where it is. With 10 rows to a page and row 0 on
    // top, row 12 gives a new top of 3, so rows 3 to 12 are shown.
    case EnsureVisible:
        if (row < top) {
            newTop = row;
        } else if (row - top >= page) {
            newTop = row - page + 1;
        }
        break;
    }
    // The scroll bar clamps the value to its range, so results outside it need no check: row 2 at
    // the bottom of a 10-row page gives -7, which becomes 0.
    verticalScrollBar()->setValue(newTop);

    const int column = index.column();
    if (!header_->isSectionHidden(column)) {
        const int left = header_->sectionPosition(column);
        const int right = left + header_->sectionSize(column);
        const int shown = horizontalScrollBar()->value();
        const int width = viewport()->width();
        if (left < shown) {
            horizontalScrollBar()->setValue(left);
        } else if (right > shown + width) {
            // For a column wider than the viewport the left edge wins. A column from 300 to 500 in
            // a viewport of 150 would scroll to 350 by its right edge, but the smaller value, 300,
            // keeps its start in sight.
            horizontalScrollBar()->setValue(std::min(left, right - width));
        }
    }
}

QModelIndex AuditListView::indexAt(const QPoint& point) const {
    // Without the check on y, a point above the viewport would find a row scrolled out of sight.
    // The hover point (-1, -1) relies on this to mean no row.
    if (model() == nullptr || point.y() < 0) {
        return QModelIndex();
    }
    const qint64 row = rowAtY(point.y());
    const int column = header_->logicalIndexAt(point.x());
    if (row >= rowCount() || column < 0) {
        return QModelIndex();
    }
    return model()->index(static_cast<int>(row), column, rootIndex());
}

// Applies the step first and clamps afterwards, so moves past an edge stop there: page down from
// row 95 of 100 with 10 rows to a page gives 105, then 99. Left and right stop at the first and
// last column and do not wrap to another row.
QModelIndex AuditListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const int rows = rowCount();
    const int columns = header_->count();
    if (rows == 0 || columns == 0) {
        return QModelIndex();
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        // With no current cell yet, the first key lands on the top row in view and not on row 0,
        // which may be far away.
        return model()->index(topRow(), 0, rootIndex());
    }
    int row = current.row();
    int column = current.column();
    Q_UNUSED(modifiers);
    switch (cursorAction) {
    case MoveUp:
        --row;
        break;
    case MoveDown:
        ++row;
        break;
    case MovePageUp:
        row -= rowsPerPage();
        break;
    case MovePageDown:
        row += rowsPerPage();
        break;
    case MoveLeft:
    case MovePrevious:
        --column;
        break;
    case MoveRight:
    case MoveNext:
        ++column;
        break;
    case MoveHome:
        // As in a report list: Home and End go to the first and the last row.
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    }
    row = std::clamp(row, 0, rows - 1);
    column = std::clamp(column, 0, columns - 1);
    return model()->index(row, column, rootIndex());
}

int AuditListView::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int AuditListView::verticalOffset() const {
    // The product is made in 64 bits and capped, since at 20 pixels a row it passes the range of
    // int after about 107 million rows.
    return static_cast<int>(std::min<qint64>(static_cast<qint64>(topRow()) * rowHeight_, INT_MAX));
}

bool AuditListView::isIndexHidden(const QModelIndex& index) const {
    return header_->isSectionHidden(index.column());
}

void AuditListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    QItemSelectionModel* selection = selectionModel();
    const int columns = header_->count();
    if (selection == nullptr || columns == 0) {
        return;
    }
    // As in a table, a drag selects only when both of its corners lie on rows.
    const QRect area = rect.normalized();
    const QModelIndex first = indexAt(QPoint(area.left(), area.top()));
    const QModelIndex last = indexAt(QPoint(area.right(), area.bottom()));
    if (!first.isValid() || !last.isValid()) {
        return;
    }
    // The range is widened to the first and last column, so a drag across one column still covers
    // whole rows. The normalized rectangle ensures that the first row is not below the last.
    const QModelIndex left = model()->index(first.row(), 0, rootIndex());
    const QModelIndex right = model()->index(last.row(), columns - 1, rootIndex());
    selection->select(QItemSelection(left, right), command);
}

QRegion AuditListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const int top = topRow();
    // Used as an inclusive bound, one row past the full page, to take in a row cut off by the
    // lower edge: with row 5 on top and 10 rows to a page, rows 5 to 15 count. Cutting ranges to
    // this keeps the region small however long the selection is.
    const qint64 bottom = static_cast<qint64>(top) + rowsPerPage();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex() || range.bottom() < top ||
            range.top() > bottom) {
            continue;
        }
        const int firstRow = std::max(range.top(), top);
        const int lastRow = static_cast<int>(std::min<qint64>(range.bottom(), bottom));
        // These start values are crossed on purpose: if all columns of the range are hidden, left
        // stays above right and no rectangle is added.
        int left = INT_MAX;
        int right = INT_MIN;
        for (int column = range.left(); column <= range.right(); ++column) {
            if (!header_->isSectionHidden(column)) {
                const int x = header_->sectionViewportPosition(column);
                left = std::min(left, x);
                right = std::max(right, x + header_->sectionSize(column));
            }
        }
        if (left < right) {
            const int y = rowY(firstRow);
            region += QRect(left, y, right - left, (lastRow - firstRow + 1) * rowHeight_);
        }
    }
    return region;
}

int AuditListView::sizeHintForRow(int row) const {
    return rowHeight(row);
}

int AuditListView::sizeHintForColumn(int column) const {
    // Only the rows on screen are measured: the list may hold millions.
    if (model() == nullptr || column < 0 || column >= header_->count()) {
        return -1;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int rows = rowCount();
    const int top = topRow();
    // An exclusive bound, with one row more than a full page so that a partly visible last row is
    // measured too.
    const int last =
        static_cast<int>(std::min<qint64>(rows, static_cast<qint64>(top) + rowsPerPage() + 1));
    int width = -1;
    for (int row = top; row < last; ++row) {
        const QModelIndex index = model()->index(row, column, rootIndex());
        width = std::max(width, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    // Without rows to measure the result stays -1, and fitColumnToContents() then falls back on
    // the header's own hint. The extra pixel makes up for the one the grid takes from the cell.
    return width < 0 ? width : width + (showGrid_ ? 1 : 0);
}

void AuditListView::paintEvent(QPaintEvent* event) {
    const int rows = rowCount();
    const int columns = header_->count();
    if (rows == 0 || columns == 0) {
        return;
    }
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect area = event->rect();
    const int top = topRow();
    // The area may reach below the last row, so the row numbers are clamped to rows that exist:
    // with three rows of 20 pixels, y 100 gives row 5, which becomes row 2.
    const int first =
        static_cast<int>(std::clamp<qint64>(rowAtY(std::max(area.top(), 0)), 0, rows - 1));
    const int last =
        static_cast<int>(std::clamp<qint64>(rowAtY(std::max(area.bottom(), 0)), 0, rows - 1));
    if (first > last || rowY(first) > area.bottom()) {
        return;
    }

    const int grid = showGrid_ ? 1 : 0;
    const QModelIndex current = currentIndex();
    const QModelIndex hover = indexAt(hoverPoint_);
    const bool focused = hasFocus() || viewport()->hasFocus();
    QItemSelectionModel* selection = selectionModel();
    int right = 0;
    for (int visual = 0; visual < columns; ++visual) {
        const int column = header_->logicalIndex(visual);
        const int width = header_->sectionSize(column);
        if (header_->isSectionHidden(column) || width <= 0) {
            continue;
        }
        const int x = header_->sectionViewportPosition(column);
        // Taken before the test against the painted area, so that columns outside it count too;
        // the horizontal grid lines end at this edge.
        right = std::max(right, x + width);
        if (x + width <= area.left() || x > area.right()) {
            continue;
        }
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model()->index(row, column, rootIndex());
            // A fresh copy for each cell keeps the selected, hover and focus states of one cell
            // from carrying over to the next.
            QStyleOptionViewItem cell = option;
            cell.rect = QRect(x, (row - top) * rowHeight_, width - grid, rowHeight_ - grid);
            if (selection != nullptr && selection->isSelected(index)) {
                cell.state |= QStyle::State_Selected;
            }
            if (cell.state & QStyle::State_Enabled) {
                if (!(index.flags() & Qt::ItemIsEnabled)) {
                    cell.state &= ~QStyle::State_Enabled;
                    cell.palette.setCurrentColorGroup(QPalette::Disabled);
                } else {
                    cell.palette.setCurrentColorGroup(QPalette::Normal);
                }
            }
            // Hover is compared by row, so the whole row lights up, while the focus mark below
            // goes to the current cell alone.
            if (hover.isValid() && index.row() == hover.row()) {
                cell.state |= QStyle::State_MouseOver;
            }
            if (focused && index == current) {
                cell.state |= QStyle::State_HasFocus;
            }
            // The row's panel goes first, because the delegate paints the cell's content over it.
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &cell, &painter, this);
            itemDelegateForIndex(index)->paint(&painter, cell, index);
        }
    }

    if (showGrid_) {
        // The style returns the color as an int; the cast gives back the unsigned ARGB value that
        // fromRgba() expects.
        const QRgb gridHint =
            static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this));
        painter.setPen(QPen(QColor::fromRgba(gridHint), 1, Qt::SolidLine));
        const int firstY = (first - top) * rowHeight_;
        const int lastY = (last - top + 1) * rowHeight_ - 1;
        for (int row = first; row <= last; ++row) {
            // The line lies on the pixel the cells leave free: with rows of 20 pixels the top cell
            // covers y 0 to 18 and its line is at 19.
            const int y = (row - top + 1) * rowHeight_ - 1;
            painter.drawLine(area.left(), y, std::min(area.right(), right - 1), y);
        }
        for (int visual = 0; visual < columns; ++visual) {
            const int column = header_->logicalIndex(visual);
            if (!header_->isSectionHidden(column) && header_->sectionSize(column) > 0) {
                const int x =
                    header_->sectionViewportPosition(column) + header_->sectionSize(column) - 1;
                painter.drawLine(x, firstY, x, lastY);
            }
        }
    }
}

void AuditListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The row height comes from the font, and it must be renewed before updateGeometries() so
        // that the page size and range are counted with the new height.
        rowHeight_ = fontMetrics().height() + kRowPadding;
        updateGeometries();
        viewport()->update();
    }
    QAbstractItemView::changeEvent(event);
}

// Nothing is shifted on screen: the header takes the new offset and the viewport is repainted,
// with positions worked out from the scroll bars' new values.
void AuditListView::scrollContentsBy(int dx, int dy) {
    if (dx != 0) {
        header_->setOffset(horizontalScrollBar()->value());
    }
    if (dx != 0 || dy != 0) {
        viewport()->update();
    }
}

void AuditListView::updateGeometries() {
    // Setting the margins or a scroll range can resize the viewport, and the resize leads back
    // here; the flag ends that loop.
    if (inGeometryUpdate_) {
        return;
    }
    inGeometryUpdate_ = true;
    const int height = header_->isHidden()
                           ? 0
                           : std::clamp(header_->sizeHint().height(), header_->minimumHeight(),
                                        header_->maximumHeight());
    // The margin opens the strip that the header is placed in, so it must be set before the
    // viewport's geometry is read. A hidden header has height 0 and leaves no strip.
    setViewportMargins(0, height, 0, 0);
    const QRect area = viewport()->geometry();
    header_->setGeometry(area.left(), area.top() - height, area.width(), height);

    updateVerticalRange();
    QScrollBar* across = horizontalScrollBar();
    across->setPageStep(area.width());
    across->setSingleStep(std::max(1, rowHeight_));
    // Columns 600 pixels wide in a viewport of 400 give a range of 0 to 200. A shrinking range can
    // lower the value, so the header's offset is read back afterwards.
    across->setRange(0, std::max(0, header_->length() - area.width()));
    header_->setOffset(across->value());
    inGeometryUpdate_ = false;

    QAbstractItemView::updateGeometries();
}

// The scroll bar's value is left alone, so rows put on top push the shown ones down, and a list
// standing at row 0 keeps showing the newest.
void AuditListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent == rootIndex()) {
        // Each change of the scroll bar's range posts an event to the queue, and the queue
        // keeps the room it once grew to: rows added in a burst would leave it holding
        // several bytes for each of them. A growing range can wait for the loop's next turn.
        if (!rangeTimer_.isActive()) {
            rangeTimer_.start(0, this);
        }
        viewport()->update();
    }
}

void AuditListView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == rangeTimer_.timerId()) {
        // This also stops the timer, which would otherwise fire on every turn of the event loop.
        updateVerticalRange();
        return;
    }
    QAbstractItemView::timerEvent(event);
}

bool AuditListView::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        hoverPoint_ = static_cast<QHoverEvent*>(event)->position().toPoint();
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        // A point that indexAt() finds no row for, so paintEvent() lights none once the mouse has
        // left.
        hoverPoint_ = QPoint(-1, -1);
        break;
    default:
        break;
    }
    return QAbstractItemView::viewportEvent(event);
}

void AuditListView::keyPressEvent(QKeyEvent* event) {
    // The base class goes first, so its own handling of the key still takes place; accepting the
    // event afterwards keeps it from passing on to the parent widget.
    QAbstractItemView::keyPressEvent(event);
    // Enter and Space belong to the list while it has the focus: they reach no button.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        break;
    default:
        break;
    }
}

int AuditListView::accessibleChildIndex(const QModelIndex& index) const {
    // By the table's child order, with four columns and the header shown, row 2 and column 1 give
    // 4 + 2 * 4 + 1 = 13.
    return AuditListAccessible::childIndex(index.row(), index.column(), header_->count(),
                                           !header_->isHidden());
}

void AuditListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
    // Without the focus the list tells nothing: selectRow() moves the current cell too, and a
    // focus event then would draw the reader away from the widget in use.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(accessibleChildIndex(current));
        QAccessible::updateAccessibility(&event);
    }
}

void AuditListView::selectionChanged(const QItemSelection& selected,
                                     const QItemSelection& deselected) {
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive()) {
        return;
    }
    // One event for the first cell of each row whose selection changed; the list selects one
    // row at a time.
    const auto tell = [this](const QItemSelection& rows, QAccessible::Event type) {
        for (const QItemSelectionRange& range : rows) {
            for (int row = range.top(); row <= range.bottom(); ++row) {
                QAccessibleEvent event(this, type);
                event.setChild(accessibleChildIndex(model()->index(row, 0, rootIndex())));
                QAccessible::updateAccessibility(&event);
            }
        }
    };
    // Removals are told before additions, so a listener keeping count does not see two selected
    // rows at once in a list that allows one.
    tell(deselected, QAccessible::SelectionRemove);
    tell(selected, QAccessible::SelectionAdd);
}

// Brings forward an update that is still waiting on the timer; when none is waiting the range is
// already up to date and nothing is done.
void AuditListView::settleVerticalRange() {
    if (rangeTimer_.isActive()) {
        updateVerticalRange();
    }
}

int AuditListView::rowCount() const {
    return model() != nullptr ? model()->rowCount(rootIndex()) : 0;
}

int AuditListView::topRow() const {
    return verticalScrollBar()->value();
}

int AuditListView::rowsPerPage() const {
    // Counts whole rows: 205 pixels with rows of 20 give 10. The outer limit keeps a page at one
    // row in a viewport lower than a row, and the inner one prevents a division by zero.
    return std::max(1, viewport()->height() / std::max(1, rowHeight_));
}

// The result may lie before the first row or past the last, so callers clamp it or compare it with
// the row count.
qint64 AuditListView::rowAtY(int y) const {
    const int height = std::max(1, rowHeight_);
    // Rounds toward minus infinity, so a point just above the viewport is the row above.
    const int rowsDown = y >= 0 ? y / height : -((-y + height - 1) / height);
    return static_cast<qint64>(topRow()) + rowsDown;
}

int AuditListView::rowY(int row) const {
    // Worked out in 64 bits, because the distance to a row far down a long list can pass the range
    // of int before it is clamped.
    const qint64 y = (static_cast<qint64>(row) - topRow()) * rowHeight_;
    return static_cast<int>(std::clamp(y, -kFarAway, kFarAway));
}

void AuditListView::updateVerticalRange() {
    rangeTimer_.stop();
    QScrollBar* down = verticalScrollBar();
    const int page = rowsPerPage();
    down->setSingleStep(1);
    down->setPageStep(page);
    // The greatest value is the top row of the last full page: 100 rows with 10 to a page give 0
    // to 90. A list shorter than a page gets 0 to 0 and cannot scroll.
    down->setRange(0, std::max(0, rowCount() - page));
}

void AuditListView::fitColumnToContents(int column) {
    // The wider of the visible cells and the header's title decides, so neither is cut; rows out
    // of sight do not count.
    setColumnWidth(column, std::max(sizeHintForColumn(column), header_->sectionSizeHint(column)));
}
