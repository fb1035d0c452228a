// The audit list as assistive technology reads it, through Qt's accessibility interfaces:
// a table with its headers, rows, cells and selection, the events of new rows and of Clear, and
// a bounded number of cell interfaces however many cells are asked for.

#include "app/audit/AuditListAccessible.h"
#include "app/audit/AuditListView.h"
#include "tests/convert/AuditRecords.h"

#include <QAccessible>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QtTest>

#include <cstring>
#include <vector>

namespace {

// Fixes the event code and the moment 7 May, 09:05:03, so that tests vary only channel, year and
// tag. Record(2, 2024, 42) reads "2", "07-05-24 09:05:03", "0x0000002A", "Gate is on".
TransactionRecord Record(std::uint8_t channel, std::uint16_t year, std::uint32_t tag) {
    return MakeRecord(channel, 0x3003, year, 5, 7, 9, 5, 3, tag);
}

// A copy of what the tests need from an event, because the event object itself is only good during
// the handler call. The fields that default to -1 keep that value when the event type carries no
// row range. The object pointer is compared, not followed.
struct SeenEvent {
    QObject* object;
    QAccessible::Event type;
    int change = -1; // QAccessibleTableModelChangeEvent::ModelChangeType
    int firstRow = -1;
    int lastRow = -1;
    int child = -1;
};

// Qt's update handler is a plain function without a context argument, so the place to record into
// has to be reachable globally. It is null while no Fixture exists, and it holds one target, so
// two Fixtures must not be alive at once.
std::vector<SeenEvent>* g_events = nullptr;

void RecordEvent(QAccessibleEvent* event) {
    if (g_events == nullptr) {
        return;
    }
    // The members left out of the braces take their default of -1.
    SeenEvent seen{event->object(), event->type()};
    seen.child = event->child();
    // Only this type comes as a QAccessibleTableModelChangeEvent, so the cast below depends on
    // this check.
    if (event->type() == QAccessible::TableModelChanged) {
        auto* change = static_cast<QAccessibleTableModelChangeEvent*>(event);
        seen.change = change->modelChangeType();
        seen.firstRow = change->firstRow();
        seen.lastRow = change->lastRow();
    }
    g_events->push_back(seen);
}

// The list in a window, with accessibility active and its events recorded.
struct Fixture {
    // The window owns the list as its child and deletes it, so the list pointer needs no delete.
    // Members are destroyed in reverse order: the events go before the window, which is why the
    // destructor body has to unhook the recording first.
    QWidget window;
    AuditListView* list = new AuditListView(&window);
    std::vector<SeenEvent> events;

    Fixture() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(list);
        window.resize(664, 300);
        // The target is set before the handler is installed, and both come after the layout is
        // built, so the setup itself leaves nothing in the events.
        g_events = &events;
        QAccessible::installUpdateHandler(&RecordEvent);
        QAccessible::setActive(true);
    }
    // Runs before the members are destroyed, so whatever the dying list and window report no
    // longer reaches the vector.
    ~Fixture() {
        QAccessible::installUpdateHandler(nullptr);
        g_events = nullptr;
    }

    QAccessibleInterface* iface() const { return QAccessible::queryAccessibleInterface(list); }
    // Qt keeps one interface per object, so repeated calls give the same pointer. The tests rely
    // on that when they compare parents and tables by address.
    QAccessibleTableInterface* table() const { return iface()->tableInterface(); }

    // The list's own events (its header, an item view too, tells of rows as well).
    std::vector<SeenEvent> eventsOf(QAccessible::Event type) const {
        // Returns copies, so a result stays usable after the test clears the events for its next
        // step.
        std::vector<SeenEvent> found;
        for (const SeenEvent& e : events) {
            if (e.type == type && e.object == list) {
                found.push_back(e);
            }
        }
        return found;
    }
};

} // namespace

// Each test builds its own Fixture and so starts with an empty list and no events. Child counts
// follow one rule throughout: four headers plus four cells for each row.
class AuditListAccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void isATableWithTheFourHeaders();
    void cellsReadAsTheListShowsThem();
    void aCellFollowsItsRowAsRowsArrive();
    void newRowsAndClearAreTold();
    void selectionReadAndSetThroughTheTable();
    void focusAndSelectionEventsNameTheCell();
    void cellInterfacesStayBounded();
    void childIndexesRoundTrip();
};

// Runs before the tests, and when it fails QTest runs none of them. Without active accessibility
// Qt would send no updates, and the event tests would fail for a reason that has nothing to do
// with the list.
void AuditListAccessibleTest::initTestCase() {
    // Active once Qt's bridge has reached the session's accessibility bus.
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(),
                              "accessibility is not active: run through with-a11y-session.sh",
                              30000);
}

