#include "app/Startup.h"

#include "app/Splash.h"
#include "card/Edit.h"
#include "card/RefBook.h"
#include "card/RefBookUse.h"
#include "comm/setphone.h"
#include "data/DMUnit.h"
#include "dataaccess/DbError.h"
#include "lang/Language.h"
#include "lang/Texts.h"
#include "main/About.h"
#include "main/LanguageChoice.h"
#include "main/Main.h"
#include "main/StickyMarks.h"
#include "options/Options.h"
#include "output/ExportU.h"
#include "platform/AppInfo.h"
#include "platform/Prompt.h"
#include "platform/ShutdownSignals.h"
#include "platform/UiText.h"
#include "scheduler/Birthdays.h"
#include "scheduler/Message.h"
#include "scheduler/Scheduler.h"
#include "scheduler/SchedulerEdit.h"
#include "search/SSearch2.h"
#include "search/Search2.h"
#include "tools/Tools.h"
#include "tools/UnicodeConvert.h"
#include "ui/IniLang.h"
#include "ui/TApplication.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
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

namespace {

// The language file the start-up speaks before the main window applies the
// stored language: the stored choice's, else the desktop's.
LangFilePtr startupLanguageFile()
{
    const Language language = storedLanguage().value_or(desktopLanguage(QLocale::system()));
    // Qt's own buttons speak the same language as the texts around them.
    loadQtTranslations(language);
    return OpenLanguageFile(languageInfo(language).languageFile);
}

// Tells why the database could not be opened and what to check; true when
// the user opens the Settings dialog, false to quit.
bool offerSettings(TDM& dm)
{
    Prompt::Message m;
    m.caption = AppInfo::title();
    m.text =
        GetMiscText(QStringLiteral("Программа не может открыть базу данных.*|**|*"
                                   "База данных: %1*|*Причина: %2*|**|*"
                                   "Проверьте в «Настройках» сервер, путь к базе данных, "
                                   "имя пользователя и пароль. Если база данных на сервере, "
                                   "убедитесь, что сервер Firebird запущен и доступен с "
                                   "этого компьютера.*|**|*"
                                   "Открыть настройки сейчас? «Нет» завершает программу."),
                    QStringLiteral("M1752"))
            .arg(QDir::toNativeSeparators(dm.IBPhones.databaseName), dm.connectFailure().trimmed());
    m.icon = Prompt::Icon::Warning;
    m.buttons = Prompt::Yes | Prompt::No;
    m.defaultButton = Prompt::Yes;
    if (Prompt::message(m) != Prompt::Yes)
        return false;
    TFormOptions options(dm.settings());
    if (LangFile)
        TranslateForms({&options}, LangFile);
    Prompt::exec(&options);
    return true;
}

} // namespace

TDM* createDataModule(QWidget* splash)
{
    auto* dm = new TDM(qApp);
    // Until the main window applies the stored language, a failure is told
    // in the start-up's language.
    const LangFilePtr before = LangFile;
    struct Restore
    {
        const LangFilePtr& before;
        ~Restore()
        {
            if (LangFile != before)
                loadQtTranslations(interfaceLanguage());
            LangFile = before;
        }
    } restore{before};
    for (;;) {
        try {
            if (dm->DataModuleCreate())
                return dm;
        } catch (...) {
            TApplication::reportException(std::current_exception());
            return dm;
        }
        if (splash)
            splash->hide();
        if (!LangFile)
            LangFile = startupLanguageFile();
        if (!offerSettings(*dm)) {
            delete dm;
            return nullptr;
        }
    }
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

void useLanguageFilesForLayerTexts()
{
    UiText::setLookup(
        [](const QString& key, const QString& russian) { return GetMiscText(russian, key); });
}

int run()
{
    ShutdownSignals::install(); // taken again once the database is attached
    // Until a language is applied the program speaks Russian, and so do
    // Qt's own dialogs and buttons.
    loadQtTranslations(interfaceLanguage());
    // A character an older database cannot hold is refused in the chosen language.
    dac::setCharacterRefusalText([](const QString& field, const QString& character) {
        return GetMiscText(QStringLiteral("«%1» не может хранить символ «%2»: эта база данных "
                                          "хранит только текст в кодировке Windows-1251. "
                                          "Преобразуйте её в Юникод на странице «Юникод» окна "
                                          "«Инструменты»."),
                           QStringLiteral("M1738"))
            .arg(field, character);
    });
    useLanguageFilesForLayerTexts();
    auto* splash = new TFormSplash;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    TDM* dm = createDataModule(splash);
    if (!dm) { // the user chose to quit rather than fix the settings
        delete splash;
        return 1;
    }
    handleShutdownSignals(dm);
    splash->show();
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
