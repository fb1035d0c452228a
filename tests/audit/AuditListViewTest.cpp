/*
 * Drives an AuditListView through Qt Test, partly as a bare widget whose properties are read and
 * partly inside a small shown window that takes simulated mouse and key input. Rows enter as
 * made-up records through prependTransaction, and results are read back through the model, the
 * selection model and the headers. Tests that send input first show the window and wait until it
 * is exposed, because cell positions come from a finished layout. The widgets live on each test's
 * own stack, so no state passes between tests.
 */
#include "AuditListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {
// Zeroing first gives the fields not set here a known value. Event and time are fixed, so rows
// differ only in channel and tag.
TransactionRecord RecordOnChannel(std::uint8_t channel, std::uint32_t tag) {
    TransactionRecord record;
    std::memset(&record, 0, sizeof record);
    record.channel = channel;
    record.eventCode = 0x3003;
    record.year = 2024;
    record.month = 5;
    record.day = 7;
    record.hour = 9;
    record.minute = 5;
    record.second = 3;
    record.tag = tag;
    return record;
}

// The page around the list: an edit before it and one after it in the tab chain.
struct Page {
    // Must stay the first member: the three below pass its address as their parent while they are
    // initialised. As parent it also deletes them, so the raw pointers need no delete.
    QWidget window;
    // Qt chains widgets for Tab in the order they are created, so the order of these three
    // declarations is the tab order that tabPassesTheListBy relies on.
    QLineEdit* before = new QLineEdit(&window);
    AuditListView* list = new AuditListView(&window);
    QLineEdit* after = new QLineEdit(&window);

    Page() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(list);
        layout->addWidget(after);
        window.resize(664, 300);
    }
};

// Takes the column count from the model, so comparing the result with a literal list also checks
// how many columns there are.
QStringList RowTexts(const QAbstractItemModel* model, int row) {
    QStringList texts;
    for (int column = 0; column < model->columnCount(); ++column) {
        texts << model->index(row, column).data().toString();
    }
    return texts;
}

// The point is in viewport coordinates, so clicks at it must go to list.viewport() and not to the
// list itself.
QPoint CellCentre(const AuditListView& list, int row, int column) {
    return list.visualRect(list.model()->index(row, column)).center();
}
} // namespace

class AuditListViewTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a slot of this name after each test function, and after each row of a
    // data-driven one. The test's locals are gone by then, so a top-level widget found here was
    // left behind.
    void cleanup();

    void isAReadOnlyReportWithRowSelection();
    void startsEmptyWithTheLayoutWidths();
    // The "_data" suffix ties this table to the test of the same name, which then runs once for
    // each row.
    void setColumnWidthsUndoesTheUsersResizing_data();
    void setColumnWidthsUndoesTheUsersResizing();
    void showsTheNewestRowOnTop();
    void clearRowsEmptiesTheList();
    void clickSelectsOneWholeRow();
    void doubleClickAndF2OpenNoEditor();
    void clickOnACaptionDoesNotSort();
    void tabPassesTheListBy();
    void rowsAllHaveOneHeight();
};

void AuditListViewTest::cleanup() {
    // Every test closes what it opened.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void AuditListViewTest::isAReadOnlyReportWithRowSelection() {
    AuditListView list;
    // QCOMPARE needs both sides to have one type, hence the cast to the base class.
    QCOMPARE(list.model(), static_cast<QAbstractItemModel*>(list.auditModel()));
    QCOMPARE(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!list.isSortingEnabled());
    QVERIFY(list.showGrid());
    QCOMPARE(list.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list.selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(!list.horizontalHeader()->sectionsClickable());
    QVERIFY(!list.horizontalHeader()->isSortIndicatorShown());
    QVERIFY(list.verticalHeader()->isHidden());
    // The policy is a set of flags, so each bit is tested alone: a click may give the list focus,
    // Tab may not.
    QVERIFY(!(list.focusPolicy() & Qt::TabFocus));
    QVERIFY(list.focusPolicy() & Qt::ClickFocus);
}

void AuditListViewTest::startsEmptyWithTheLayoutWidths() {
    AuditListView list;
    QCOMPARE(list.model()->rowCount(), 0);
    QCOMPARE(list.model()->columnCount(), 4);
    QCOMPARE(list.columnWidth(0), 65);
    QCOMPARE(list.columnWidth(1), 90);
    QCOMPARE(list.columnWidth(2), 110);
    QCOMPARE(list.columnWidth(3), 260);
}

void AuditListViewTest::setColumnWidthsUndoesTheUsersResizing_data() {
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("layout") << QList<int>{65, 90, 110, 260};
    // Differs from the layout widths in column 1 alone, 150 against 90, so a call that merely
    // restored the starting widths would fail here.
    QTest::newRow("page entry") << QList<int>{65, 150, 110, 260};
}

void AuditListViewTest::setColumnWidthsUndoesTheUsersResizing() {
    QFETCH(QList<int>, widths);
    Page page;
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));

    // The user drags the columns' edges.
    for (int column = 0; column < 4; ++column) {
        // Sets 33, 34, 35 and 36, none of which is in the table, so a column that setColumnWidths
        // skipped would show.
        page.list->horizontalHeader()->resizeSection(column, 33 + column);
    }
    page.list->setColumnWidths(widths.at(0), widths.at(1), widths.at(2), widths.at(3));

    for (int column = 0; column < 4; ++column) {
        QCOMPARE(page.list->columnWidth(column), widths.at(column));
    }
}

