/*
 * Reads stored contacts for the duplicate comparison and merges a chosen pair. The comparison
 * loads a reduced set of columns, while a merge loads both contacts in full, has Duplicates::merge
 * combine them and passes the result to the store in one call, so nothing is written before both
 * checks have passed.
 */
#include "exchange/DuplicateStore.h"

#include "data/ContactStore.h"

namespace DuplicateStore {

const std::vector<MainCol::Id>& checkColumns()
{
    static const std::vector<MainCol::Id> c = [] {
        using namespace MainCol;
        std::vector<Id> l{NUM_MAIN, FAM, FIRST_NAME, MID_NAME, JOB_ORG};
        for (const Column& col : kTable)
            if (col.kind == Kind::Phone || col.kind == Kind::Fax)
                l.push_back(col.id);
        for (Id id : ofKind(Kind::Mail))
            l.push_back(id);
        return l;
    }();
    return c;
}

const QStringList& storedColumns()
{
    static const QStringList c = [] {
        QStringList l;
        for (const MainCol::Column& col : MainCol::kTable)
            if (col.id != MainCol::NUM_MAIN)
                l << QLatin1String(col.name);
        return l;
    }();
    return c;
}

std::vector<Contact> loadForCheck(ContactStore& store)
{
    return store.readAll(checkColumns());
}

Contact load(ContactStore& store, int key)
{
    return store.load(key);
}

bool merge(ContactStore& store, int keptKey, int otherKey, QString* error,
           const Duplicates::Labeller& label)
{
    const Contact kept = store.load(keptKey);
    const Contact other = store.load(otherKey);
    // A missing contact loads as empty. Equal keys are refused too, since replace would get the
    // same contact as both the kept and the removed one.
    if (kept.isEmpty() || other.isEmpty() || keptKey == otherKey) {
        if (error)
            *error = MainCol::name(MainCol::NUM_MAIN);
        return false;
    }
    const Contact merged = Duplicates::merge(kept, other, error, label);
    // An empty result means the merge was refused.
    if (merged.isEmpty())
        return false;
    store.replace(keptKey, merged, otherKey);
    return true;
}

} // namespace DuplicateStore
