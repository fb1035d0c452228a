/*
 * Lays out two labels as a status bar and gives access to them by index, 0 or 1.
 */
#include "PanelStatusBar.h"

#include "Px.h"

#include <QLabel>

PanelStatusBar::PanelStatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    panels_[0] = new QLabel(this);
    panels_[0]->setFixedWidth(Px(250));
    panels_[1] = new QLabel(this);
    // A long text is cut at the right edge instead of widening the window.
    panels_[1]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Stretch 0 keeps the first panel at its fixed width, while stretch 1 hands the second all the
    // remaining room.
    addWidget(panels_[0], 0);
    addWidget(panels_[1], 1);
}

QLabel* PanelStatusBar::panel(int index) const {
    // Other indexes give null, so setPanelText ignores them and panelText returns an empty string.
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
