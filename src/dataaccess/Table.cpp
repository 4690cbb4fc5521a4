/*
 * Builds the SQL for one table and carries single rows between it and the dataset in packed form.
 * Reading uses selectSql(), whose text follows the filter, order fields and key. Writing finds a
 * row by its key; insertRow() and updateRow() then end in readRow(), so the caller gets the row as
 * the database holds it. readRow() shares its select list with the main query, which is why
 * rowFormat() can decode both.
 */
#include "dataaccess/Table.h"

#include "dataaccess/DbError.h"
#include "dataaccess/Statement.h"
#include "dataaccess/Transaction.h"

namespace dac {

QString quoteName(const QString& name)
{
    QString n = name;
    // A quote inside the name would end the quoted name early, so it is doubled: a"b becomes
    // "a""b".
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

Table::Table(QObject* parent) : Dataset(parent) {}

void Table::setFilter(const QString& condition)
{
    if (filter_ == condition)
        return;
    filter_ = condition;
    if (filtered_)
        reopen();
}

void Table::setFiltered(bool on)
{
    if (filtered_ == on)
        return;
    filtered_ = on;
    reopen();
}

void Table::applyFilter(const QString& condition)
{
    // Both members are set directly, since going through setFilter() and setFiltered() could read
    // the table twice.
    filter_ = condition;
    filtered_ = true;
    if (active())
        reopen();
    else
        open();
}

void Table::setOrderFields(const QStringList& fields)
{
    orderFields_ = fields;
    reopen();
}

QString Table::quotedTable() const
{
    return quoteName(tableName);
}

// Lookup fields are not selected from this table, so they are skipped; when no other field is
// defined, every column is read with "*".
QString Table::selectList() const
{
    QStringList names;
    for (const FieldDef& d : fieldDefs())
        if (!d.lookup)
            names << quoteName(d.name);
    return names.isEmpty() ? QStringLiteral("*") : names.join(QStringLiteral(", "));
}

QString Table::selectSql() const
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList(), quotedTable());
    // The condition goes in as SQL text, unchanged. A blank one adds no WHERE, even with the
    // filter on, as an empty clause would be a syntax error.
    if (filtered_ && !filter_.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + filter_;
    QStringList order;
    for (const QString& f : orderFields_)
        if (!f.trimmed().isEmpty())
            order << quoteName(f.trimmed());
    // The key is only a fallback. Order fields "Name" and " " give ORDER BY "Name"; with none
    // given and the key field "ID" it is ORDER BY "ID".
    if (order.isEmpty() && !keyField.isEmpty())
        order << quoteName(keyField);
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return sql;
}

// Position of the key in the result row, not in the table. It is -1 while the table is closed,
// without a key field, or when the select list lacks it; the name must match in case too.
int Table::keyColumn() const
{
    if (keyField.isEmpty() || !active())
        return -1;
    const std::vector<Column>& cols = rowFormat().columns();
    for (std::size_t i = 0; i < cols.size(); ++i)
        if (cols[i].name == keyField)
            return int(i);
    return -1;
}

QVariant Table::keyOf(const QByteArray& row) const
{
    const int k = keyColumn();
    return k < 0 ? QVariant() : rowFormat().value(row, k);
}

// Fetches one row by key. An empty array means there is no such row: a packed row holds at least a
// flag byte per column, so it cannot be empty itself.
QByteArray Table::readRow(const QVariant& key)
{
    Statement stmt(*transaction(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                       .arg(selectList(), quotedTable(), quoteName(keyField)));
    stmt.openCursor(*transaction(), {key});
    QByteArray row;
    if (!stmt.fetch(&row))
        row.clear();
    return row;
}

QByteArray Table::storedRow(const QByteArray& row)
{
    return keyColumn() < 0 ? QByteArray() : readRow(keyOf(row));
}

QByteArray Table::insertRow(const std::vector<QVariant>& values)
{
    const int k = keyColumn();
    if (k < 0)
        throw DbError(QStringLiteral("%1: the table has no key field").arg(objectName()));
    const std::vector<Column>& cols = rowFormat().columns();
    QStringList names, marks;
    std::vector<QVariant> params;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        // A null value is left out rather than sent as NULL, so that the column's default in the
        // database can apply.
        if (values[i].isNull())
            continue;
        names << quoteName(cols[i].name);
        marks << QStringLiteral("?");
        params.push_back(values[i]);
    }
    // The database may fill the key itself; RETURNING tells which row to read back.
    const QString columns = names.isEmpty() ? QStringLiteral("DEFAULT VALUES")
                                            : QStringLiteral("(%1) VALUES (%2)")
                                                  .arg(names.join(QStringLiteral(", ")),
                                                       marks.join(QStringLiteral(", ")));
    Statement stmt(*transaction(), QStringLiteral("INSERT INTO %1 %2 RETURNING %3")
                                       .arg(quotedTable(), columns, quoteName(keyField)));
    QByteArray returned;
    stmt.execute(*transaction(), params, &returned);
    // RETURNING names the key alone, so it is output column 0.
    return readRow(stmt.output().value(returned, 0));
}

// Tries the update up to four times. Each round adds the expected old values to the WHERE; when no
// row matches, the row is read again, the differences go to resolveConflict(), and the next round
// starts from what was found.
QByteArray Table::updateRow(const QByteArray& oldRow, const std::vector<QVariant>& values,
                            const std::vector<bool>& changed)
{
    const int k = keyColumn();
    if (k < 0)
        throw DbError(QStringLiteral("%1: the table has no key field").arg(objectName()));
    const std::vector<Column>& cols = rowFormat().columns();
    const QVariant key = keyOf(oldRow);
    // Each changed column is written only while it still holds what was read;
    // a row another copy changed in between is a conflict, never overwritten
    // silently.
    std::vector<QVariant> expected = originalValues();
    // originalValues() is used only when it has one entry per column; otherwise the expected
    // values are decoded from oldRow.
    if (expected.size() != cols.size()) {
        expected.assign(cols.size(), QVariant());
        for (std::size_t i = 0; i < cols.size(); ++i)
            expected[i] = rowFormat().value(oldRow, int(i));
    }
    std::vector<bool> writing = changed;
    for (int attempt = 0; attempt < 4; ++attempt) {
        QStringList sets, checks;
        std::vector<QVariant> params, checkParams;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            if (!writing[i])
                continue;
            sets << quoteName(cols[i].name) + QStringLiteral(" = ?");
            params.push_back(values[i]);
            // IS NOT DISTINCT FROM treats two nulls as equal; with "=" a column that was null
            // could not match.
            checks << QStringLiteral(" AND %1 IS NOT DISTINCT FROM ?").arg(quoteName(cols[i].name));
            checkParams.push_back(expected[i]);
        }
        if (sets.isEmpty())
            return readRow(key);
        // The order follows the "?" marks in the text. For changed columns A and B: new A, new B,
        // key, expected A, expected B.
        params.push_back(key);
        params.insert(params.end(), checkParams.begin(), checkParams.end());
        Statement stmt(*transaction(), QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                                           .arg(quotedTable(), sets.join(QStringLiteral(", ")),
                                                quoteName(keyField), checks.join(QString())));
        stmt.execute(*transaction(), params);
        // The row is read by the new key value, because the key column may be among those just
        // written.
        if (stmt.affectedRows() > 0)
            return readRow(values[std::size_t(k)]);

        const QByteArray current = readRow(key);
        if (current.isEmpty())
            throw DbError(QStringLiteral("Another user deleted this record; the changes were not "
                                         "saved."));
        std::vector<FieldConflict> conflicts;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            if (!writing[i])
                continue;
            const QVariant now = rowFormat().value(current, int(i));
            if (now == expected[i])
                continue;
            const Field* f = dataFields()[i];
            FieldConflict c;
            c.field = f ? f->index() : -1;
            c.label = f ? f->displayLabel() : cols[i].name;
            c.theirs = now;
            c.mine = values[i];
            conflicts.push_back(c);
            // The next round expects the value found now. Read 5, mine 7, theirs 6: if the user
            // keeps 7, the next UPDATE looks for 6 and writes 7.
            expected[i] = now;
        }
        if (conflicts.empty())
            continue; // a column's type compared differently; the next round reads it as it is
        // A refusal drops the user's values for the conflicting columns only; the rest are still
        // written. If nothing is left to write, the next round just returns the row as it stands.
        if (!resolveConflict(conflicts))
            for (const FieldConflict& c : conflicts)
                for (std::size_t i = 0; i < cols.size(); ++i)
                    if (dataFields()[i] && dataFields()[i]->index() == c.field)
                        writing[i] = false;
    }
    throw DbError(QStringLiteral("This record keeps being changed by another user; the changes "
                                 "were not saved."));
}

// Matches by the key alone, without comparing other columns; a row that is already gone raises no
// error.
void Table::deleteRow(const QByteArray& row)
{
    Statement stmt(
        *transaction(),
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quotedTable(), quoteName(keyField)));
    stmt.execute(*transaction(), {keyOf(row)});
}

} // namespace dac
