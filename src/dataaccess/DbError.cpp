/*
 * Sorts errors by the server codes they carry, so that a lost connection or a row conflict can be
 * told from other failures, and builds the unstorable-character refusal from a replaceable text.
 */
#include "dataaccess/DbError.h"

#include <algorithm>

namespace dac {

namespace {
constexpr std::intptr_t kDeadlock = 335544336;       // isc_deadlock
constexpr std::intptr_t kUpdateConflict = 335544451; // isc_update_conflict
constexpr std::intptr_t kLockConflict = 335544345;   // isc_lock_conflict

constexpr std::intptr_t kConnectionLost[] = {
    335544721, // isc_network_error
    335544726, // isc_net_read_err
    335544727, // isc_net_write_err
    335544648, // isc_conn_lost
    335544741, // isc_lost_db_connection
    335544856, // isc_att_shutdown
    335544528, // isc_shutdown
};
} // namespace

DbError::DbError(const QString& text, std::vector<std::intptr_t> codes)
    : std::runtime_error(text.toStdString()), text_(text), codes_(std::move(codes))
{
}

bool DbError::hasCode(std::intptr_t code) const
{
    // Searches the whole list, since one failure can carry several codes: a deadlock code may come
    // first with the update conflict behind it.
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool DbError::isConnectionLost() const
{
    return std::any_of(std::begin(kConnectionLost), std::end(kConnectionLost),
                       [this](std::intptr_t c) { return hasCode(c); });
}

bool DbError::isUpdateConflict() const
{
    return hasCode(kUpdateConflict) || hasCode(kDeadlock) || hasCode(kLockConflict);
}

namespace {
CharacterRefusalText& refusalText()
{
    // Built on first use, so it is ready even for a call during static initialization.
    static CharacterRefusalText text;
    return text;
}
} // namespace

DbError characterRefused(const QString& field, const QString& character)
{
    if (refusalText())
        return DbError(refusalText()(field, character));
    // The two-argument arg() fills both places in one pass, so a "%2" inside the field name stays
    // as it is.
    return DbError(QStringLiteral("\"%1\" cannot hold the character \"%2\": this database stores "
                                  "only Windows-1251 text. Convert it to Unicode in Tools.")
                       .arg(field, character));
}

void setCharacterRefusalText(CharacterRefusalText text)
{
    // An empty function brings the built-in English text back.
    refusalText() = std::move(text);
}

} // namespace dac
