// The shipped language files: every text of every window and every message
// key in each of them, and applying a language to the program.

#include "Fixture.h"
#include "app/Startup.h"
#include "data/UpdateConflict.h"
#include "lang/Language.h"
#include "main/About.h"
#include "main/LetterBar.h"
#include "main/Main.h"
#include "options/Options.h"
#include "platform/IniFile.h"
#include "platform/UiText.h"
#include "ui/DBNavigator.h"
#include "ui/IniLang.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Holds the shipped language files against the program's real windows: does each file have the
// texts that windows and messages ask for, and does applying a language leave Russian behind? init
// creates the windows with no language loaded, so they show their built-in texts. textsOf turns
// those texts into keys to look up in each file, while russianTexts walks the widgets after a
// change of language and lists Cyrillic leftovers. LangFile, FormMain and the interface language
// are global, so cleanup and the scope guards put them back.
const QString kProgramDir = QStringLiteral(TELVARI_PROGRAM_DIR);
const QString kSourceDir = QStringLiteral(TELVARI_SOURCE_DIR);
const QStringList kShipped{"English.ini", "German.ini", "Custom.ini"};

// The text a language file can replace on a component, as TranslateForms sets it.
QString captionOf(QObject* c)
{
    // A separator counts as having no text, so no caption key is asked for it.
    if (auto* a = qobject_cast<QAction*>(c))
        return a->isSeparator() ? QString() : a->text();
    if (auto* m = qobject_cast<QMenu*>(c))
        return m->title();
    if (auto* b = qobject_cast<QAbstractButton*>(c))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(c))
        return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(c))
        return g->title();
    auto* w = qobject_cast<QWidget*>(c);
    // QTabWidget keeps its pages in an inner QStackedWidget, so a page's parent is the stack and
    // its grandparent the tab widget. The page's index there leads to the tab text.
    auto* stack = w ? qobject_cast<QStackedWidget*>(w->parentWidget()) : nullptr;
    if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr)
        if (tabs->indexOf(w) >= 0)
            return tabs->tabText(tabs->indexOf(w));
    return {};
}

QString hintOf(QObject* c)
{
    // QAction::toolTip() falls back to the action's text when no hint was set. A hint equal to the
    // text without its ampersand is therefore treated as none: "&Add" with the hint "Add" gives an
    // empty string.
    if (auto* a = qobject_cast<QAction*>(c))
        return a->toolTip() == QString(a->text()).remove('&').trimmed() ? QString() : a->toolTip();
    auto* w = qobject_cast<QWidget*>(c);
    return w ? w->toolTip() : QString();
}

// Components whose text comes from elsewhere, so no window key gives it: the
// program writes it while it runs (a clock, a version, a value), a navigator
// takes its hints from the messages, a button shows its command's texts, or
// the component is Qt's own.
bool textFromElsewhere(QObject* c, const QString& window)
{
    static const QStringList names{
        "FormMain.StatusPanel0",  "FormMain.StatusPanel1",
        "FormMain.StatusPanel2",  "FormMain.StatusPanel3",
        "FormAbout.Version",      "FormAbout.Licence",
        "FormAbout.SettingsFile", "FormAbout.DatabaseFile",
        "FormMain.FilterLabel",   "FormMain.FilterShowAll",
        "FormMessage.lbTask",     "FormMessage.lbDate",
        "FormMessage.lbTime",     "FormMessage.lbDesc",
        "FormMain.LatinLetters"}; // the alphabet it offers; its hint from the messages
    auto* button = qobject_cast<QToolButton*>(c);
    // Bound components are known by their dataField property and navigator buttons by their
    // parent. A button with a default action is left out because that action carries the texts
    // itself. Names starting with qt_ are Qt's inner children.
    return c->property("dataField").isValid() || names.contains(window + '.' + c->objectName()) ||
           qobject_cast<TDBNavigator*>(c->parent()) || (button && button->defaultAction()) ||
           c->objectName().startsWith("qt_");
}

// A caption is a text to translate when it holds a word: symbols and the
// single letters of the letter bar are not.
bool isWord(const QString& text)
{
    // Letters are counted anywhere in the text, not in a row: "A" gives 1 and is no word, "OK"
    // gives 2 and is one.
    int letters = 0;
    for (const QChar ch : text)
        letters += ch.isLetter() ? 1 : 0;
    return letters >= 2;
}

