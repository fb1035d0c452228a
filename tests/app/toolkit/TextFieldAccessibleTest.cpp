#include "app/toolkit/MaskedAddressEdit.h"
#include "app/toolkit/TextField.h"

#include <QAccessible>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

// The address fields and the read-only fields as a screen reader meets them: the focus is the
// first news of a field taking it, and the text reads to its last character. Run where Qt's
// accessibility is active (an X server with the AT-SPI bridge on).

namespace {

struct Seen {
    QObject* object;
    QAccessible::Event type;
};
std::vector<Seen> seen;

void Record(QAccessibleEvent* event) {
    seen.push_back({event->object(), event->type()});
}

// What the field's accessible text says of its attribute run at each offset: [start, end).
QList<QPair<int, int>> Runs(QWidget* field) {
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(field)->textInterface();
    QList<QPair<int, int>> runs;
    for (int offset = 0; offset < text->characterCount(); ++offset) {
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        runs << qMakePair(start, end);
    }
    return runs;
}

} // namespace

class TextFieldAccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Active once Qt's bridge has reached the session's accessibility bus.
        QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(),
                                  "accessibility is not active: run through with-a11y-session.sh",
                                  30000);
    }

    void textReadsToItsLastCharacter_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");
        QTest::newRow("address") << "address"
                                 << "192.168.0  .199"
                                 << "192.168.0.199";
        QTest::newRow("address with a short group") << "address"
                                                    << "192.168.0  . 72"
                                                    << "192.168.0.72";
        QTest::newRow("read-only field") << "field"
                                         << "Zelkor reader emulator 1.0"
                                         << "Zelkor reader emulator 1.0";
    }

    void textReadsToItsLastCharacter() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, read);
        QWidget window;
        QLineEdit* field = nullptr;
        if (kind == QLatin1String("address")) {
            auto* address = new MaskedAddressEdit(&window);
            address->setMaskedText(text);
            field = address;
        } else {
            field = new TextField(&window);
            field->setReadOnly(true);
            field->setText(text);
        }
        QAccessibleTextInterface* accessible =
            QAccessible::queryAccessibleInterface(field)->textInterface();
        QVERIFY(accessible);
        QCOMPARE(accessible->text(0, accessible->characterCount()), read);
        // One run over the whole text, whichever character is asked for.
        const int count = int(read.size());
        const QList<QPair<int, int>> whole(count, qMakePair(0, count));
        QCOMPARE(Runs(field), whole);
    }

    // Tab into an address field, whose mask moves the cursor as it takes the focus: nothing
    // about its cursor is told before its focus, and the cursor still moves.
    void focusIsToldFirst() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit(&window);
        layout->addWidget(before);
        auto* field = new MaskedAddressEdit(&window);
        field->setMaskedText(QStringLiteral("192.168.0  .199"));
        field->setCursorPosition(9);
        layout->addWidget(field);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QTRY_VERIFY(window.isActiveWindow());
        before->setFocus();

        seen.clear();
        const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(&Record);
        QTest::keyClick(before, Qt::Key_Tab);
        QAccessible::installUpdateHandler(previous);

        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
        std::vector<QAccessible::Event> ofField;
        for (const Seen& s : seen) {
            if (s.object == field)
                ofField.push_back(s.type);
        }
        QVERIFY(!ofField.empty());
        QCOMPARE(ofField.front(), QAccessible::Focus);
        // The field did what it always does on Tab.
        QCOMPARE(field->cursorPosition(), 0);
    }
};

QTEST_MAIN(TextFieldAccessibleTest)
#include "TextFieldAccessibleTest.moc"
