#include "AuditListModel.h"

#include "AuditFormats.h"

AuditListModel::AuditListModel(QObject* parent) : QAbstractTableModel(parent) {}

int AuditListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int AuditListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AuditListModel::data(const QModelIndex& index, int role) const {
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
    const Row row{record.tag, record.eventCode, record.year,   record.channel, record.month,
                  record.day, record.hour,      record.minute, record.second};
    beginInsertRows(QModelIndex(), 0, 0);
    rows_.push_front(row);
    endInsertRows();
}

void AuditListModel::clear() {
    if (rows_.empty()) {
        return;
    }
    beginResetModel();
    // Swapping with an empty deque gives the memory back; clear() would keep a block.
    std::deque<Row>().swap(rows_);
    endResetModel();
}

QString AuditListModel::text(int row, int column) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
        return QString();
    }
    const Row& r = rows_[static_cast<std::size_t>(row)];
    switch (column) {
    case ChannelColumn:
        return ChannelToStr(r.channel);
    case DateTimeColumn:
        return AuditDateTimeToStr(r.year, r.month, r.day, r.hour, r.minute, r.second);
    case TagColumn:
        return TagToStr(r.tag);
    case EventColumn:
        return EventToStr(r.eventCode);
    default:
        return QString();
    }
}

Qt::Alignment AuditListModel::columnAlignment(int column) {
    const Qt::Alignment horizontal =
        column == DateTimeColumn || column == TagColumn ? Qt::AlignHCenter : Qt::AlignLeft;
    return horizontal | Qt::AlignVCenter;
}
