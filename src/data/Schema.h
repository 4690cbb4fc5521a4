#pragma once

#include <QString>

namespace Schema {

// The SQL script that creates the program's database.
QString script();

// Creates a new database at `path` ("host:path" for a server) from the script.
// Refuses, with a DbError, when a local `path` already exists.
void createDatabase(const QString& path, const QString& user, const QString& password);

} // namespace Schema
