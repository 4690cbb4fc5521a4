/*
 * Creates a database and fills it by running one SQL script embedded in the program. The script is
 * written for Unicode; for Windows-1251 its text is adapted in memory first, so both kinds come
 * from one source.
 */
#include "data/Schema.h"

#include "dataaccess/Connection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ScriptRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace Schema {

QString script(Charset charset)
{
    QFile f(QStringLiteral(":/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw dac::DbError(QStringLiteral("The database schema is missing from the program."));
    QString text = QString::fromUtf8(f.readAll());
    if (charset == Charset::Windows1251) {
        // MultilineOption lets ^ match at each line start; [^;]* also crosses line breaks, so a
        // statement spread over several lines goes whole.
        static const QRegularExpression collation(QStringLiteral("^CREATE COLLATION [^;]*;\\n"),
                                                  QRegularExpression::MultilineOption);
        text.remove(collation);
        // COLLATE UNICODE_NAMES becomes COLLATE PXW_CYRL.
        text.replace(QStringLiteral("COLLATE ") + kNamesCollation,
                     QStringLiteral("COLLATE ") + kLegacyNamesCollation);
    }
    return text;
}

void createDatabase(const QString& path, const QString& user, const QString& password,
                    Charset charset)
{
    // A local file that exists is never touched; a server refuses on its own.
    if (!path.contains(QLatin1Char(':')) && QFileInfo::exists(path))
        throw dac::DbError(QStringLiteral("The database \"%1\" already exists.").arg(path));
    dac::Connection connection;
    connection.createDatabase(path, user, password,
                              charset == Charset::Unicode ? QStringLiteral("UTF8")
                                                          : QStringLiteral("WIN1251"));
    // The script is loaded inside the try, so a missing resource also leads to the drop.
    try {
        dac::runScript(connection, script(charset));
    } catch (const dac::DbError&) {
        // Leave no half-made database behind.
        try {
            connection.dropDatabase();
        } catch (const dac::DbError&) {
        }
        // Rethrows the script's error; one from the drop was swallowed above so as not to replace
        // it.
        throw;
    }
    connection.close();
}

} // namespace Schema
