#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace dac {

class Transaction;

// The rows of one table as a copy between two databases sees them.
struct TableRows
{
    QString table;       // as the system tables keep it
    QStringList columns; // as stored, in the order they are read and written
    QStringList order;   // the columns that put the rows in one order (the key)
};

// Told the number of rows done so far, every few thousand rows and at the end;
// returns false to stop the work, which then ends with a DbError.
using RowProgress = std::function<bool(qint64 rows)>;

// Copies every row of the table from `from` into the same table in `to`,
// each row passed on as the database gave it (the server converts between
// character sets). Returns the number of rows copied.
qint64 copyRows(Transaction& from, Transaction& to, const TableRows& rows,
                const RowProgress& progress);

// Reads the table in both databases in key order and compares every row,
// value for value. Returns empty when they hold the same rows, else a text
// naming the first difference.
QString compareRows(Transaction& a, Transaction& b, const TableRows& rows,
                    const RowProgress& progress);

} // namespace dac
