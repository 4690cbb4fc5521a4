// The Telvari executable: it only starts the application.

#include "app/Startup.h"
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
    // one lock folder of the program's own beside the database they open.
    FirebirdSetup::usePrivateConfiguration(AppInfo::programFolder() + QStringLiteral("firebird"));
    FirebirdSetup::useLockFolder(AppInfo::lockFolder());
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
