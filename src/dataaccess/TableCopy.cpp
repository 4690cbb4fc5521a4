/*
 * Copies a table from one database to another, or compares it in both, using one SELECT text built
 * from the same TableRows. copyRows() hands each raw row straight to the insert, while
 * compareRows() moves two cursors in step and decodes values only when the packed bytes differ.
 * Neither commits or rolls back; that is left to the caller.
 */
#include "dataaccess/TableCopy.h"

#include "dataaccess/DbError.h"
#include "dataaccess/Statement.h"
#include "dataaccess/Table.h"

namespace dac {

namespace {

constexpr qint64 kProgressEvery = 2000;

QString nameList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& n : names)
        quoted << quoteName(n);
    return quoted.join(QStringLiteral(", "));
}

QString selectSql(const TableRows& rows)
{
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(nameList(rows.columns), quoteName(rows.table));
    if (!rows.order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + nameList(rows.order);
    return sql;
}

void report(const RowProgress& progress, qint64 done)
{
    if (progress && !progress(done))
        throw DbError(QStringLiteral("Cancelled."));
}

} // namespace

qint64 copyRows(Transaction& from, Transaction& to, const TableRows& rows,
                const RowProgress& progress)
{
    Statement select(from, selectSql(rows), false);
    QStringList marks;
    for (int i = 0; i < rows.columns.size(); ++i)
        marks << QStringLiteral("?");
    // Both statements use the same column list, so each output column lines up with the parameter
    // at its position.
    Statement insert(
        to,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoteName(rows.table), nameList(rows.columns), marks.join(QStringLiteral(", "))),
        false);
    select.openCursor(from, {});
    qint64 done = 0;
    while (select.fetchRaw()) {
        insert.executeWithRowOf(to, select);
        if (++done % kProgressEvery == 0)
            report(progress, done);
    }
    select.closeCursor();
    // The final count is reported even if the loop just did so: 4000 rows report 2000, 4000 and
    // 4000 again. Stopping here still throws.
    report(progress, done);
    return done;
}

QString compareRows(Transaction& a, Transaction& b, const TableRows& rows,
                    const RowProgress& progress)
{
    // Rows are paired by position, so the order columns must put them in one definite order on
    // both sides.
    const QString sql = selectSql(rows);
    Statement left(a, sql, false);
    Statement right(b, sql, false);
    left.openCursor(a, {});
    right.openCursor(b, {});
    QByteArray l;
    QByteArray r;
    qint64 done = 0;
    for (;;) {
        const bool hasLeft = left.fetch(&l);
        const bool hasRight = right.fetch(&r);
        if (!hasLeft && !hasRight)
            break;
        // Here `done` is the length of the shorter side: with 3 rows against 5, the fourth fetch
        // differs and the text says 3.
        if (hasLeft != hasRight)
            return QStringLiteral("%1: %2 rows in one database, more in the other.")
                .arg(rows.table)
                .arg(done);
        if (l != r) {
            for (int c = 0; c < rows.columns.size(); ++c)
                if (left.output().value(l, c) != right.output().value(r, c))
                    return QStringLiteral("%1, row %2: %3 differs (\"%4\", \"%5\").")
                        .arg(rows.table)
                        .arg(done + 1)
                        .arg(rows.columns[c], left.output().value(l, c).toString(),
                             right.output().value(r, c).toString());
            // The same values, packed apart (a column's layout differs).
        }
        if (++done % kProgressEvery == 0)
            report(progress, done);
    }
    report(progress, done);
    return {};
}

} // namespace dac
