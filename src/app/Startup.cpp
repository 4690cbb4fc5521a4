#include "app/Startup.h"

#include "app/Splash.h"
#include "card/Edit.h"
#include "card/RefBook.h"
#include "card/RefBookUse.h"
#include "comm/setphone.h"
#include "data/DMUnit.h"
#include "dataaccess/DbError.h"
#include "lang/Texts.h"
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
#include "tools/UnicodeConvert.h"
#include "ui/TApplication.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>

namespace Startup {

const std::vector<WindowEntry>& creationTable()
{
    static const std::vector<WindowEntry> table{
        {"FormMain", 20, [](TDM& dm) { FormMain = new TFormMain(dm); }},
        {"FormEdit", 20, [](TDM& dm) { FormEdit = new TFormEdit(dm, FormMain); }},
        {"FormSearch", 20, [](TDM& dm) { FormSearch = new TFormSearch(dm.TabMain, FormMain); }},
        {"FormSchSearch", 0,
         [](TDM& dm) { FormSchSearch = new TFormSchSearch(dm.TabScheduler, FormMain); }},
        {"FormOptions", 20,
         [](TDM& dm) { FormOptions = new TFormOptions(dm.settings(), FormMain); }},
        {"FormScheduler", 20, [](TDM& dm) { FormScheduler = new TFormScheduler(dm, FormMain); }},
        {"FormMessage", 20, [](TDM&) { FormMessage = new TFormMessage(FormMain); }},
        {"FormSelectPhone", 20,
         [](TDM& dm) { FormSelectPhone = new TFormSelectPhone(dm.TabMain, FormMain); }},
        {"FormSchedulerEdit", 20,
         [](TDM& dm) { FormSchedulerEdit = new TFormSchedulerEdit(dm.tasks(), FormMain); }},
        {"FormRefBookUse", 10,
         [](TDM& dm) { FormRefBookUse = new TFormRefBookUse(dm.refBooks(), FormMain); }},
        {"FormReferenceBook", 10,
         [](TDM& dm) { FormReferenceBook = new TFormReferenceBook(dm.refBooks(), FormMain); }},
        {"FormTools", 10,
         [](TDM& dm) { FormTools = new TFormTools(dm.maintenance(), dm.settings(), FormMain); }},
        {"FormAbout", 0, [](TDM&) { FormAbout = new TFormAbout(FormMain); }},
        {"FormStickyMarks", 0, [](TDM&) { FormStickyMarks = new TFormStickyMarks(FormMain); }},
        {"FormLanguageChoice", 0,
         [](TDM&) { FormLanguageChoice = new TFormLanguageChoice(FormMain); }},
        {"FormExport", 0,
         [](TDM& dm) { FormExport = new TFormExport(dm.IBQueryExport, FormMain); }},
        {"FormBirthdays", 0, [](TDM&) { FormBirthdays = new TFormBirthdays(FormMain); }},
    };
    return table;
}

TDM* createDataModule()
{
    auto* dm = new TDM(qApp);
    try {
        dm->DataModuleCreate();
    } catch (...) {
        TApplication::reportException(std::current_exception());
    }
    return dm;
}

void createWindows(const std::vector<WindowEntry>& table, TDM& dm, TFormSplash* splash)
{
    for (const WindowEntry& w : table) {
        if (splash && w.progressStep > 0) {
            splash->advance(w.progressStep);
            QApplication::processEvents();
        }
        try {
            w.create(dm);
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
    // A character an older database cannot hold is refused in the chosen language.
    dac::setCharacterRefusalText([](const QString& field, const QString& character) {
        return GetMiscText(QStringLiteral("«%1» не может хранить символ «%2»: эта база данных "
                                          "хранит только текст в кодировке Windows-1251. "
                                          "Преобразуйте её в Юникод на странице «Юникод» окна "
                                          "«Инструменты»."),
                           QStringLiteral("M1738"))
            .arg(field, character);
    });
    auto* splash = new TFormSplash;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    TDM* dm = createDataModule();
    handleShutdownSignals(dm);
    createWindows(creationTable(), *dm, splash);

    splash->hide();
    delete splash;

    if (!FormMain) {
        delete dm;
        return 0;
    }
    // Shown from the message loop, so that the dialogs of its first showing
    // (the language choice) run inside that loop like every other dialog.
    // The coming birthdays are listed over it.
    QTimer::singleShot(0, FormMain, [dm] {
        FormMain->show();
        if (dm->IBPhones.connected())
            OfferUnicodeConversion(FormMain, dm->maintenance(),
                                   dm->settings().server + dm->settings().path,
                                   dm->settings().file());
        if (FormEdit && dm->IBPhones.connected())
            FormEdit->offerDraft();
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
