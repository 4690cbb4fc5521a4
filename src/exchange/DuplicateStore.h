#pragma once

#include "formats/Duplicates.h"

#include <vector>

class ContactStore;

// The stored contacts' side of the duplicate check: reading them for the
// comparison and merging two of them.
namespace DuplicateStore {

// The columns the comparison reads.
const std::vector<MainCol::Id>& checkColumns();

// Every stored contact with the columns of the comparison (and the key), in
// key order.
std::vector<Contact> loadForCheck(ContactStore& store);

// One stored contact with every column; empty when there is none with that
// key.
Contact load(ContactStore& store, int key);

// Merges the contact `otherKey` into `keptKey` (Duplicates::merge), then
// deletes it: one transaction and one journal row. False, with `error` set
// and nothing changed, when the merge is refused or a contact is gone.
// Database failures reach the caller as dac::DbError.
bool merge(ContactStore& store, int keptKey, int otherKey, QString* error,
           const Duplicates::Labeller& label = Duplicates::defaultLabel);

// The stored columns a merge writes (every column but the key).
const QStringList& storedColumns();

} // namespace DuplicateStore
