/*
 * Wires tables, queries and procedures to their transaction, leaving the opening to the caller.
 * The transaction is passed on by address, so it must outlive the dataset. takeKey then runs a
 * wired procedure to number a new row.
 */
#include "data/DatasetSetup.h"

#include "dataaccess/Query.h"
#include "dataaccess/StoredProc.h"
#include "dataaccess/Table.h"
#include "dataaccess/Transaction.h"

namespace DatasetSetup {

void table(dac::Table& t, const char* name, const char* table, const char* key,
           dac::Transaction& tr, std::vector<dac::FieldDef> fields)
{
    t.setObjectName(QString::fromLatin1(name));
    t.tableName = QString::fromLatin1(table);
    t.keyField = QString::fromLatin1(key);
    t.setTransaction(&tr);
    t.setFieldDefs(std::move(fields));
}

void query(dac::Query& q, const char* name, dac::Transaction& tr, const QString& sql)
{
    q.setObjectName(QString::fromLatin1(name));
    q.setTransaction(&tr);
    q.sql = sql;
}

void proc(dac::StoredProc& p, const char* name, dac::Transaction& tr)
{
    p.storedProcName = QString::fromLatin1(name);
    p.transaction = &tr;
}

void takeKey(dac::Dataset& ds, const char* keyField, dac::StoredProc& proc)
{
    ds.fieldByName(QString::fromLatin1(keyField))->setValue(proc.execFirst());
}

void commitEachChange(dac::Table& t, dac::Transaction& tr)
{
    const auto commit = [&tr](dac::Dataset&) {
        if (tr.inTransaction())
            tr.commitRetaining();
    };
    // Replaces any handlers set before, so a table that also writes to the journal, as the groups
    // table does, sets its own instead.
    t.afterPost = commit;
    t.afterDelete = commit;
}

} // namespace DatasetSetup
