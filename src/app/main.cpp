// The Telvari executable: it only starts the application.

#include "app/Startup.h"
#include "data/Settings.h"
#include "data/UserFiles.h"
#include "platform/AppInfo.h"
#include "platform/FirebirdSetup.h"
#include "ui/TApplication.h"
#include "ui/WidgetPrompts.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    // Several copies on this computer share the embedded database through the
    // private engine configuration shipped in the program folder, and through
    // the lock folder beside the database file they open, which every program
    // opening that file finds (the user's own folder when a server serves it).
    FirebirdSetup::usePrivateConfiguration(AppInfo::programFolder() + QStringLiteral("firebird"));
    const QString database = Settings::embeddedDatabase();
    FirebirdSetup::useLockFolder(database.isEmpty() ? AppInfo::lockFolder()
                                                    : FirebirdSetup::lockFolderBeside(database));
    WidgetPrompts prompts;
    Prompt::setHandler(&prompts);
    // An installed copy keeps its settings and database in the user's folders.
    try {
        UserFiles::prepare();
    } catch (...) {
        TApplication::reportException(std::current_exception());
    }
    return Startup::run();
}
