#pragma once

#include <QLineEdit>

// A line edit as the window uses it, read to assistive technology as Qt reads a line edit but with
// its text in one attribute run from the first character to the last. Qt's own line edit reports
// runs of no length, and a screen reader that builds the line from the runs loses the last
// character ("192.168.0.19" for "192.168.0.199"). (With Qt's own interface Orca also says nothing
// at all of a read-only field that takes the focus for the first time; with this one it says its
// name, role and text.)
class TextField : public QLineEdit {
    Q_OBJECT

public:
    explicit TextField(QWidget* parent = nullptr);
};

// Gives `edit` the accessible interface of a TextField: for a class derived from QLineEdit, to be
// called first thing in its constructor.
void UseTextFieldAccessibility(QLineEdit* edit);

// Puts a text the program fills in into `field`, shown from its first character: a text wider
// than the field opens at its start rather than at its end, where QLineEdit leaves the cursor.
// The field holds the whole text, for copying.
void ShowText(QLineEdit* field, const QString& text);
