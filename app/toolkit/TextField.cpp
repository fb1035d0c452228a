/*
 * Gives line edits of registered classes their own accessibility object. Registration puts the
 * class name into a shared set and, on the first call, installs a factory with Qt; when Qt asks
 * for an interface, the factory looks the name up and wraps the QLineEdit. The wrapper keeps no
 * copy of the text but works on the field at each call. Apart from that, a helper fills a field
 * and puts the cursor at its start.
 */
#include "TextField.h"

#include "FocusFirst.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QSet>

namespace {

// Class names whose objects get this interface; Qt's own factory answers for QLineEdit itself.
QSet<QString>& Classes() {
    static QSet<QString> classes;
    return classes;
}

class AccessibleTextField : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit AccessibleTextField(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value && edit()->echoMode() == QLineEdit::Normal)
            return edit()->text();
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value && !edit()->isReadOnly())
            edit()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (edit()->isReadOnly())
            s.readOnly = true;
        else
            s.editable = true;
        s.selectableText = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // The casts matter: each interface is a separate base at its own address, and a plain this
        // returned as void* would point at the wrong one.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Text
    void addSelection(int startOffset, int endOffset) override {
        // A QLineEdit has a single selection, so adding one replaces it.
        setSelection(0, startOffset, endOffset);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        // No attributes, in one run over the whole text.
        const int count = characterCount();
        // With 5 characters, offset 2 reports the run 0 to 5, while offset 5 reports an empty run
        // at 5.
        if (offset < 0 || offset >= count) {
            *startOffset = *endOffset = offset;
        } else {
            *startOffset = 0;
            *endOffset = count;
        }
        return QString();
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    QRect characterRect(int offset) const override {
        // The characters as shown, from the left of the text area, a line high.
        const QString shown = edit()->displayText();
        const QFontMetrics metrics(edit()->font());
        const QRect area = edit()->contentsRect();
        const int x = area.left() + metrics.horizontalAdvance(shown.left(offset));
        const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 0;
        const int top = area.top() + (area.height() - metrics.height()) / 2;
        return QRect(edit()->mapToGlobal(QPoint(x, top)), QSize(width, metrics.height()));
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // Without a selection selectionStart() is -1, so the zeros set above stand. The end is
        // exclusive: start 2 and length 3 give 2 and 5.
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = *startOffset + edit()->selectionLength();
        }
    }
    QString text(int startOffset, int endOffset) const override {
        // mid() takes a negative length as "up to the end", so a reversed range has to be turned
        // away first.
        if (startOffset > endOffset)
            return QString();
        return edit()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return edit()->text().size(); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    // QLineEdit wants a start and a length: 2 to 5 becomes 2 and 3. A reversed 5 to 2 gives length
    // -3, which selects the same characters with the cursor at 2.
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The field keeps its cursor in view, so moving the cursor does the scrolling. The start
        // is set last and therefore wins; the cursor stays there.
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }

    // Editable text
    void deleteText(int startOffset, int endOffset) override {
        // The edit is made on a copy, and setText puts the whole text back. That emits textChanged
        // but not textEdited, and leaves the cursor at the end.
        edit()->setText(edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override {
        edit()->setText(edit()->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    // Qt asks with the object's own class name first and then with those of its base classes, so
    // subclasses of a registered class are found too. Null lets Qt go on looking.
    if (!Classes().contains(className))
        return nullptr;
    if (auto* edit = qobject_cast<QLineEdit*>(object))
        return new AccessibleTextField(edit);
    return nullptr;
}

} // namespace

void UseTextFieldAccessibility(QLineEdit* edit) {
    static const bool installed = (QAccessible::installFactory(&Factory), true);
    Q_UNUSED(installed);
    // Called from a constructor, this yields the class under construction, not one derived from
    // it, since virtual calls reach no further at that point.
    Classes().insert(QString::fromLatin1(edit->metaObject()->className()));
}

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
    UseTextFieldAccessibility(this);
}

void ShowText(QLineEdit* field, const QString& text) {
    // setText leaves the cursor at the end, which would show the tail of a long text. The text is
    // held by reference, so fill must not outlive this call.
    const auto fill = [field, &text] {
        field->setText(text);
        field->setCursorPosition(0);
    };
    // A field without the focus has no cursor to tell of. A screen reader that hears of one takes
    // the field for the focus, and then says nothing more when the focus does come to it.
    if (field->hasFocus())
        fill();
    else
        WithoutCaretNews(field, fill);
}
