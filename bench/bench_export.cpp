// The exports against a bare Firebird fetch of the same rows, on 10,000 and
// 100,000 generated contacts: the contact grid with every field to the classic
// Excel workbook (and the current one), and all contacts to the mail client's
// comma-separated file. Each export includes reading its rows. Memory: how
// much the heap grows while the rows are written, the rows already read.

#include "BareFetch.h"
#include "ContactGenerator.h"
#include "Measure.h"
#include "data/DMUnit.h"
#include "formats/MailCsv.h"
#include "output/GridExport.h"
#include "ui/DBGrid.h"

#include <QApplication>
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

void report(const QString& name, int n, double ours, double bare, qint64 growth, qint64 size)
{
    out << qSetFieldWidth(24) << Qt::left << name << qSetFieldWidth(8) << Qt::right << n
        << qSetFieldWidth(11) << QString::number(ours, 'f', 1) << QString::number(bare, 'f', 1)
        << QString::number(ours / bare, 'f', 2)
        << QString::number(double(growth) / (1 << 20), 'f', 1)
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
    dac::Table& t = dm.TabMain;

    QVector<GridColumn> columns;
    for (int f = 0; f < t.fieldCount(); ++f)
        columns << GridColumn(t.field(f)->fieldName());
    TDBGridEh grid(QStringLiteral("BenchGrid"), &t, columns);

    auto gridExport = [&](const QString& name, GridExport::Format format, const QString& file) {
        const QString path = dir.filePath(file);
        const double ours = medianMs(3, [&] {
            t.close();
            t.open();
            GridExport::writeFile(&grid, path, format);
        });
        const double bare = medianMs(3, [&] { bareFetch(dm, t.selectSql()); });
        // The heap's growth while writing, every row already read.
        t.fetchAll();
        const qint64 base = heapBytes();
        qint64 peak = base;
        GridExport::writeFile(&grid, path, format, [&peak](int row) {
            if (row % 1000 == 0)
                peak = qMax(peak, heapBytes());
            return true;
        });
        report(name, n, ours, bare, peak - base, QFileInfo(path).size());
    };
    gridExport(QStringLiteral("grid to .xls"), GridExport::Format::Xls, QStringLiteral("g.xls"));
    gridExport(QStringLiteral("grid to .xlsx"), GridExport::Format::Xlsx, QStringLiteral("g.xlsx"));

    dac::Query& q = dm.IBQueryExport;
    q.sql = MailCsv::exportSql();
    const QString csv = dir.filePath(QStringLiteral("book.csv"));
    auto writeCsv = [&](const std::function<bool(int)>& progress) {
        QSaveFile file(csv);
        file.open(QIODevice::WriteOnly);
        MailCsv::write(q, &file, MailCsv::Encoding::Cp1251, progress);
        file.commit();
    };
    const double ours = medianMs(3, [&] {
        q.close();
        q.open();
        writeCsv({});
    });
    const double bare = medianMs(3, [&] { bareFetch(dm, q.sql); });
    q.fetchAll();
    const qint64 base = heapBytes();
    qint64 peak = base;
    writeCsv([&peak](int row) {
        if (row % 1000 == 0)
            peak = qMax(peak, heapBytes());
        return true;
    });
    q.close();
    report(QStringLiteral("contacts to .csv"), n, ours, bare, peak - base, QFileInfo(csv).size());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    out << qSetFieldWidth(24) << Qt::left << "export" << qSetFieldWidth(8) << Qt::right << "rows"
        << qSetFieldWidth(11) << "ms"
        << "bare ms"
        << "ratio"
        << "heap+ MB"
        << "file MB" << qSetFieldWidth(0) << "\n";
    // A count on the command line measures that one only.
    const std::vector<int> counts =
        argc > 1 ? std::vector<int>{QByteArray(argv[1]).toInt()} : std::vector<int>{10000, 100000};
    for (int n : counts)
        run(n);
    return 0;
}
