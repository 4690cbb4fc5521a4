// The data module's side of the change journal: every saved or deleted
// contact or group is committed and announced in JORNAL.

#include "data/DMUnit.h"

#include "platform/Clock.h"

namespace {

void commitAndJournal(TDM& dm, const QString& table)
{
    if (dm.IBTrMain.inTransaction())
        dm.IBTrMain.commitRetaining();
    dm.SetJornal(table);
}

} // namespace

void TDM::TabMainAfterPost(dac::Dataset&)
{
    commitAndJournal(*this, QStringLiteral("MAIN"));
}
void TDM::TabMainAfterDelete(dac::Dataset&)
{
    commitAndJournal(*this, QStringLiteral("MAIN"));
}

void TDM::TabContactGroupsAfterPost(dac::Dataset&)
{
    commitAndJournal(*this, QStringLiteral("Groups"));
}

void TDM::TabContactGroupsAfterDelete(dac::Dataset&)
{
    commitAndJournal(*this, QStringLiteral("Groups"));
}

bool TDM::IsUpdated(const QString& tableName)
{
    // A full commit ends the last check's snapshot: every committed row counts.
    if (IBTrJORNAL.inTransaction())
        IBTrJORNAL.commit();
    IBQJornal.close();
    IBQJornal.params.setValue(QStringLiteral("tb_name"), tableName);
    IBQJornal.open();
    if (IBQJornal.isEmpty())
        return false;
    const QDate d = IBQJornal.fieldByName(QStringLiteral("UPDATES_DATE"))->value().toDate();
    const QTime t = IBQJornal.fieldByName(QStringLiteral("UPDATES_TIME"))->value().toTime();
    if (d > LastJornalDate || (d == LastJornalDate && t > LastJornalTime)) {
        LastJornalDate = d;
        LastJornalTime = t;
        return true;
    }
    return false;
}

void TDM::SetJornal(const QString& tableName)
{
    if (!TabJornal.active())
        TabJornal.open();
    const QDateTime now = Clock::now();
    TabJornal.append();
    TabJornal.fieldByName(QStringLiteral("TABLE_NAME"))->setValue(tableName);
    TabJornal.fieldByName(QStringLiteral("UPDATES_DATE"))->setValue(now.date());
    TabJornal.fieldByName(QStringLiteral("UPDATES_TIME"))->setValue(now.time());
    TabJornal.post();
    // The row as stored, so that this copy's own change never counts as another's.
    LastJornalDate = TabJornal.fieldByName(QStringLiteral("UPDATES_DATE"))->value().toDate();
    LastJornalTime = TabJornal.fieldByName(QStringLiteral("UPDATES_TIME"))->value().toTime();
    if (IBTrJORNAL.inTransaction())
        IBTrJORNAL.commit();
}
