// The audit list inside the wizard, against the recording fake: the list takes the focus when
// clicked and never by Tab, its keys move the selection and press no button, a click into it
// brings polling back, and what it paints of an impossible date shows the mark.

#include "app/audit/AuditListView.h"
#include "app/toolkit/PageControl.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/convert/AuditRecords.h"
#include "tests/fake/FakeZelkor.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPushButton>
#include <QTest>
#include <QTextItem>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <vector>

// Lets QTest::addColumn and QFETCH carry a whole record through a QVariant. It has to stand
// outside any namespace.
Q_DECLARE_METATYPE(TransactionRecord)

namespace {

// The tests compare two readings of this count, since earlier steps of the wizard may already have
// raised it.
int Asks() {
    return fake::CountOf("AskTransaction");
}

TransactionRecord Record(std::uint16_t year, std::uint8_t month, std::uint8_t day,
                         std::uint32_t tag) {
    // Channel, code and time are fixed. The date goes in as given, which is how the impossible
    // dates below get into a record.
    return MakeRecord(1, 0x3003, year, month, day, 9, 5, 3, tag);
}

// The user's way to page 4: connect, page 2's three buttons, "Continue" twice.
void OpenOnPage4(Wizard& wizard) {
    wizard.openConnected();
    wizard.completeIdentity();
    QTest::mouseClick(wizard.window().btnGoStep3, Qt::LeftButton);
    QTest::mouseClick(wizard.window().btnGoStep4, Qt::LeftButton);
    // A failing QCOMPARE returns only from this helper. The calling test is marked as failed but
    // still runs on, on whatever page is open.
    QCOMPARE(wizard.window().pgcPages->activePageIndex(), 3);
}

QPoint RowCentre(const AuditListView& list, int row) {
    return list.visualRect(list.model()->index(row, 1)).center();
}

// A paint device that keeps the texts painted on it, each with where it starts and ends.
struct PaintedText {
    QString text;
    QRectF box;
};

// Stands in for a real paint engine. It declares all features so that QPainter hands over its
// drawing without emulating parts of it, drops pixmaps, polygons and paths, and keeps only the
// text items. Nothing is rasterised, so the text itself can be compared instead of pixels.
class TextRecorder : public QPaintEngine {
public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::vector<PaintedText> texts;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        // Only the parts of the state flagged as dirty are valid in this call, so the transform is
        // stored until the next change and used for every text in between.
        if (state.state() & QPaintEngine::DirtyTransform) {
            transform_ = state.transform();
        }
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& point, const QTextItem& item) override {
        // The point is the start of the baseline in the painter's coordinates. Only this point is
        // mapped, while width and height are taken as they are, so the boxes are right for shifted
        // painting but not for scaled or rotated painting.
        const QPointF start = transform_.map(point);
        // The box reaches from the ascent above the baseline to the descent below it. With a
        // baseline at 20, an ascent of 11 and a descent of 3, it runs from 9 to 23.
        texts.push_back({item.text(), QRectF(start.x(), start.y() - item.ascent(), item.width(),
                                             item.ascent() + item.descent())});
    }
    Type type() const override { return QPaintEngine::User; }

private:
    QTransform transform_;
};

class TextDevice : public QPaintDevice {
public:
    explicit TextDevice(QSize size) : size_(size) {}
    TextRecorder* recorder() const { return &engine_; }
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            // Millimetres at the 96 dpi reported below: 960 pixels are 10 inches, or 254 mm.
            // Multiplying first keeps the integer division from losing more than the fraction.
            return size_.width() * 254 / 960;
        case PdmHeightMM:
            return size_.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects the ratio here as an integer multiplied by its own fixed scale, so this
            // says 1 just as the case above does.
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize size_;
    // Mutable because paintEngine() is const in Qt's interface and yet has to return a pointer
    // that can be written through.
    mutable TextRecorder engine_;
};

