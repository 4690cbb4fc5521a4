#pragma once

#include "dataaccess/Dataset.h"

#include <QStringList>

namespace dac {

// A whole database table, read with its filter as WHERE and its order fields as
// ORDER BY (the primary key when none), and written one row at a time. After a
// post the row is read back, so values the database set become visible.
class Table : public Dataset
{
    Q_OBJECT
public:
    explicit Table(QObject* parent = nullptr);

    // Names are used exactly as given, in double quotes: "JobPost" is not JOBPOST.
    QString tableName;
    QString keyField;

    QString filter() const { return filter_; }
    // Re-reads the table when the filter is on and the text changes; with the
    // filter off the text is only kept.
    void setFilter(const QString& condition);
    bool filtered() const { return filtered_; }
    void setFiltered(bool on);
    // Sets the condition and switches the filter on, reading the table once.
    void applyFilter(const QString& condition);

    QStringList orderFields() const { return orderFields_; }
    void setOrderFields(const QStringList& fields);

    // The SELECT this table runs now.
    QString selectSql() const override;

protected:
    QByteArray insertRow(const std::vector<QVariant>& values) override;
    QByteArray updateRow(const QByteArray& oldRow, const std::vector<QVariant>& values,
                         const std::vector<bool>& changed) override;
    void deleteRow(const QByteArray& row) override;
    QByteArray storedRow(const QByteArray& row) override;
    int keyColumn() const override;

private:
    QString quotedTable() const;
    QString selectList() const;
    QByteArray readRow(const QVariant& key);
    QVariant keyOf(const QByteArray& row) const;

    QString filter_;
    bool filtered_ = false;
    QStringList orderFields_;
};

// A name in double quotes, its own quotes doubled.
QString quoteName(const QString& name);

} // namespace dac