// Every key a window's texts need, with the text it shows now.
QList<QPair<QString, QString>> textsOf(QWidget* window)
{
    // The window's name serves both as the first part of a key and as the section. The callers get
    // the section back with key.section('.', 0, 0).
    const QString s = window->objectName();
    QList<QPair<QString, QString>> out;
    if (!window->windowTitle().isEmpty())
        out.append({s + ".Caption", window->windowTitle()});
    for (QObject* c : OwnedComponents(window)) {
        if (textFromElsewhere(c, s))
            continue;
        const QString prefix = s + '.' + c->objectName();
        // The word test applies to captions alone. A hint counts as soon as it is not blank, and
        // list items are taken as they are.
        if (const QString t = captionOf(c); isWord(t))
            out.append({prefix + ".Caption", t});
        if (const QString t = hintOf(c); !t.trimmed().isEmpty())
            out.append({prefix + ".Hint", t});
        // Items are numbered from zero in the order shown, so the second entry gives a key ending
        // in .items[1].
        if (auto* combo = qobject_cast<QComboBox*>(c); combo && !c->property("dataField").isValid())
            for (int i = 0; i < combo->count(); ++i)
                out.append({prefix + QStringLiteral(".items[%1]").arg(i), combo->itemText(i)});
        // A component marked radioGroup is treated as a list whose items are its radio buttons.
        // Only direct children are numbered, so buttons of a nested group cannot shift the
        // indexes.
        if (c->property("radioGroup").toBool()) {
            const auto items =
                c->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
            for (int i = 0; i < items.size(); ++i)
                out.append({prefix + QStringLiteral(".items[%1]").arg(i), items[i]->text()});
        }
    }
    return out;
}

// Gives the keys as sorted "section/key" strings in small letters, for example "misc/m002". Two
// files then compare equal whatever order or case their keys are written in.
QStringList allKeys(const IniFile& ini)
{
    QStringList keys;
    for (const QString& section : ini.sections())
        for (const QString& key : ini.sectionKeys(section))
            keys << section.toLower() + '/' + key.toLower();
    keys.sort();
    return keys;
}

} // namespace

// QObject has to be the first base class, as moc requires; Fixture brings the database, the data
// module and the recorded prompts used below as db_, dm_ and prompts_.
class TestLangFiles : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyWindowTextIsInEveryFile();
    void theFilesHoldTheSameKeysAndNoEmptyValue();
    void everyMessageKeyOfTheCodeIsInTheFiles();
    void noRussianTextAfterAnotherLanguage_data();
    void noRussianTextAfterAnotherLanguage();
    void qtTextsAndNumbersFollowTheLanguage_data();
    void qtTextsAndNumbersFollowTheLanguage();

private:
    QList<QWidget*> windows() const;
};

// setUpProgram comes first because createWindows needs *dm_. LangFile is emptied before the
// windows are created, so the texts read from them are the built-in ones.
void TestLangFiles::init()
{
    setUpProgram();
    LangFile.reset();
    Startup::createWindows(Startup::creationTable(), *dm_, nullptr);
    QVERIFY(FormMain);
}

// The main window goes before tearDown, since the windows were created on *dm_. Setting FormMain
// to null keeps the check at the end of init honest: a leftover pointer would pass it.
void TestLangFiles::cleanup()
{
    delete FormMain;
    FormMain = nullptr;
    LangFile.reset();
    tearDown();
}

// Keeps the order of translatedWindowNames(). A name without a live top-level widget adds nothing
// and raises no error.
QList<QWidget*> TestLangFiles::windows() const
{
    QList<QWidget*> out;
    for (const QString& name : translatedWindowNames())
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name)
                out << w;
    return out;
}

void TestLangFiles::everyWindowTextIsInEveryFile()
{
    QList<QPair<QString, QString>> texts;
    for (QWidget* w : windows())
        texts += textsOf(w);
    // With no windows found, the loops below would pass without checking anything; this lower
    // limit rules that out.
    QVERIFY(texts.size() > 100);

    // TELVARI_DUMP_TEXTS=file writes the windows' built-in texts as a fragment.
    if (const QString dump = qEnvironmentVariable("TELVARI_DUMP_TEXTS"); !dump.isEmpty()) {
        QFile f(dump);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QString section;
        for (const auto& [key, text] : texts) {
            // The keys of one window stand together in the list, so a section line is needed only
            // when the window name changes. Line breaks are written as *|* because an INI value
            // has to stay on one line.
            const QString s = key.section('.', 0, 0);
            if (s != section)
                f.write(("\n[" + s + "]\n").toUtf8());
            section = s;
            f.write((key + '=' + QString(text).replace('\n', "*|*") + '\n').toUtf8());
        }
    }

    for (const QString& file : kShipped) {
        const IniFile ini(kProgramDir + '/' + file);
        QStringList missing;
        // The empty default makes an absent key and an empty value look the same, and both count
        // as missing. The keys are collected first, so one failure names everything a file lacks.
        for (const auto& [key, text] : texts)
            if (ini.readString(key.section('.', 0, 0), key, QString()).isEmpty())
                missing << key;
        QVERIFY2(missing.isEmpty(), qPrintable(file + ": " + missing.join(", ")));
    }
}

