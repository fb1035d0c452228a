#include "AuditListView.h"

#include <QHeaderView>

namespace {
// Widths of the columns before the page sets its own.
constexpr int kChannelWidth = 65;
constexpr int kDateTimeWidth = 90;
constexpr int kTagWidth = 110;
constexpr int kEventWidth = 260;
// Room above and below the text of a row.
constexpr int kRowPadding = 4;
} // namespace

AuditListView::AuditListView(QWidget* parent)
    : QTableView(parent), model_(new AuditListModel(this)) {
    setModel(model_);

    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Reached by a click, never by Tab.
    setFocusPolicy(Qt::ClickFocus);

    // A hidden vertical header of fixed, equal rows: no row is ever measured.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(0);
    rows->setDefaultSectionSize(fontMetrics().height() + kRowPadding);

    // Columns keep the width they are given; the user may drag them, but clicks do nothing.
    QHeaderView* columns = horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setSectionsClickable(false);
    columns->setSectionsMovable(false);
    columns->setHighlightSections(false);
    columns->setSortIndicatorShown(false);
    columns->setStretchLastSection(false);

    setColumnWidths(kChannelWidth, kDateTimeWidth, kTagWidth, kEventWidth);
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
