#include "CaptionLeftCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

CaptionLeftCheckBox::CaptionLeftCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent) {
    // Right to left, the style measures and places the box on the right; only the caption is
    // drawn here, from the left.
    setLayoutDirection(Qt::RightToLeft);
}

void CaptionLeftCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    QStyleOptionButton box = option;
    box.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);

    // The caption's room is left of the box, from the control's own left edge (the style's room
    // right to left begins a pixel in); drawn left to right, the caption starts there.
    QRect room = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    room.setLeft(rect().left());
    QStyleOptionButton caption = option;
    caption.rect = room;
    caption.direction = Qt::LeftToRight;
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawControl(QStyle::CE_CheckBoxLabel, caption);

    if (option.state & QStyle::State_HasFocus) {
        // The style frames the caption where it would stand right to left, against the box:
        // mirrored within the caption's room, the frame is around the caption as drawn.
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        const QRect framed = style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, this);
        focus.rect = framed;
        focus.rect.moveLeft(room.left() + room.right() - framed.right());
        focus.rect = focus.rect.intersected(rect());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool CaptionLeftCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}
