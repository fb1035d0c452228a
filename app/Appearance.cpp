#include "Appearance.h"

#include "app/toolkit/Px.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {

// Makes Tahoma known where the system has it without its font configuration listing it: Debian's
// fonts-wine puts it in wine's own folder. Only the regular face: the outlines of that package's
// bold face are not bold (its bold is in bitmaps that an antialiased font does not use), and
// emboldened regular Tahoma reads better. Once, before the first font is asked for.
void FindTahoma() {
#ifndef Q_OS_WIN
    static const bool found =
        QFontDatabase::hasFamily(QStringLiteral("Tahoma")) ||
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")) >= 0;
    Q_UNUSED(found);
#endif
}

} // namespace

QFont SansFont(int pointSize, bool bold) {
    FindTahoma();
    QFont font;
    // Tahoma, as the windows were laid out in; where it is missing, the usual sans faces.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

namespace {

constexpr int kGlyphSize = 18;
// Room kept free on each side of a button's text, in device-independent pixels.
constexpr int kButtonTextMargin = 4;

// The two strokes of the cross, corner to corner with a margin.
QPainterPath CrossPath() {
    QPainterPath path;
    path.moveTo(4, 4);
    path.lineTo(13, 13);
    path.moveTo(13, 4);
    path.lineTo(4, 13);
    return path;
}

void StrokeCross(QPainter& painter, QPointF offset, const QColor& colour, qreal width) {
    QPen pen(colour, width, Qt::SolidLine, Qt::SquareCap);
    painter.setPen(pen);
    painter.drawPath(CrossPath().translated(offset));
}

QPixmap CrossPixmap(bool enabled) {
    // Drawn at twice the size so the glyph stays crisp on dense screens.
    constexpr int kScale = 2;
    QPixmap pixmap(kGlyphSize * kScale, kGlyphSize * kScale);
    pixmap.setDevicePixelRatio(kScale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (enabled) {
        StrokeCross(painter, {1.5, 1.5}, QColor(128, 128, 128), 3.5);
        StrokeCross(painter, {0, 0}, QColor(255, 0, 0), 3.5);
        StrokeCross(painter, {0, 0}, QColor(128, 0, 0), 1.5);
    } else {
        // Embossed: a white outline below right, the grey one on top of it.
        StrokeCross(painter, {1, 1}, Qt::white, 3.5);
        StrokeCross(painter, {0, 0}, QColor(128, 128, 128), 3.5);
        StrokeCross(painter, {0, 0}, QColor(192, 192, 192), 1.5);
    }
    return pixmap;
}

// The room a control's text needs. A push button's own hint has a minimum width of the style's
// that has nothing to do with its text, so its need is measured from the text and glyph.
QSize NeededSize(QWidget* control) {
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        const QFontMetrics metrics(button->font());
        int width = metrics.horizontalAdvance(button->text()) + 2 * kButtonTextMargin;
        if (!button->icon().isNull())
            width += button->iconSize().width() + kButtonTextMargin;
        return {width, metrics.height()};
    }
    // Labels and check boxes measure their text; edits and the rest keep the layout's size.
    if (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control))
        return control->sizeHint();
    return {};
}

} // namespace

QIcon ClearGlyph() {
    QIcon icon;
    icon.addPixmap(CrossPixmap(true), QIcon::Normal);
    icon.addPixmap(CrossPixmap(false), QIcon::Disabled);
    return icon;
}

void PlaceControl(QWidget* control, int x, int y, int width, int height, Anchor anchor,
                  Growth growth) {
    const int extraWidth = growth.now.width() - growth.drawn.width();
    const int extraHeight = growth.now.height() - growth.drawn.height();
    switch (anchor) {
    case Anchor::LeftTop:
        break;
    case Anchor::RightBottom:
        x += extraWidth;
        y += extraHeight;
        break;
    case Anchor::RightOnly:
        x += extraWidth;
        // Neither edge held vertically: the centre stays at its fraction of the parent's height.
        if (growth.drawn.height() > 0)
            y = qRound((y + height / 2.0) * growth.now.height() / growth.drawn.height() -
                       height / 2.0);
        break;
    }
    QRect rect(Px(x), Px(y), Px(width), Px(height));
    auto* label = qobject_cast<QLabel*>(control);
    if (label && label->wordWrap()) {
        rect.setHeight(qMax(rect.height(), label->heightForWidth(rect.width())));
    } else {
        const QSize hint = NeededSize(control);
        if (hint.isValid() && hint.width() > rect.width()) {
            if (anchor == Anchor::LeftTop)
                rect.setWidth(hint.width());
            else
                rect.setLeft(rect.right() + 1 - hint.width());
        }
        if (hint.isValid() && label && hint.height() > rect.height())
            rect.setHeight(hint.height());
    }
    control->setGeometry(rect);
}

void CentreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), window->size());
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
