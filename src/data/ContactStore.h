#pragma once

#include "contact/Contact.h"
#include "dataaccess/DataSource.h"
#include "dataaccess/Query.h"
#include "dataaccess/StoredProc.h"
#include "dataaccess/Table.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class GroupStore;
class Journal;

namespace dac {
class Connection;
class Statement;
class Transaction;
} // namespace dac

// The contacts (MAIN) and every statement on them: the card's and the grids'
// dataset with its key procedure, the label and export readings, the
// import's inserts and updates, the reads of the duplicate check and of the
// vCard export, and the merge of two stored contacts. A change is followed by
// the journal row that tells the other copies. It is a part of the data
// module, handed by reference to whoever stores or reads contacts.
class ContactStore
{
public:
    // The dataset and its readings work in `main`; the import, the merge and
    // the reads of the files open transactions of their own on `connection`.
    // A new contact takes the group last chosen in `groups`.
    ContactStore(dac::Connection& connection, dac::Transaction& main, Journal& journal,
                 GroupStore& groups);
    ContactStore(const ContactStore&) = delete;
    ContactStore& operator=(const ContactStore&) = delete;

    // The name a question or message shows for the current row of `contacts`:
    // surname, given name and middle name, or the organisation when the
    // contact has no name; empty when it has neither.
    static QString caption(const dac::Dataset& contacts);

    // The contacts, with the looked-up group name.
    dac::Table table;        // TabMain
    dac::StoredProc keyProc; // IBSPMain
    dac::DataSource source;  // DSMain
    // The marked contacts' label lines (two layouts), the unmarking and the
    // mail-client export's reading.
    dac::Query labelLines;      // IBQueryLables
    dac::Query labelLinesShort; // IBQueryLables2
    dac::Query unmarkAll;       // IBQueryMarked0
    dac::Query exportRows;      // IBQueryExport

    // A new contact takes its key from the key procedure and the current group.
    void newRecord(dac::Dataset& ds);
    // After a contact is saved or deleted: commit, keeping the transaction's
    // context, and write a journal row for the other copies.
    void afterPost(dac::Dataset& ds);
    void afterDelete(dac::Dataset& ds);

    // A column of the contact table as the database has it.
    struct ColumnInfo
    {
        QString name;
        int length = 0; // 0 for columns that are not text
        bool isDate = false;
    };
    // Whether the database stores any Unicode text (else Windows-1251 only).
    bool storesUnicode();
    // The contact table's columns, read from the database once a connection.
    const std::vector<ColumnInfo>& columns();
    // The length of a group's name.
    int groupNameLength();

    // Every stored contact with the given columns, in key order.
    std::vector<Contact> readAll(const std::vector<MainCol::Id>& columns);
    // One stored contact with every column; empty when there is none with
    // that key.
    Contact load(int key);
    // Every contact, or those of group `group` when it is given, or only
    // those whose keys are in `keys` when they are given, with its group's
    // name, by surname, first name and key. `each` returns false to stop; so
    // does this then.
    bool forEach(std::optional<int> group, const QSet<int>* keys,
                 const std::function<bool(Contact&&)>& each);

    // Gives contact `keptKey` the values of `merged` (every column but the
    // key) and deletes contact `otherKey`: one transaction, one journal row.
    void replace(int keptKey, const Contact& merged, int otherKey);

    // The import's one transaction: contacts inserted and changed with a
    // statement prepared once, groups found by name and created when
    // missing. Nothing is kept unless commit() is called; commit() writes the
    // journal row.
    class Import
    {
    public:
        explicit Import(ContactStore& store);
        ~Import();
        Import(const Import&) = delete;
        Import& operator=(const Import&) = delete;

        // The key of the group of that name (letter case does not count),
        // created under the top group when there is none; `fallback` for an
        // empty name.
        int group(const QString& name, int fallback);
        // A new contact's key.
        int newKey();
        // Stores a new contact with key `key` in group `group`.
        void insert(int key, int group, const Contact& contact);
        // Gives stored contact `key` the values of `contact` (its group stays).
        void update(int key, const Contact& contact);
        void commit();
        void rollback();
        bool committed() const { return committed_; }

    private:
        struct Statements;
        ContactStore& store_;
        std::unique_ptr<dac::Transaction> tr_;
        std::unique_ptr<Statements> st_;
        QHash<QString, int> groups_;
        QStringList names_; // the columns a contact fills, in statement order
        std::vector<QVariant> params_;
        std::vector<QVariant> updateParams_;
        bool committed_ = false;
    };

private:
    void describe();

    dac::Connection& connection_;
    dac::Transaction& main_;
    Journal& journal_;
    GroupStore& groups_;
    std::vector<ColumnInfo> columns_;
    int groupNameLength_ = 0;
};
