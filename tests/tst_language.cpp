// Choosing a language: grid titles, navigator hints, the built-in group names,
// the window texts, the stored choice, and the sticky notes.

#include "Fixture.h"
#include "Widgets.h"
#include "app/Startup.h"
#include "card/Edit.h"
#include "dataaccess/Query.h"
#include "lang/Language.h"
#include "main/LanguageChoice.h"
#include "main/Main.h"
#include "main/StickyMarks.h"
#include "platform/AppInfo.h"
#include "platform/IniFile.h"
#include "ui/DBNavigator.h"
#include "ui/IniLang.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
// Switches languages in a running program with a database and checks what follows: window texts,
// grid titles, navigator hints, messages, the names of the built-in groups and the code stored in
// Phones.ini. init creates the database, makes its folder the program folder and copies the
// language files there before the windows are created. Most tests then trigger the main window's
// language actions and read the outcome from widgets, from the database through groupName and from
// the settings file. Messages recorded in prompts_ show whether an error came up.
const QString kProgramDir = QStringLiteral(TELVARI_PROGRAM_DIR);

// Worked out at each call, because init moves the program folder to the database folder of the
// current test. No slash is put in between, so the folder has to end with one.
QString settingsFile()
{
    return AppInfo::programFolder() + "Phones.ini";
}
} // namespace

class TestLanguage : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void englishReachesWindowsGridsNavigatorsAndGroups();
    void russianWithoutItsFileAfterEnglish();
    void storedChoiceAtStart_data();
    void storedChoiceAtStart();
    void choiceStartsWithTheDesktopsLanguage_data();
    void choiceStartsWithTheDesktopsLanguage();
    void navigatorWithSevenButtons();
    void deletedBuiltinGroupIsSkipped();
    void lockedGroupStopsTheChoice();
    void withoutDatabaseTheWindowsStillChange();
    void twoNotesWithTheirOwnTexts();

private:
    QString groupName(TDM& dm, int key) const;
    void store(const QString& value);
};

// The order matters: the copies go into db_'s folder, so the database must exist first, and
// createWindows needs the data module that openDataModule provides.
void TestLanguage::init()
{
    createDatabase();
    useDatabaseFolderAsProgramFolder();
    for (const char* f :
         {"English.ini", "German.ini", "Custom.ini", "DBgrids.en", "DBgrids.gr", "DBgrids.ru"})
        QVERIFY(QFile::copy(kProgramDir + '/' + f, db_->folder() + '/' + f));
    installPrompts();
    openDataModule();
    LangFile.reset();
    Startup::createWindows(Startup::creationTable(), *dm_, nullptr);
    QVERIFY(FormMain);
}

void TestLanguage::cleanup()
{
    // The main window goes before tearDown because the windows were created on *dm_. The null
    // keeps a leftover pointer from passing the check at the end of init.
    delete FormMain;
    FormMain = nullptr;
    LangFile.reset();
    tearDown();
}

// Runs its query in the main transaction of the given data module, so the answer is what that copy
// of the program sees. A group that does not exist gives an empty string.
QString TestLanguage::groupName(TDM& dm, int key) const
{
    dac::Query q;
    q.setObjectName("q");
    q.setTransaction(&dm.IBTrMain);
    q.sql = QStringLiteral("select GROUP_NAME from GROUPS where GR_NUM = %1").arg(key);
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString();
}

// Writes the value as it comes, so tests can store a code in any case or one the program does not
// know.
void TestLanguage::store(const QString& value)
{
    QVERIFY(IniFile(settingsFile()).writeString("Language", "Autoloadlng", value));
}

