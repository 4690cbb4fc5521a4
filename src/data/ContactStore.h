#pragma once

#include "contact/Contact.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDM;

namespace dac {
class Statement;
class Transaction;
} // namespace dac

// Every statement on the contact table outside the card's dataset: the
// import's inserts and updates, the reads of the duplicate check and of the
// vCard export, and the merge of two stored contacts. A change is followed by
// the journal row that tells the other copies. Whoever stores or reads
// contacts is handed one store.
class ContactStore
{
public:
    explicit ContactStore(TDM& dm);
    ContactStore(const ContactStore&) = delete;
    ContactStore& operator=(const ContactStore&) = delete;

    // A column of the contact table as the database has it.
    struct ColumnInfo
    {
        QString name;
        int length = 0; // 0 for columns that are not text
        bool isDate = false;
    };
    // The contact table's columns, read from the database once.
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

    TDM& dm_;
    std::vector<ColumnInfo> columns_;
    int groupNameLength_ = 0;
};
