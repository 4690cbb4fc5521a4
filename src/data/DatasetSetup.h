#pragma once

#include "dataaccess/Field.h"

#include <QString>

#include <vector>

namespace dac {
class Dataset;
class Query;
class StoredProc;
class Table;
class Transaction;
} // namespace dac

// The wiring every part of the data module gives its datasets: names, table,
// key, transaction, declared fields and SQL, and the key a new row takes.
namespace DatasetSetup {

void table(dac::Table& t, const char* name, const char* table, const char* key,
           dac::Transaction& tr, std::vector<dac::FieldDef> fields);
void query(dac::Query& q, const char* name, dac::Transaction& tr, const QString& sql);
void proc(dac::StoredProc& p, const char* name, dac::Transaction& tr);

// Sets the new row's `keyField` to the first output of the key procedure `proc`.
void takeKey(dac::Dataset& ds, const char* keyField, dac::StoredProc& proc);
// Commits (retaining) each row the user posts or deletes at once, so that
// what the user confirmed is saved for everybody before anything else happens.
void commitEachChange(dac::Table& t, dac::Transaction& tr);

} // namespace DatasetSetup