void TestLanguage::englishReachesWindowsGridsNavigatorsAndGroups()
{
    child<QAction>(FormMain, "acSetLanguageEng")->trigger();
    QVERIFY(prompts_->messages.empty());
    QCOMPARE(child<QAction>(FormMain, "acAdd")->text(), QStringLiteral("Add record"));
    // The translated menus get their Alt letters again.
    QVERIFY(child<QMenu>(FormMain, "N19")->title().contains('&'));
    // The test does not fix which letter gets the ampersand, so it is removed before the texts are
    // compared.
    QCOMPARE(QString(child<QMenu>(FormMain, "N19")->title()).remove('&'),
             QStringLiteral("Language"));
    QCOMPARE(FormEdit->windowTitle(), QStringLiteral("Edit contact"));
    QCOMPARE(dm_->TabMain.fieldByName("FAM")->displayLabel(), QStringLiteral("Last name"));
    QCOMPARE(dm_->TabMain.fieldByName("GROUP_NAME")->displayLabel(), QStringLiteral("Group"));
    auto* nav = FormEdit->findChild<TDBNavigator*>();
    QVERIFY(nav);
    QCOMPARE(nav->button(TDBNavigator::First)->toolTip(), QStringLiteral("First record"));
    QCOMPARE(nav->button(TDBNavigator::Refresh)->toolTip(), QStringLiteral("Refresh"));
    QCOMPARE(GetMiscText("M002", "M002"), QStringLiteral("Delete the current record?"));
    // The stored codes are the program's own: EN for English, GR for German and CU for Russian.
    QCOMPARE(IniFile(settingsFile()).readString("Language", "Autoloadlng", ""), "EN");

    // The names are in the database, also for another copy of the program.
    std::unique_ptr<TDM> other = db_->openCopy();
    const QStringList english{"All contacts", "Family",   "Friends",
                              "Colleagues",   "Partners", "Customers"};
    // Group keys start at 1 and the list at 0, so key 4 is compared with english[3], "Colleagues".
    // The second copy reads in its own transaction, so the new names reach it only once they are
    // committed.
    for (int key = 1; key <= 6; ++key)
        QCOMPARE(groupName(*other, key), english[key - 1]);
    QCOMPARE(child<QTreeWidget>(FormMain, "TreeViewMain")->topLevelItem(0)->text(0),
             QStringLiteral("All contacts"));

    // German, in UTF-8, over English.
    child<QAction>(FormMain, "acSetLanguageGerman")->trigger();
    QCOMPARE(child<QAction>(FormMain, "acAdd")->text(), QStringLiteral("Datensatz hinzufügen"));
    QCOMPARE(groupName(*other, 4), QStringLiteral("Kollegen"));
    QCOMPARE(IniFile(settingsFile()).readString("Language", "Autoloadlng", ""), "GR");
    // Qt's own dialogs follow: its installed German translations are loaded.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    // "Cancel" is Qt's source text, so getting it back shows that the German translations were
    // really taken out.
    child<QAction>(FormMain, "acSetLanguageEng")->trigger();
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// Without Custom.ini the Russian choice takes effect only in part. Window texts and group names
// need that file and stay English, while grid titles come from DBgrids.ru and messages and
// navigator hints from the built-in texts. The choice is stored all the same.
void TestLanguage::russianWithoutItsFileAfterEnglish()
{
    QVERIFY(QFile::remove(db_->folder() + "/Custom.ini"));
    child<QAction>(FormMain, "acSetLanguageEng")->trigger();
    child<QAction>(FormMain, "acSetLanguageRu")->trigger();
    QVERIFY(!LangFile);
    QCOMPARE(child<QAction>(FormMain, "acAdd")->text(),
             QStringLiteral("Add record")); // texts stay English
    QCOMPARE(dm_->TabMain.fieldByName("FAM")->displayLabel(), QStringLiteral("Фамилия"));
    // Messages take the built-in Russian texts, never a bare key.
    QCOMPARE(GetMiscText("M002", "M002"), QStringLiteral("Удалить текущую запись?"));
    QCOMPARE(FormEdit->findChild<TDBNavigator*>()->button(TDBNavigator::Next)->toolTip(),
             QStringLiteral("Следующая запись"));
    QCOMPARE(groupName(*dm_, 2), QStringLiteral("Family")); // no file: names unchanged
    QCOMPARE(IniFile(settingsFile()).readString("Language", "Autoloadlng", ""), "CU");
}

void TestLanguage::storedChoiceAtStart_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("addCaption");
    // Tells whether the language window comes up at the start. A known code is applied without
    // asking, in whatever case it is written; an unknown or absent one leaves the texts Russian
    // and brings the window up.
    QTest::addColumn<bool>("offered");
    QTest::newRow("en in small letters") << "en"
                                         << "Add record" << false;
    QTest::newRow("Gr") << "Gr"
                        << "Datensatz hinzufügen" << false;
    QTest::newRow("other value") << "XX"
                                 << "Добавить запись" << true;
    QTest::newRow("nothing stored") << ""
                                    << "Добавить запись" << true;
}

void TestLanguage::storedChoiceAtStart()
{
    QFETCH(QString, stored);
    QFETCH(QString, addCaption);
    QFETCH(bool, offered);
    // Has to happen before show(), since the captions are compared right after it.
    if (!stored.isEmpty())
        store(stored);
    QList<QObject*> shown;
    // Notes each window the program wants to run as a dialog and returns at once, so show() does
    // not wait for an answer. It must be set before show() for the same reason.
    prompts_->onExec = [&](QObject* w) {
        shown << w;
        return 0;
    };
    FormMain->show();
    QCOMPARE(child<QAction>(FormMain, "acAdd")->text(), addCaption);
    QCOMPARE(shown.contains(FormLanguageChoice), offered);

    // A picture of the window applies and stores its language.
    if (offered) {
        // The button named ImageLngUSA is the German choice, as the caption and the stored
        // language below confirm.
        child<QToolButton>(FormLanguageChoice, "ImageLngUSA")->click();
        QCOMPARE(child<QAction>(FormMain, "acAdd")->text(), QStringLiteral("Datensatz hinzufügen"));
        QCOMPARE(storedLanguage(settingsFile()), std::optional(Language::German));
    }
}

