// Backup and restore of 100,000 generated contacts through the program's
// service-manager calls, beside gbak run from the command line on the same
// database in the same run. Both use the embedded engine in their own process.

#include "BenchDb.h"
#include "ContactGenerator.h"
#include "Measure.h"
#include "data/DMUnit.h"
#include "dataaccess/Service.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

namespace {

QTextStream out(stdout);
constexpr int kRuns = 3;

void report(const QString& name, double ours, double gbak)
{
    out << qSetFieldWidth(40) << Qt::left << name << qSetFieldWidth(12) << Qt::right
        << QString::number(ours, 'f', 0) << QString::number(gbak, 'f', 0)
        << QString::number(ours / gbak, 'f', 2) << qSetFieldWidth(0) << "\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int contacts = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("phones.gdb"));
    {
        TDM dm;
        openFreshDatabase(dm, dir, QStringLiteral("phones.gdb"));
        generateContacts(dm, contacts);
        dm.IBPhones.close();
    }
    const QString ours = dir.filePath(QStringLiteral("ours.gbk"));
    const QString theirs = dir.filePath(QStringLiteral("gbak.gbk"));
    const QString restored = dir.filePath(QStringLiteral("restored.gdb"));
    const auto nothing = [](const QString&) {};

    out << contacts << " contacts; median of " << kRuns << " runs, ms\n";
    out << qSetFieldWidth(40) << Qt::left << "" << qSetFieldWidth(12) << Qt::right << "program"
        << "gbak"
        << "ratio" << qSetFieldWidth(0) << "\n";

    // Backup with its verbose output read line by line, as the program does.
    const double backup = medianMs(kRuns, [&] {
        QFile::remove(ours);
        dac::Service::runBackup(QString(), "SYSDBA", QString(), {db, ours, true}, nothing);
    });
    const double gbakBackup = medianMs(kRuns, [&] {
        QFile::remove(theirs);
        runGbak({"-b", "-v", db, theirs});
    });
    report("backup (verbose)", backup, gbakBackup);

    // Restore into a new file: page size 4096, 3000 buffers, pages filled.
    const double restore = medianMs(kRuns, [&] {
        QFile::remove(restored);
        dac::Service::Restore r;
        r.backupFile = ours;
        r.database = restored;
        dac::Service::runRestore(QString(), "SYSDBA", QString(), r, nothing);
    });
    const double gbakRestore = medianMs(kRuns, [&] {
        QFile::remove(restored);
        runGbak({"-c", "-p", "4096", "-bu", "3000", "-use_all_space", theirs, restored});
    });
    report("restore into a new file", restore, gbakRestore);

    // Restore over an existing database: the program restores beside it and
    // swaps; gbak replaces in place.
    TDM program;
    program.DBServer.clear();
    program.DBPath = db;
    program.DBUser = QStringLiteral("SYSDBA");
    program.DBPassword = QStringLiteral("-"); // not used by the embedded engine
    program.DBLoginPrompt = false;
    program.ConnectRetried = 1;
    const double replace = medianMs(kRuns, [&] {
        program.RestoreDatabase(ours, restored, nothing);
        program.IBPhones.close();
    });
    const double gbakReplace = medianMs(kRuns, [&] {
        runGbak({"-rep", "-p", "4096", "-bu", "3000", "-use_all_space", theirs, restored});
    });
    report("restore over an existing database", replace, gbakReplace);
    return 0;
}
