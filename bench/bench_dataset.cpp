// The contact table against a bare Firebird fetch of the same SQL in the same
// transaction, per database size: opening, fetching every row, the re-reads of
// a sort, a letter, a group and a search (first screen and to the end), a
// letter and a search nobody matches, the journal check and the memory a
// fetched contact takes. The two sides run in turn, so drift falls on both.
//
// Usage: telvari-bench [--runs N] [--only WORD,...] [--fill] [SIZE ...]
// Sizes as 10k, 100k, 1M; 10k and 100k when none is given. --only runs the
// cases whose name holds one of the words; --fill only makes the databases,
// which are kept between runs (see BenchDb.h).

#include "BareFetch.h"
#include "BenchDb.h"
#include "Measure.h"
#include "data/DMUnit.h"
#include "search/SearchConditions.h"

#include <QCoreApplication>
#include <QTextStream>

#include <malloc.h>

#include <algorithm>

namespace {

QTextStream out(stdout);

// Rows a grid shows at once, and a little more.
constexpr int kScreen = 100;

// Bytes the program holds from the allocator now, mapped blocks included.
qint64 heapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

void row(const QString& name, const QString& rows, const QString& ours, const QString& bare,
         const QString& ratio)
{
    out << qSetFieldWidth(36) << Qt::left << name << qSetFieldWidth(9) << Qt::right << rows
        << qSetFieldWidth(11) << ours << bare << ratio << qSetFieldWidth(0) << "\n";
    out.flush();
}

QString ms(double v)
{
    return QString::number(v, 'f', v < 10 ? 2 : 1);
}

struct Case
{
    QString name;
    QString filter;
    QString order;
    int limit; // rows read; -1 reads to the end
};

void run(int n, int runs, const QStringList& only)
{
    TDM dm;
    openDatabase(dm, contactsDatabase(n));
    dm.openTables();
    dac::Table& t = dm.TabMain;
    out << "\n" << n << " contacts, median of " << runs << " runs each side\n";
    row(QStringLiteral("case"), QStringLiteral("rows"), QStringLiteral("ours ms"),
        QStringLiteral("bare ms"), QStringLiteral("ratio"));

    const QString letter = SearchConditions::letterCondition(QStringLiteral("К"));
    const QString search = SearchConditions::contactCondition(t, QStringLiteral("ленина, д. 1"));
    const std::vector<Case> cases{
        {QStringLiteral("open to first screen"), {}, {}, kScreen},
        {QStringLiteral("full fetch"), {}, {}, -1},
        {QStringLiteral("sort (FAM) first screen"), {}, QStringLiteral("FAM"), kScreen},
        {QStringLiteral("sort (FAM) full"), {}, QStringLiteral("FAM"), -1},
        {QStringLiteral("letter К first screen"), letter, {}, kScreen},
        {QStringLiteral("letter К full"), letter, {}, -1},
        {QStringLiteral("rare letter Щ (no contact)"),
         SearchConditions::letterCondition(QStringLiteral("Щ")),
         {},
         -1},
        {QStringLiteral("group first screen"), QStringLiteral("GR_NUM=3"), {}, kScreen},
        {QStringLiteral("group full"), QStringLiteral("GR_NUM=3"), {}, -1},
        {QStringLiteral("search first screen"), search, {}, kScreen},
        {QStringLiteral("search full"), search, {}, -1},
        {QStringLiteral("search, no match"),
         SearchConditions::contactCondition(t, QStringLiteral("нет такого нигде")),
         {},
         -1},
    };
    for (const Case& c : cases) {
        if (!only.isEmpty() && std::none_of(only.begin(), only.end(),
                                            [&](const QString& w) { return c.name.contains(w); }))
            continue;
        t.close();
        t.setFilter(c.filter);
        t.setFiltered(!c.filter.isEmpty());
        t.setOrderFields(c.order.isEmpty() ? QStringList() : QStringList{c.order});
        const QString sql = t.selectSql();
        int rows = 0;
        const PairMs m = interleavedMs(
            runs,
            [&] {
                t.close();
                t.open();
                if (c.limit < 0)
                    t.fetchAll();
                else
                    t.fetchMore(c.limit - 1);
                rows = t.recordCount();
            },
            [&] { bareFetch(dm, sql, c.limit); });
        row(c.name, QString::number(rows), ms(m.ours), ms(m.bare),
            QString::number(m.ours / m.bare, 'f', 2));
    }
    t.close();
    t.setFilter(QString());
    t.setFiltered(false);
    t.setOrderFields({});

    const double journal = medianMs(runs * 4 + 1, [&] { dm.IsUpdated(QStringLiteral("Main")); });
    row(QStringLiteral("journal check"), QStringLiteral("-"), ms(journal), QStringLiteral("-"),
        QStringLiteral("-"));

    // Memory the table holds per fetched contact, against the contact's own
    // packed contents.
    malloc_trim(0);
    const qint64 before = heapBytes();
    t.open();
    t.fetchAll();
    const qint64 after = heapBytes();
    const int rows = qMax(1, t.recordCount());
    const double perRow = double(after - before) / rows;
    const double content = double(t.bufferBytes()) / rows;
    out << "memory per contact: " << QString::number(perRow, 'f', 1) << " bytes held, "
        << QString::number(content, 'f', 1) << " bytes of contents (ratio "
        << QString::number(perRow / content, 'f', 2) << ")\n";
    out.flush();
    t.close();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--only"));
    const QStringList only = at > 0 && at + 1 < args.size()
                                 ? args[at + 1].split(QLatin1Char(','), Qt::SkipEmptyParts)
                                 : QStringList();
    for (int n : sizesFromArguments(args, {10000, 100000})) {
        if (args.contains(QStringLiteral("--fill")))
            contactsDatabase(n);
        else
            run(n, runsFromArguments(args, 5), only);
    }
    return 0;
}