void AuditListAccessibleTest::isATableWithTheFourHeaders() {
    Fixture f;
    QAccessibleInterface* iface = f.iface();
    QVERIFY(iface != nullptr);
    QCOMPARE(iface->role(), QAccessible::Table);
    QVERIFY(f.table() != nullptr);
    QCOMPARE(f.table()->columnCount(), 4);
    QCOMPARE(f.table()->rowCount(), 0);
    // The headers come first among the children, and nothing else of the view (no scroll bars).
    QCOMPARE(iface->childCount(), 4);
    const QStringList captions{"Channel", "Date, time", "Tag", "Event"};
    for (int column = 0; column < 4; ++column) {
        QAccessibleInterface* header = iface->child(column);
        QVERIFY(header != nullptr);
        QCOMPARE(header->role(), QAccessible::ColumnHeader);
        QCOMPARE(header->text(QAccessible::Name), captions.at(column));
        QCOMPARE(header->parent(), iface);
        QCOMPARE(iface->indexOfChild(header), column);
        QCOMPARE(f.table()->columnDescription(column), captions.at(column));
    }
    // The empty list still has its headers as children, but no cell, so even row 0 yields null.
    QCOMPARE(f.table()->cellAt(0, 0), nullptr);
}

void AuditListAccessibleTest::cellsReadAsTheListShowsThem() {
    Fixture f;
    f.list->prependTransaction(Record(2, 2024, 42));
    f.list->prependTransaction(Record(1, 0, 0)); // year 0: the mended impossible date
    QCOMPARE(f.table()->rowCount(), 2);
    // Four headers and two rows of four cells: 4 + 2 * 4 = 12.
    QCOMPARE(f.iface()->childCount(), 12);
    // The newest row comes first, so the record added last, on channel 1, is row 0. Its tag 0
    // gives an empty text, and its year 0 gives "00" and the invalid date mark.
    const QStringList expected[] = {
        {"1", "07-05-00 09:05:03 (invalid date)", "", "Gate is on"},
        {"2", "07-05-24 09:05:03", "0x0000002A", "Gate is on"},
    };
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            QAccessibleInterface* cell = f.table()->cellAt(row, column);
            QVERIFY(cell != nullptr);
            QCOMPARE(cell->role(), QAccessible::Cell);
            QCOMPARE(cell->text(QAccessible::Name), expected[row].at(column));
            // The same text the view paints, from the same row.
            QCOMPARE(cell->text(QAccessible::Name), f.list->auditModel()->text(row, column));
            QAccessibleTableCellInterface* tableCell = cell->tableCellInterface();
            QVERIFY(tableCell != nullptr);
            QCOMPARE(tableCell->rowIndex(), row);
            QCOMPARE(tableCell->columnIndex(), column);
            QCOMPARE(tableCell->rowExtent(), 1);
            QCOMPARE(tableCell->columnExtent(), 1);
            QCOMPARE(tableCell->table(), f.iface());
            const QList<QAccessibleInterface*> headers = tableCell->columnHeaderCells();
            // The size is checked before first() is called, which must not be used on an empty
            // list.
            QCOMPARE(headers.size(), 1);
            QCOMPARE(headers.first()->text(QAccessible::Name),
                     f.table()->columnDescription(column));
            // Asked again, the same interface.
            QCOMPARE(f.table()->cellAt(row, column), cell);
        }
    }
    // One step past the end in each direction: the rows are 0 and 1, the columns 0 to 3.
    QCOMPARE(f.table()->cellAt(2, 0), nullptr);
    QCOMPARE(f.table()->cellAt(0, 4), nullptr);
}

// A prepend moves the existing rows down by one. An interface handed out earlier has to move with
// its record, since a reader may still hold it: the cell of tag 7 goes from row 0 to row 1 and
// keeps its text.
void AuditListAccessibleTest::aCellFollowsItsRowAsRowsArrive() {
    Fixture f;
    f.list->prependTransaction(Record(1, 2024, 7));
    QAccessibleInterface* cell = f.table()->cellAt(0, 2);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("0x00000007"));
    f.list->prependTransaction(Record(1, 2024, 8));
    QVERIFY(cell->isValid());
    QCOMPARE(cell->tableCellInterface()->rowIndex(), 1);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("0x00000007"));
    // The lookup by position has to follow the move as well. If cells were still found under their
    // old row, asking for (0, 2) would return the cell of tag 7 in place of the new one.
    QCOMPARE(f.table()->cellAt(1, 2), cell);
    QCOMPARE(f.table()->cellAt(0, 2)->text(QAccessible::Name), QStringLiteral("0x00000008"));
}

