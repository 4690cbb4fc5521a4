// The contact table against a bare Firebird fetch of the same SQL, on 10,000
// and 100,000 generated contacts: opening to the first 100 rows, fetching every
// row, a letter-filter re-read, the 41-field search re-read and a sort re-read.

#include "BareFetch.h"
#include "ContactGenerator.h"
#include "DMUnit.h"
#include "DatasetModel.h"
#include "Measure.h"
#include "Schema.h"
#include "SearchConditions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

QTextStream out(stdout);

// The median of five runs, in milliseconds.
double measure(const std::function<void()>& work)
{
    return medianMs(5, work);
}

// Bytes the program has allocated on the heap now.
qint64 heapBytes()
{
    return qint64(mallinfo2().uordblks);
}

void report(const QString& name, int n, double ours, double bare)
{
    out << qSetFieldWidth(34) << Qt::left << name << qSetFieldWidth(8) << Qt::right << n
        << qSetFieldWidth(12) << QString::number(ours, 'f', 2) << QString::number(bare, 'f', 2)
        << QString::number(ours / bare, 'f', 2) << qSetFieldWidth(0) << "\n";
    out.flush();
}

void run(int n)
{
    QTemporaryDir dir;
    TDM dm;
    openFreshDatabase(dm, dir, QStringLiteral("bench.gdb"));
    generateContacts(dm, n);
    dm.openTables();
    dac::Table& t = dm.TabMain;

    // Each figure is taken before its yardstick, with the same SQL in force.
    auto pair = [&](const QString& name, const std::function<void()>& ours, int bareLimit) {
        const double mine = measure(ours);
        const QString sql = t.selectSql();
        report(name, n, mine, measure([&] { bareFetch(dm, sql, bareLimit); }));
    };
    pair(
        QStringLiteral("open to first 100 rows"),
        [&] {
            t.close();
            t.open();
            t.fetchMore(99);
        },
        100);
    pair(
        QStringLiteral("fetch every row"),
        [&] {
            t.close();
            t.open();
            t.fetchAll();
        },
        -1);

    auto reread = [&](const QString& name, const QString& condition, const QStringList& order) {
        t.setFiltered(false);
        t.setOrderFields({});
        const double ours = measure([&] {
            t.setFilter(QString());
            t.setFiltered(false);
            t.setOrderFields(order);
            t.setFilter(condition);
            t.setFiltered(!condition.isEmpty());
            t.fetchAll();
        });
        const int rows = t.recordCount();
        report(name + QStringLiteral(" (%1 rows)").arg(rows), n, ours,
               measure([&] { bareFetch(dm, t.selectSql()); }));
    };
    reread(QStringLiteral("letter filter re-read"),
           SearchConditions::letterCondition(QStringLiteral("К")), {});
    reread(QStringLiteral("41-field search re-read"),
           SearchConditions::contactCondition(t, QStringLiteral("ленина, д. 1")), {});
    reread(QStringLiteral("sort re-read"), QString(), {QStringLiteral("FAM")});

    // The grid's model: what the main window's first grid does with the table.
    t.setFiltered(false);
    t.setFilter(QString());
    t.setOrderFields({});
    const QVector<GridColumn> columns{
        GridColumn(QStringLiteral("NUM_MAIN")),   GridColumn(QStringLiteral("JOB_ORG")),
        GridColumn(QStringLiteral("FAM")),        GridColumn(QStringLiteral("FIRST_NAME")),
        GridColumn(QStringLiteral("GROUP_NAME")), GridColumn(QStringLiteral("BITHDAY")),
        GridColumn(QStringLiteral("JOB_TEL1"))};
    DatasetModel model(&t, columns);
    auto scrollToEnd = [&] {
        while (model.canFetchMore(QModelIndex()))
            model.fetchMore(QModelIndex());
        // The rows a screen shows at the end.
        for (int r = qMax(0, model.rowCount() - 40); r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                model.data(model.index(r, c));
    };
    pair(
        QStringLiteral("grid: scroll to the end"),
        [&] {
            t.close();
            t.open();
            scrollToEnd();
        },
        -1);
    pair(
        QStringLiteral("grid: sort by a title"),
        [&] {
            t.close();
            t.setOrderFields({QStringLiteral("FAM")});
            t.open();
            model.fetchMore(QModelIndex());
        },
        257);
    t.setOrderFields({});
    pair(
        QStringLiteral("grid: choose a group"),
        [&] {
            t.setFiltered(false);
            t.setFilter(QStringLiteral("GR_NUM=3"));
            t.setFiltered(true);
            scrollToEnd();
        },
        -1);

    // Memory the grid's table holds per fetched contact.
    t.setFiltered(false);
    t.close();
    const qint64 before = heapBytes();
    t.open();
    t.fetchAll();
    const qint64 after = heapBytes();
    out << "memory per contact (" << t.recordCount()
        << " rows): " << (after - before) / qMax(1, t.recordCount())
        << " bytes on the heap, of which " << t.bufferBytes() / qMax(1, t.recordCount())
        << " bytes are the row's own contents\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes{10000, 100000};
    if (argc > 1)
        sizes = {QString::fromLocal8Bit(argv[1]).toInt()};
    out << qSetFieldWidth(34) << Qt::left << "case" << qSetFieldWidth(8) << Qt::right << "rows"
        << qSetFieldWidth(12) << "ours ms"
        << "bare ms"
        << "ratio" << qSetFieldWidth(0) << "\n";
    for (int n : sizes)
        run(n);
    return 0;
}