void TestLanguage::choiceStartsWithTheDesktopsLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    const int en = int(Language::English), de = int(Language::German), ru = int(Language::Russian);
    // The language part of the locale decides, not the country: de_AT gives German just as de_DE
    // does. A locale that is neither German nor Russian, including uk_UA and the neutral C, falls
    // back to English.
    QTest::newRow("de_DE") << "de_DE" << de << "ImageLngUSA"
                           << "Sprache wählen";
    QTest::newRow("de_AT") << "de_AT" << de << "ImageLngUSA"
                           << "Sprache wählen";
    QTest::newRow("ru_RU") << "ru_RU" << ru << "ImageLngRu"
                           << "Выбор языка";
    QTest::newRow("en_US") << "en_US" << en << "ImageLngEng"
                           << "Choose a language";
    QTest::newRow("fr_FR") << "fr_FR" << en << "ImageLngEng"
                           << "Choose a language";
    QTest::newRow("uk_UA") << "uk_UA" << en << "ImageLngEng"
                           << "Choose a language";
    QTest::newRow("C") << "C" << en << "ImageLngEng"
                       << "Choose a language";
}

void TestLanguage::choiceStartsWithTheDesktopsLanguage()
{
    QFETCH(QString, locale);
    QFETCH(int, language);
    QFETCH(QString, button);
    QFETCH(QString, caption);
    // The locale is handed in, so the result does not depend on the desktop the test runs on.
    TFormLanguageChoice window(nullptr, QLocale(locale));
    QCOMPARE(window.windowTitle(), caption);
    QVERIFY(child<QToolButton>(&window, button)->isChecked());
    // Each choice in its own language, whatever the window's.
    QCOMPARE(child<QToolButton>(&window, "ImageLngEng")->text(), QStringLiteral("English"));
    QCOMPARE(child<QToolButton>(&window, "ImageLngUSA")->text(), QStringLiteral("Deutsch"));
    QCOMPARE(child<QToolButton>(&window, "ImageLngRu")->text(), QStringLiteral("Русский"));
    QList<int> chosen;
    connect(&window, &TFormLanguageChoice::languageChosen, this,
            [&](Language l) { chosen << int(l); });
    // No picture is clicked first, so the button must send the language that was checked at the
    // start. Comparing with a list of one element also rules out a second signal.
    child<QPushButton>(&window, "BitBtn1")->click();
    QCOMPARE(chosen, QList<int>{language});
}

// Hints have to go by the button's meaning and not by its visible position. With First hidden,
// Previous is the leftmost button, and counting positions would wrongly give it "First record".
void TestLanguage::navigatorWithSevenButtons()
{
    QWidget window;
    // This navigator belongs to none of the program's own windows, yet the change of language must
    // reach it. The hidden buttons are expected to get their hints too.
    auto* nav = new TDBNavigator("DBNavigator9", nullptr, &window);
    for (auto b : {TDBNavigator::First, TDBNavigator::Last, TDBNavigator::Refresh})
        nav->button(b)->hide();
    child<QAction>(FormMain, "acSetLanguageEng")->trigger();
    const QStringList expected{
        "First record",      "Previous record", "Next record",  "Last record",    "Add a record",
        "Delete the record", "Edit the record", "Save changes", "Cancel changes", "Refresh"};
    // The expected texts follow the order of TDBNavigator::Button, so a new button there needs its
    // entry in the list.
    for (int i = 0; i < TDBNavigator::Count; ++i)
        QCOMPARE(nav->button(TDBNavigator::Button(i))->toolTip(), expected[i]);
}

// Built-in groups must be renamed by key and not by row. Counted by row after the deletion, group
// 5 would become "Colleagues" and the user's group 7 "Customers".
void TestLanguage::deletedBuiltinGroupIsSkipped()
{
    // The group "Коллеги" (4) is gone; a user group sits among the first rows.
    TestDb::execIn(*dm_, "delete from GROUPS where GR_NUM = 4");
    TestDb::execIn(*dm_, "insert into GROUPS values (7, 1, 'Соседи')");
    dm_->IBTrMain.commit();
    // Reopened after the commit so that the program's tables hold the changed rows before the
    // language is chosen.
    dm_->openTables();
    child<QAction>(FormMain, "acSetLanguageEng")->trigger();
    QCOMPARE(groupName(*dm_, 3), QStringLiteral("Friends"));
    QCOMPARE(groupName(*dm_, 4), QString());
    QCOMPARE(groupName(*dm_, 5), QStringLiteral("Partners"));
    QCOMPARE(groupName(*dm_, 6), QStringLiteral("Customers"));
    QCOMPARE(groupName(*dm_, 7), QStringLiteral("Соседи"));
}

