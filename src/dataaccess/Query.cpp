/*
 * Runs SQL text with named parameters, either as a dataset's SELECT or directly through a
 * `Statement`. Values are kept by name and put into the order of the statement's parameters only
 * when asked for, so they may be set in any order. `plan` and `execSQL` need a transaction and
 * throw a `DbError` without one.
 */
#include "dataaccess/Query.h"

#include "dataaccess/DbError.h"
#include "dataaccess/Statement.h"
#include "dataaccess/Transaction.h"

namespace dac {

void Params::setValue(const QString& name, const QVariant& value)
{
    // Both lists share one index, so a name already present in any case has its value overwritten
    // rather than added twice.
    for (int i = 0; i < names_.size(); ++i) {
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) {
            values_[std::size_t(i)] = value;
            return;
        }
    }
    names_ << name;
    values_.push_back(value);
}

QVariant Params::value(const QString& name) const
{
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return values_[std::size_t(i)];
    return {};
}

bool Params::contains(const QString& name) const
{
    return names_.contains(name, Qt::CaseInsensitive);
}

std::vector<QVariant> Params::valuesFor(const QStringList& names) const
{
    std::vector<QVariant> out;
    out.reserve(std::size_t(names.size()));
    for (const QString& n : names)
        out.push_back(value(n));
    return out;
}

Query::Query(QObject* parent) : Dataset(parent) {}

std::vector<QVariant> Query::selectParams() const
{
    // Parsed at each call, so a changed `sql` is matched to its own names.
    return params.valuesFor(parseNamedParams(sql).names);
}

QString Query::plan()
{
    if (!transaction())
        throw DbError(QStringLiteral("Query \"%1\" has no transaction.").arg(objectName()));
    return Statement(*transaction(), sql).plan();
}

void Query::execSQL()
{
    if (!transaction())
        throw DbError(QStringLiteral("Query \"%1\" has no transaction.").arg(objectName()));
    Statement stmt(*transaction(), sql);
    stmt.execute(*transaction(), params.valuesFor(stmt.paramNames()));
}

} // namespace dac