void AuditListAccessibleTest::newRowsAndClearAreTold() {
    Fixture f;
    f.list->prependTransaction(Record(1, 2024, 1));
    f.list->prependTransaction(Record(1, 2024, 2));
    std::vector<SeenEvent> changes = f.eventsOf(QAccessible::TableModelChanged);
    QCOMPARE(changes.size(), std::size_t(2));
    for (const SeenEvent& e : changes) {
        // Rows go in at the top, so both inserts report the range 0 to 0, whatever the list
        // already holds.
        QCOMPARE(e.change, int(QAccessibleTableModelChangeEvent::RowsInserted));
        QCOMPARE(e.firstRow, 0);
        QCOMPARE(e.lastRow, 0);
    }

    // The id is kept and not the pointer, because the interface is expected to be deleted by the
    // clear. An id can still be looked up afterwards, while the pointer would dangle.
    const QAccessible::Id id = QAccessible::uniqueId(f.table()->cellAt(1, 0));
    f.events.clear();
    f.list->clearRows();
    changes = f.eventsOf(QAccessible::TableModelChanged);
    QCOMPARE(changes.size(), std::size_t(1));
    // The clear is told as a single reset, not as a removal for each row.
    QCOMPARE(changes.front().change, int(QAccessibleTableModelChangeEvent::ModelReset));
    QCOMPARE(f.table()->rowCount(), 0);
    QCOMPARE(f.iface()->childCount(), 4);
    // No cell outlives the rows it stood for.
    QCOMPARE(QAccessible::accessibleInterface(id), nullptr);
    // The cast goes by the knowledge that the list's table interface is an AuditListAccessible;
    // nothing checks it at run time.
    QCOMPARE(static_cast<AuditListAccessible*>(f.table())->cachedCellCount(), 0);

    // Clear of an empty list changes nothing and says nothing.
    f.events.clear();
    f.list->clearRows();
    QVERIFY(f.eventsOf(QAccessible::TableModelChanged).empty());
}

void AuditListAccessibleTest::selectionReadAndSetThroughTheTable() {
    Fixture f;
    for (std::uint32_t tag = 1; tag <= 5; ++tag) {
        f.list->prependTransaction(Record(1, 2024, tag));
    }
    QCOMPARE(f.table()->selectedRowCount(), 0);
    QVERIFY(f.table()->selectedCells().isEmpty());

    // With five rows the tags run from 5 at row 0 down to 1 at row 4, so row 3 is neither the
    // first nor the last.
    f.list->selectRow(3);
    QCOMPARE(f.table()->selectedRows(), QList<int>{3});
    QCOMPARE(f.table()->selectedRowCount(), 1);
    QVERIFY(f.table()->isRowSelected(3));
    QVERIFY(!f.table()->isRowSelected(2));
    // A selection covers the whole row, hence one row times four columns.
    QCOMPARE(f.table()->selectedCellCount(), 4);
    const QList<QAccessibleInterface*> cells = f.table()->selectedCells();
    QCOMPARE(cells.size(), 4);
    for (QAccessibleInterface* cell : cells) {
        QCOMPARE(cell->tableCellInterface()->rowIndex(), 3);
        QVERIFY(cell->tableCellInterface()->isSelected());
        QVERIFY(cell->state().selected);
    }
    QVERIFY(!f.table()->cellAt(2, 0)->state().selected);
    // A column does not count as selected when just one of its five cells is.
    QCOMPARE(f.table()->selectedColumnCount(), 0);

    // Selecting through the table selects in the list, one row at a time.
    QVERIFY(f.table()->selectRow(1));
    // Row 3 was still selected before this call, so a count of one shows that selecting row 1
    // replaced it.
    QCOMPARE(f.list->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(f.list->selectionModel()->selectedRows().first().row(), 1);
    QVERIFY(f.table()->unselectRow(1));
    QVERIFY(f.list->selectionModel()->selectedRows().isEmpty());
    // Rows end at 4, so 5 is refused. Columns are refused even when they exist, because the list
    // selects by row.
    QVERIFY(!f.table()->selectRow(5));
    QVERIFY(!f.table()->selectColumn(0));
}

void AuditListAccessibleTest::focusAndSelectionEventsNameTheCell() {
    Fixture f;
    for (std::uint32_t tag = 1; tag <= 5; ++tag) {
        f.list->prependTransaction(Record(1, 2024, tag));
    }
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // Keyboard focus belongs to the active window, so the focused state checked below needs more
    // than a window that is merely exposed.
    f.window.activateWindow();
    QTRY_VERIFY(f.window.isActiveWindow());
    f.list->setFocus();
    f.list->selectRow(1);
    // Drops the events of the setup and of selecting row 1, which leaves those of the key press:
    // Down moves from row 1 to row 2.
    f.events.clear();
    QTest::keyClick(f.list, Qt::Key_Down);

    const std::vector<SeenEvent> focus = f.eventsOf(QAccessible::Focus);
    QVERIFY(!focus.empty());
    // More than one focus event is allowed, and the last one tells where the focus ended up. The
    // event carries a child index, which child() turns back into the cell.
    QAccessibleInterface* focused = f.iface()->child(focus.back().child);
    QVERIFY(focused != nullptr);
    QCOMPARE(focused->tableCellInterface()->rowIndex(), 2);
    QVERIFY(focused->state().focused);

    const std::vector<SeenEvent> added = f.eventsOf(QAccessible::SelectionAdd);
    const std::vector<SeenEvent> removed = f.eventsOf(QAccessible::SelectionRemove);
    // One event for each row that changes, not one for each of its four cells: row 2 is added and
    // row 1 removed.
    QCOMPARE(added.size(), std::size_t(1));
    QCOMPARE(removed.size(), std::size_t(1));
    QCOMPARE(f.iface()->child(added.front().child)->tableCellInterface()->rowIndex(), 2);
    QCOMPARE(f.iface()->child(removed.front().child)->tableCellInterface()->rowIndex(), 1);
}

void AuditListAccessibleTest::cellInterfacesStayBounded() {
    Fixture f;
    constexpr int kRows = 2000;
    for (int n = 0; n < kRows; ++n) {
        f.list->prependTransaction(Record(1, 2024, static_cast<std::uint32_t>(n)));
    }
    auto* table = static_cast<AuditListAccessible*>(f.table());
    // The id of the cell asked for first, so the one that has gone unused longest as the walk
    // proceeds. The walk asks for the same position again at its end, but that must not bring the
    // old id back.
    const QAccessible::Id first = QAccessible::uniqueId(table->cellAt(kRows - 1, 0));
    // A reader walking the whole list, cell by cell.
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < 4; ++column) {
            QAccessibleInterface* cell = table->cellAt(row, column);
            QVERIFY(cell != nullptr);
            QCOMPARE(cell->text(QAccessible::Name), f.list->auditModel()->text(row, column));
        }
    }
    // The walk asks for 2000 * 4 = 8000 cells. The count has to stand exactly at the limit: the
    // cache fills up and then drops an old cell for each new one.
    QCOMPARE(table->cachedCellCount(), AuditListAccessible::kCellCacheSize);
    // The cells asked for long ago are gone from Qt's registry too.
    QCOMPARE(QAccessible::accessibleInterface(first), nullptr);
    // The cells of one screen, asked for over and over, stay the same interfaces.
    QAccessibleInterface* top = table->cellAt(0, 0);
    // Ten rows of four are 40 cells, which have to fit into the cache together. A smaller
    // kCellCacheSize would drop the top cell during each pass, and a reader would keep meeting new
    // interfaces for the same screen.
    for (int pass = 0; pass < 3; ++pass) {
        for (int row = 0; row < 10; ++row) {
            for (int column = 0; column < 4; ++column) {
                table->cellAt(row, column);
            }
        }
    }
    QCOMPARE(table->cellAt(0, 0), top);
}

