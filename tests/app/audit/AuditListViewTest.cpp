/*
 * Drives the audit list with Qt Test and checks what a user would meet: row order, selection,
 * scrolling, column widths, keyboard focus and painted pixels. Tests of settings or model contents
 * use a bare list, while those that send events, scroll or grab pixels build a Page, show it and
 * wait until it is exposed before they measure positions. Records enter at the top, so the one
 * added last is row 0 and tags counted up from 1 read downwards from the highest. Widgets live on
 * the test's stack, and a check after each test makes sure none outlives it.
 */
#include "app/audit/AuditListView.h"
#include "tests/convert/AuditRecords.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {
// Date, time and code are fixed, so rows differ only by channel (column 0) and tag (column 2).
// Tests tell rows apart by these two.
TransactionRecord RecordOnChannel(std::uint8_t channel, std::uint32_t tag) {
    return MakeRecord(channel, 0x3003, 2024, 5, 7, 9, 5, 3, tag);
}

// The page around the list: an edit before it and one after it in the tab chain.
struct Page {
    // Must stay the first member: members are initialised in this order, and the three widgets
    // below take the window as their parent. It owns them, so the raw pointers are never deleted
    // here.
    QWidget window;
    // Qt's tab chain follows the order of creation, so creating the edits on either side of the
    // list is what puts the list between them. tabPassesTheListBy depends on this.
    QLineEdit* before = new QLineEdit(&window);
    AuditListView* list = new AuditListView(&window);
    QLineEdit* after = new QLineEdit(&window);

    Page() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(list);
        layout->addWidget(after);
        // Wide enough for the default columns, 65 + 90 + 110 + 260 = 525 pixels, and far too low
        // for the 1000 rows of the scroll test.
        window.resize(664, 300);
    }
};

// Reads the display role, so a comparison covers the text a cell shows and not the record behind
// it.
QStringList RowTexts(const QAbstractItemModel* model, int row) {
    QStringList texts;
    for (int column = 0; column < model->columnCount(); ++column) {
        texts << model->index(row, column).data().toString();
    }
    return texts;
}

// The point is in viewport coordinates and depends on the current scroll position and column
// widths. Send the click to list.viewport(), not to the list, and ask for the point after the
// window is shown.
QPoint CellCentre(const AuditListView& list, int row, int column) {
    return list.visualRect(list.model()->index(row, column)).center();
}
} // namespace

// Qt Test runs the private slots as tests in this order, with two exceptions by name: cleanup runs
// after every test and every data row, and a slot ending in _data fills the table for the test it
// is named after.
class AuditListViewTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void isAReadOnlyReportWithRowSelection();
    void startsEmptyWithTheLayoutWidths();
    void setColumnWidthsUndoesTheUsersResizing_data();
    void setColumnWidthsUndoesTheUsersResizing();
    void showsTheNewestRowOnTop();
    void clearRowsEmptiesTheList();
    void clickSelectsOneWholeRow();
    void doubleClickAndF2OpenNoEditor();
    void clickOnACaptionDoesNotSort();
    void tabPassesTheListBy();
    void rowsAllHaveOneHeight();
    void scrollBarReachesEveryRow_data();
    void scrollBarReachesEveryRow();
    void keysMoveTheSelectedRow_data();
    void keysMoveTheSelectedRow();
    void selectionStaysOnItsTransactionWhenARowArrives();
    void paintsSelectionAndGrid();
    void cellsFollowTheColumns();
    void doubleClickOnAColumnEdgeFitsItsText();
};

