/*
 * Sets up three editable reference tables on one shared transaction, each with a key procedure and
 * a data source over it. A new record reaches newRecord through the table's onNewRecord hook,
 * which fills in its key.
 */
#include "data/RefBookStore.h"

#include "data/DMFields.h"
#include "data/DatasetSetup.h"

// keyField_ keeps only the pointer, so the names must outlive the book, as the string literals
// passed below do.
RefBookStore::Book::Book(const Names& names, dac::Transaction& main,
                         std::vector<dac::FieldDef> fields)
    : source(&table), keyField_(names.keyField)
{
    DatasetSetup::table(table, names.table, names.tableName, names.keyField, main,
                        std::move(fields));
    DatasetSetup::proc(keyProc, names.keyProc, main);
    source.setObjectName(QString::fromLatin1(names.source));
    table.onNewRecord = [this](dac::Dataset& ds) { newRecord(ds); };
    DatasetSetup::commitEachChange(table, main);
}

// For a new BusinessLine record, takeKey gets the field Bl_num and the procedure
// SETBUSINESSLINEPRIMARYKEY.
void RefBookStore::Book::newRecord(dac::Dataset& ds)
{
    DatasetSetup::takeKey(ds, keyField_, keyProc);
}

RefBookStore::RefBookStore(dac::Transaction& main)
    : businessLines({"TabBusinessLine", "BusinessLine", "Bl_num", "SETBUSINESSLINEPRIMARYKEY",
                     "DSBusinessLine"},
                    main, DMFields::businessLineFields()),
      orgRightForms({"TabOrgRightForm", "OrgRightForm", "Orf_num", "SETORGRIGHTFORMPRIMARYKEY",
                     "DSOrgRightForm"},
                    main, DMFields::orgRightFormFields()),
      jobPosts({"TabJobPost", "JobPost", "Jp_num", "SETJOBPOSTPRIMARYKEY", "DSJobPost"}, main,
               DMFields::jobPostFields())
{
}