void AuditListAccessibleTest::childIndexesRoundTrip() {
    Fixture f;
    for (std::uint32_t tag = 1; tag <= 3; ++tag) {
        f.list->prependTransaction(Record(1, 2024, tag));
    }
    QAccessibleInterface* iface = f.iface();
    // Four headers and three rows of four cells make 16 children, so the valid indexes are 0 to
    // 15.
    QCOMPARE(iface->childCount(), 16);
    for (int index = 0; index < iface->childCount(); ++index) {
        QAccessibleInterface* child = iface->child(index);
        QVERIFY(child != nullptr);
        // Events name a cell by its index alone, so child() and indexOfChild() have to be exact
        // inverses, for headers as well as cells.
        QCOMPARE(iface->indexOfChild(child), index);
    }
    QCOMPARE(iface->child(16), nullptr);
    QCOMPARE(iface->child(-1), nullptr);

    // A point on a painted cell is that cell.
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // visualRect() is relative to the viewport, not to the list with its header, so the viewport
    // has to do the mapping. childAt() expects screen coordinates.
    const QRect cell = f.list->visualRect(f.list->model()->index(1, 2));
    const QPoint global = f.list->viewport()->mapToGlobal(cell.center());
    QAccessibleInterface* hit = iface->childAt(global.x(), global.y());
    QVERIFY(hit != nullptr);
    QCOMPARE(hit->tableCellInterface()->rowIndex(), 1);
    QCOMPARE(hit->tableCellInterface()->columnIndex(), 2);
    // The interface reports its rectangle on the screen, so its centre has to be the very point
    // that was hit.
    QCOMPARE(hit->rect().center(), global);
}

// The list is a widget, so the tests need the full application object that this macro creates.
QTEST_MAIN(AuditListAccessibleTest)
#include "AuditListAccessibleTest.moc"
