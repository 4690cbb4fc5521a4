// Another copy of the program for the journal tests: it attaches to the
// database named on its command line (user and password in TELVARI_PEER_USER
// and TELVARI_PEER_PASSWORD), adds one contact and exits.

#include "data/DMUnit.h"
#include "dataaccess/DbError.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    try {
        TDM dm;
        dm.IBPhones.databaseName = args[1];
        dm.IBPhones.params = {
            QStringLiteral("user_name=") + qEnvironmentVariable("TELVARI_PEER_USER"),
            QStringLiteral("password=") + qEnvironmentVariable("TELVARI_PEER_PASSWORD"),
            QStringLiteral("lc_ctype=UTF8")};
        dm.IBPhones.open();
        dm.openTables();
        dm.TabMain.append();
        dm.TabMain.fieldByName(QStringLiteral("FAM"))->setValue(args[2]);
        dm.TabMain.post(); // commits and writes the journal row
        dm.IBPhones.close();
    } catch (const dac::DbError& e) {
        QTextStream(stderr) << e.text() << "\n";
        return 1;
    }
    return 0;
}
