#pragma once

#include <QStatusBar>

class QLabel;
class QResizeEvent;

// A status bar of two panels: the first Px(250) wide from the left edge, the second from there to
// the right edge. The panels are placed by the bar itself, not by QStatusBar's layout, which would
// put room between them and keep some back at the right edge.
// Write the panels through setPanelText; showMessage() would hide both.
class PanelStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit PanelStatusBar(QWidget* parent = nullptr);

    void setPanelText(int index, const QString& text);
    QString panelText(int index) const;
    QLabel* panel(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePanels();

    QLabel* panels_[2];
};