void AuditListViewTest::showsTheNewestRowOnTop() {
    AuditListView list;
    list.prependTransaction(RecordOnChannel(1, 0));
    list.prependTransaction(RecordOnChannel(2, 42));

    QCOMPARE(list.model()->rowCount(), 2);
    // Tag 42 is 0x2A, padded to eight digits. The record added first has tag 0 and an empty tag
    // cell, and has moved down to row 1.
    QCOMPARE(RowTexts(list.model(), 0),
             (QStringList{"2", "07-05-24 09:05:03", "0x0000002A", "Gate is on"}));
    QCOMPARE(RowTexts(list.model(), 1), (QStringList{"1", "07-05-24 09:05:03", "", "Gate is on"}));
}

void AuditListViewTest::clearRowsEmptiesTheList() {
    Page page;
    for (std::uint32_t tag = 1; tag <= 50; ++tag) {
        page.list->prependTransaction(RecordOnChannel(1, tag));
    }
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    // Gives clearRows a selection to drop; without it the hasSelection check below would prove
    // nothing.
    page.list->selectRow(3);

    page.list->clearRows();

    QCOMPARE(page.list->model()->rowCount(), 0);
    QVERIFY(!page.list->selectionModel()->hasSelection());
    QVERIFY(!page.list->indexAt(QPoint(5, 5)).isValid());
}

void AuditListViewTest::clickSelectsOneWholeRow() {
    Page page;
    for (std::uint32_t tag = 1; tag <= 5; ++tag) {
        page.list->prependTransaction(RecordOnChannel(1, tag));
    }
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));

    QTest::mouseClick(page.list->viewport(), Qt::LeftButton, {}, CellCentre(*page.list, 1, 3));
    QModelIndexList rows = page.list->selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().row(), 1);
    // One click in column 3 has to select all four cells of the row.
    QCOMPARE(page.list->selectionModel()->selectedIndexes().size(), 4);

    // Ctrl+click would add a second row under a multiple selection mode. Here it has to replace
    // row 1 with row 3.
    QTest::mouseClick(page.list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      CellCentre(*page.list, 3, 0));
    rows = page.list->selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().row(), 3);
}

void AuditListViewTest::doubleClickAndF2OpenNoEditor() {
    Page page;
    page.list->prependTransaction(RecordOnChannel(2, 42));
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));

    const QPoint cell = CellCentre(*page.list, 0, 3);
    // Makes the cell current before the double click and the keys, so that an edit trigger would
    // have a cell to act on.
    QTest::mouseClick(page.list->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(page.list->viewport(), Qt::LeftButton, {}, cell);
    QTest::keyClick(page.list, Qt::Key_F2);
    // A printable key opens an editor under the AnyKeyPressed trigger, a separate case from F2.
    QTest::keyClick(page.list, Qt::Key_A);

    // Item views create their editors as children of the viewport, so an empty list means none is
    // open.
    QVERIFY(page.list->viewport()->findChildren<QWidget*>().isEmpty());
    QCOMPARE(page.list->model()->index(0, 3).data().toString(), QStringLiteral("Gate is on"));
}

void AuditListViewTest::clickOnACaptionDoesNotSort() {
    Page page;
    // Added as 1, 3, 2, the channels read 2, 3, 1 from the top. That is neither ascending nor
    // descending, so a sort in either direction would change it.
    page.list->prependTransaction(RecordOnChannel(1, 1));
    page.list->prependTransaction(RecordOnChannel(3, 3));
    page.list->prependTransaction(RecordOnChannel(2, 2));
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));

    QHeaderView* header = page.list->horizontalHeader();
    const QPoint caption(header->sectionViewportPosition(0) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
    // A second click would reverse a sort, so both directions are tried.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);

    const QAbstractItemModel* model = page.list->model();
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("2"));
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("3"));
    QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("1"));
    QVERIFY(!page.list->selectionModel()->hasSelection());
}

void AuditListViewTest::tabPassesTheListBy() {
    Page page;
    page.list->prependTransaction(RecordOnChannel(1, 1));
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    page.before->setFocus();
    // Asks the window for its focus child, which does not depend on the window being the active
    // one on the desktop.
    QCOMPARE(page.window.focusWidget(), page.before);

    QTest::keyClick(page.before, Qt::Key_Tab);
    QCOMPARE(page.window.focusWidget(), page.after);

    QTest::keyClick(page.after, Qt::Key_Backtab);
    QCOMPARE(page.window.focusWidget(), page.before);
}

void AuditListViewTest::rowsAllHaveOneHeight() {
    AuditListView list;
    for (std::uint32_t tag = 1; tag <= 20; ++tag) {
        list.prependTransaction(RecordOnChannel(1, tag));
    }
    // Section 0 exists only once there are rows, so this comes after the loop.
    QCOMPARE(list.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    const int height = list.rowHeight(0);
    QVERIFY(height >= list.fontMetrics().height());
    for (int row = 1; row < list.model()->rowCount(); ++row) {
        QCOMPARE(list.rowHeight(row), height);
    }
}

// Creates the QApplication that widgets need and runs the slots. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(AuditListViewTest)
#include "AuditListViewTest.moc"
