#pragma once

#include <QFont>
#include <QIcon>

class QWidget;

// The windows' font at the given point size: Tahoma, or where it is missing the platform's sans.
QFont SansFont(int pointSize, bool bold = false);

// The Clear button's glyph: a red diagonal cross with a dark red core and a grey shadow, and for
// the disabled button the same cross as an embossed grey and white outline.
QIcon ClearGlyph();

// How a control follows its parent when the parent is larger than the layout it was drawn in:
// held to the left and top edges, to the right and bottom edges, or to the right edge only, when
// it keeps its centre at the same fraction of the parent's height.
enum class Anchor { LeftTop, RightBottom, RightOnly };

// A parent's size as its layout was drawn and as it is, in layout figures.
struct Growth {
    QSize drawn;
    QSize now;
};

// Places a control at layout coordinates (120 dpi figures). A control whose text needs more room
// than the layout gave it grows to fit: a word-wrapped label grows downwards, anything else grows
// sideways (to the left when anchored right), so no text is ever cut off.
// growth tells how the parent differs from the size its layout was drawn in.
void PlaceControl(QWidget* control, int x, int y, int width, int height,
                  Anchor anchor = Anchor::LeftTop, Growth growth = {});

// Centres a top-level window on the screen it will appear on.
void CentreOnScreen(QWidget* window);
