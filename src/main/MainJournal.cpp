// The main window's side of the change journal: the check every 10 seconds
// and the two update buttons.

#include "main/Main.h"

#include "data/DMUnit.h"
#include "dataaccess/DbError.h"
#include "main/LetterBar.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"

#include <QTimer>
#include <QToolButton>

bool TFormMain::IsUpdated(const QString& tableName)
{
    return DM->IsUpdated(tableName);
}

void TFormMain::DataUpdateTimerTimer()
{
    // A backup or restore has the connection closed; the check would attach.
    if (!DM || DM->ServiceRunning)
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
