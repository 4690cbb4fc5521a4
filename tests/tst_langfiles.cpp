// The shipped language files: every text of every window and every message
// key in each of them, and applying a language to the program.

#include "Fixture.h"
#include "app/Startup.h"
#include "lang/Language.h"
#include "main/Main.h"
#include "platform/IniFile.h"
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
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

const QString kProgramDir = QStringLiteral(TELVARI_PROGRAM_DIR);
const QString kSourceDir = QStringLiteral(TELVARI_SOURCE_DIR);
const QStringList kShipped{"English.ini", "German.ini", "Custom.ini"};

// The text a language file can replace on a component, as TranslateForms sets it.
QString captionOf(QObject* c)
{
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
    auto* stack = w ? qobject_cast<QStackedWidget*>(w->parentWidget()) : nullptr;
    if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr)
        if (tabs->indexOf(w) >= 0)
            return tabs->tabText(tabs->indexOf(w));
    return {};
}

QString hintOf(QObject* c)
{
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
    return c->property("dataField").isValid() || names.contains(window + '.' + c->objectName()) ||
           qobject_cast<TDBNavigator*>(c->parent()) || (button && button->defaultAction()) ||
           c->objectName().startsWith("qt_");
}

// A caption is a text to translate when it holds a word: symbols and the
// single letters of the letter bar are not.
bool isWord(const QString& text)
{
    int letters = 0;
    for (const QChar ch : text)
        letters += ch.isLetter() ? 1 : 0;
    return letters >= 2;
}

// Every key a window's texts need, with the text it shows now.
QList<QPair<QString, QString>> textsOf(QWidget* window)
{
    const QString s = window->objectName();
    QList<QPair<QString, QString>> out;
    if (!window->windowTitle().isEmpty())
        out.append({s + ".Caption", window->windowTitle()});
    for (QObject* c : OwnedComponents(window)) {
        if (textFromElsewhere(c, s))
            continue;
        const QString prefix = s + '.' + c->objectName();
        if (const QString t = captionOf(c); isWord(t))
            out.append({prefix + ".Caption", t});
        if (const QString t = hintOf(c); !t.trimmed().isEmpty())
            out.append({prefix + ".Hint", t});
        if (auto* combo = qobject_cast<QComboBox*>(c); combo && !c->property("dataField").isValid())
            for (int i = 0; i < combo->count(); ++i)
                out.append({prefix + QStringLiteral(".items[%1]").arg(i), combo->itemText(i)});
        if (c->property("radioGroup").toBool()) {
            const auto items =
                c->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
            for (int i = 0; i < items.size(); ++i)
                out.append({prefix + QStringLiteral(".items[%1]").arg(i), items[i]->text()});
        }
    }
    return out;
}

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

class TestLangFiles : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyWindowTextIsInEveryFile();
    void theFilesHoldTheSameKeysAndNoEmptyValue();
    void everyMessageKeyOfTheCodeIsInTheFiles();

private:
    QList<QWidget*> windows() const;
};

void TestLangFiles::init()
{
    setUpProgram();
    LangFile.reset();
    Startup::createWindows(Startup::creationTable(), *dm_, nullptr);
    QVERIFY(FormMain);
}

void TestLangFiles::cleanup()
{
    delete FormMain;
    FormMain = nullptr;
    LangFile.reset();
    tearDown();
}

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
    QVERIFY(texts.size() > 100);

    // TELVARI_DUMP_TEXTS=file writes the windows' built-in texts as a fragment.
    if (const QString dump = qEnvironmentVariable("TELVARI_DUMP_TEXTS"); !dump.isEmpty()) {
        QFile f(dump);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QString section;
        for (const auto& [key, text] : texts) {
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
        for (const auto& [key, text] : texts)
            if (ini.readString(key.section('.', 0, 0), key, QString()).isEmpty())
                missing << key;
        QVERIFY2(missing.isEmpty(), qPrintable(file + ": " + missing.join(", ")));
    }
}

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
    for (int i = 10; i <= 19; ++i)
        keys << QStringLiteral("M0%1").arg(i);
    for (int i = 30; i <= 35; ++i)
        keys << QStringLiteral("M0%1").arg(i);
    const QRegularExpression quoted(QStringLiteral("\"(M\\d{3,4})\""));
    QDirIterator it(kSourceDir + "/src", {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        for (const auto& m : quoted.globalMatch(QString::fromUtf8(f.readAll())))
            keys << m.captured(1);
    }
    keys.removeDuplicates();
    QVERIFY(keys.contains("M040"));
    for (const QString& file : kShipped) {
        const IniFile ini(kProgramDir + '/' + file);
        for (const QString& key : keys)
            QVERIFY2(!ini.readString("Misc", key, QString()).isEmpty(),
                     qPrintable(file + ": " + key));
    }
}

QTEST_MAIN(TestLangFiles)
#include "tst_langfiles.moc"
