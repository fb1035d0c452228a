// How the audit list grows: heap bytes per listed row and the time of one insert at the top with
// the event-loop pass that lays it out and paints it, at 10^4, 10^5 and 10^6 rows. Two baselines,
// measured in the same run: a QTreeWidget holding the same rows as text items, and a QTableView
// over the list's own model (what a Qt developer would try first); the figures that matter are
// the ratios.

#include "app/audit/AuditListModel.h"
#include "app/audit/AuditListView.h"
#include "convert/AuditRow.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

constexpr int kTimedInserts = 31;
constexpr int kWarmUpInserts = 3;
constexpr int kWidth = 664;
constexpr int kHeight = 196;

// Counts the paints of a viewport, to show that each timed insert was really painted.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

std::size_t heapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A plausible stream of transactions: both channels, a spread of events, tags and times.
TransactionRecord transaction(std::size_t i) {
    TransactionRecord r{};
    r.number = static_cast<std::uint16_t>(i);
    r.channel = static_cast<std::uint8_t>(1 + i % 2);
    r.eventCode = static_cast<std::uint16_t>(0x3001 + i % 25);
    r.year = 2024;
    r.month = static_cast<std::uint8_t>(1 + i % 12);
    r.day = static_cast<std::uint8_t>(1 + i % 28);
    r.hour = static_cast<std::uint8_t>(i / 3600 % 24);
    r.minute = static_cast<std::uint8_t>(i / 60 % 60);
    r.second = static_cast<std::uint8_t>(i % 60);
    r.tag = i % 3 == 0 ? 0u : static_cast<std::uint32_t>(0x100000 + i);
    return r;
}

QTreeWidgetItem* treeItem(const TransactionRecord& r) {
    QStringList texts;
    for (const std::string& text : AuditRowTexts(r)) {
        texts.append(QString::fromLatin1(text));
    }
    return new QTreeWidgetItem(texts);
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

struct Figures {
    double bytesPerRow = 0;
    double insertUs = 0;  // median of the timed inserts
    double fastestUs = 0; // the quickest of them, the least disturbed by other work
    int paintsPerInsert = 0;
};

// Shows `list`, fills it through `fill`, then times single inserts through `insertOne`.
Figures measure(std::size_t rows, const std::function<QAbstractItemView*()>& make,
                const std::function<void(QAbstractItemView*, std::size_t)>& fill,
                const std::function<void(QAbstractItemView*, std::size_t)>& insertOne) {
    // The empty list, shown, is the baseline: what is left is what the rows cost.
    std::unique_ptr<QAbstractItemView> list(make());
    list->resize(kWidth, kHeight);
    list->show();
    settle();
    const std::size_t before = heapInUse();
    fill(list.get(), rows);
    settle();
    Figures figures;
    figures.bytesPerRow =
        static_cast<double>(static_cast<long long>(heapInUse()) - static_cast<long long>(before)) /
        static_cast<double>(rows);

    PaintCounter counter;
    list->viewport()->installEventFilter(&counter);
    std::vector<double> times;
    for (int i = 0; i < kWarmUpInserts + kTimedInserts; ++i) {
        QElapsedTimer timer;
        timer.start();
        insertOne(list.get(), rows + static_cast<std::size_t>(i));
        // The pass lays the new row out; the platform paints on a timer of its own, so the
        // paint is asked for here rather than waited for.
        QApplication::processEvents();
        list->repaint();
        const double us = static_cast<double>(timer.nsecsElapsed()) / 1000.0;
        if (i >= kWarmUpInserts) {
            times.push_back(us);
        }
    }
    list->viewport()->removeEventFilter(&counter);
    std::sort(times.begin(), times.end());
    figures.insertUs = times[kTimedInserts / 2];
    figures.fastestUs = times.front();
    figures.paintsPerInsert = counter.paints / (kWarmUpInserts + kTimedInserts);
    return figures;
}

// With accessibility active: a screen reader following the list, asking for the cells of the rows
// on screen, as it does between inserts; the cell interfaces it is given stay alive and move with
// their rows, so every insert carries their upkeep. Outside the timed part.
bool g_reader = false;
void readScreenful(AuditListView* list) {
    if (!g_reader) {
        return;
    }
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(list)->tableInterface();
    const int rows = std::min(table->rowCount(), 16);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            QAccessibleInterface* cell = table->cellAt(row, column);
            if (cell == nullptr ||
                cell->text(QAccessible::Name) != list->auditModel()->text(row, column)) {
                std::printf("unexpected: a cell that does not read as the list shows it\n");
            }
        }
    }
}