// The texts the list paints inside one cell, left to right, joined.
QString PaintedInCell(const std::vector<PaintedText>& texts, const QRect& cell, QRectF* extent) {
    std::vector<PaintedText> inside;
    for (const PaintedText& t : texts) {
        // A text belongs to the cell in which its centre lies. One that runs over the cell's edge
        // is thus still collected, and the overrun shows in the extent instead of dropping out of
        // the result.
        if (t.box.center().y() >= cell.top() && t.box.center().y() <= cell.bottom() &&
            t.box.center().x() >= cell.left() && t.box.center().x() <= cell.right()) {
            inside.push_back(t);
        }
    }
    // The pieces of a cell may be painted in any order, so they are put in reading order before
    // joining.
    std::sort(inside.begin(), inside.end(), [](const PaintedText& a, const PaintedText& b) {
        return a.box.left() < b.box.left();
    });
    // If no text lies in the cell, the result is an empty string and a null extent.
    QString joined;
    QRectF box;
    for (const PaintedText& t : inside) {
        joined += t.text;
        box = box.isNull() ? t.box : box.united(t.box);
    }
    *extent = box;
    return joined;
}

} // namespace

class AuditPageTest : public QObject {
    Q_OBJECT

private slots:
    // Counts visible windows only, so hidden ones do not fail a test here.
    void cleanup() { QCOMPARE(VisibleTopLevels(), QStringList()); }

    void clickTakesTheFocusAndKeysPressNoButton();
    void tabNeverReachesTheList();
    void clickFromThePageControlResumesPolling();
    void impossibleDateShowsItsMark_data();
    void impossibleDateShowsItsMark();
};

void AuditPageTest::clickTakesTheFocusAndKeysPressNoButton() {
    Wizard wizard;
    TfrmMain& w = wizard.window();
    OpenOnPage4(wizard);
    for (std::uint32_t tag = 1; tag <= 5; ++tag) {
        w.lvAudit->prependTransaction(Record(2024, 5, 7, tag));
    }
    QVERIFY(w.tnsStep4->isAncestorOf(QApplication::focusWidget()));

    QTest::mouseClick(w.lvAudit->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(),
                      RowCentre(*w.lvAudit, 1));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.lvAudit));
    QCOMPARE(w.lvAudit->currentIndex().row(), 1);

    // The keys a user presses next go to the list.
    const struct {
        Qt::Key key;
        int row;
    } moves[] = {{Qt::Key_Down, 2}, {Qt::Key_End, 4}, {Qt::Key_Up, 3}, {Qt::Key_Home, 0}};
    // Each key starts from the row the last one reached: from the clicked row 1, Down gives 2, End
    // 4, Up 3 and Home 0. Keys go to the widget that has the focus, so a list that lost it would
    // fail.
    for (const auto& move : moves) {
        QTest::keyClick(QApplication::focusWidget(), move.key);
        const QModelIndexList selected = w.lvAudit->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), move.row);
    }

    // Enter and Space press nothing: the window stays, the list keeps its rows, no call.
    fake::ClearCalls();
    const int rows = w.lvAudit->model()->rowCount();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QVERIFY(!MainLoopEnds());
        QVERIFY(w.isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.lvAudit));
        QCOMPARE(w.lvAudit->model()->rowCount(), rows);
    }
    // Both counts begin at the ClearCalls above, so calls made while the page was opened do not
    // enter.
    QCOMPARE(fake::CountOf("DllStop"), 0);
    QCOMPARE(fake::CountOf("ClearTransactions"), 0);
}

void AuditPageTest::tabNeverReachesTheList() {
    Wizard wizard;
    TfrmMain& w = wizard.window();
    OpenOnPage4(wizard);
    w.lvAudit->prependTransaction(Record(2024, 5, 7, 1));
    // Around the page's whole tab chain and back, both ways.
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        // Sets the same starting point for both directions. Qt takes Tab with Shift as a step
        // backwards.
        w.btnFinish->setFocus(Qt::TabFocusReason);
        for (int step = 0; step < 6; ++step) {
            // Sent to whichever control has the focus at that moment, so the steps follow the
            // chain instead of repeating its first link.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            QVERIFY2(QApplication::focusWidget() != w.lvAudit,
                     qPrintable(QStringLiteral("step %1").arg(step)));
        }
    }
}

