#pragma once

#include <QCheckBox>

// A check box with its caption on the left and the box on the right, the caption starting at the
// control's left edge like a label's. Qt's right-to-left check box puts the box on the right but
// aligns the caption against it. The whole control takes a click, as the box and caption do.
class CaptionLeftCheckBox : public QCheckBox {
public:
    explicit CaptionLeftCheckBox(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};
