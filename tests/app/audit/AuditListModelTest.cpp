/*
 * Drives the audit list's model without a view and compares its texts, signals, captions and item
 * flags with fixed expectations. Before each test, and before each row of a data-driven one, a new
 * empty model is made together with a tester that watches its signals; both are taken down
 * afterwards, so no rows carry over. Records enter through prependTransaction() and are read back
 * by row and column, where row 0 is the newest. The slots ending in _data fill tables, and the
 * slot of the same name then runs once for each table row.
 */
#include "app/audit/AuditListModel.h"
#include "tests/convert/AuditRecords.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

// Lets a record travel through the QTest data table, which stores its values by meta type. It has
// to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(TransactionRecord)

namespace {
// For tests in which a row only has to be recognisable: the tag is the one thing that differs, and
// it appears as eight hex digits.
TransactionRecord RecordWithTag(std::uint32_t tag) {
    return MakeRecord(1, 0x3001, 2024, 5, 7, 9, 5, 3, tag);
}
} // namespace

class AuditListModelTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowShowsTheTransaction_data();
    void rowShowsTheTransaction();
    void newestTransactionIsOnTop();
    void clearRemovesEveryRowAtOnce();
    void clearOfAnEmptyListSignalsNothing();
    void columnsHaveTheirCaptionsAndAlignment_data();
    void columnsHaveTheirCaptionsAndAlignment();
    void cellsCanBeSelectedButNotEdited();
    void cellsOutsideTheRowsAreEmpty();

private:
    // Declared before the tester, so that even without cleanup() the tester would be destroyed
    // first.
    std::unique_ptr<AuditListModel> model_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

