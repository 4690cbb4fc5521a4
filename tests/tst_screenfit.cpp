// Every window on a small screen in every language: inside the screen, and
// no caption cut short.

#include "FitCheck.h"
#include "Fixture.h"
#include "app/Startup.h"
#include "card/Edit.h"
#include "card/RefBook.h"
#include "card/RefBookUse.h"
#include "comm/setphone.h"
#include "exchange/CsvImport.h"
#include "exchange/DuplicateReview.h"
#include "exchange/ImportPreview.h"
#include "lang/Language.h"
#include "lang/Texts.h"
#include "main/About.h"
#include "main/LanguageChoice.h"
#include "main/Main.h"
#include "options/Options.h"
#include "output/ExportU.h"
#include "scheduler/Birthdays.h"
#include "scheduler/Message.h"
#include "scheduler/Reminders.h"
#include "scheduler/Scheduler.h"
#include "scheduler/SchedulerEdit.h"
#include "search/SSearch2.h"
#include "search/Search2.h"
#include "tools/Tools.h"
#include "ui/FormStorage.h"
#include "ui/IniLang.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>

namespace {

// Compiled in by the build; initTestCase() copies the language and grid files from here.
const QString kProgramDir = QStringLiteral(TELVARI_PROGRAM_DIR);

// The screen the test runs on: TELVARI_FIT_SCREEN as "1280x800" or
// "1920x1080@1.5" (the scale after the @), 1280x800 unless set.
struct ScreenSize
{
    int width = 1280;
    int height = 800;
    double scale = 1.0;
};

ScreenSize screenSize()
{
    ScreenSize s;
    const QString v = qEnvironmentVariable("TELVARI_FIT_SCREEN");
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)(?:@([\\d.]+))?$")).match(v);
    if (m.hasMatch()) {
        s.width = m.captured(1).toInt();
        s.height = m.captured(2).toInt();
        // Without an @ part the third group is not captured and the scale stays 1.0.
        if (m.hasCaptured(3))
            s.scale = m.captured(3).toDouble();
    }
    return s;
}

} // namespace

// Creates the program's windows once in initTestCase() and shares them, with the database and the
// current language, between the tests. Windows made on demand come from window() and are kept in
// own_. FitCheck::problems() does the measuring, and cutCaptionIsNamed() first shows that it
// reports faults, so an empty list from it means something. The placement test needs no window at
// all.
class TestScreenFit : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void cutCaptionIsNamed();
    void everyWindowFitsTheScreen_data();
    void everyWindowFitsTheScreen();
    void storedPlacementIsKeptOnTheScreen_data();
    void storedPlacementIsKeptOnTheScreen();
    void taskEditorOpensOverTheScheduler();

private:
    QWidget* window(const QString& name);
    QRect screen() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    QTemporaryDir files_;
    // Windows made by window(), by name. A QPointer turns null when its window is destroyed
    // elsewhere, so a stale entry is neither reused nor deleted twice.
    std::map<QString, QPointer<QWidget>> own_;
    // A member because the preview works on this vector itself, which therefore has to outlive the
    // window.
    std::vector<Contact> previewRecords_;
};

void TestScreenFit::initTestCase()
{
    // One contact with long names and one task, so that the windows have data to show.
    setUpProgram({"insert into MAIN (NUM_MAIN, FAM, FIRST_NAME, MID_NAME, JOB_ORG, GR_NUM) values "
                  "(1, 'Шереметьева-Задунайская', 'Александра', 'Константиновна', "
                  "'Научно-производственное объединение', 2)",
                  "insert into SCHEDULER (SH_NUM, \"Contact\", \"ContactDate\", "
                  "\"ContactHour\", \"ContactMin\", \"ContactDesc\") values "
                  "(1, 'Позвонить', '2026-03-10', 9, 30, 'Договор')"});
    // The files have to be in place before the windows are created and before the first
    // applyLanguage().
    for (const char* f :
         {"English.ini", "German.ini", "Custom.ini", "DBgrids.en", "DBgrids.gr", "DBgrids.ru"})
        QVERIFY(QFile::copy(kProgramDir + '/' + f, db_->folder() + '/' + f));
    installLauncher();
    // With no language file loaded, the first row of everyWindowFitsTheScreen() applies its
    // language even if that language is already the current one.
    LangFile.reset();
    Startup::createWindows(Startup::creationTable(), *dm_, nullptr);
    QVERIFY(FormMain);
    FormMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormMain));
}

void TestScreenFit::cleanupTestCase()
{
    // Some of these have FormMain as parent. Deleting them first takes them off its child list, so
    // deleting FormMain afterwards does not reach them again; a null pointer is harmless here.
    for (auto& [name, w] : own_)
        delete w.data();
    delete FormMain;
    FormMain = nullptr;
    // The language file and the interface language are global, so both are reset before
    // tearDown().
    LangFile.reset();
    setInterfaceLanguage(Language::Russian);
    tearDown();
}

