#pragma once

#include "dataaccess/DataSource.h"
#include "dataaccess/Query.h"
#include "dataaccess/StoredProc.h"
#include "dataaccess/Table.h"

class Journal;

namespace dac {
class Transaction;
}

// The contact groups (GROUPS): the groups table with its key procedure, the
// tree's reading of a group's children and the table of the tree's names in
// the program's languages. A saved or deleted group is committed and written
// to the journal for the other copies.
class GroupStore
{
public:
    // `main` holds the groups table, `update` the tree's names.
    GroupStore(dac::Transaction& main, dac::Transaction& update, Journal& journal);
    GroupStore(const GroupStore&) = delete;
    GroupStore& operator=(const GroupStore&) = delete;

    dac::Table table;         // TabContactGroups
    dac::Table treeLanguages; // TabTreeLngSet
    // The children of the group :ParentGroupID.
    dac::Query children;     // IBQueryDBTree
    dac::StoredProc keyProc; // IBSPContactGroups
    dac::DataSource source;  // DSContactGroups

    // The groups table's columns: the key and the name.
    static QString keyColumn() { return QStringLiteral("GR_NUM"); }
    static QString nameColumn() { return QStringLiteral("GROUP_NAME"); }

    // The group last chosen in the tree; new contacts take it.
    int current = 0;

    // A new group takes its key from the key procedure.
    void newRecord(dac::Dataset& ds);
    // After a group is saved or deleted: commit, keeping the transaction's
    // context, and write a journal row for the other copies.
    void afterPost(dac::Dataset& ds);
    void afterDelete(dac::Dataset& ds);

private:
    dac::Transaction& main_;
    Journal& journal_;
};
