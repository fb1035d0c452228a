#pragma once

#include "convert/RecordTime.h"
#include <zelkor/ZelkorDll.h>

#include <QAbstractTableModel>
#include <cstdint>
#include <deque>

// The rows of the audit list, newest first. A row keeps only the transaction's raw fields and is
// turned into text when it is painted, so the list can grow for days without growing much.
class AuditListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { ChannelColumn, DateTimeColumn, TagColumn, EventColumn, ColumnCount };

    explicit AuditListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Puts the transaction above every row listed so far.
    void prependTransaction(const TransactionRecord& record);
    // Removes every row at once.
    void clear();

    // The text the list shows in a cell; empty outside the rows and columns.
    QString text(int row, int column) const;
    static Qt::Alignment columnAlignment(int column);

private:
    struct Row {
        std::uint32_t tag;
        std::uint16_t eventCode;
        std::uint8_t channel;
        RecordTime when;
    };
    static_assert(sizeof(Row) <= 16, "a row stays compact");

    // Front is row 0, so putting a row on top costs the same at any length.
    std::deque<Row> rows_;
};
