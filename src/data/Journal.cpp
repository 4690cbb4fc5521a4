/*
 * Records changes in a shared table and tells whether a newer one has come in. write adds a row
 * and takes its stored stamp as the newest known; isUpdated moves the same stamp when it finds a
 * later row. Both work in the journal's own transaction.
 */
#include "data/Journal.h"

#include "data/DMFields.h"
#include "data/DatasetSetup.h"
#include "platform/Clock.h"

namespace {

// The subqueries span all tables: with contacts stamped 10:00 and groups 10:05 on the latest date,
// the time looked for is 10:05, whichever table is asked about.
const char* const kCheckQuery = "select UPDATES_DATE, UPDATES_TIME from JORNAL\n"
                                " where upper( JORNAL.TABLE_NAME)=upper(:tb_name)  and\n"
                                "  UPDATES_TIME=(select max(UPDATES_TIME) from JORNAL jr1\n"
                                "  where\n"
                                "      UPDATES_DATE=(select max(UPDATES_DATE) from JORNAL jr2))";

} // namespace

Journal::Journal(dac::Connection& connection)
    : transaction(&connection, {}, dac::Transaction::EndAction::Commit), notice(connection)
{
    transaction.setObjectName(QStringLiteral("IBTrJORNAL"));
    DatasetSetup::table(table, "TabJornal", "JORNAL", "ID", transaction, DMFields::journalFields());
    DatasetSetup::query(check, "IBQJornal", transaction, QString::fromLatin1(kCheckQuery));
}

void Journal::write(const QString& tableName)
{
    if (!table.active())
        table.open();
    // One clock reading serves both fields, so date and time cannot fall on two sides of midnight.
    const QDateTime now = Clock::now();
    table.append();
    table.fieldByName(QStringLiteral("TABLE_NAME"))->setValue(tableName);
    table.fieldByName(QStringLiteral("UPDATES_DATE"))->setValue(now.date());
    table.fieldByName(QStringLiteral("UPDATES_TIME"))->setValue(now.time());
    table.post();
    // The row as stored, so that this copy's own change never counts as another's.
    lastDate = table.fieldByName(QStringLiteral("UPDATES_DATE"))->value().toDate();
    lastTime = table.fieldByName(QStringLiteral("UPDATES_TIME"))->value().toTime();
    if (transaction.inTransaction())
        transaction.commit();
}

void Journal::commitAndWrite(dac::Transaction& tr, const QString& tableName)
{
    // The change is committed before its row is written, so a copy that sees the row can read the
    // change too.
    if (tr.inTransaction())
        tr.commitRetaining();
    write(tableName);
}

bool Journal::isUpdated(const QString& tableName)
{
    // A full commit ends the last check's snapshot: every committed row counts.
    if (transaction.inTransaction())
        transaction.commit();
    check.close();
    check.params.setValue(QStringLiteral("tb_name"), tableName);
    check.open();
    if (check.isEmpty())
        return false;
    const QDate d = check.fieldByName(QStringLiteral("UPDATES_DATE"))->value().toDate();
    const QTime t = check.fieldByName(QStringLiteral("UPDATES_TIME"))->value().toTime();
    // With a stamp of 5 May 23:50, a row of 6 May 00:10 is newer by its date; an equal stamp is
    // not news.
    if (d > lastDate || (d == lastDate && t > lastTime)) {
        lastDate = d;
        lastTime = t;
        return true;
    }
    return false;
}

void Journal::stampNow()
{
    lastDate = Clock::today();
    lastTime = Clock::timeOfDay();
}