// Our list at every size at once, each shown and filled, with the timed inserts taken in turns
// across the sizes: a burst of other work on the machine then slows every size alike rather than
// the one being measured. The lists are small enough to live side by side.
std::vector<Figures> measureAuditLists(const std::vector<std::size_t>& sizes) {
    const std::size_t count = sizes.size();
    std::vector<std::unique_ptr<AuditListView>> lists;
    std::vector<Figures> figures(count);
    for (std::size_t s = 0; s < count; ++s) {
        lists.push_back(std::make_unique<AuditListView>());
        AuditListView* list = lists.back().get();
        list->resize(kWidth, kHeight);
        list->show();
        settle();
        const std::size_t before = heapInUse();
        for (std::size_t i = 0; i < sizes[s]; ++i) {
            list->prependTransaction(transaction(i));
        }
        settle();
        figures[s].bytesPerRow = static_cast<double>(static_cast<long long>(heapInUse()) -
                                                     static_cast<long long>(before)) /
                                 static_cast<double>(sizes[s]);
        readScreenful(list);
    }

    std::vector<std::unique_ptr<PaintCounter>> counters;
    std::vector<std::vector<double>> times(count);
    for (std::size_t s = 0; s < count; ++s) {
        counters.push_back(std::make_unique<PaintCounter>());
        lists[s]->viewport()->installEventFilter(counters.back().get());
    }
    for (int i = 0; i < kWarmUpInserts + kTimedInserts; ++i) {
        for (std::size_t s = 0; s < count; ++s) {
            QElapsedTimer timer;
            timer.start();
            lists[s]->prependTransaction(transaction(sizes[s] + static_cast<std::size_t>(i)));
            // As in measure(): the pass lays the row out, the paint is asked for.
            QApplication::processEvents();
            lists[s]->repaint();
            const double us = static_cast<double>(timer.nsecsElapsed()) / 1000.0;
            if (i >= kWarmUpInserts) {
                times[s].push_back(us);
            }
            readScreenful(lists[s].get());
        }
    }
    for (std::size_t s = 0; s < count; ++s) {
        lists[s]->viewport()->removeEventFilter(counters[s].get());
        std::sort(times[s].begin(), times[s].end());
        figures[s].insertUs = times[s][kTimedInserts / 2];
        figures[s].fastestUs = times[s].front();
        figures[s].paintsPerInsert = counters[s]->paints / (kWarmUpInserts + kTimedInserts);
    }
    return figures;
}

Figures measureTreeWidget(std::size_t rows) {
    return measure(
        rows,
        [] {
            auto* tree = new QTreeWidget;
            tree->setColumnCount(4);
            tree->setHeaderLabels({"Channel", "Date, time", "Tag", "Event"});
            tree->setRootIsDecorated(false);
            tree->setUniformRowHeights(true);
            tree->setSelectionBehavior(QAbstractItemView::SelectRows);
            tree->header()->setSectionsClickable(false);
            return tree;
        },
        [](QAbstractItemView* list, std::size_t n) {
            // Newest first, as the audit list holds them; one call keeps the filling quick.
            QList<QTreeWidgetItem*> items;
            items.reserve(static_cast<qsizetype>(n));
            for (std::size_t i = n; i-- > 0;) {
                items.append(treeItem(transaction(i)));
            }
            static_cast<QTreeWidget*>(list)->addTopLevelItems(items);
        },
        [](QAbstractItemView* list, std::size_t i) {
            static_cast<QTreeWidget*>(list)->insertTopLevelItem(0, treeItem(transaction(i)));
        });
}