// topLevelWidgets also returns hidden widgets, so a leaked list fails here even if it was never
// shown.
void AuditListViewTest::cleanup() {
    // Every test closes what it opened.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void AuditListViewTest::isAReadOnlyReportWithRowSelection() {
    AuditListView list;
    // QCOMPARE needs the same type on both sides, hence the cast to the base class pointer.
    QCOMPARE(list.model(), static_cast<QAbstractItemModel*>(list.auditModel()));
    QCOMPARE(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(list.showGrid());
    QCOMPARE(list.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list.selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(!list.horizontalHeader()->sectionsClickable());
    QVERIFY(!list.horizontalHeader()->isSortIndicatorShown());
    // No row header: the cells start at the frame's left edge.
    QCOMPARE(list.viewport()->geometry().left(), list.frameWidth());
    // Focus policies are bit flags, and Qt::StrongFocus holds both the Tab and the click bit. Each
    // bit is therefore tested alone: Tab must be missing, click must be present.
    QVERIFY(!(list.focusPolicy() & Qt::TabFocus));
    QVERIFY(list.focusPolicy() & Qt::ClickFocus);
}

void AuditListViewTest::startsEmptyWithTheLayoutWidths() {
    // The list is neither filled nor shown, so the widths checked below come from its construction
    // alone.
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
    // Column 1 is 150 here instead of the initial 90, so a setColumnWidths that merely restored
    // the initial widths would fail on this row.
    QTest::newRow("page entry") << QList<int>{65, 150, 110, 260};
}

void AuditListViewTest::setColumnWidthsUndoesTheUsersResizing() {
    QFETCH(QList<int>, widths);
    Page page;
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));

    // The user drags the columns' edges.
    for (int column = 0; column < 4; ++column) {
        // Gives 33, 34, 35 and 36 pixels. None of these occurs in the expected widths, so a column
        // that the later call leaves alone is noticed.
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
    // Goes in above the first record and becomes row 0. Its tag 42 is 0x2A and shows as eight hex
    // digits, 0x0000002A, while the tag 0 of the older record shows as an empty cell.
    list.prependTransaction(RecordOnChannel(2, 42));

    QCOMPARE(list.model()->rowCount(), 2);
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
    // A selection has to exist before the clearing, or the check that none is left would prove
    // nothing.
    page.list->selectRow(3);

    page.list->clearRows();

    QCOMPARE(page.list->model()->rowCount(), 0);
    QVERIFY(!page.list->selectionModel()->hasSelection());
    // While there were rows, this point near the top left corner lay on one. An invalid index
    // shows that the view's geometry was emptied along with the model.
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
    // One index for each of the four columns: the click on column 3 took in the whole row.
    QCOMPARE(page.list->selectionModel()->selectedIndexes().size(), 4);

    // With multiple selection, Ctrl would add row 3 to row 1. In single selection it must replace
    // it, so exactly one row is left.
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
    // Makes the cell current first, because the F2 and letter keys below would start editing at
    // the current cell.
    QTest::mouseClick(page.list->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(page.list->viewport(), Qt::LeftButton, {}, cell);
    QTest::keyClick(page.list, Qt::Key_F2);
    QTest::keyClick(page.list, Qt::Key_A);

    // Item views create their editors as children of the viewport, so a viewport without child
    // widgets has no open editor. The text check adds that the typed letter changed nothing.
    QVERIFY(page.list->viewport()->findChildren<QWidget*>().isEmpty());
    QCOMPARE(page.list->model()->index(0, 3).data().toString(), QStringLiteral("Gate is on"));
}

void AuditListViewTest::clickOnACaptionDoesNotSort() {
    Page page;
    // Channels added as 1, 3, 2 stand from the top as 2, 3, 1. That is neither ascending nor
    // descending, so a sort in either direction would show.
    page.list->prependTransaction(RecordOnChannel(1, 1));
    page.list->prependTransaction(RecordOnChannel(3, 3));
    page.list->prependTransaction(RecordOnChannel(2, 2));
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));

    QHeaderView* header = page.list->horizontalHeader();
    // Ten pixels in from the section's left edge keeps the press off the resize grip, where it
    // would count as a drag and not as a click on the caption.
    const QPoint caption(header->sectionViewportPosition(0) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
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
    // Asks the window for its focus widget, not the application: this also works when the platform
    // does not make the test window active, where QApplication::focusWidget() would be null.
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
    const int height = list.rowHeight(0);
    // A row lower than the font would cut its text.
    QVERIFY(height >= list.fontMetrics().height());
    for (int row = 1; row < list.model()->rowCount(); ++row) {
        QCOMPARE(list.rowHeight(row), height);
        // Rows follow each other without a gap or an overlap.
        const QRect above = list.visualRect(list.model()->index(row - 1, 0));
        // The two tops are compared with the row height, but the rect heights only with each
        // other: with the grid on, a cell's rect stops short of the grid line, as
        // paintsSelectionAndGrid relies on.
        const QRect here = list.visualRect(list.model()->index(row, 0));
        QCOMPARE(here.top() - above.top(), height);
        QCOMPARE(here.height(), above.height());
    }
    // The row number just past the end is accepted and has height 0.
    QCOMPARE(list.rowHeight(list.model()->rowCount()), 0);
}

void AuditListViewTest::scrollBarReachesEveryRow_data() {
    QTest::addColumn<int>("rows");
    QTest::newRow("empty") << 0;
    QTest::newRow("fewer than a page") << 3;
    QTest::newRow("many pages") << 1000;
}

void AuditListViewTest::scrollBarReachesEveryRow() {
    QFETCH(int, rows);
    Page page;
    for (int tag = 1; tag <= rows; ++tag) {
        page.list->prependTransaction(RecordOnChannel(1, static_cast<std::uint32_t>(tag)));
    }
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    AuditListView& list = *page.list;
    // Read only after the window is exposed, when the layout has given the list its final size.
    const int height = list.viewport()->height();
    QScrollBar* bar = list.verticalScrollBar();

    // At the top, row 0 is the first on screen.
    QCOMPARE(bar->value(), 0);
    if (rows > 0) {
        QCOMPARE(list.indexAt(QPoint(5, 1)).row(), 0);
    } else {
        QVERIFY(!list.indexAt(QPoint(5, 1)).isValid());
    }

    // At the bottom, the oldest row is whole on screen and nothing lies below it.
    bar->setValue(bar->maximum());
    // Has to return before the division below: with no rows, rowHeight(0) is the height of a row
    // past the end, which is 0.
    if (rows == 0) {
        QCOMPARE(bar->maximum(), 0);
        return;
    }
    // Integer division counts only whole rows. For instance, a viewport of 250 pixels with rows of
    // 24 holds 10.
    const int perPage = height / list.rowHeight(0);
    const QRect last = list.visualRect(list.model()->index(rows - 1, 0));
    QVERIFY(last.top() >= 0);
    QVERIFY2(last.bottom() < height, qPrintable(QString::number(last.bottom())));
    QCOMPARE(list.indexAt(last.center()).row(), rows - 1);
    // The pixel right below the rect belongs to the grid line, so the probe goes 2 pixels down to
    // land past the last row.
    QVERIFY(!list.indexAt(QPoint(last.center().x(), last.bottom() + 2)).isValid());
    if (rows > perPage) {
        // The bar counts rows, not pixels. With 1000 rows and a page step of 10, the maximum would
        // be 990, which puts row 990 at the top and row 999 at the bottom.
        QCOMPARE(bar->maximum(), rows - bar->pageStep());
        // The rows above the page are out of sight.
        QVERIFY(list.visualRect(list.model()->index(0, 0)).bottom() < 0);
    }
}

void AuditListViewTest::keysMoveTheSelectedRow_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected"); // -1: the last row; -2: a page below the start
    QTest::newRow("down") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << 2 << 3;
    QTest::newRow("up") << int(Qt::Key_Up) << Qt::KeyboardModifiers() << 2 << 1;
    QTest::newRow("up at the top") << int(Qt::Key_Up) << Qt::KeyboardModifiers() << 0 << 0;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << Qt::KeyboardModifiers() << 0 << -2;
    QTest::newRow("ctrl+end") << int(Qt::Key_End) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0
                              << -1;
    QTest::newRow("ctrl+home") << int(Qt::Key_Home) << Qt::KeyboardModifiers(Qt::ControlModifier)
                               << 30 << 0;
    // Row 39 is the last of the 40 rows the test adds. Like "up at the top", this case shows that
    // the selection stops at the end and does not wrap round.
    QTest::newRow("down at the bottom") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << 39 << 39;
    // Without Ctrl, Qt's own table views move End and Home along the columns of the current row.
    // Here they must go to the last and first row, just as with Ctrl.
    QTest::newRow("end") << int(Qt::Key_End) << Qt::KeyboardModifiers() << 3 << -1;
    QTest::newRow("home") << int(Qt::Key_Home) << Qt::KeyboardModifiers() << 30 << 0;
    // Enter and Space leave the selection where it is.
    QTest::newRow("enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 5 << 5;
    QTest::newRow("space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 5 << 5;
}

void AuditListViewTest::keysMoveTheSelectedRow() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, start);
    QFETCH(int, expected);
    // Tied to the data table, whose start rows go up to 39. Change both together.
    constexpr int kRows = 40;
    Page page;
    for (std::uint32_t tag = 1; tag <= kRows; ++tag) {
        page.list->prependTransaction(RecordOnChannel(1, tag));
    }
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    AuditListView& list = *page.list;
    list.selectRow(start);
    list.setFocus();
    if (expected == -1) {
        expected = kRows - 1;
    } else if (expected == -2) {
        // Worked out at run time because the row height follows the font. From row 0, with 10
        // whole rows in the viewport, the expected row is 10.
        expected = start + list.viewport()->height() / list.rowHeight(0);
    }

    QTest::keyClick(&list, static_cast<Qt::Key>(key), modifiers);

    const QModelIndexList rows = list.selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().row(), expected);
    // Checked apart from the selection because an item view can move its current cell and leave
    // the selection behind.
    QCOMPARE(list.currentIndex().row(), expected);
    // The row moved to is brought on screen.
    const QRect shown = list.visualRect(list.currentIndex());
    QVERIFY(shown.top() >= 0);
    QVERIFY(shown.bottom() < list.viewport()->height());
}

