#pragma once

#include "formats/Duplicates.h"

#include <vector>

class TDM;

// The stored contacts' side of the duplicate check: reading them for the
// comparison and merging two of them.
namespace DuplicateStore {

// The fields the comparison reads.
const QStringList& checkFields();

// Every stored contact with the fields of the comparison (and NUM_MAIN), in
// key order.
std::vector<Duplicates::Values> loadForCheck(TDM& dm);

// One stored contact with every field (the birthday as yyyy-MM-dd); empty
// when there is none with that key.
Duplicates::Values load(TDM& dm, int key);

// Merges the contact `otherKey` into `keptKey` (Duplicates::merge), then
// deletes it: one transaction and one journal row. False, with `error` set
// and nothing changed, when the merge is refused or a contact is gone.
// Database failures reach the caller as dac::DbError.
bool merge(TDM& dm, int keptKey, int otherKey, QString* error,
           const Duplicates::Labeller& label = Duplicates::defaultLabel);

// The stored columns a merge writes (every column but the key).
const QStringList& storedColumns();

} // namespace DuplicateStore
