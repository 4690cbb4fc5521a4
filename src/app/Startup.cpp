#include "app/Startup.h"

#include "app/Splash.h"
#include "card/Edit.h"
#include "card/RefBook.h"
#include "card/RefBookUse.h"
#include "comm/setphone.h"
#include "data/DMUnit.h"
#include "main/About.h"
#include "main/LanguageChoice.h"
#include "main/Main.h"
#include "main/StickyMarks.h"
#include "options/Options.h"
#include "output/ExportU.h"
#include "platform/ShutdownSignals.h"
#include "scheduler/Birthdays.h"
#include "scheduler/Message.h"
#include "scheduler/Scheduler.h"
#include "scheduler/SchedulerEdit.h"
#include "search/SSearch2.h"
#include "search/Search2.h"
#include "tools/Tools.h"
#include "ui/TApplication.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>

namespace Startup {

const std::vector<WindowEntry>& creationTable()
{
    static const std::vector<WindowEntry> table{
        {"FormMain", 20, [] { FormMain = new TFormMain; }},
        {"FormEdit", 20, [] { FormEdit = new TFormEdit(FormMain); }},
        {"FormSearch", 20, [] { FormSearch = new TFormSearch(FormMain); }},
        {"FormSchSearch", 0, [] { FormSchSearch = new TFormSchSearch(FormMain); }},
        {"FormOptions", 20, [] { FormOptions = new TFormOptions(FormMain); }},
        {"FormScheduler", 20, [] { FormScheduler = new TFormScheduler(FormMain); }},
        {"FormMessage", 20, [] { FormMessage = new TFormMessage(FormMain); }},
        {"FormSelectPhone", 20, [] { FormSelectPhone = new TFormSelectPhone(FormMain); }},
        {"FormSchedulerEdit", 20, [] { FormSchedulerEdit = new TFormSchedulerEdit(FormMain); }},
        {"FormRefBookUse", 10, [] { FormRefBookUse = new TFormRefBookUse(FormMain); }},
        {"FormReferenceBook", 10, [] { FormReferenceBook = new TFormReferenceBook(FormMain); }},
        {"FormTools", 10, [] { FormTools = new TFormTools(FormMain); }},
        {"FormAbout", 0, [] { FormAbout = new TFormAbout(FormMain); }},
        {"FormStickyMarks", 0, [] { FormStickyMarks = new TFormStickyMarks(FormMain); }},
        {"FormLanguageChoice", 0, [] { FormLanguageChoice = new TFormLanguageChoice(FormMain); }},
        {"FormExport", 0, [] { FormExport = new TFormExport(FormMain); }},
        {"FormBirthdays", 0, [] { FormBirthdays = new TFormBirthdays(FormMain); }},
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

namespace {

// Cancels the open dialogs, whose own loops would keep the program running
// after its window closed.
void closeModalWindows()
{
    while (QWidget* w = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
        if (QApplication::activeModalWidget() == w)
            return; // it refused
    }
}

// Closes the main window once the dialogs' loops have ended, so that nothing
// runs on behind it after its data module has committed and disconnected.
void closeWhenUnwound()
{
    if (QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(10, qApp, closeWhenUnwound);
        return;
    }
    if (FormMain)
        FormMain->close();
    else
        QApplication::quit();
}

} // namespace

void handleShutdownSignals(TDM* dm)
{
    ShutdownSignals* guard = ShutdownSignals::install();
    if (dm)
        QObject::connect(&dm->IBPhones, &dac::Connection::afterConnect, guard,
                         [] { ShutdownSignals::reinstall(); });
    QObject::connect(guard, &ShutdownSignals::shutdownRequested, guard, [](int) {
        closeModalWindows();
        closeWhenUnwound();
    });
}

int run()
{
    ShutdownSignals::install(); // taken again once the database is attached
    auto* splash = new TFormSplash;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    TDM* dm = createDataModule();
    handleShutdownSignals(dm);
    createWindows(creationTable(), splash);

    splash->hide();
    delete splash;

    if (!FormMain) {
        delete dm;
        return 0;
    }
    // Shown from the message loop, so that the dialogs of its first showing
    // (the language choice) run inside that loop like every other dialog.
    // The coming birthdays are listed over it.
    QTimer::singleShot(0, FormMain, [] {
        FormMain->show();
        if (FormScheduler)
            FormScheduler->runBirthdayCheck();
    });
    QApplication::exec();
    delete FormMain;
    FormMain = nullptr;
    dm->DataModuleDestroy();
    delete dm;
    return 0;
}

} // namespace Startup
