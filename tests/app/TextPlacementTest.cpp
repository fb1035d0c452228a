// Where the window puts its texts and in which font: Tahoma, at the sizes the windows were laid
// out with, in which the buttons and check boxes keep their laid-out widths; a field the program
// fills opens at the text's first character; the channels' "Channel is active" check boxes start
// their captions at their left edges, level with the labels below them, with the box on the right.
#include "WindowTestSupport.h"

#include "app/toolkit/PageControl.h"
#include "app/toolkit/Px.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <cstring>

namespace {

// The first and last columns of `control`'s picture where something is drawn on its background
// (the colour of its top left pixel), in its parent's coordinates; {-1, -1} when nothing is.
QPair<int, int> InkColumns(QWidget* control) {
    const QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = image.devicePixelRatio();
    const int background = qGray(image.pixel(0, 0));
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qAbs(qGray(image.pixel(x, y)) - background) > 24) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    if (first < 0)
        return {-1, -1};
    const int left = control->x();
    return {left + qFloor(first / ratio), left + qFloor(last / ratio)};
}

} // namespace

class TextPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void tahoma_data();
    void tahoma();
    void laidOutWidthKept_data();
    void laidOutWidthKept();
    void filledFieldOpensAtItsStart_data();
    void filledFieldOpensAtItsStart();
    void activeCaptionFromTheLeftEdge_data();
    void activeCaptionFromTheLeftEdge();
};

void TextPlacementTest::cleanup() {
    QCOMPARE(VisibleTopLevels(), QStringList());
}

// Tahoma comes with Debian's fonts-wine (scripts/install-deps).
void TextPlacementTest::tahoma_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");

    QTest::newRow("window") << "frmMain" << 8 << false;
    QTest::newRow("page title") << "Label3" << 8 << true;
    QTest::newRow("address field") << "edtIP" << 9 << false;
    QTest::newRow("list") << "lvAudit" << 8 << false;
    QTest::newRow("warning") << "frmWarning" << 8 << false;
}

void TextPlacementTest::tahoma() {
    QFETCH(QString, control);
    QFETCH(int, points);
    QFETCH(bool, bold);

    Wizard wizard;
    QWidget* widget =
        control == QLatin1String("frmWarning") ? static_cast<QWidget*>(&wizard.warning())
        : control == QLatin1String("frmMain")  ? &wizard.window()
                                               : wizard.window().findChild<QWidget*>(control);
    QVERIFY(widget);
    const QFontInfo font(widget->font());
    QCOMPARE(font.family(), QStringLiteral("Tahoma"));
    QCOMPARE(font.pointSize(), points);
    QCOMPARE(font.bold(), bold);
}

// Controls whose texts Tahoma fits into the room the layout gives them, at layout width.
void TextPlacementTest::laidOutWidthKept_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("width");

    QTest::newRow("1. Version") << "btnReadVersion" << 95;
    QTest::newRow("2. Get serial") << "btnReadSerial" << 95;
    QTest::newRow("3. Setup RTC") << "btnSetupRtc" << 95;
    QTest::newRow("Write settings") << "btnWriteSettings" << 95;
    QTest::newRow("Read settings") << "btnReadSettings" << 95;
    QTest::newRow("Channel is active, channel 1") << "cbxChanActive1" << 211;
    QTest::newRow("Channel is active, channel 2") << "cbxChanActive2" << 210;
    QTest::newRow("Clear") << "btnClearAudit" << 90;
    QTest::newRow("Clear in reader") << "cbxClearReaderTransactions" << 121;
    QTest::newRow("Continue") << "btnDoStep1" << 90;
}

void TextPlacementTest::laidOutWidthKept() {
    QFETCH(QString, control);
    QFETCH(int, width);

    Wizard wizard;
    QWidget* widget = wizard.window().findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(widget->width(), Px(width));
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

void TextPlacementTest::activeCaptionFromTheLeftEdge_data() {
    QTest::addColumn<int>("channel");
    QTest::newRow("channel 1") << 1;
    QTest::newRow("channel 2") << 2;
}

void TextPlacementTest::activeCaptionFromTheLeftEdge() {
    QFETCH(int, channel);

    Wizard wizard;
    wizard.open();
    TfrmMain& window = wizard.window();
    window.pgcPages->setCurrentIndex(2);
    QCoreApplication::processEvents();
    QCheckBox* active = channel == 1 ? window.cbxChanActive1 : window.cbxChanActive2;
    QLabel* below = channel == 1 ? window.Label13 : window.Label16;
    QCOMPARE(active->text(), QStringLiteral("Channel is active"));

    // Its own caption: drawn from the left, well away from the box.
    const int boxWidth = active->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, active);
    const auto [captionLeft, boxRight] = InkColumns(active);
    QVERIFY2(
        captionLeft >= active->x() && captionLeft <= active->x() + 2,
        qPrintable(
            QStringLiteral("caption from %1, control from %2").arg(captionLeft).arg(active->x())));
    // The box against the right edge.
    QVERIFY2(boxRight >= active->geometry().right() - 2,
             qPrintable(QStringLiteral("box ends at %1, control at %2")
                            .arg(boxRight)
                            .arg(active->geometry().right())));
    QVERIFY(active->width() >
            boxWidth + QFontMetrics(active->font()).horizontalAdvance(active->text()));

    // Level with the label below: the label's own text as the caption starts in the same column.
    active->setText(below->text());
    QCOMPARE(InkColumns(active).first, InkColumns(below).first);
    active->setText(QStringLiteral("Channel is active"));

    // The whole control is the button: a click on the caption or Space turns it over.
    const bool checked = active->isChecked();
    QTest::mouseClick(active, Qt::LeftButton, {}, QPoint(Px(4), active->height() / 2));
    QCOMPARE(active->isChecked(), !checked);
    active->setFocus();
    QTest::keyClick(active, Qt::Key_Space);
    QCOMPARE(active->isChecked(), checked);
    window.close();
}

QTEST_MAIN(TextPlacementTest)
#include "TextPlacementTest.moc"
