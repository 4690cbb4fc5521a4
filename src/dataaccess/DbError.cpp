#include "DbError.h"

#include <algorithm>

namespace dac {

namespace {
constexpr std::intptr_t kDeadlock = 335544336;       // isc_deadlock
constexpr std::intptr_t kUpdateConflict = 335544451; // isc_update_conflict
constexpr std::intptr_t kLockConflict = 335544345;   // isc_lock_conflict
} // namespace

DbError::DbError(const QString& text, std::vector<std::intptr_t> codes)
    : std::runtime_error(text.toStdString()), text_(text), codes_(std::move(codes))
{
}

bool DbError::hasCode(std::intptr_t code) const
{
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool DbError::isUpdateConflict() const
{
    return hasCode(kUpdateConflict) || hasCode(kDeadlock) || hasCode(kLockConflict);
}

} // namespace dac
