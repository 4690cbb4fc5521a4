#pragma once

#include <QString>
#include <QStringList>

namespace dac {
class Connection;
}

// The triggers that announce every committed change of the contacts, groups,
// tasks and reference books as database events: each changed row posts the
// common event and the event of the changing attachment, so that a copy can
// tell its own changes from the others'.
namespace ChangeTriggers {

// The event every change posts.
QString commonEvent();
// The event the changes of attachment `connectionId` post besides.
QString ownEvent(qlonglong connectionId);

// Creates the triggers a database made before them lacks (those it has stay
// as they are). A user without the right to change the schema is left as he
// is: false, and nothing changed.
bool addMissing(dac::Connection& connection);

} // namespace ChangeTriggers
