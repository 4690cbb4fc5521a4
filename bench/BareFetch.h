#pragma once

#include <QString>

class TDM;

// The yardstick of the benchmarks: the same SELECT prepared, opened and
// fetched with the Firebird OO API alone, reading nothing from the rows. It
// runs in the program's own main transaction, as the tables do, so both sides
// pay the same for transactions.
// Returns the number of rows fetched (at most `limit`, all when negative).
int bareFetch(TDM& dm, const QString& sql, int limit = -1);
