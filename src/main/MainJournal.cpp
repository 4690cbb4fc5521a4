// The main window's side of the change journal: the check every 10 seconds
// and the two update buttons.

#include "Main.h"

#include "Clock.h"
#include "DMUnit.h"
#include "DbError.h"
#include "LetterBar.h"
#include "Prompt.h"

#include <QTimer>
#include <QToolButton>

bool TFormMain::IsUpdated(const QString& tableName)
{
    if (DM->IBTrJORNAL.inTransaction())
        DM->IBTrJORNAL.commit();
    dac::Query& q = DM->IBQJornal;
    q.close();
    q.params.setValue(QStringLiteral("tb_name"), tableName);
    q.open();
    if (q.isEmpty())
        return false;
    const QDate d = q.fieldByName(QStringLiteral("UPDATES_DATE"))->value().toDate();
    const QTime t = q.fieldByName(QStringLiteral("UPDATES_TIME"))->value().toTime();
    if (d > DM->LastJornalDate) {
        DM->LastJornalDate = d;
        DM->LastJornalTime = t;
        return true;
    }
    if (d != DM->LastJornalDate)
        return false;
    if (t > DM->LastJornalTime) {
        DM->LastJornalTime = t;
        return true;
    }
    return false;
}

void TFormMain::DataUpdateTimerTimer()
{
    if (!DM)
        return;
    // While the database cannot be reached the check fails at every tick; the
    // user hears of it once, and again only after a check has succeeded.
    try {
        if (IsUpdated(QStringLiteral("Main")))
            dfsToolBar3->tlButtonUpdates->setEnabled(true);
        if (IsUpdated(QStringLiteral("Groups")))
            dfsToolBar3->tlButtonUpdates->setEnabled(true);
        journalFailureReported_ = false;
    } catch (const dac::DbError& e) {
        if (!journalFailureReported_) {
            journalFailureReported_ = true;
            Prompt::error(e.text());
        }
    }
}

void TFormMain::tlButtonUpdatesClick()
{
    if (DM->IBTrMain.inTransaction())
        DM->IBTrMain.commit();
    DM->TabMain.close();
    DM->TabContactGroups.close();
    DM->TabContactGroups.open();
    DM->TabMain.open();
    RebuildTree();
    DM->LastJornalDate = Clock::today();
    DM->LastJornalTime = Clock::timeOfDay();
    dfsToolBar3->tlButtonUpdates->setEnabled(false);
}

void TFormMain::tlButtonUpdateAllClick()
{
    DM->ReConnect();
    RebuildTree();
    dfsToolBar3->tlButtonUpdates->setEnabled(false);
}
