#pragma once

#include <QStatusBar>

class QLabel;

// A status bar of two panels: the first Px(250) wide, the second reaching to the right edge.
// Write the panels through setPanelText; showMessage() would hide both.
class PanelStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit PanelStatusBar(QWidget* parent = nullptr);

    void setPanelText(int index, const QString& text);
    QString panelText(int index) const;
    QLabel* panel(int index) const;

private:
    QLabel* panels_[2];
};
