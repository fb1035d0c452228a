#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QShowEvent;

// The confirmation asked before the wizard opens: only OK lets the program go on.
class TfrmWarning : public QDialog {
    Q_OBJECT

public:
    explicit TfrmWarning(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // Cancel
    QPushButton* BitBtn2 = nullptr; // OK

protected:
    void showEvent(QShowEvent* event) override;
};

extern TfrmWarning* frmWarning;
