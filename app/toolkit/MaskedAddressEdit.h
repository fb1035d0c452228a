#pragma once

#include <QLineEdit>

// An IPv4 address field: four groups of up to three digits between fixed dots, an empty position
// shown as a blank. A typed dot moves on to the next group; any other character that is not a
// digit is refused with a beep. Esc after the user changed the text restores the text the field
// had when it got the focus. Digits are 0 to 9 only: those of other scripts are refused as letters
// are.
class MaskedAddressEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit MaskedAddressEdit(QWidget* parent = nullptr);

    // The text as the program reads it: dots kept, empty positions as blanks ("192.168.0  .199").
    QString maskedText() const;
    void setMaskedText(const QString& text);

signals:
    // A typed character was refused (and the beep sounded); two code units for one beyond the
    // 16-bit range.
    void keyRefused(const QString& typed);

protected:
    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool canRestore() const;

    QString textAtFocus_;
};
