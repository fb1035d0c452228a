// Pictures of both windows for a reviewer to check the layout by eye, and the checks that can be
// made without eyes: no text cut off, every control inside its parent. Run at several scale
// factors (QT_SCALE_FACTOR); the pictures go to ZELKOR_SCREENSHOT_DIR.
#include "WindowTestSupport.h"

#include "app/audit/AuditListView.h"

#include "app/toolkit/PageControl.h"
#include "app/toolkit/PanelStatusBar.h"
#include "app/toolkit/Px.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// Opens the wizard's windows, measures the named controls in them and writes PNG pictures of what
// is shown. ClippedText answers with an empty string or with the missing room in words,
// CheckWindow turns that answer into a test failure, and Save grabs the widget into the screenshot
// directory. The tests run the check before they take the picture of the same state. The QVERIFY2
// macros in the helpers return from the helper alone, so after a failed check the calling test
// still goes on to its next step. Each test builds a Wizard of its own, and cleanup then requires
// that no window stayed visible.
QString ScreenshotDir() {
    const QString dir = qEnvironmentVariable("ZELKOR_SCREENSHOT_DIR");
    // An unset variable and one set to nothing both lead to "screenshots" under the working
    // directory.
    return dir.isEmpty() ? QDir::currentPath() + QStringLiteral("/screenshots") : dir;
}

// Where a text does not fit its control: empty when it does.
QString ClippedText(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->text().isEmpty())
            return {};
        const QRect room = label->contentsRect();
        // A wrapped label can trade width for height, so its width is taken as given and only the
        // height that width demands is compared.
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height())
                return QStringLiteral("needs %1 px height, has %2")
                    .arg(label->heightForWidth(label->width()))
                    .arg(label->height());
            return {};
        }
        // One line of text has to fit the contents rectangle, which leaves out the label's margins
        // and frame: 120 px of text in 118 px of room is reported.
        const QFontMetrics metrics(label->font());
        const int width = metrics.horizontalAdvance(label->text());
        if (width > room.width() || metrics.height() > room.height())
            return QStringLiteral("needs %1 x %2 px, has %3 x %4")
                .arg(width)
                .arg(metrics.height())
                .arg(room.width())
                .arg(room.height());
        return {};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (button->text().isEmpty())
            return {};
        const QFontMetrics metrics(button->font());
        // Adds up what shares the button's width: caption, icon if there is one, and the indicator
        // of a check box. A 60 px caption beside a 13 px indicator needs 73 px, so a 70 px check
        // box is reported.
        int needed = metrics.horizontalAdvance(button->text());
        if (!button->icon().isNull())
            needed += button->iconSize().width();
        if (qobject_cast<QCheckBox*>(button))
            needed += button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button);
        if (needed > button->width() || metrics.height() > button->height())
            return QStringLiteral("needs %1 x %2 px, has %3 x %4")
                .arg(needed)
                .arg(metrics.height())
                .arg(button->width())
                .arg(button->height());
    }
    // Labels and buttons are the kinds measured here. Other controls count as fitting, which
    // leaves CheckWindow with just the parent rectangle to test for them.
    return {};
}

void CheckWindow(QWidget* window) {
    // The search goes down through all levels and includes hidden widgets, so controls on pages
    // that are not showing are checked too.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Unnamed widgets and the "qt_" helpers inside Qt's own controls are not part of the
        // layout, and a failure message could not point to them usefully.
        if (control->objectName().isEmpty() ||
            control->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString clipped = ClippedText(control);
        QVERIFY2(clipped.isEmpty(),
                 qPrintable(control->objectName() + QStringLiteral(": ") + clipped));
        QWidget* parent = control->parentWidget();
        // geometry() is in the parent's coordinates and rect() starts at 0, 0, so the two compare
        // without mapping.
        QVERIFY2(parent->rect().contains(control->geometry()),
                 qPrintable(control->objectName() + QStringLiteral(" outside its parent")));
    }
}

void Save(QWidget* widget, const QString& name) {
    QDir().mkpath(ScreenshotDir());
    // The same name overwrites the earlier picture; the status loop in mainWindowPages relies on
    // that.
    const QString path = ScreenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    QVERIFY2(widget->grab().save(path), qPrintable(path));
}

} // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each of the other slots, once the test's local Wizard has been
    // destroyed.
    void cleanup();
    void mainWindowPages();
    void bottomLineAndStatusPanels();
    void warningDialog();
};