// Returns the kept window or makes it on first use. An unknown name, or a CSV file that cannot be
// written, gives null, which the calling test reports by name.
QWidget* TestScreenFit::window(const QString& name)
{
    if (auto it = own_.find(name); it != own_.end() && it->second) {
        // A reminder takes the language when it is filled.
        if (name != QLatin1String("Reminder"))
            return it->second;
        // The old reminder goes before its replacement is built, and own_ then takes the new one.
        // It has no parent, so own_ is its only owner.
        delete it->second.data();
    }
    QWidget* made = nullptr;
    if (name == QLatin1String("Reminder")) {
        auto* m = new TFormMessage;
        Reminder r;
        r.task = QStringLiteral("Позвонить поставщику по поводу продления договора аренды "
                                "складского помещения на следующий год");
        r.date = QDate(2026, 12, 31);
        r.hour = 23;
        r.minute = 59;
        // Thirty lines plus the long task text make the reminder ask for more room than a short
        // one would.
        for (int i = 1; i <= 30; ++i)
            r.description += QStringLiteral("Строка описания номер %1 задачи\n").arg(i);
        m->showReminder(r);
        made = m;
    } else if (name == QLatin1String("FormCsvImport")) {
        const QString path = files_.filePath(QStringLiteral("contacts.csv"));
        QFile csv(path);
        if (!csv.open(QIODevice::WriteOnly))
            return nullptr;
        // A header and one record, enough for the import window to have columns and a row to work
        // with.
        csv.write("Last Name,First Name,Company,Business Phone,E-mail Address\n"
                  "Smith,John,Acme,555-0100,john@example.com\n");
        csv.close();
        made = new TFormCsvImport(*dm_, path, FormMain);
    } else if (name == QLatin1String("FormImportPreview")) {
        // The preview shows the records where they are.
        previewRecords_.assign(1, Contact());
        made = new TFormImportPreview(previewRecords_, FormMain);
    } else if (name == QLatin1String("FormDuplicates")) {
        made = new TFormDuplicates(Duplicates::defaultLabel, FormMain);
    }
    own_[name] = made;
    return made;
}

// Tests the checker itself with two captions too large for their widgets and one label that is
// wide enough but reaches off the screen.
void TestScreenFit::cutCaptionIsNamed()
{
    QWidget probe;
    probe.setObjectName(QStringLiteral("Probe"));
    probe.setGeometry(10, 10, 300, 100);
    auto* button = new QPushButton(QStringLiteral("Einstellungen"), &probe);
    button->setObjectName(QStringLiteral("BitBtn9"));
    // 24 by 24 pixels cannot hold "Einstellungen", so the button must be reported by class, name
    // and caption.
    button->setGeometry(4, 4, 24, 24);
    auto* label = new QLabel(QStringLiteral("Beschreibung"), &probe);
    label->setObjectName(QStringLiteral("Label4"));
    label->setGeometry(4, 40, 30, 20);
    auto* wide = new QLabel(QStringLiteral("OK"), &probe);
    wide->setObjectName(QStringLiteral("Label5"));
    // The text fits easily, but the label starts near x = 210 and runs to about 2210, past a
    // screen 1280 or 1920 wide.
    wide->setGeometry(200, 40, 2000, 20);
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    const QString found = FitCheck::problems(&probe, screen()).join(QLatin1Char('\n'));
    QVERIFY2(found.contains("Probe: QPushButton BitBtn9 \"Einstellungen\""), qPrintable(found));
    QVERIFY2(found.contains("Probe: QLabel Label4 \"Beschreibung\""), qPrintable(found));
    QVERIFY2(found.contains("QLabel Label5 \"OK\": lies outside the screen"), qPrintable(found));
}

void TestScreenFit::everyWindowFitsTheScreen_data()
{
    // The language travels as an int and is cast back in the test.
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    const QStringList windows{
        "FormMain",        "FormEdit",          "FormSearch",         "FormSchSearch",
        "FormOptions",     "FormScheduler",     "FormMessage",        "Reminder",
        "FormSelectPhone", "FormSchedulerEdit", "FormRefBookUse",     "FormReferenceBook",
        "FormTools",       "FormAbout",         "FormLanguageChoice", "FormExport",
        "FormBirthdays",   "FormCsvImport",     "FormImportPreview",  "FormDuplicates"};
    const QPair<const char*, Language> languages[]{{"Russian", Language::Russian},
                                                   {"English", Language::English},
                                                   {"German", Language::German}};
    // The language is the outer loop, so all twenty windows are checked in one language before the
    // next is applied, and it changes only at the start of each block.
    for (const auto& [language, value] : languages)
        for (const QString& w : windows)
            QTest::addRow("%s %s", language, qPrintable(w)) << int(value) << w;
}

