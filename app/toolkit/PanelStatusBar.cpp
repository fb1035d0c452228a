/*
 * Places two labels edge to edge by hand, at construction and again on each resize. Panel text
 * goes through a checked lookup: with an index other than 0 or 1, writing does nothing and reading
 * gives an empty string.
 */
#include "PanelStatusBar.h"

#include "Px.h"

#include <QLabel>
#include <QResizeEvent>

namespace {
constexpr int kFirstPanelWidth = 250;
}

PanelStatusBar::PanelStatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    for (QLabel*& p : panels_) {
        p = new QLabel(this);
        // A long text is cut at the right edge instead of widening the window.
        p->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    placePanels();
}

QLabel* PanelStatusBar::panel(int index) const {
    return index >= 0 && index < 2 ? panels_[index] : nullptr;
}

void PanelStatusBar::setPanelText(int index, const QString& text) {
    if (QLabel* p = panel(index))
        p->setText(text);
}

QString PanelStatusBar::panelText(int index) const {
    const QLabel* p = panel(index);
    return p ? p->text() : QString();
}

void PanelStatusBar::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    placePanels();
}

void PanelStatusBar::placePanels() {
    // A narrow bar gives the first panel everything: 150 wide splits into 150 and 0, 500 wide into
    // 200 and 300.
    const int first = qMin(Px(kFirstPanelWidth), width());
    panels_[0]->setGeometry(0, 0, first, height());
    panels_[1]->setGeometry(first, 0, width() - first, height());
}
