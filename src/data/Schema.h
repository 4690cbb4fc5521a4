#pragma once

#include <QString>

namespace Schema {

// The collation of the contacts' and groups' texts, and its counterpart in an
// older Windows-1251 database.
inline const QString kNamesCollation = QStringLiteral("UNICODE_NAMES");
inline const QString kLegacyNamesCollation = QStringLiteral("PXW_CYRL");

// The kind of database: Unicode for every new one; the older Windows-1251 kind
// is still opened, and made only to be converted or compared.
enum class Charset
{
    Unicode,
    Windows1251
};

// The SQL script that creates the program's database of that kind.
QString script(Charset charset = Charset::Unicode);

// Creates a new database at `path` ("host:path" for a server) from the script.
// Refuses, with a DbError, when a local `path` already exists.
void createDatabase(const QString& path, const QString& user, const QString& password,
                    Charset charset = Charset::Unicode);

} // namespace Schema