void TestScreenFit::everyWindowFitsTheScreen()
{
    QFETCH(int, language);
    QFETCH(QString, name);
    // Applied only when there is no language file yet or the language differs from the row's, so a
    // single row can also be run alone.
    if (!LangFile || interfaceLanguage() != Language(language))
        QVERIFY(FormMain->applyLanguage(Language(language)));
    // The windows the program makes on demand are made here, the others at start.
    static const QStringList onDemand{"Reminder", "FormCsvImport", "FormImportPreview",
                                      "FormDuplicates"};
    QWidget* w = nullptr;
    if (onDemand.contains(name)) {
        w = window(name);
        // These windows are kept from one language to the next, so they are translated again on
        // every row. The reminder is left out because window() has just rebuilt it in the current
        // language.
        if (name != QLatin1String("Reminder"))
            TranslateForms({w}, LangFile);
    } else if (name == QLatin1String("FormMain")) {
        w = FormMain;
    } else {
        // Finds the window by object name among the top-level widgets; a name that matches none
        // leaves w null and fails the check below.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == name)
                w = top;
    }
    QVERIFY2(w, qPrintable(name));
    // FormMain is already visible and must stay so, while the other windows are hidden again after
    // measuring.
    const bool shownBefore = w->isVisible();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Lets pending layout and resize events run, so the final geometry is measured.
    QCoreApplication::processEvents();
    const QStringList problems = FitCheck::problems(w, screen());
    // Done before the check, since a failing QVERIFY2 returns at once and would leave the window
    // open for the following rows.
    if (!shownBefore)
        w->hide();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestScreenFit::storedPlacementIsKeptOnTheScreen_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("placed");
    const QRect area(0, 0, 1280, 800);
    QTest::newRow("inside stays") << QRect(100, 50, 400, 300) << QRect(100, 50, 400, 300);
    // The height is cut from 981 to 800, which leaves only 0 for the top; x stays, as 400 + 430 =
    // 830 is within 1280.
    QTest::newRow("too tall") << QRect(400, 100, 430, 981) << QRect(400, 0, 430, 800);
    // The width is cut from 1600 to 1280 and the left edge moves to 0; y stays, as 10 + 500 fits.
    QTest::newRow("too wide, off the left")
        << QRect(-300, 10, 1600, 500) << QRect(0, 10, 1280, 500);
    // The size is kept and the window moved back: 1280 - 300 = 980 and 800 - 200 = 600.
    QTest::newRow("off the bottom right")
        << QRect(1200, 700, 300, 200) << QRect(980, 600, 300, 200);
    QTest::newRow("larger both ways") << QRect(-10, -10, 3000, 2000) << area;
}

void TestScreenFit::storedPlacementIsKeptOnTheScreen()
{
    QFETCH(QRect, stored);
    QFETCH(QRect, placed);
    // The area is fixed here, so the expected values hold whatever screen TELVARI_FIT_SCREEN asks
    // for.
    QCOMPARE(FormStorage::fitted(stored, QRect(0, 0, 1280, 800)), placed);
}

void TestScreenFit::taskEditorOpensOverTheScheduler()
{
    QVERIFY(FormScheduler && FormSchedulerEdit);
    QWidget* opened = nullptr;
    // Records the window that would be executed and returns 0, so trigger() comes back without
    // anyone closing a dialog.
    prompts_->onExec = [&](QObject* w) {
        opened = qobject_cast<QWidget*>(w);
        return 0;
    };
    QAction* edit = FormScheduler->findChild<QAction*>(QStringLiteral("acSchedulerEdit"));
    QVERIFY(edit);
    edit->trigger();
    // The hook refers to the local variable opened, so it must not outlive this function.
    prompts_->onExec = nullptr;
    // Also fails if the action executed nothing, as opened is then still null.
    QCOMPARE(opened, FormSchedulerEdit);
    QCOMPARE(FormSchedulerEdit->parentWidget(), FormScheduler);
    // It has a parent, yet must remain a window of its own rather than be embedded in the
    // scheduler.
    QVERIFY(FormSchedulerEdit->isWindow());
    QVERIFY(FormSchedulerEdit->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(FormSchedulerEdit->windowModality(), Qt::WindowModal);
}

// The order matters: the screen description is written and the environment set before QApplication
// is constructed, because the platform plugin is chosen and started there. The test object comes
// after the application and is destroyed before it.
int main(int argc, char** argv)
{
    // A screen of the size asked for, on the offscreen platform.
    QTemporaryDir dir;
    const ScreenSize s = screenSize();
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile json(config);
    if (!dir.isValid() || !json.open(QIODevice::WriteOnly))
        return 1;
    json.write(QStringLiteral("{\"screens\": [{\"name\": \"fit\", \"x\": 0, \"y\": 0, "
                              "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                              "\"logicalBaseDpi\": 96, \"dpr\": %3}]}")
                   .arg(s.width)
                   .arg(s.height)
                   .arg(s.scale)
                   .toUtf8());
    // Closing flushes the text, so the plugin finds the complete file.
    json.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    // Sixty windows on a machine shared with other builds take a while.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "1200000");
    QApplication app(argc, argv);
    TestScreenFit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenfit.moc"
