/*
 * Pairs two arrow buttons with a line edit and keeps a number within a range. Arrow clicks and the
 * edit's Up and Down keys both end in step(), which reads the typed number through position() and
 * writes the result back through setPosition().
 */
#include "UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* MakeArrow(Qt::ArrowType arrow, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setArrowType(arrow);
    // Holding the button down repeats its clicks, and each one is a step.
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return b;
}

} // namespace

UpDown::UpDown(QLineEdit* buddy, int min, int max, int position, QWidget* parent)
    : QWidget(parent), buddy_(buddy), up_(MakeArrow(Qt::UpArrow, this)),
      down_(MakeArrow(Qt::DownArrow, this)), min_(min), max_(max), position_(min) {
    // The edit keeps the focus; the arrows never take it.
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
    // The edit's key presses reach eventFilter() only through this.
    if (buddy_)
        buddy_->installEventFilter(this);
    setPosition(position);
}

int UpDown::position() const {
    if (buddy_) {
        bool ok = false;
        const int typed = buddy_->text().trimmed().toInt(&ok, 10);
        // Text that is no number or lies out of range leaves the last good position in force: with
        // a range of 1 to 10, typing 12 after 5 still gives 5, and a step up then writes 6.
        if (ok && typed >= min_ && typed <= max_)
            position_ = typed;
    }
    return position_;
}

void UpDown::setPosition(int position) {
    // Clamping stops steps at the ends without wrapping: at a maximum of 10, a step up gives 11
    // and is cut back to 10.
    position_ = qBound(min_, position, max_);
    if (buddy_)
        buddy_->setText(QString::number(position_));
}

void UpDown::step(int delta) {
    // A number typed meanwhile is where the step starts from.
    setPosition(position() + delta);
}

bool UpDown::eventFilter(QObject* watched, QEvent* e) {
    if (watched == buddy_ && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Arrow keys on the numeric keypad carry the keypad modifier, as all arrow keys do on
        // macOS.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Up) {
                step(+1);
                // Returning true keeps the key from the edit itself.
                return true;
            }
            if (key->key() == Qt::Key_Down) {
                step(-1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}