// In the QtTest mode a broken model rule counts as a failure of the running test, even when the
// test's own comparisons hold.
void AuditListModelTest::init() {
    model_ = std::make_unique<AuditListModel>();
    // Checks every change signal against the model's answers while the test runs.
    tester_ = std::make_unique<QAbstractItemModelTester>(
        model_.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// The tester is connected to the model, so it goes first and does not see the model being taken
// down.
void AuditListModelTest::cleanup() {
    tester_.reset();
    model_.reset();
}

void AuditListModelTest::rowShowsTheTransaction_data() {
    QTest::addColumn<TransactionRecord>("record");
    QTest::addColumn<QStringList>("texts");

    // The plain case: 42 is 0x2A, padded to eight digits, and the year 2024 is cut to "24".
    QTest::newRow("gate event with a tag")
        << MakeRecord(2, 0x3003, 2024, 5, 7, 9, 5, 3, 42)
        << QStringList{"2", "07-05-24 09:05:03", "0x0000002A", "Gate is on"};
    // Tag 0 stands for no tag and gives an empty text, but the cell remains, so the event text
    // does not slip into the tag column.
    QTest::newRow("no tag keeps the event in its column")
        << MakeRecord(1, 0x3005, 2024, 12, 31, 23, 59, 59, 0)
        << QStringList{"1", "31-12-24 23:59:59", "", "Car sensor on"};
    // A year given as 24 reads the same as 2024. The tag with all bits set shows that the value is
    // treated as unsigned.
    QTest::newRow("event without a text")
        << MakeRecord(2, 0x301A, 24, 5, 7, 9, 5, 3, 0xFFFFFFFF)
        << QStringList{"2", "07-05-24 09:05:03", "0xFFFFFFFF", ""};
    QTest::newRow("reader's own event on channel 0")
        << MakeRecord(0, 0x3103, 2025, 1, 2, 0, 0, 0, 0)
        << QStringList{"0", "02-01-25 00:00:00", "", "Reader ON"};
    // 31 April and hour 123 are printed as they came, with the mark behind them. The row is
    // neither dropped nor corrected.
    QTest::newRow("impossible date still listed")
        << MakeRecord(1, 0x3002, 0, 4, 31, 123, 5, 3, 7)
        << QStringList{"1", "31-04-00 123:05:03 (invalid date)", "0x00000007", "Tag loss"};
}

void AuditListModelTest::rowShowsTheTransaction() {
    QFETCH(TransactionRecord, record);
    QFETCH(QStringList, texts);

    model_->prependTransaction(record);

    QCOMPARE(model_->rowCount(), 1);
    // Comes before the loop, so an expectation with too few or too many texts fails here and does
    // not leave a column unchecked.
    QCOMPARE(model_->columnCount(), texts.size());
    for (int column = 0; column < texts.size(); ++column) {
        QCOMPARE(model_->text(0, column), texts.at(column));
        // A view reads through the display role, other code through text(); both must give the
        // same string.
        QCOMPARE(model_->index(0, column).data(Qt::DisplayRole).toString(), texts.at(column));
    }
}

void AuditListModelTest::newestTransactionIsOnTop() {
    QSignalSpy inserted(model_.get(), &QAbstractItemModel::rowsInserted);
    const std::uint32_t tags[] = {1, 2, 3, 4};
    for (const std::uint32_t tag : tags) {
        model_->prependTransaction(RecordWithTag(tag));

        // takeFirst() below empties the spy again, so each round expects exactly one new signal.
        QCOMPARE(inserted.size(), 1);
        const QList<QVariant> args = inserted.takeFirst();
        // An invalid parent means the row was inserted at the top level.
        QVERIFY(!args.at(0).value<QModelIndex>().isValid());
        QCOMPARE(args.at(1).toInt(), 0);
        QCOMPARE(args.at(2).toInt(), 0);
    }

    QCOMPARE(model_->rowCount(), 4);
    const QStringList shown{
        model_->text(0, AuditListModel::TagColumn), model_->text(1, AuditListModel::TagColumn),
        model_->text(2, AuditListModel::TagColumn), model_->text(3, AuditListModel::TagColumn)};
    // Four prepends of 1 to 4 leave tag 4 at row 0 and tag 1 at row 3. The extra parentheses keep
    // the macro from splitting the list at its commas.
    QCOMPARE(shown, (QStringList{"0x00000004", "0x00000003", "0x00000002", "0x00000001"}));
}

void AuditListModelTest::clearRemovesEveryRowAtOnce() {
    for (std::uint32_t tag = 1; tag <= 100; ++tag) {
        model_->prependTransaction(RecordWithTag(tag));
    }
    QSignalSpy reset(model_.get(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(model_.get(), &QAbstractItemModel::rowsRemoved);

    model_->clear();

    QCOMPARE(model_->rowCount(), 0);
    // Either signal will do, a reset or one removal of the whole range, but only once. Clearing
    // row by row would give 100.
    QCOMPARE(reset.size() + removed.size(), 1);
    QVERIFY(model_->text(0, AuditListModel::TagColumn).isEmpty());

    // The list goes on after a clear, newest on top again.
    model_->prependTransaction(RecordWithTag(500));
    model_->prependTransaction(RecordWithTag(501));
    QCOMPARE(model_->rowCount(), 2);
    // 501 is 0x1F5 and 500 is 0x1F4, so the later record is on top and nothing of the first
    // hundred is left.
    QCOMPARE(model_->text(0, AuditListModel::TagColumn), QStringLiteral("0x000001F5"));
    QCOMPARE(model_->text(1, AuditListModel::TagColumn), QStringLiteral("0x000001F4"));
}

void AuditListModelTest::clearOfAnEmptyListSignalsNothing() {
    QSignalSpy reset(model_.get(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(model_.get(), &QAbstractItemModel::rowsRemoved);
    model_->clear();
    QCOMPARE(model_->rowCount(), 0);
    // Nothing changed, so attached views must not be told to rebuild.
    QCOMPARE(reset.size() + removed.size(), 0);
}

void AuditListModelTest::columnsHaveTheirCaptionsAndAlignment_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("horizontalAlignment");

    QTest::newRow("channel") << 0 << "Channel" << int(Qt::AlignLeft);
    QTest::newRow("date, time") << 1 << "Date, time" << int(Qt::AlignHCenter);
    QTest::newRow("tag") << 2 << "Tag" << int(Qt::AlignHCenter);
    QTest::newRow("event") << 3 << "Event" << int(Qt::AlignLeft);
}

void AuditListModelTest::columnsHaveTheirCaptionsAndAlignment() {
    QFETCH(int, column);
    QFETCH(QString, caption);
    QFETCH(int, horizontalAlignment);

    QCOMPARE(model_->headerData(column, Qt::Horizontal).toString(), caption);
    // The alignment of a cell is read through an index, and an empty model has no valid one to
    // give.
    model_->prependTransaction(RecordWithTag(42));
    const int cellAlignment = model_->index(0, column).data(Qt::TextAlignmentRole).toInt();
    // The mask drops the vertical part, which the model may choose freely: left with centred
    // vertically is 0x81, and the mask leaves 0x01.
    QCOMPARE(cellAlignment & int(Qt::AlignHorizontal_Mask), horizontalAlignment);
    const int captionAlignment =
        model_->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
    QCOMPARE(captionAlignment & int(Qt::AlignHorizontal_Mask), horizontalAlignment);
}

void AuditListModelTest::cellsCanBeSelectedButNotEdited() {
    model_->prependTransaction(RecordWithTag(42));
    for (int column = 0; column < model_->columnCount(); ++column) {
        const Qt::ItemFlags flags = model_->flags(model_->index(0, column));
        QVERIFY(flags.testFlag(Qt::ItemIsSelectable));
        QVERIFY(flags.testFlag(Qt::ItemIsEnabled));
        QVERIFY(!flags.testFlag(Qt::ItemIsEditable));
        // Besides lacking the editable flag, the model has to refuse a direct write, which does
        // not consult the flags.
        QVERIFY(!model_->setData(model_->index(0, column), QStringLiteral("x")));
    }
}

void AuditListModelTest::cellsOutsideTheRowsAreEmpty() {
    model_->prependTransaction(RecordWithTag(42));
    // With one row, the valid rows end at 0. Each check goes one step outside, before the start or
    // past the end, and expects an empty answer, not a failure.
    QVERIFY(model_->text(-1, 0).isEmpty());
    QVERIFY(model_->text(1, 0).isEmpty());
    QVERIFY(model_->text(0, -1).isEmpty());
    QVERIFY(model_->text(0, AuditListModel::ColumnCount).isEmpty());
    QVERIFY(!model_->headerData(AuditListModel::ColumnCount, Qt::Horizontal).isValid());
}

// Runs with a core application only, so these tests need no display. A model that came to depend
// on widgets would not work under this macro.
QTEST_GUILESS_MAIN(AuditListModelTest)
#include "AuditListModelTest.moc"
