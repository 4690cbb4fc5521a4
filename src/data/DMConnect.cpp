// The data module's life: reading the settings, connecting, reconnecting.

#include "data/DMUnit.h"

void TDM::DataModuleCreate()
{
    ConnectRetried = 0;
    ServerExe.clear();
    LoadSettings();
    DBConnect();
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
    openTables();
    journal_.stampNow();
}

void TDM::ReConnect()
{
    if (session_.lost() && !session_.restore())
        return;
    closeTables();
    openTables();
}
