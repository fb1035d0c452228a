#pragma once

#include "AuditListModel.h"

#include <QTableView>

// The report list of the audit page: four columns, whole-row selection, grid lines, nothing to
// edit or sort. Every row has the same height and nothing is measured to fit its contents, so a
// new top row costs the same whether the list holds ten rows or millions.
class AuditListView : public QTableView {
    Q_OBJECT

public:
    explicit AuditListView(QWidget* parent = nullptr);

    AuditListModel* auditModel() const { return model_; }

    // Puts the transaction on top of the list.
    void prependTransaction(const TransactionRecord& record);
    // Empties the list.
    void clearRows();

    // Widths of the four columns, left to right; undoes any resizing by the user.
    void setColumnWidths(int channel, int dateTime, int tag, int event);

private:
    AuditListModel* model_;
};
