#pragma once

#include <QString>
#include <QStringList>

namespace dac {
class Connection;
}

// Brings a database made by an earlier version of the program up to the
// schema script: text columns the script gives a collation get it (every
// value is kept), and indexes the script creates that the database lacks are
// created. What is there already is left alone, so a second run does nothing.
// A step the database refuses (a user without the right to alter the schema,
// a read-only database, a table in use) is logged and skipped, never thrown:
// the program works without it, and the next connection tries again.
namespace SchemaUpgrade {

struct Result
{
    QStringList done;   // one line per change made
    QStringList failed; // one line per change refused, with the database's reason
};

Result run(dac::Connection& connection, const QString& script);

} // namespace SchemaUpgrade
