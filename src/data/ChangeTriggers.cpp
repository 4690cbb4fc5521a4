/*
 * Names the change events and creates whichever notice triggers the schema lacks. addMissing()
 * reads the existing trigger names, compares them with kWatched and creates the rest in one
 * transaction, so a failure part way leaves none of them behind. The trigger body spells out the
 * same event names that commonEvent() and ownEvent() return, so the two must change together.
 */
#include "data/ChangeTriggers.h"

#include "dataaccess/Connection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Query.h"
#include "dataaccess/Transaction.h"

namespace ChangeTriggers {

namespace {

struct Watched
{
    const char* trigger;
    const char* table; // as written in SQL
};

// Mixed-case tables carry their own double quotes, since SQL folds an unquoted name to upper case.
const Watched kWatched[] = {
    {"MAIN_NOTICE", "MAIN"},
    {"GROUPS_NOTICE", "GROUPS"},
    {"SCHEDULER_NOTICE", "SCHEDULER"},
    {"BUSINESSLINE_NOTICE", "\"BusinessLine\""},
    {"ORGRIGHTFORM_NOTICE", "\"OrgRightForm\""},
    {"JOBPOST_NOTICE", "\"JobPost\""},
};

} // namespace

QString commonEvent()
{
    return QStringLiteral("TELVARI_CHANGE");
}

// Attachment 42 gets TELVARI_CHANGE_42, the text the trigger body forms by appending
// CURRENT_CONNECTION.
QString ownEvent(qlonglong connectionId)
{
    return commonEvent() + QLatin1Char('_') + QString::number(connectionId);
}

bool addMissing(dac::Connection& connection)
{
    dac::Transaction tr(&connection, {}, dac::Transaction::EndAction::Rollback);
    try {
        QStringList have;
        dac::Query q;
        q.setTransaction(&tr);
        q.sql = QStringLiteral("select trim(RDB$TRIGGER_NAME) from RDB$TRIGGERS "
                               "where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
        q.open();
        for (; !q.eof(); q.next())
            have << q.field(0)->asString();
        q.close();
        bool added = false;
        for (const Watched& w : kWatched) {
            if (have.contains(QLatin1String(w.trigger)))
                continue;
            connection.executeImmediate(
                QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE AFTER INSERT OR UPDATE OR DELETE "
                               "POSITION 10 AS\n"
                               "BEGIN\n"
                               "    POST_EVENT '%3';\n"
                               "    POST_EVENT '%3_' || CURRENT_CONNECTION;\n"
                               "END")
                    .arg(QLatin1String(w.trigger), QLatin1String(w.table), commonEvent()),
                &tr);
            added = true;
        }
        if (added)
            tr.commit();
        else
            tr.rollback();
        return true;
    } catch (const dac::DbError&) {
        // The rollback can fail too, for instance on a dead connection; that error is swallowed so
        // the caller still gets false.
        try {
            if (tr.inTransaction())
                tr.rollback();
        } catch (const dac::DbError&) {
        }
        return false;
    }
}

} // namespace ChangeTriggers