void AuditListViewTest::selectionStaysOnItsTransactionWhenARowArrives() {
    Page page;
    for (std::uint32_t tag = 1; tag <= 5; ++tag) {
        page.list->prependTransaction(RecordOnChannel(1, tag));
    }
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    page.list->selectRow(2);
    // Tags 5, 4, 3, 2, 1 stand in rows 0 to 4, so the chosen row shows tag 3.
    const QString chosen = page.list->model()->index(2, 2).data().toString();

    page.list->prependTransaction(RecordOnChannel(2, 99));

    // The argument picks column 2 of each selected row, so the index delivers the tag text to
    // compare with the one noted before.
    const QModelIndexList rows = page.list->selectionModel()->selectedRows(2);
    QCOMPARE(rows.size(), 1);
    // The new record took row 0 and pushed the chosen one from row 2 to row 3. A selection tied to
    // the row number would still say 2 and show another tag.
    QCOMPARE(rows.first().row(), 3);
    QCOMPARE(rows.first().data().toString(), chosen);
}

void AuditListViewTest::paintsSelectionAndGrid() {
    Page page;
    for (std::uint32_t tag = 1; tag <= 4; ++tag) {
        page.list->prependTransaction(RecordOnChannel(1, tag));
    }
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    AuditListView& list = *page.list;
    list.selectRow(1);
    // Pixels are read below at the coordinates visualRect returns, which fits only while the image
    // has one pixel per logical pixel. At a screen scale other than 1 the samples would hit the
    // wrong places.
    const QImage image = list.viewport()->grab().toImage();
    // Sample each cell left of its text, where only the background shows.
    auto background = [&](int row) {
        const QRect cell = list.visualRect(list.model()->index(row, 1));
        return image.pixelColor(cell.left() + 1, cell.center().y());
    };
    const QColor base = list.palette().color(QPalette::Base);

    QCOMPARE(background(0), base);
    QCOMPARE(background(2), base);
    // Only a difference is asked for, since the highlight colour depends on style and palette.
    QVERIFY(background(1) != base);

    // The grid line right of the first column, beside an unselected row and below the last.
    const QRect first = list.visualRect(list.model()->index(0, 0));
    // The line lies one pixel outside the cell's rect, so sampling at first.right() would read the
    // cell's own background.
    QVERIFY(image.pixelColor(first.right() + 1, first.center().y()) != base);
    const QRect last = list.visualRect(list.model()->index(3, 0));
    QVERIFY(image.pixelColor(first.center().x(), last.bottom() + 1) != base);
    // Below the rows there is nothing but the background.
    QCOMPARE(image.pixelColor(first.center().x(), last.bottom() + 4), base);

    list.setShowGrid(false);
    const QImage plain = list.viewport()->grab().toImage();
    // Measured again and not taken from first, so that the sample is the cell's rightmost pixel as
    // it is laid out without the grid.
    const QRect wide = list.visualRect(list.model()->index(0, 0));
    QCOMPARE(plain.pixelColor(wide.right(), wide.center().y()), base);
}

