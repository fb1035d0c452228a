#include "MaskedAddressEdit.h"

#include "FocusFirst.h"
#include "TextField.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// One character, also one beyond the 16-bit range (a surrogate pair).
bool IsOneCharacter(const QString& text) {
    return text.size() == 1 ||
           (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate());
}

// Only 0 to 9 make an address; the mask would take the digits of other scripts as well and put
// them into the text.
bool IsAsciiDigit(const QString& text) {
    return text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
}

} // namespace

MaskedAddressEdit::MaskedAddressEdit(QWidget* parent) : QLineEdit(parent) {
    // Before anything here tells assistive technology of a change, which makes Qt pick the
    // field's interface once and for all.
    UseTextFieldAccessibility(this);
    // 0 is an optional digit in Qt's masks; the blank stands for an empty position.
    setInputMask(QStringLiteral("000.000.000.000; "));
    setMaxLength(15);
    // The mask moves the cursor as the field takes the focus.
    AnnounceFocusFirst(this);
}

QString MaskedAddressEdit::maskedText() const {
    // text() drops the blanks of empty positions; the displayed text keeps them.
    return displayText();
}

void MaskedAddressEdit::setMaskedText(const QString& text) {
    setText(text);
}

bool MaskedAddressEdit::canRestore() const {
    // Only the user's own changes count; setting the text from the program clears the flag.
    return isModified();
}

bool MaskedAddressEdit::event(QEvent* e) {
    // Claim Esc before any shortcut (a cancel button) when there is something to restore.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && canRestore()) {
            e->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void MaskedAddressEdit::focusInEvent(QFocusEvent* e) {
    textAtFocus_ = maskedText();
    QLineEdit::focusInEvent(e);
}

void MaskedAddressEdit::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (canRestore()) {
            setMaskedText(textAtFocus_);
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QString typed = e->text();
    if (IsOneCharacter(typed) && QChar::isPrint(typed.toUcs4().front()) && !IsAsciiDigit(typed) &&
        typed != QStringLiteral(".") &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QApplication::beep();
        emit keyRefused(typed);
        e->accept();
        return;
    }
    if (typed == QStringLiteral(".") && !(e->modifiers() & ~Qt::KeypadModifier)) {
        // A dot at the start of a group (where a full group leaves the cursor) has nothing to
        // do; in the last group there is no next group to move on to.
        const int before = cursorPosition();
        QLineEdit::keyPressEvent(e);
        const bool atGroupStart = before > 0 && displayText().at(before - 1) == u'.';
        if (cursorPosition() == before && !atGroupStart) {
            QApplication::beep();
            emit keyRefused(typed);
        }
        return;
    }
    QLineEdit::keyPressEvent(e);
}
