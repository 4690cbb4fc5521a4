// telvari-initdb PATH: creates a Telvari database at PATH from the schema.
// The user and password come from ISC_USER and ISC_PASSWORD (default user
// SYSDBA), as with Firebird's own tools, so no secret appears on a command line.

#include "data/Schema.h"
#include "dataaccess/DbError.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        err << "usage: telvari-initdb PATH\n"
            << "Creates a Telvari database at PATH (a file, or host:path on a server).\n"
            << "ISC_USER and ISC_PASSWORD name the database user (default SYSDBA).\n";
        return 2;
    }
    QString user = qEnvironmentVariable("ISC_USER");
    if (user.isEmpty())
        user = QStringLiteral("SYSDBA");
    try {
        Schema::createDatabase(args[1], user, qEnvironmentVariable("ISC_PASSWORD"));
    } catch (const dac::DbError& e) {
        err << "telvari-initdb: " << e.text() << "\n";
        return 1;
    }
    return 0;
}
