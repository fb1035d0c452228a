/*
 * Checks an address field whose text always has the full width of its mask: which keys it takes,
 * which it reports as refused, and what Escape does. Typing tests start from the empty mask, send
 * keys one at a time and compare both the resulting text and the refused characters collected from
 * the signal. Escape tests compare the field with its text at the moment it gained the focus, and
 * use a window shortcut to see whether the key was passed on. Tests that send keys use a Form and
 * wait until its window is active; the round trip needs neither.
 */
#include "app/toolkit/MaskedAddressEdit.h"

#include <QShortcut>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Four groups of three blanks and three dots, 15 characters in all. The blanks are part of the
// text, so comparisons must include them.
const QString kEmpty = QStringLiteral("   .   .   .   ");

// Types the text key by key. A character beyond Latin-1 comes as a keyboard of its script sends
// it: the key code is the character itself, the text the character (QTest's own typing sends
// only Latin-1).
void Type(QWidget* widget, const QString& text) {
    // Goes by code points, not UTF-16 units, so a character outside the basic plane is sent as one
    // key and not as two surrogate halves.
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x100) {
            QTest::keyClick(widget, static_cast<char>(c));
            continue;
        }
        // For U+1D7D1 this string holds two UTF-16 units, though it is still one key press.
        const QString typed = QString::fromUcs4(&c, 1);
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key(c), typed, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key(c), typed, Qt::NoModifier);
    }
}

// A window with the address field and a second field to move the focus to.
struct Form {
    QWidget window;
    MaskedAddressEdit* edit;
    QLineEdit* other;

    Form() : edit(new MaskedAddressEdit(&window)), other(new QLineEdit(&window)) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        // Activation may finish only after the constructor returns, so each test waits for it
        // before it moves the focus or sends keys.
        window.show();
        window.activateWindow();
    }
};

} // namespace

class MaskedAddressEditTest : public QObject {
    Q_OBJECT

private slots:
    void textRoundTrips_data();
    void textRoundTrips();
    void typing_data();
    void typing();
    void escRestoresTheTextAtFocus_data();
    void escRestoresTheTextAtFocus();
    void escWithNothingToRestoreIsLeftToTheWindow();
};

// The position of the blanks inside a group matters: "0  " and " 72" must both come back exactly
// as set.
void MaskedAddressEditTest::textRoundTrips_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("reader default") << "192.168.0  .199";
    QTest::newRow("host default") << "192.168.0  . 72";
    QTest::newRow("loopback") << "127.0  .0  .199";
    QTest::newRow("full") << "255.255.255.255";
    // The mask limits a group to three digits, not to a range of values.
    QTest::newRow("group above 255 fits the mask") << "192.168.0  .300";
    QTest::newRow("empty") << kEmpty;
}

void MaskedAddressEditTest::textRoundTrips() {
    QFETCH(QString, text);
    MaskedAddressEdit edit;
    edit.setMaskedText(text);
    QCOMPARE(edit.maskedText(), text);
    QCOMPARE(edit.maskedText().size(), 15);
}

void MaskedAddressEditTest::typing_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("refused");
    // Twelve digits fill the four groups; the cursor steps over the dots by itself.
    QTest::newRow("full groups") << "192168000199"
                                 << "192.168.000.199"
                                 << "";
    // After 192 the group is full, and the typed dot must not skip another one. After the single 0
    // it leaves two blanks behind and goes on to the last group.
    QTest::newRow("dot moves to the next group") << "192.168.0.199"
                                                 << "192.168.0  .199"
                                                 << "";
    QTest::newRow("one digit each") << "1.2.3.4"
                                    << "1  .2  .3  .4  "
                                    << "";
    // The fourth dot has no group to move to and is refused, so the 5 lands beside the 4 and gives
    // "45 ".
    QTest::newRow("no group after the last") << "1.2.3.4.5"
                                             << "1  .2  .3  .45 "
                                             << ".";
    // Refused letters do not move the cursor: 1, 9 and 2 still fill the first group, and 7 starts
    // the second.
    QTest::newRow("letters refused") << "1a9b2.c7"
                                     << "192.7  .   .   "
                                     << "abc";
    // A blank is refused as a key although the text itself is padded with blanks.
    QTest::newRow("blank refused") << "1 2"
                                   << "12 .   .   .   "
                                   << " ";
    QTest::newRow("signs refused") << "-+1,/"
                                   << "1  .   .   .   "
                                   << "-+,/";
    QTest::newRow("only refused") << "abc xyz"
                                  << "   .   .   .   "
                                  << "abc xyz";
    // Digits of other scripts are digits to Unicode, but no address has them.
    QTest::newRow("Arabic-Indic digit refused")
        << QString::fromUtf8("1\u06632") << "12 .   .   .   " << QString::fromUtf8("\u0663");
    QTest::newRow("Devanagari digit refused")
        << QString::fromUtf8("\u09691.5") << "1  .5  .   .   " << QString::fromUtf8("\u0969");
    QTest::newRow("fullwidth digits refused") << QString::fromUtf8("\uff11\uff19\uff12") << kEmpty
                                              << QString::fromUtf8("\uff11\uff19\uff12");
    // The escape \U takes eight hex digits, so the 8 after it is a key of its own. The refused
    // character must be reported whole, with both its surrogates.
    QTest::newRow("mathematical digit refused")
        << QString::fromUtf8("7\U0001D7D18") << "78 .   .   .   "
        << QString::fromUtf8("\U0001D7D1");
}

