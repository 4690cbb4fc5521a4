#include "data/Schema.h"

#include "dataaccess/Connection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ScriptRunner.h"

#include <QFile>
#include <QFileInfo>

namespace Schema {

QString script()
{
    QFile f(QStringLiteral(":/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw dac::DbError(QStringLiteral("The database schema is missing from the program."));
    return QString::fromUtf8(f.readAll());
}

void createDatabase(const QString& path, const QString& user, const QString& password)
{
    // A local file that exists is never touched; a server refuses on its own.
    if (!path.contains(QLatin1Char(':')) && QFileInfo::exists(path))
        throw dac::DbError(QStringLiteral("The database \"%1\" already exists.").arg(path));
    dac::Connection connection;
    connection.createDatabase(path, user, password);
    try {
        dac::runScript(connection, script());
    } catch (const dac::DbError&) {
        // Leave no half-made database behind.
        try {
            connection.dropDatabase();
        } catch (const dac::DbError&) {
        }
        throw;
    }
    connection.close();
}

} // namespace Schema
