// The import of comma-separated files against the program's own mail-client
// export of the same contacts, on 10,000 and 100,000 generated contacts: the
// export (with its bare Firebird fetch), the streamed reading of the file it
// wrote, the import of those contacts into a fresh database, and the
// duplicate check over the stored contacts and over the stored contacts with
// the same contacts arriving again. Memory: how much the heap grows while the
// file is read record by record.

#include "BareFetch.h"
#include "ContactGenerator.h"
#include "Measure.h"
#include "data/ContactStore.h"
#include "data/DMUnit.h"
#include "exchange/ContactImport.h"
#include "exchange/DuplicateStore.h"
#include "formats/CsvMapping.h"
#include "formats/CsvReader.h"
#include "formats/Duplicates.h"
#include "formats/MailCsv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>

namespace {

QTextStream out(stdout);

qint64 heapBytes()
{
    return qint64(mallinfo2().uordblks);
}

void report(const QString& name, int n, double ms, const QString& extra = QString())
{
    out << qSetFieldWidth(34) << Qt::left << name << qSetFieldWidth(8) << Qt::right << n
        << qSetFieldWidth(11) << QString::number(ms, 'f', 1) << qSetFieldWidth(0) << "  " << extra
        << "\n";
    out.flush();
}

double elapsed(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

void run(int n)
{
    QTemporaryDir dir;
    TDM dm;
    openFreshDatabase(dm, dir, QStringLiteral("source.gdb"));
    generateContacts(dm, n);
    dm.openTables();

    // The program's own export of the contacts: the yardstick.
    dac::Query& q = dm.IBQueryExport;
    q.sql = MailCsv::exportSql();
    const QString csv = dir.filePath(QStringLiteral("book.csv"));
    const double exportMs = medianMs(3, [&] {
        q.close();
        q.open();
        QSaveFile file(csv);
        file.open(QIODevice::WriteOnly);
        MailCsv::write(q, &file);
        file.commit();
    });
    q.close();
    const double bare = medianMs(3, [&] { bareFetch(dm, MailCsv::exportSql()); });
    report(QStringLiteral("own export to .csv"), n, exportMs,
           QStringLiteral("bare fetch %1 ms, file %2 MB")
               .arg(bare, 0, 'f', 1)
               .arg(double(QFileInfo(csv).size()) / (1 << 20), 0, 'f', 1));

    // Reading the file record by record, nothing kept.
    qint64 peak = 0, base = 0;
    int records = 0;
    const double readMs = elapsed([&] {
        QFile file(csv);
        file.open(QIODevice::ReadOnly);
        base = heapBytes();
        peak = base;
        CsvReader reader(&file);
        QStringList rec;
        while (reader.readRecord(rec))
            if (++records % 1000 == 0)
                peak = std::max(peak, heapBytes());
    });
    report(QStringLiteral("read .csv streamed"), records - 1, readMs,
           QStringLiteral("heap growth %1 KB").arg((peak - base) / 1024));

    // Reading into contact records, then the import into a fresh database.
    std::vector<Contact> list;
    const double mapMs = elapsed([&] {
        QFile file(csv);
        file.open(QIODevice::ReadOnly);
        CsvReader reader(&file);
        QStringList rec;
        reader.readRecord(rec);
        const QStringList mapping = CsvMapping::recognise(rec);
        while (reader.readRecord(rec)) {
            const QHash<QString, QString> values = CsvMapping::apply(mapping, rec);
            Contact r;
            for (auto it = values.cbegin(); it != values.cend(); ++it) {
                if (it.key() == QLatin1String("GROUP_NAME"))
                    r.group = it.value();
                else if (it.key() == QLatin1String("BITHDAY"))
                    r.set(it.key(), CsvMapping::parseDate(it.value()));
                else
                    r.set(it.key(), it.value());
            }
            list.push_back(std::move(r));
        }
    });
    report(QStringLiteral("read .csv into records"), int(list.size()), mapMs);

    QTemporaryDir dir2;
    TDM target;
    openFreshDatabase(target, dir2, QStringLiteral("target.gdb"));
    target.openTables();
    const double importMs = elapsed([&] {
        ContactStore& targetStore = target.contacts();
        ContactImport import(targetStore, nullptr);
        import.tellUser = false;
        import.progress = [](int) { return true; };
        import.run(list);
});
report(QStringLiteral("import records (one transaction)"), int(list.size()), importMs,
       QStringLiteral("x%1 of the own export").arg(importMs / exportMs, 0, 'f', 2));

// The duplicate check: the stored contacts alone, then with every
// contact arriving again as a new record.
ContactStore& store = dm.contacts();
std::vector<Contact> stored;
const double loadMs = elapsed([&] { stored = DuplicateStore::loadForCheck(store); });
report(QStringLiteral("duplicates: read stored"), int(stored.size()), loadMs);
std::size_t pairs = 0;
const double findMs = elapsed([&] { pairs = Duplicates::find(stored).size(); });
report(QStringLiteral("duplicates: find among stored"), int(stored.size()), findMs,
       QStringLiteral("%1 pairs").arg(pairs));
std::vector<Contact> all = stored;
all.insert(all.end(), list.begin(), list.end());
const double importFindMs =
    elapsed([&] { pairs = Duplicates::find(all, int(stored.size())).size(); });
report(QStringLiteral("duplicates: find on import"), int(all.size()), importFindMs,
       QStringLiteral("%1 pairs").arg(pairs));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    out << qSetFieldWidth(34) << Qt::left << "work" << qSetFieldWidth(8) << Qt::right << "rows"
        << qSetFieldWidth(11) << "ms" << qSetFieldWidth(0) << "\n";
    const std::vector<int> counts =
        argc > 1 ? std::vector<int>{QByteArray(argv[1]).toInt()} : std::vector<int>{10000, 100000};
    for (int n : counts)
        run(n);
    return 0;
}