void TestLanguage::lockedGroupStopsTheChoice()
{
    // Another copy holds a change of a built-in group, not yet committed.
    std::unique_ptr<TDM> other = db_->openCopy();
    // The open transaction keeps group 2 locked, so the program's own renaming runs into a
    // conflict.
    TestDb::execIn(*other, "update GROUPS set GROUP_NAME = 'Родня' where GR_NUM = 2");
    child<QAction>(FormMain, "acSetLanguageEng")->trigger();
    QCOMPARE(prompts_->messages.size(), std::size_t(1)); // the database error, at once
    QCOMPARE(child<QAction>(FormMain, "acAdd")->text(),
             QStringLiteral("Добавить запись")); // not translated
    QVERIFY(!storedLanguage(settingsFile()));    // not stored
    other->IBTrMain.rollback();
    // Group 1 was not locked, so its old name shows that no rename was left standing, not just
    // that of the blocked row.
    QCOMPARE(groupName(*dm_, 1), QStringLiteral("Все контакты")); // nothing half-renamed
}

// With the tables and the database closed there are no groups to rename; that must neither raise a
// message nor keep the choice from being applied and stored.
void TestLanguage::withoutDatabaseTheWindowsStillChange()
{
    dm_->closeTables();
    dm_->IBPhones.close();
    child<QAction>(FormMain, "acSetLanguageEng")->trigger();
    QVERIFY(prompts_->messages.empty());
    QCOMPARE(child<QAction>(FormMain, "acAdd")->text(), QStringLiteral("Add record"));
    QCOMPARE(storedLanguage(settingsFile()), std::optional(Language::English));
}

void TestLanguage::twoNotesWithTheirOwnTexts()
{
    FormMain->show();
    child<QAction>(FormMain, "acSetLanguageEng")->trigger();
    child<QAction>(FormMain, "acStickyMarks")->trigger();
    child<QAction>(FormMain, "acStickyMarks")->trigger();
    QList<TFormStickyMarks*> notes;
    // Other top-level widgets exist besides the notes, so they are picked by type, and hidden ones
    // are left out.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<TFormStickyMarks*>(w); n && n->isVisible())
            notes << n;
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes[0]->pos(), notes[1]->pos()); // both centred, one over the other
    QVERIFY(notes[0]->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(notes[0]->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(child<QToolButton>(notes[0], "StaticText1")->toolTip(),
             QStringLiteral("Close the note"));
    QVERIFY(child<QPlainTextEdit>(notes[0], "Memo1")->toPlainText().isEmpty());
    child<QPlainTextEdit>(notes[0], "Memo1")->setPlainText("first");
    child<QPlainTextEdit>(notes[1], "Memo1")->setPlainText("second");
    QCOMPARE(child<QPlainTextEdit>(notes[0], "Memo1")->toPlainText(), QStringLiteral("first"));

    // Dragging the strip moves the note; its "X" closes it for good.
    const QPoint before = notes[1]->pos();
    QTest::mousePress(notes[1], Qt::LeftButton, {}, QPoint(40, 10));
    // The move is built by hand so that it reports the left button as held, which makes it a drag.
    // From (40, 10) to (70, 30) the note must travel by (30, 20).
    QMouseEvent move(QEvent::MouseMove, QPointF(70, 30), notes[1]->mapToGlobal(QPointF(70, 30)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(notes[1], &move);
    QTest::mouseRelease(notes[1], Qt::LeftButton, {}, QPoint(70, 30));
    QCOMPARE(notes[1]->pos(), before + QPoint(30, 20));
    // A QPointer turns null when its object is destroyed, so the wait below proves that closing
    // deletes the note and does not just hide it. QTRY_VERIFY keeps the event loop running
    // meanwhile, which a deferred deletion needs.
    QPointer<TFormStickyMarks> first = notes[0];
    child<QToolButton>(first, "StaticText1")->click();
    QTRY_VERIFY(!first);
    child<QAction>(FormMain, "acStickyMarks")->trigger(); // a new note is empty
    // notes[0] points to a deleted note by now, so the loop finds the new one as the visible note
    // other than notes[1].
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<TFormStickyMarks*>(w); n && n->isVisible() && n != notes[1])
            QVERIFY(child<QPlainTextEdit>(n, "Memo1")->toPlainText().isEmpty());
}

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
