// The data module's life: reading the settings, connecting, reconnecting.

#include "data/DMUnit.h"

#include "dataaccess/DbError.h"

// Brings the data module up, down and back. After a successful attach the tables are opened before
// journal_.stampNow() runs. A failed attach makes DataModuleCreate() return false, while
// DBConnect() throws the session's failure text.
bool TDM::DataModuleCreate()
{
    ConnectRetried = 0;
    ServerExe.clear();
    LoadSettings();
    session_.attach();
    if (!IBPhones.connected())
        return false;
    openTables();
    journal_.stampNow();
    return true;
}

void TDM::DataModuleDestroy()
{
    // The server this copy started goes with it.
    session_.stopStartedServer();
    if (IBQueryLables.active())
        IBQueryLables.close();
    if (IBQueryLables2.active())
        IBQueryLables2.close();
}

void TDM::LoadSettings()
{
    settings_.load();
    session_.offerLocalServer();
}

void TDM::DBConnect()
{
    session_.attach();
    if (!IBPhones.connected())
        throw dac::DbError(session_.failure());
    openTables();
    journal_.stampNow();
}

void TDM::ReConnect()
{
    // A session that is not lost goes straight on to reopening the tables; a failed restore()
    // leaves them as they are.
    if (session_.lost() && !session_.restore())
        return;
    closeTables();
    openTables();
}
