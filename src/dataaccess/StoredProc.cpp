/*
 * Runs a stored procedure by name through a short-lived prepared statement and returns its output
 * values, either the whole row or just the first. The transaction must be set before either call.
 */
#include "dataaccess/StoredProc.h"

#include "dataaccess/DbError.h"
#include "dataaccess/Statement.h"
#include "dataaccess/Table.h"
#include "dataaccess/Transaction.h"

namespace dac {

std::vector<QVariant> StoredProc::execProc()
{
    if (!transaction)
        throw DbError(QStringLiteral("Procedure \"%1\" has no transaction.").arg(storedProcName));
    Statement stmt(*transaction, QStringLiteral("EXECUTE PROCEDURE ") + quoteName(storedProcName));
    QByteArray row;
    stmt.execute(*transaction, {}, &row);
    std::vector<QVariant> out;
    // One value per output column, in column order; a procedure without output parameters gives an
    // empty vector, which execFirst() turns into an error.
    for (int i = 0; i < int(stmt.output().columns().size()); ++i)
        out.push_back(stmt.output().value(row, i));
    return out;
}

QVariant StoredProc::execFirst()
{
    const std::vector<QVariant> out = execProc();
    if (out.empty())
        throw DbError(QStringLiteral("Procedure \"%1\" returned no value.").arg(storedProcName));
    return out.front();
}

} // namespace dac
