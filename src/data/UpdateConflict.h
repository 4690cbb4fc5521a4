#pragma once

#include "dataaccess/Dataset.h"

#include <vector>

namespace UpdateConflict {

// Another copy changed fields of a row being saved: the user sees both values
// of each and answers whether his own stay (true) or theirs (false).
bool askWhoseValuesStay(const std::vector<dac::FieldConflict>& conflicts);

} // namespace UpdateConflict
