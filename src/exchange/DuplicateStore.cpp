#include "exchange/DuplicateStore.h"

#include "data/DMFields.h"
#include "data/DMUnit.h"

#include <QDate>

namespace DuplicateStore {

namespace {

const QStringList kReadCommitted{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                 QStringLiteral("nowait")};

QString asText(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

// Reads every row of `sql` into values by column name.
std::vector<Duplicates::Values> read(TDM& dm, const QString& sql, const QStringList& columns,
                                     const QVariant& key = {})
{
    dac::Transaction tr(&dm.IBPhones, kReadCommitted, dac::Transaction::EndAction::Commit);
    dac::Query q;
    q.setTransaction(&tr);
    q.sql = sql;
    if (key.isValid())
        q.params.setValue(QStringLiteral("key"), key);
    q.open();
    std::vector<Duplicates::Values> out;
    for (int row = 0;; ++row) {
        if (row >= q.recordCount() && (!q.canFetchMore() || q.fetchMore(4096) == 0))
            break;
        Duplicates::Values v;
        for (int f = 0; f < columns.size(); ++f) {
            const QString text = asText(q.valueAt(row, f));
            if (!text.isEmpty())
                v.insert(columns[f], text);
        }
        out.push_back(std::move(v));
    }
    q.close();
    tr.commit();
    return out;
}

} // namespace

const QStringList& checkFields()
{
    static const QStringList f = [] {
        QStringList l{"NUM_MAIN", "FAM", "FIRST_NAME", "MID_NAME", "JOB_ORG"};
        return l + Duplicates::phoneFields() + Duplicates::mailFields();
    }();
    return f;
}

const QStringList& storedColumns()
{
    static const QStringList c = [] {
        QStringList l;
        for (const dac::FieldDef& d : DMFields::mainFields(nullptr))
            if (!d.lookup && d.name != QLatin1String("NUM_MAIN"))
                l << d.name;
        return l;
    }();
    return c;
}

std::vector<Duplicates::Values> loadForCheck(TDM& dm)
{
    return read(dm,
                QStringLiteral("select %1 from MAIN order by NUM_MAIN")
                    .arg(checkFields().join(QStringLiteral(", "))),
                checkFields());
}

Duplicates::Values load(TDM& dm, int key)
{
    const QStringList columns = QStringList{QStringLiteral("NUM_MAIN")} + storedColumns();
    auto rows = read(dm,
                     QStringLiteral("select %1 from MAIN where NUM_MAIN = :key")
                         .arg(columns.join(QStringLiteral(", "))),
                     columns, key);
    return rows.empty() ? Duplicates::Values() : rows.front();
}

bool merge(TDM& dm, int keptKey, int otherKey, QString* error, const Duplicates::Labeller& label)
{
    const Duplicates::Values kept = load(dm, keptKey);
    const Duplicates::Values other = load(dm, otherKey);
    if (kept.isEmpty() || other.isEmpty() || keptKey == otherKey) {
        if (error)
            *error = QStringLiteral("NUM_MAIN");
        return false;
    }
    const Duplicates::Values merged = Duplicates::merge(kept, other, error, label);
    if (merged.isEmpty())
        return false;

    dac::Transaction tr(&dm.IBPhones, kReadCommitted, dac::Transaction::EndAction::Rollback);
    try {
        dac::Query update;
        update.setTransaction(&tr);
        QStringList sets;
        for (const QString& c : storedColumns()) {
            sets << QStringLiteral("%1 = :%1").arg(c);
            const QString v = merged.value(c);
            QVariant value;
            if (v.isEmpty())
                value = QVariant();
            else if (c == QLatin1String("BITHDAY"))
                value = QDate::fromString(v, Qt::ISODate);
            else if (c == QLatin1String("GR_NUM") || c == QLatin1String("MARKED"))
                value = v.toInt();
            else
                value = v;
            update.params.setValue(c, value);
        }
        update.sql = QStringLiteral("update MAIN set %1 where NUM_MAIN = :key")
                         .arg(sets.join(QStringLiteral(", ")));
        update.params.setValue(QStringLiteral("key"), keptKey);
        update.execSQL();
        dac::Query remove;
        remove.setTransaction(&tr);
        remove.sql = QStringLiteral("delete from MAIN where NUM_MAIN = :key");
        remove.params.setValue(QStringLiteral("key"), otherKey);
        remove.execSQL();
        tr.commit();
    } catch (...) {
        if (tr.inTransaction())
            tr.rollback();
        throw;
    }
    dm.SetJornal(QStringLiteral("MAIN"));
    return true;
}

} // namespace DuplicateStore