// The list's own model in a plain QTableView, set up as a Qt developer would at first.
Figures measureTableView(std::size_t rows) {
    return measure(
        rows,
        [] {
            auto* table = new QTableView;
            table->setModel(new AuditListModel(table));
            table->verticalHeader()->hide();
            table->setSelectionBehavior(QAbstractItemView::SelectRows);
            table->horizontalHeader()->setStretchLastSection(true);
            return table;
        },
        [](QAbstractItemView* list, std::size_t n) {
            // Filled while the view looks away, or filling alone would take the view's upkeep of
            // every insert; the view then takes the whole model at once.
            auto* model = static_cast<AuditListModel*>(list->model());
            list->setModel(nullptr);
            for (std::size_t i = 0; i < n; ++i) {
                model->prependTransaction(transaction(i));
            }
            list->setModel(model);
        },
        [](QAbstractItemView* list, std::size_t i) {
            static_cast<AuditListModel*>(list->model())->prependTransaction(transaction(i));
        });
}

// The model alone, without a view, to tell its share of a row from the view's.
double modelBytesPerRow(std::size_t rows) {
    const std::size_t before = heapInUse();
    {
        AuditListModel model;
        for (std::size_t i = 0; i < rows; ++i) {
            model.prependTransaction(transaction(i));
        }
        const std::size_t after = heapInUse();
        return static_cast<double>(static_cast<long long>(after) - static_cast<long long>(before)) /
               static_cast<double>(rows);
    }
}

// Where the top row lies on screen, asked right after an insert: the view works it out from the
// scroll position alone, so it costs the same at any length.
double topRowLookupUs(std::size_t rows) {
    AuditListView view;
    view.resize(kWidth, kHeight);
    view.show();
    for (std::size_t i = 0; i < rows; ++i) {
        view.prependTransaction(transaction(i));
    }
    settle();
    std::vector<double> times;
    for (int i = 0; i < kTimedInserts; ++i) {
        view.prependTransaction(transaction(rows + static_cast<std::size_t>(i)));
        QElapsedTimer timer;
        timer.start();
        const int position = view.visualRect(view.model()->index(0, 0)).top();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
        if (position > kHeight) {
            std::printf("unexpected: the top row is not on screen\n");
        }
        settle();
    }
    return *std::min_element(times.begin(), times.end());
}

struct Baseline {
    const char* name;
    Figures (*measure)(std::size_t rows);
};

