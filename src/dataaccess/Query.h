#pragma once

#include "dataaccess/Dataset.h"

#include <QStringList>

namespace dac {

// Named parameters of a query or procedure call, found without regard to case.
class Params
{
public:
    void setValue(const QString& name, const QVariant& value);
    QVariant value(const QString& name) const;
    bool contains(const QString& name) const;
    void clear() { names_.clear(), values_.clear(); }
    // The values for a list of names, in that order; a name without a value is null.
    std::vector<QVariant> valuesFor(const QStringList& names) const;

private:
    QStringList names_;
    std::vector<QVariant> values_;
};

// A SELECT or any other statement with ":name" parameters. As a dataset it is
// read-only; execSQL() runs a statement that returns no rows.
class Query : public Dataset
{
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);

    QString sql;
    Params params;

    void execSQL();
    // The server's plan for the query text.
    QString plan();

protected:
    QString selectSql() const override { return sql; }
    std::vector<QVariant> selectParams() const override;
};

} // namespace dac
