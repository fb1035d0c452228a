/*
 * Keeps audit transactions as compact rows and turns them into display text when a view asks for
 * it. A new transaction enters at the front of a deque, between the insert notifications that
 * attached views rely on. On the way out, data() checks the index and role, then text() rebuilds a
 * record from the stored fields and passes it to the shared cell text function.
 */
#include "app/audit/AuditListModel.h"

#include "convert/AuditRow.h"

// text() casts a column number straight to AuditColumn, so a column added or moved in just one of
// the two enums has to stop the build here.
static_assert(AuditListModel::ColumnCount == kAuditColumnCount &&
                  AuditListModel::ChannelColumn == static_cast<int>(AuditColumn::Channel) &&
                  AuditListModel::DateTimeColumn == static_cast<int>(AuditColumn::DateTime) &&
                  AuditListModel::TagColumn == static_cast<int>(AuditColumn::Tag) &&
                  AuditListModel::EventColumn == static_cast<int>(AuditColumn::Event),
              "the list's columns are the row texts' columns");

AuditListModel::AuditListModel(QObject* parent) : QAbstractTableModel(parent) {}

int AuditListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and a cell has no rows beneath it.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int AuditListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AuditListModel::data(const QModelIndex& index, int role) const {
    // Turns away indexes that are invalid, out of range or from another model, so the role code
    // below can use the row and column as they are.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(index.column()));
    default:
        return QVariant();
    }
}

QVariant AuditListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
        switch (section) {
        case ChannelColumn:
            return QStringLiteral("Channel");
        case DateTimeColumn:
            return QStringLiteral("Date, time");
        case TagColumn:
            return QStringLiteral("Tag");
        default:
            return QStringLiteral("Event");
        }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(section));
    default:
        return QVariant();
    }
}

Qt::ItemFlags AuditListModel::flags(const QModelIndex& index) const {
    // Rows can be selected but never edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

void AuditListModel::prependTransaction(const TransactionRecord& record) {
    const Row row{record.tag, record.eventCode, record.channel, RecordTimeOf(record)};
    // Inserting at row 0 moves the existing rows down by one. The begin and end calls let Qt shift
    // persistent indexes, so a selected row 3 stays selected as row 4.
    beginInsertRows(QModelIndex(), 0, 0);
    rows_.push_front(row);
    endInsertRows();
}

void AuditListModel::clear() {
    // An empty list sends no reset, which would make attached views drop their state for nothing.
    if (rows_.empty()) {
        return;
    }
    beginResetModel();
    // Swapping with an empty deque gives the memory back; clear() would keep a block.
    std::deque<Row>().swap(rows_);
    endResetModel();
}

QString AuditListModel::text(int row, int column) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size() || column < 0 ||
        column >= ColumnCount) {
        return QString();
    }
    const Row& r = rows_[static_cast<std::size_t>(row)];
    // Fields that Row does not keep stay zero here. A cell text that needs another field of the
    // record needs that field added to Row first.
    TransactionRecord record{};
    record.channel = r.channel;
    record.eventCode = r.eventCode;
    SetRecordTime(record, r.when);
    record.tag = r.tag;
    // The row texts are ASCII.
    return QString::fromLatin1(AuditCellText(record, static_cast<AuditColumn>(column)));
}

Qt::Alignment AuditListModel::columnAlignment(int column) {
    const Qt::Alignment horizontal =
        column == DateTimeColumn || column == TagColumn ? Qt::AlignHCenter : Qt::AlignLeft;
    return horizontal | Qt::AlignVCenter;
}
