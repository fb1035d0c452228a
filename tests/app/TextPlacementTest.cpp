// Where the window puts its texts: a field the program fills opens at the text's first character.
#include "WindowTestSupport.h"

#include "PageControl.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>

class TextPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void filledFieldOpensAtItsStart_data();
    void filledFieldOpensAtItsStart();
};

void TextPlacementTest::cleanup() {
    QCOMPARE(VisibleTopLevels(), QStringList());
}

void TextPlacementTest::filledFieldOpensAtItsStart_data() {
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QString>("text");

    // 62 characters: wider than the 333 pixels of the version field.
    QTest::newRow("62-character version")
        << false
        << QStringLiteral("ZR-2 access gate firmware 3.14.159 build 2026-11-30 rev C, EU1");
    QTest::newRow("serial") << true << QStringLiteral("108-17-00012A");
}

void TextPlacementTest::filledFieldOpensAtItsStart() {
    QFETCH(bool, serial);
    QFETCH(QString, text);

    Wizard wizard;
    wizard.openConnected();
    TfrmMain& window = wizard.window();
    QLineEdit* field = serial ? window.edtReaderSerial : window.edtReaderVersion;
    QPushButton* button = serial ? window.btnReadSerial : window.btnReadVersion;
    if (serial) {
        std::memcpy(fake::Data().serial.bytes, QByteArray::fromHex("2A010017050301").constData(),
                    7);
    } else {
        QCOMPARE(text.size(), 62);
        QVERIFY(QFontMetrics(field->font()).horizontalAdvance(text) > field->width());
        VersionBuffer& buffer = fake::Data().version;
        std::memset(buffer.bytes, 0, sizeof buffer.bytes);
        std::memcpy(buffer.bytes, text.toLatin1().constData(), text.size());
    }

    // Twice: a second press shows the same text again, which Qt treats as no change.
    for (int press = 1; press <= 2; ++press) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(field->text(), text);
        QVERIFY2(field->cursorPosition() == 0,
                 qPrintable(QStringLiteral("press %1: caret at %2 of %3")
                                .arg(press)
                                .arg(field->cursorPosition())
                                .arg(text.size())));
    }
    window.close();
}

QTEST_MAIN(TextPlacementTest)
#include "TextPlacementTest.moc"