void ScreenshotTest::mainWindowPages() {
    Wizard wizard;
    wizard.open();
    TfrmMain& window = wizard.window();
    for (int page = 0; page < window.pgcPages->pageCount(); ++page) {
        // The page is set directly, without the Continue buttons. The pending events are processed
        // before measuring, so that the new page is laid out and painted.
        window.pgcPages->setCurrentIndex(page);
        QCoreApplication::processEvents();
        CheckWindow(&window);
        Save(&window, QStringLiteral("main-page%1").arg(page + 1));
    }
    // The audit page with more rows than fit, one of them selected.
    window.pgcPages->setCurrentIndex(3);
    // Twenty different rows: channels alternate between 1 and 2, codes run from 0x3001 to 0x3014,
    // and each third row starting with the first has tag 0, so the picture shows rows both with
    // and without a tag.
    for (int i = 0; i < 20; ++i) {
        TransactionRecord record{};
        record.channel = static_cast<std::uint8_t>(1 + i % 2);
        record.eventCode = static_cast<std::uint16_t>(0x3001 + i);
        record.year = 2024;
        record.month = 5;
        record.day = static_cast<std::uint8_t>(1 + i);
        record.hour = 9;
        record.minute = static_cast<std::uint8_t>(i);
        record.second = 3;
        record.tag = i % 3 == 0 ? 0u : static_cast<std::uint32_t>(0x1000 + i);
        window.lvAudit->prependTransaction(record);
    }
    window.lvAudit->selectRow(2);
    QCoreApplication::processEvents();
    // Proves that the rows really overflow; otherwise the picture would not show the case it is
    // named for.
    QVERIFY(window.lvAudit->verticalScrollBar()->isVisible());
    CheckWindow(&window);
    Save(&window, QStringLiteral("main-page4-rows"));
    // Every status text fits the second panel, the longest ("Invalid parameter", code 1) among
    // them. An empty text would fit too: each says something. The widest in pixels depends on
    // the font ("Exchange timeout" in the offscreen one); the picture keeps that one.
    const QLabel* panel = window.sbrStatus->panel(1);
    const QString prefix = QStringLiteral("Status: ");
    int widest = 0;
    qsizetype longest = 0;
    int longestCode = -1;
    // Counting down with a strict comparison makes a tie go to the higher code. The length goes
    // from 15 ("Status: UNKNOWN", code 7) to 21 (code 6) and 23 (code 5), and must end at 25 with
    // code 1. A text as long under any code from 2 to 7 would keep its place and fail the check
    // below.
    for (int code = 7; code >= 0; --code) {
        TfrmMainTestAccess::ShowStatus(window, static_cast<ResultCode>(code));
        QCoreApplication::processEvents();
        QVERIFY(panel->isVisible());
        const QString text = panel->text();
        QVERIFY2(text.startsWith(prefix) && text.size() > prefix.size(),
                 qPrintable(QStringLiteral("code %1: \"%2\"").arg(code).arg(text)));
        const int width = QFontMetrics(panel->font()).horizontalAdvance(text);
        QVERIFY2(width <= panel->contentsRect().width(), qPrintable(text));
        if (text.size() > longest) {
            longest = text.size();
            longestCode = code;
        }
        if (width > widest) {
            widest = width;
            // Saved again for each new widest text, so the file left at the end shows the widest
            // one.
            Save(&window, QStringLiteral("main-status"));
        }
    }
    QCOMPARE(longestCode, 1);
    QCOMPARE(window.sbrStatus->panelText(0), QString());
}

void ScreenshotTest::cleanup() {
    QCOMPARE(VisibleTopLevels(), QStringList());
}

// The layout draws "Clear", "Clear in reader" and "Finish" on one line, and the status line's
// second panel from 250 to the right edge.
void ScreenshotTest::bottomLineAndStatusPanels() {
    Wizard wizard;
    wizard.open();
    TfrmMain& window = wizard.window();
    window.pgcPages->setCurrentIndex(3);
    QCoreApplication::processEvents();

    // Maps centres into window coordinates, because controls with different parents or heights
    // cannot be compared by their own y().
    const auto middle = [&window](QWidget* control) {
        return control->mapTo(&window, control->rect().center()).y();
    };
    // A few pixels of the layout's own rounding at most.
    const int slack = Px(4);
    const int finish = middle(window.btnFinish);
    QVERIFY2(qAbs(middle(window.btnClearAudit) - finish) <= slack,
             qPrintable(QStringLiteral("Clear at %1, Finish at %2")
                            .arg(middle(window.btnClearAudit))
                            .arg(finish)));
    QVERIFY2(qAbs(middle(window.cbxClearReaderTransactions) - finish) <= slack,
             qPrintable(QStringLiteral("Clear in reader at %1, Finish at %2")
                            .arg(middle(window.cbxClearReaderTransactions))
                            .arg(finish)));

    PanelStatusBar* bar = window.sbrStatus;
    QCOMPARE(bar->mapTo(&window, QPoint(0, 0)).x(), 0);
    QCOMPARE(bar->width(), window.width());
    const QRect first = bar->panel(0)->geometry();
    const QRect second = bar->panel(1)->geometry();
    QCOMPARE(first.left(), 0);
    QCOMPARE(first.width(), Px(250));
    QCOMPARE(second.left(), Px(250));
    // QRect::right() is the last column inside the rectangle, hence the 1: in a bar 600 wide it is
    // 599. In the same way a first panel 250 wide ends at 249 and the second starts at 250.
    QCOMPARE(second.right(), bar->width() - 1);
    window.close();
}

void ScreenshotTest::warningDialog() {
    Wizard wizard;
    TfrmWarning& warning = wizard.warning();
    QString saved;
    // The click comes last because the check and the picture need the dialog still open. The name
    // is kept to show afterwards that this code ran, and on the warning rather than on some other
    // modal.
    wizard.show([&](QWidget* modal, const SeenModal& seen) {
        CheckWindow(modal);
        Save(modal, QStringLiteral("warning"));
        saved = modal->objectName();
        ModalAnswerer::ClickButton(QStringLiteral("OK"))(modal, seen);
    });
    QCOMPARE(saved, warning.objectName());
}

QTEST_MAIN(ScreenshotTest)
#include "ScreenshotTest.moc"