// Custom.ini is the reference for the keys. It also runs through the loop itself, where comparing
// it with its own keys proves nothing but its values still get the check for emptiness.
void TestLangFiles::theFilesHoldTheSameKeysAndNoEmptyValue()
{
    const QStringList reference = allKeys(IniFile(kProgramDir + "/Custom.ini"));
    for (const QString& file : kShipped) {
        const IniFile ini(kProgramDir + '/' + file);
        QCOMPARE(allKeys(ini), reference);
        for (const QString& section : ini.sections())
            for (const QString& key : ini.sectionKeys(section))
                QVERIFY2(!ini.readString(section, key, QString()).isEmpty(),
                         qPrintable(file + ": " + key));
    }
    // The title files have one section per table and one key per field, which is how the loop at
    // the end reads them. Because the three key lists must be equal, a field with a title in
    // DBgrids.ru also has its key in the other two.
    const QStringList grids = allKeys(IniFile(kProgramDir + "/DBgrids.ru"));
    for (const char* code : {"en", "gr"})
        QCOMPARE(allKeys(IniFile(kProgramDir + "/DBgrids." + QLatin1String(code))), grids);
    // A title for every field of every table.
    const IniFile ru(kProgramDir + "/DBgrids.ru");
    for (dac::Table* t : dm_->tables())
        for (const dac::FieldDef& d : t->fieldDefs())
            QVERIFY2(!ru.readString(t->objectName(), d.name, QString()).isEmpty(),
                     qPrintable(t->objectName() + '.' + d.name));
}

void TestLangFiles::everyMessageKeyOfTheCodeIsInTheFiles()
{
    // Keys written in the code, and those it builds from a number.
    QStringList keys;
    // The scan below looks for complete quoted keys and would miss these, so they are built here
    // the same way: 10 gives M010.
    for (int i = 10; i <= 19; ++i)
        keys << QStringLiteral("M0%1").arg(i);
    for (int i = 30; i <= 35; ++i)
        keys << QStringLiteral("M0%1").arg(i);
    // Takes a capital M with three or four digits between quotes: "M040" and "M1001" match, "M02"
    // and "m031" do not.
    const QRegularExpression quoted(QStringLiteral("\"(M\\d{3,4})\""));
    // The search stays inside src, so keys that exist only in tests, such as M999, are not
    // demanded of the files.
    QDirIterator it(kSourceDir + "/src", {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        for (const auto& m : quoted.globalMatch(QString::fromUtf8(f.readAll())))
            keys << m.captured(1);
    }
    keys.removeDuplicates();
    // M040 lies outside both number ranges above, so its presence shows that the scan really read
    // the sources. Without that, the test could pass on the sixteen built keys alone.
    QVERIFY(keys.contains("M040"));
    for (const QString& file : kShipped) {
        const IniFile ini(kProgramDir + '/' + file);
        for (const QString& key : keys)
            QVERIFY2(!ini.readString("Misc", key, QString()).isEmpty(),
                     qPrintable(file + ": " + key));
    }
}

namespace {

// Covers the whole Cyrillic block of Unicode, so "ё" (U+0451), which lies outside the run from "а"
// to "я", is found too.
const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));

// Russian where every language keeps it: the language offered under its own
// name, and the letter bar's switch back to the Cyrillic letters.
bool russianByDesign(const QObject* c)
{
    static const QStringList names{"ImageLngRu", "N21", "LatinLetters"};
    return names.contains(c->objectName());
}

// Every text a window shows or announces that holds a Cyrillic letter, as
// "window/component: text".
QStringList russianTexts(QWidget* window)
{
    QStringList out;
    auto check = [&](QObject* c, const QString& what, const QString& text) {
        if (text.contains(kCyrillic))
            out << window->objectName() + '/' + c->objectName() + ' ' + what + ": " + text;
    };
    // A submenu hangs on an action, so its title is reached through a->menu(). Skipping an action
    // that is Russian by design also skips the title of its menu here.
    auto checkActions = [&](QWidget* w) {
        for (QAction* a : w->actions()) {
            if (russianByDesign(a))
                continue;
            check(a, "text", a->text());
            check(a, "hint", a->toolTip());
            if (QMenu* m = a->menu())
                check(m, "title", m->title());
        }
    };
    check(window, "title", window->windowTitle());
    checkActions(window);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Data: the values of bound boxes and the Russian letters of the
        // letter bar, which stays there beside the Latin letters.
        const bool data = w->property("dataField").isValid();
        const auto* letter = qobject_cast<TLetterButton*>(w);
        if ((letter && letter->text().size() == 1) || russianByDesign(w))
            continue;
        check(w, "hint", w->toolTip());
        check(w, "name", w->accessibleName());
        checkActions(w);
        // The first matching kind decides which text is read. A bound combo box is turned away by
        // the data flag, so its database values are not reported, but its hint and accessible name
        // have already been checked above.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            check(w, "text", b->text());
        else if (auto* l = qobject_cast<QLabel*>(w))
            check(w, "text", l->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            check(w, "title", g->title());
        else if (auto* m = qobject_cast<QMenu*>(w))
            check(w, "title", m->title());
        else if (auto* box = qobject_cast<QComboBox*>(w); box && !data)
            for (int i = 0; i < box->count(); ++i)
                check(w, "item", box->itemText(i));
        else if (auto* line = qobject_cast<QLineEdit*>(w))
            check(w, "placeholder", line->placeholderText());
        // Tab texts belong to the tab widget and not to the pages, so visiting the pages as child
        // widgets would not show them.
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                check(w, "tab", tabs->tabText(i));
    }
    return out;
}

} // namespace

