#include "Startup.h"

#include "DMUnit.h"
#include "Main.h"
#include "Options.h"
#include "Splash.h"
#include "TApplication.h"

#include <QApplication>

namespace Startup {

const std::vector<WindowEntry>& creationTable()
{
    static const std::vector<WindowEntry> table{
        {"FormMain", 20, [] { FormMain = new TFormMain; }},
        {"FormOptions", 20, [] { FormOptions = new TFormOptions(FormMain); }},
    };
    return table;
}

TDM* createDataModule()
{
    auto* dm = new TDM(qApp);
    DM = dm;
    try {
        dm->DataModuleCreate();
    } catch (...) {
        TApplication::reportException(std::current_exception());
    }
    return dm;
}

void createWindows(const std::vector<WindowEntry>& table, TFormSplash* splash)
{
    for (const WindowEntry& w : table) {
        if (splash && w.progressStep > 0) {
            splash->advance(w.progressStep);
            QApplication::processEvents();
        }
        try {
            w.create();
        } catch (...) {
            TApplication::reportException(std::current_exception());
        }
    }
}

int run()
{
    auto* splash = new TFormSplash;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    TDM* dm = createDataModule();
    createWindows(creationTable(), splash);

    splash->hide();
    delete splash;

    if (!FormMain) {
        delete dm;
        return 0;
    }
    FormMain->show();
    QApplication::exec();
    delete FormMain;
    FormMain = nullptr;
    dm->DataModuleDestroy();
    delete dm;
    return 0;
}

} // namespace Startup
