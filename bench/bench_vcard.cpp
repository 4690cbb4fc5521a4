// vCard export and import of generated contacts against the mail client's
// comma-separated export of the same contacts. Export times include reading
// the rows; the import is timed as reading the file and storing its contacts
// in one transaction. Memory: the heap's peak growth during each step.

#include "ContactGenerator.h"
#include "Measure.h"
#include "data/ContactStore.h"
#include "data/DMUnit.h"
#include "exchange/ContactImport.h"
#include "exchange/VCardExchange.h"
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

// Times each step of moving contacts out to files and back in, and how far the heap grows
// meanwhile. run() fills a fresh database, writes the contacts as CSV and as vCard 3.0 and 4.0,
// then reads the 3.0 file into memory and stores those records. Each step is a function handed to
// measure(), whose progress callback samples the heap. The order matters, since the read needs the
// 3.0 file and the store needs the records read.
QTextStream out(stdout);

// Counts what malloc has handed out, not what the process holds from the system.
qint64 heapBytes()
{
    return qint64(mallinfo2().uordblks);
}

// Runs `work` once, with `peak` updated by the work's progress calls.
struct Step
{
    double ms = 0;
    qint64 growth = 0;
};
// Starting the peak at the base keeps the growth from going below zero: 10 MB at the start, 14 at
// the highest sample and 12 at the end give 4. A rise and fall between two samples goes unseen.
Step measure(const std::function<void(const std::function<bool(int)>&)>& work)
{
    const qint64 base = heapBytes();
    qint64 peak = base;
    QElapsedTimer t;
    t.start();
    work([&peak](int row) {
        if (row % 1000 == 0)
            peak = qMax(peak, heapBytes());
        return true;
    });
    // The braces are evaluated left to right, so the clock is read before the last heap sample.
    return {double(t.nsecsElapsed()) / 1e6, qMax(peak, heapBytes()) - base};
}

void report(const QString& name, int n, const Step& s, qint64 size)
{
    // The field width stays set on the stream, so it goes back to 0 before the newline.
    out << qSetFieldWidth(26) << Qt::left << name << qSetFieldWidth(8) << Qt::right << n
        << qSetFieldWidth(11) << QString::number(s.ms, 'f', 0)
        << QString::number(double(s.growth) / (1 << 20), 'f', 1)
        << QString::number(double(size) / (1 << 20), 'f', 1) << qSetFieldWidth(0) << "\n";
    out.flush();
}

void run(int n)
{
    QTemporaryDir dir;
    TDM dm;
    openFreshDatabase(dm, dir, QStringLiteral("bench.gdb"));
    generateContacts(dm, n);
    dm.openTables();

    const QString csv = dir.filePath(QStringLiteral("book.csv"));
    const Step csvStep = measure([&](const std::function<bool(int)>& progress) {
        dac::Query& q = dm.IBQueryExport;
        q.sql = MailCsv::exportSql();
        q.open();
        QSaveFile file(csv);
        file.open(QIODevice::WriteOnly);
        MailCsv::write(q, &file, MailCsv::Encoding::Cp1251, progress);
        // QSaveFile puts the file under its final name only on commit, so the size is asked for
        // afterwards.
        file.commit();
        q.close();
    });
    report(QStringLiteral("mail-client .csv export"), n, csvStep, QFileInfo(csv).size());

    ContactStore& contacts = dm.contacts();
    const VCardExchange::Selection all;
    QString vcf;
    for (auto version : {VCardWriter::Version::V30, VCardWriter::Version::V40}) {
        const bool v30 = version == VCardWriter::Version::V30;
        vcf = dir.filePath(v30 ? QStringLiteral("book30.vcf") : QStringLiteral("book40.vcf"));
        const Step s = measure([&](const std::function<bool(int)>& progress) {
            QSaveFile file(vcf);
            file.open(QIODevice::WriteOnly);
            VCardExchange::write(contacts, all, &file, version, progress);
            file.commit();
        });
        report(v30 ? QStringLiteral("vCard 3.0 export") : QStringLiteral("vCard 4.0 export"), n, s,
               QFileInfo(vcf).size());
    }
    // After the loop vcf names the 4.0 file.
    vcf = dir.filePath(QStringLiteral("book30.vcf"));

    std::vector<Contact> records;
    const Step read = measure([&](const std::function<bool(int)>& progress) {
        QFile file(vcf);
        file.open(QIODevice::ReadOnly);
        VCardExchange::read(&file, records, progress);
    });
    // Counted now, because the import below moves the records away.
    report(QStringLiteral("vCard 3.0 read"), int(records.size()), read, QFileInfo(vcf).size());

    ContactImport import(contacts, nullptr);
    import.tellUser = false;
    const Step store = measure([&](const std::function<bool(int)>& progress) {
        import.progress = progress;
        import.run(std::move(records));
    });
    report(QStringLiteral("vCard import: store"), import.storedCount(), store, 0);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is made, which reads it to pick the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    out << qSetFieldWidth(26) << Qt::left << "work" << qSetFieldWidth(8) << Qt::right << "rows"
        << qSetFieldWidth(11) << "ms"
        << "heap+ MB"
        << "file MB" << qSetFieldWidth(0) << "\n";
    // A count on the command line measures that one only.
    const std::vector<int> counts =
        argc > 1 ? std::vector<int>{QByteArray(argv[1]).toInt()} : std::vector<int>{100000};
    for (int n : counts)
        run(n);
    return 0;
}
