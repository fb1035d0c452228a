/*
 * Keeps a number in a range in step with the text of a line edit. Arrow clicks and the Up and Down
 * keys, caught by an event filter on the edit, meet in step(), which reads the position, adds the
 * delta and hands the sum to setPosition(). That clamps it, rewrites the edit and notifies
 * assistive technology. Typed text is parsed only when position() is called, so the stored number
 * can lag behind the edit until then.
 */
#include "UpDown.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* MakeArrow(Qt::ArrowType arrow, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setArrowType(arrow);
    // Holding the button down repeats clicked(), and with it the step.
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return b;
}

// An up-down as assistive technology reads it: a spin box with its position, range and step.
class UpDownAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit UpDownAccessible(UpDown* upDown) : QAccessibleWidget(upDown, QAccessible::SpinBox) {}

    // Qt offers a factory each class name up the object's hierarchy; null leaves the object to
    // other factories.
    static QAccessibleInterface* create(const QString& className, QObject* object) {
        if (className == QLatin1String("UpDown")) {
            if (auto* upDown = qobject_cast<UpDown*>(object))
                return new UpDownAccessible(upDown);
        }
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return QString::number(upDown()->position());
        return QAccessibleWidget::text(t);
    }

    // The cast picks out the second base: a bare `this` turned into void* would point at the wrong
    // subobject.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return upDown()->position(); }
    void setCurrentValue(const QVariant& value) override { upDown()->setPosition(value.toInt()); }
    QVariant maximumValue() const override { return upDown()->maximum(); }
    QVariant minimumValue() const override { return upDown()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    UpDown* upDown() const { return static_cast<UpDown*>(widget()); }
};

} // namespace

UpDown::UpDown(QLineEdit* buddy, int min, int max, int position, QWidget* parent)
    : QWidget(parent), buddy_(buddy), up_(MakeArrow(Qt::UpArrow, this)),
      down_(MakeArrow(Qt::DownArrow, this)), min_(min), max_(max), position_(min) {
    // A function-local static, so the factory is installed once however many up-downs are built.
    static const bool accessibleFactoryInstalled = [] {
        QAccessible::installFactory(&UpDownAccessible::create);
        return true;
    }();
    Q_UNUSED(accessibleFactoryInstalled);
    // The edit keeps the focus; the arrows never take it.
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
    if (buddy_)
        buddy_->installEventFilter(this);
    // Comes last, as it needs the range and the buddy; it replaces whatever text the edit held.
    setPosition(position);
}

// With a range of 0 to 10 and 5 stored, "7" returns and stores 7, while "12", "abc" or an empty
// edit returns 5 and leaves the text alone.
int UpDown::position() const {
    if (buddy_) {
        bool ok = false;
        const int typed = buddy_->text().trimmed().toInt(&ok, 10);
        if (ok && typed >= min_ && typed <= max_)
            position_ = typed;
    }
    return position_;
}

void UpDown::setPosition(int position) {
    position_ = qBound(min_, position, max_);
    if (buddy_)
        buddy_->setText(QString::number(position_));
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, position_);
        QAccessible::updateAccessibility(&event);
    }
}

// The clamp in setPosition() ends the range: at a maximum of 10, +1 gives 11, stored as 10.
void UpDown::step(int delta) {
    // A number typed meanwhile is where the step starts from.
    setPosition(position() + delta);
}

bool UpDown::eventFilter(QObject* watched, QEvent* e) {
    if (watched == buddy_ && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Keypad arrows carry KeypadModifier; with Shift, Ctrl or Alt the key goes on to the edit.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Up) {
                step(+1);
                // True keeps the key from the edit.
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
