/*
 * Sets up the contact-group datasets and hooks the table's events to this object. A new row gets
 * its key from the procedure; a post or delete commits the main transaction and then adds a
 * journal row. The tree's names run in the update transaction, outside that commit.
 */
#include "data/GroupStore.h"

#include "data/DMFields.h"
#include "data/DatasetSetup.h"
#include "data/Journal.h"

GroupStore::GroupStore(dac::Transaction& main, dac::Transaction& update, Journal& journal)
    : source(&table), main_(main), journal_(journal)
{
    DatasetSetup::table(table, "TabContactGroups", "GROUPS", "GR_NUM", main,
                        DMFields::groupFields());
    DatasetSetup::table(treeLanguages, "TabTreeLngSet", "GROUPS", "GR_NUM", update,
                        DMFields::treeLanguageFields());
    DatasetSetup::query(children, "IBQueryDBTree", main,
                        QStringLiteral("select * from groups where Parent_group=:ParentGroupID"));
    DatasetSetup::proc(keyProc, "SETGROUPSPRIMARYKEY", main);
    source.setObjectName(QStringLiteral("DSContactGroups"));

    table.onNewRecord = [this](dac::Dataset& ds) { newRecord(ds); };
    table.afterPost = [this](dac::Dataset& ds) { afterPost(ds); };
    table.afterDelete = [this](dac::Dataset& ds) { afterDelete(ds); };
}

void GroupStore::newRecord(dac::Dataset& ds)
{
    DatasetSetup::takeKey(ds, "GR_NUM", keyProc);
}

void GroupStore::afterPost(dac::Dataset&)
{
    // The journal check compares table names in upper case, so this spelling matches GROUPS as
    // well.
    journal_.commitAndWrite(main_, QStringLiteral("Groups"));
}

void GroupStore::afterDelete(dac::Dataset&)
{
    journal_.commitAndWrite(main_, QStringLiteral("Groups"));
}
