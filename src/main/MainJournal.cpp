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

void TFormMain::checkJournal()
{
    // A backup or restore has the connection closed; the check would attach.
    if (dm_.ServiceRunning)
        return;
    // While the database cannot be reached the check fails at every tick; the
    // user hears of it once, and again only after a check has succeeded.
    try {
        if (dm_.IsUpdated(QStringLiteral("Main")))
            letterBar->setUpdatesWaiting(true);
        if (dm_.IsUpdated(QStringLiteral("Groups")))
            letterBar->setUpdatesWaiting(true);
        journalFailureReported_ = false;
    } catch (const dac::DbError& e) {
        if (!journalFailureReported_) {
            journalFailureReported_ = true;
            Prompt::error(e.text());
        }
    }
}

void TFormMain::rereadContacts()
{
    if (dm_.IBTrMain.inTransaction())
        dm_.IBTrMain.commit();
    dm_.TabMain.close();
    dm_.TabContactGroups.close();
    dm_.TabContactGroups.open();
    dm_.TabMain.open();
    rebuildTree();
    dm_.LastJornalDate = Clock::today();
    dm_.LastJornalTime = Clock::timeOfDay();
    letterBar->setUpdatesWaiting(false);
}

void TFormMain::reconnect()
{
    dm_.ReConnect();
    rebuildTree();
    letterBar->setUpdatesWaiting(false);
}
