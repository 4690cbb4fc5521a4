// The Telvari executable: it only starts the application.

#include "FirebirdSetup.h"
#include "Startup.h"
#include "TApplication.h"
#include "WidgetPrompts.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    // Several copies on this computer share the embedded database through the
    // private engine configuration laid out beside the executable.
    FirebirdSetup::usePrivateConfiguration(QCoreApplication::applicationDirPath() +
                                           QStringLiteral("/firebird"));
    WidgetPrompts prompts;
    Prompt::setHandler(&prompts);
    return Startup::run();
}