void MaskedAddressEditTest::typing() {
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, refused);
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    QString seenRefused;
    // Refused keys are joined in the order typed, so the comparison also catches one that is
    // missing or reported twice.
    QObject::connect(form.edit, &MaskedAddressEdit::keyRefused,
                     [&](const QString& typed) { seenRefused += typed; });
    form.edit->setMaskedText(kEmpty);
    form.edit->setFocus();
    // Set after the focus, so that the first key goes to the first position wherever the focus
    // change left the cursor.
    form.edit->setCursorPosition(0);
    Type(form.edit, keys);
    QCOMPARE(form.edit->maskedText(), shown);
    QCOMPARE(seenRefused, refused);
}

void MaskedAddressEditTest::escRestoresTheTextAtFocus_data() {
    QTest::addColumn<QString>("atFocus");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QString>("keys");
    QTest::newRow("typed over") << "192.168.0  .199" << 0 << 0 << "10.1.1.1";
    // Position 15 is the end of the text, so two backspaces remove the 2 and the 7 of the last
    // group.
    QTest::newRow("deleted") << "192.168.0  . 72" << 15 << 2 << "";
    QTest::newRow("from empty") << kEmpty << 0 << 0 << "127.0.0.1";
}

void MaskedAddressEditTest::escRestoresTheTextAtFocus() {
    QFETCH(QString, atFocus);
    QFETCH(int, cursor);
    QFETCH(int, backspaces);
    QFETCH(QString, keys);
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    int windowEsc = 0;
    // Declared after the form and so destroyed before it; the window then no longer has this stack
    // object among the children it deletes.
    QShortcut esc(QKeySequence(Qt::Key_Escape), &form.window);
    QObject::connect(&esc, &QShortcut::activated, [&] { ++windowEsc; });

    form.edit->setMaskedText(atFocus);
    // The focus goes away and comes back after the text is set, so that the field gains it with
    // this text in place.
    form.other->setFocus();
    form.edit->setFocus();
    QVERIFY(form.edit->hasFocus());
    form.edit->setCursorPosition(cursor);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(form.edit, Qt::Key_Backspace);
    QTest::keyClicks(form.edit, keys);
    // Without a change here, the comparison after Escape would hold even if nothing were restored.
    QVERIFY(form.edit->maskedText() != atFocus);

    QTest::keyClick(form.edit, Qt::Key_Escape);
    QCOMPARE(form.edit->maskedText(), atFocus);
    // The field took the key; the window's own Esc did not fire.
    QCOMPARE(windowEsc, 0);
}

// The counterpart of the test above: no edit happens before the key, so the field leaves its text
// alone and the window's shortcut fires once.
void MaskedAddressEditTest::escWithNothingToRestoreIsLeftToTheWindow() {
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    int windowEsc = 0;
    QShortcut esc(QKeySequence(Qt::Key_Escape), &form.window);
    QObject::connect(&esc, &QShortcut::activated, [&] { ++windowEsc; });
    form.edit->setMaskedText(QStringLiteral("192.168.0  .199"));
    form.edit->setFocus();
    QTest::keyClick(form.edit, Qt::Key_Escape);
    QCOMPARE(form.edit->maskedText(), QStringLiteral("192.168.0  .199"));
    QCOMPARE(windowEsc, 1);
}

QTEST_MAIN(MaskedAddressEditTest)
#include "MaskedAddressEditTest.moc"
