#include "Startup.h"

#include "DMUnit.h"
#include "Edit.h"
#include "Main.h"
#include "Options.h"
#include "RefBook.h"
#include "RefBookUse.h"
#include "SSearch2.h"
#include "Search2.h"
#include "Splash.h"
#include "TApplication.h"
#include "Tools.h"
#include "setphone.h"

#include <QApplication>

namespace Startup {

const std::vector<WindowEntry>& creationTable()
{
    static const std::vector<WindowEntry> table{
        {"FormMain", 20, [] { FormMain = new TFormMain; }},
        {"FormEdit", 20, [] { FormEdit = new TFormEdit(FormMain); }},
        {"FormSearch", 20, [] { FormSearch = new TFormSearch(FormMain); }},
        {"FormSchSearch", 0, [] { FormSchSearch = new TFormSchSearch(FormMain); }},
        {"FormOptions", 20, [] { FormOptions = new TFormOptions(FormMain); }},
        {"FormSelectPhone", 20, [] { FormSelectPhone = new TFormSelectPhone(FormMain); }},
        {"FormRefBookUse", 10, [] { FormRefBookUse = new TFormRefBookUse(FormMain); }},
        {"FormReferenceBook", 10, [] { FormReferenceBook = new TFormReferenceBook(FormMain); }},
        {"FormTools", 10, [] { FormTools = new TFormTools(FormMain); }},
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