void AuditListViewTest::cellsFollowTheColumns() {
    Page page;
    page.list->prependTransaction(RecordOnChannel(1, 1));
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    AuditListView& list = *page.list;
    const QModelIndex tag = list.model()->index(0, 2);

    list.horizontalHeader()->resizeSection(0, 100);
    // Column 0 grew from 65 to 100 and column 1 keeps 90, so column 2 starts at 190. The probe
    // below, at x = 145, is the middle of column 1.
    QCOMPARE(list.visualRect(tag).left(), 100 + 90);
    QCOMPARE(list.indexAt(QPoint(100 + 45, 3)).column(), 1);

    // Columns wider than the list: the horizontal scroll bar moves cells and captions together.
    list.setColumnWidths(300, 300, 300, 300);
    QScrollBar* bar = list.horizontalScrollBar();
    // Unlike the vertical bar, this one counts pixels: its range is the part of the 4 * 300 = 1200
    // pixels that does not fit.
    QCOMPARE(bar->maximum(), 1200 - list.viewport()->width());
    bar->setValue(250);
    QCOMPARE(list.visualRect(tag).left(), 600 - 250);
    QCOMPARE(list.horizontalHeader()->sectionViewportPosition(2), 600 - 250);
    // Scrolled by 250, x = 10 is pixel 260 of the content, still in column 0 (0 to 299), while x =
    // 60 is pixel 310, in column 1.
    QCOMPARE(list.indexAt(QPoint(10, 3)).column(), 0);
    QCOMPARE(list.indexAt(QPoint(60, 3)).column(), 1);
}

void AuditListViewTest::doubleClickOnAColumnEdgeFitsItsText() {
    Page page;
    page.list->prependTransaction(RecordOnChannel(2, 42));
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    AuditListView& list = *page.list;
    QHeaderView* header = list.horizontalHeader();
    header->resizeSection(1, 20);
    // Measured with the list's own font, so the test holds whatever font the platform supplies.
    const int text = list.fontMetrics().horizontalAdvance(QStringLiteral("07-05-24 09:05:03"));
    QVERIFY(list.columnWidth(1) < text);

    // The last pixel of section 1, within the grip that resizes it. With column 0 at 65 and this
    // one at 20, x is 65 + 20 - 1 = 84.
    const QPoint edge(header->sectionViewportPosition(1) + header->sectionSize(1) - 1,
                      header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, edge);

    // At least the text's width, not exactly, because the fitted column may add margins.
    QVERIFY2(list.columnWidth(1) >= text, qPrintable(QString::number(list.columnWidth(1))));
    QCOMPARE(list.columnWidth(0), 65);
}

// Generates main with a QApplication. The moc file has to be included after it because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(AuditListViewTest)
#include "AuditListViewTest.moc"