void AuditPageTest::clickFromThePageControlResumesPolling() {
    Wizard wizard;
    TfrmMain& w = wizard.window();
    OpenOnPage4(wizard);
    // Polling must be seen to run first, or its silence after the Tab would prove nothing.
    QVERIFY(SpinUntil([] { return Asks() >= 1; }));

    // Tab from the page's last control onto the page control: polling stops.
    w.btnClearAudit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.btnClearAudit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.pgcPages));
    // Read after the focus has left the page, so asks made up to then do not count against the
    // pause.
    const int asks = Asks();
    SpinIdlePasses(3);
    QCOMPARE(Asks(), asks);

    // A click into the list enters the page again: polling resumes.
    QTest::mouseClick(w.lvAudit->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(),
                      QPoint(20, 20));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.lvAudit));
    // Two more asks and not one: a single ask on entering the page would not show that polling
    // goes on.
    QVERIFY(SpinUntil([asks] { return Asks() >= asks + 2; }));
}

void AuditPageTest::impossibleDateShowsItsMark_data() {
    QTest::addColumn<TransactionRecord>("record");
    QTest::addColumn<QString>("painted"); // empty: the mark must show, with the day before it
    QTest::newRow("valid date, as it is") << Record(2024, 5, 7, 42) << "07-05-24 09:05:03";
    // Only the last two digits of the year are shown, so year 100 reads 00 and is still a valid
    // date.
    QTest::newRow("valid, year 100") << Record(100, 12, 31, 42) << "31-12-00 09:05:03";
    QTest::newRow("year 0") << Record(0, 5, 7, 42) << "";
    QTest::newRow("31 April") << Record(2024, 4, 31, 42) << "";
    QTest::newRow("month 13") << Record(2024, 13, 7, 42) << "";
    // 255 is the largest value these one-byte fields hold, which gives day and month three digits
    // each.
    QTest::newRow("three-digit day and month") << Record(2024, 255, 255, 42) << "";
}

void AuditPageTest::impossibleDateShowsItsMark() {
    QFETCH(TransactionRecord, record);
    QFETCH(QString, painted);
    Wizard wizard;
    TfrmMain& w = wizard.window();
    OpenOnPage4(wizard);
    // The widths the page sets on entry, untouched.
    AuditListView& list = *w.lvAudit;
    list.prependTransaction(record);
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // Rendering the viewport puts its top left corner at the device's origin, so the recorded
    // boxes and visualRect share one coordinate system.
    TextDevice device(list.viewport()->size());
    list.viewport()->render(&device);
    const QRect cell = list.visualRect(list.model()->index(0, AuditListModel::DateTimeColumn));
    // Compared with cell.right() + 1 at the end because QRect::right() is the last pixel inside,
    // while QRectF::right() is the edge after it. A rect at 65 with width 150 has 214 as its
    // right, but its text may reach 215.
    QRectF extent;
    const QString text = PaintedInCell(device.recorder()->texts, cell, &extent);
    // The model's text does not depend on the column width, so it serves as the reference for what
    // was painted.
    const QString full = list.auditModel()->text(0, AuditListModel::DateTimeColumn);
    qInfo() << "painted:" << text << "of" << full;
    if (!painted.isEmpty()) {
        // A valid date has to be painted whole, not shortened to fit.
        QCOMPARE(text, painted);
        QCOMPARE(full, painted);
    } else {
        // The painted text may be shorter than the full one, so only its two ends are checked: the
        // mark here and the day below.
        QVERIFY2(text.endsWith(QLatin1String("(invalid date)")), qPrintable(text));
        // The day comes first, as in the full text.
        QVERIFY2(text.startsWith(full.left(3)), qPrintable(text));
    }
    // Whatever is painted lies within the cell.
    QVERIFY2(extent.left() >= cell.left() && extent.right() <= cell.right() + 1,
             qPrintable(QStringLiteral("%1 painted from %2 to %3 in a cell from %4 to %5")
                            .arg(text)
                            .arg(extent.left())
                            .arg(extent.right())
                            .arg(cell.left())
                            .arg(cell.right())));
}

QTEST_MAIN(AuditPageTest)
#include "AuditPageTest.moc"