double loadAverage() {
    double load = -1;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) {
            load = -1;
        }
        std::fclose(file);
    }
    return load;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    std::size_t baselineMax = 1000000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--baseline-max") == 0 && i + 1 < argc) {
            baselineMax = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (std::strcmp(argv[i], "--accessible") == 0) {
            g_reader = true;
        }
    }
    // With --accessible, Qt's accessibility must be active (a bridge to assistive technology
    // runs: see run-auditlist-bench); it becomes so once the bridge reaches its bus.
    if (g_reader) {
        QElapsedTimer waited;
        waited.start();
        while (!QAccessible::isActive() && waited.elapsed() < 30000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        if (!QAccessible::isActive()) {
            std::fprintf(stderr, "bench_auditlist: --accessible: accessibility is not active\n");
            return 2;
        }
    }

    const std::vector<std::size_t> sizes{10000, 100000, 1000000};
    std::printf("Audit list beside QTreeWidget holding the same rows and beside QTableView over "
                "the list's model, platform %s, %dx%d, "
                "accessibility %s.\n"
                "Insert: one row at the top with its event-loop pass and repaint; median and "
                "fastest of %d\n(the audit list's sizes timed in turns).\nLoad average at start: "
                "%.2f (other work on the machine "
                "inflates the medians).\n\n",
                qPrintable(QGuiApplication::platformName()), kWidth, kHeight,
                QAccessible::isActive()
                    ? (g_reader ? "active (a reader asks for the cells on screen between inserts)"
                                : "active")
                    : "inactive",
                kTimedInserts, loadAverage());
    const std::vector<Figures> ours = measureAuditLists(sizes);
    bool unpainted = false;
    for (const Figures& figures : ours) {
        unpainted = unpainted || figures.paintsPerInsert < 1;
    }
    const Baseline baselines[] = {{"QTreeWidget", measureTreeWidget},
                                  {"QTableView", measureTableView}};
    for (const Baseline& baseline : baselines) {
        std::printf("\n%9s | %8s %10s %10s | %8s %10s %10s | %8s %9s %9s\n", "rows", "B/row",
                    "us median", "us fastest", "B/row", "us median", "us fastest", "B ratio",
                    "med ratio", "min ratio");
        std::printf("%9s | %30s | %30s |\n", "", "audit list", baseline.name);
        for (std::size_t s = 0; s < sizes.size(); ++s) {
            std::printf("%9zu | %8.1f %10.1f %10.1f | ", sizes[s], ours[s].bytesPerRow,
                        ours[s].insertUs, ours[s].fastestUs);
            if (sizes[s] <= baselineMax) {
                const Figures other = baseline.measure(sizes[s]);
                unpainted = unpainted || other.paintsPerInsert < 1;
                std::printf("%8.1f %10.1f %10.1f | %8.3f %9.3f %9.3f\n", other.bytesPerRow,
                            other.insertUs, other.fastestUs,
                            ours[s].bytesPerRow / other.bytesPerRow,
                            ours[s].insertUs / other.insertUs, ours[s].fastestUs / other.fastestUs);
            } else {
                std::printf("%30s | %8s %9s %9s\n", "(not measured: --baseline-max)", "-", "-",
                            "-");
            }
            std::fflush(stdout);
        }
    }
    if (baselineMax < sizes[2]) {
        std::printf("\nThe baselines measured only up to %zu rows (--baseline-max).\n",
                    baselineMax);
    }
    if (unpainted) {
        std::printf("\nWARNING: some inserts were not followed by a paint; times are too low.\n");
    }

    std::printf("\nOf a row at 10^6, the model alone holds %.1f bytes; the rest is the view's.\n",
                modelBytesPerRow(sizes[2]));
    std::printf("Finding the top row's place on screen after an insert, fastest: %.2f us at "
                "10^4, %.2f us at 10^6.\n",
                topRowLookupUs(sizes[0]), topRowLookupUs(sizes[2]));
    const double growth = ours[2].insertUs / ours[0].insertUs;
    const double fastestGrowth = ours[2].fastestUs / ours[0].fastestUs;
    std::printf("\nAudit list: %.1f bytes a row at 10^6 (aim <= 32): %s\n", ours[2].bytesPerRow,
                ours[2].bytesPerRow <= 32.0 ? "met" : "MISSED");
    std::printf("Audit list: insert at 10^6 / at 10^4 = %.3f by medians, %.3f by fastest "
                "(aim <= 1.5, judged by fastest): %s\n",
                growth, fastestGrowth, fastestGrowth <= 1.5 ? "met" : "MISSED");
    // One line for run-auditlist-bench to set beside the other run's.
    std::printf("SUMMARY accessibility=%s bytes_per_row_1e6=%.1f insert_us_1e4=%.1f "
                "insert_us_1e6=%.1f growth_median=%.3f growth_fastest=%.3f\n",
                QAccessible::isActive() ? "active" : "inactive", ours[2].bytesPerRow,
                ours[0].fastestUs, ours[2].fastestUs, growth, fastestGrowth);
    return 0;
}