// Russian has no row, since its own texts would be reported as leftovers.
void TestLangFiles::noRussianTextAfterAnotherLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << int(Language::English);
    QTest::newRow("German") << int(Language::German);
}

void TestLangFiles::noRussianTextAfterAnotherLanguage()
{
    QFETCH(int, language);
    const QString file = languageInfo(Language(language)).languageFile;
    // Just the file of the tested language is copied. QFile::copy does not overwrite, so the
    // folder must not hold that file yet.
    QVERIFY(QFile::copy(kProgramDir + '/' + file, db_->folder() + '/' + file));
    // The guard also runs when a failing check returns early, so the next test starts in Russian
    // either way.
    const auto restore = qScopeGuard([] {
        setInterfaceLanguage(Language::Russian);
        loadQtTranslations(Language::Russian);
    });
    QVERIFY(FormMain->applyLanguage(Language(language)));
    // Qt posts the language change to the windows; without delivering it here, their texts would
    // be read before they had reacted.
    QCoreApplication::sendPostedEvents(); // the change of Qt's translations
    // The facts the main window writes into its About box before showing it.
    FormAbout->showFacts("Phones.ini", QString(), "phones.gdb");
    QStringList found;
    // Goes through the top-level widgets of the whole process and not through windows(), so a
    // window that translatedWindowNames() does not list is caught as well.
    for (QWidget* w : QApplication::topLevelWidgets())
        found += russianTexts(w);
    found.removeDuplicates();
    for (const QString& f : found)
        qWarning().noquote() << "RUSSIAN" << f;
    QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    // A box is announced by its label, in the new language.
    auto* server = FormOptions->findChild<QLineEdit*>("EditServer");
    QCOMPARE(server->accessibleName(), FormOptions->findChild<QLabel*>("lbServer")->text());

    // The data layers speak it too.
    Startup::useLanguageFilesForLayerTexts();
    // The lookup would outlast this test, so the guard takes it out again, also after a failed
    // check.
    const auto unhook = qScopeGuard([] { UiText::setLookup({}); });
    UpdateConflict::askWhoseValuesStay({});
    // This has to come before back(), which is undefined on an empty list.
    QVERIFY(!prompts_->messages.empty());
    QVERIFY(!prompts_->messages.back().caption.contains(kCyrillic));
    QVERIFY(!prompts_->messages.back().text.contains(kCyrillic));
}

void TestLangFiles::qtTextsAndNumbersFollowTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("number");
    // The number 97280 shows the digit grouping of each locale: a no-break space in Russian, a
    // comma in English, a point in German. The ampersand belongs to the button text and stays in
    // the translation.
    QTest::newRow("Russian") << int(Language::Russian) << QStringLiteral("&Да")
                             << QStringLiteral("97\u00A0280");
    QTest::newRow("English") << int(Language::English) << "&Yes"
                             << "97,280";
    QTest::newRow("German") << int(Language::German) << "&Ja"
                            << "97.280";
}

void TestLangFiles::qtTextsAndNumbersFollowTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, yes);
    QFETCH(QString, number);
    const auto restore = qScopeGuard([] {
        setInterfaceLanguage(Language::Russian);
        loadQtTranslations(Language::Russian);
    });
    // From Russian to each language: the earlier translations give way.
    loadQtTranslations(Language::Russian);
    loadQtTranslations(Language(language));
    setInterfaceLanguage(Language(language));
    // Qt looks up the texts of standard dialog buttons under the context QPlatformTheme, so this
    // tells which of its translations is active. For English the result equals the source text.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), yes);
    QCOMPARE(interfaceLocale().toString(97280), number);
}

QTEST_MAIN(TestLangFiles)
#include "tst_langfiles.moc"
