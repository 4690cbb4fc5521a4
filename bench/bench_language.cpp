// Applying a language to the whole program: the language file, the grid
// titles of every table, the navigator hints, the six built-in groups and the
// texts of every window, with 10,000 contacts in the grids. Printed beside a
// bare fetch of the contacts' first 100 rows and of the groups.

#include "BareFetch.h"
#include "ContactGenerator.h"
#include "Measure.h"
#include "app/Startup.h"
#include "data/DMUnit.h"
#include "lang/Language.h"
#include "main/Main.h"
#include "platform/AppInfo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    AppInfo::setProgramFolder(dir.path());
    const QString shipped = QStringLiteral(TELVARI_PROGRAM_DIR);
    for (const QString& f : QDir(shipped).entryList({"*.ini", "DBgrids.*"}, QDir::Files))
        QFile::copy(shipped + QLatin1Char('/') + f, dir.filePath(f));

    TDM dm;
    openFreshDatabase(dm, dir, QStringLiteral("language.gdb"));
    generateContacts(dm, 10000);
    dm.openTables();
    Startup::createWindows(Startup::creationTable(), dm, nullptr);
    FormMain->show();

    bool english = false;
    const double ours = medianMs(11, [&] {
        english = !english;
        FormMain->applyLanguage(english ? Language::English : Language::German);
    });
    const double bare = medianMs(11, [&] {
        bareFetch(dm, QStringLiteral("select * from MAIN"), 100);
        bareFetch(dm, QStringLiteral("select * from GROUPS"));
    });
    out << "apply a language (English and German in turn), 10,000 contacts: " << ours
        << " ms; bare fetch of 100 contacts and the groups: " << bare << " ms\n";
    delete FormMain;
    return 0;
}
