// The start-up sequence and the Options dialog.

#include "Fixture.h"
#include "Widgets.h"
#include "app/Splash.h"
#include "app/Startup.h"
#include "data/DMUnit.h"
#include "lang/Texts.h"
#include "main/Main.h"
#include "options/Options.h"
#include "platform/AppInfo.h"
#include "platform/Cp1251.h"
#include "platform/CredentialStore.h"
#include "platform/IniFile.h"
#include "ui/TApplication.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

class TestStartup : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void progressBarSteps();
    void failedWindowIsReportedAndStartupGoesOn();
    void unreachableDatabaseOffersSettingsOrQuit();
    void settingsFromTheStartupQuestionAreTriedAgain();
    void optionsShowDefaultsForMissingKeys();
    void optionsOkWithoutChangesLeavesTheFile_data();
    void optionsOkWithoutChangesLeavesTheFile();
    void optionsRoundTripKeepsThePasswordOutOfTheFile();
    void optionsWithoutCredentialStore();

private:
    QByteArray settings() const;
    void writeSettings(const QByteArray& text);

    QTemporaryDir dir_;
};

void TestStartup::initTestCase()
{
    // Set once for the whole run: the settings file that the program reads and writes is then the
    // one that settings() and writeSettings() handle.
    AppInfo::setProgramFolder(dir_.path());
}

void TestStartup::init()
{
    installPrompts();
    installLauncher();
    installCredentialStore();
    // The folder outlives the single test, so a file left by the previous one would otherwise
    // supply its settings here.
    QFile::remove(dir_.filePath("Phones.ini"));
}

void TestStartup::cleanup()
{
    removeFakes();
}

QByteArray TestStartup::settings() const
{
    // A missing file and an empty one both give an empty array; a test that must tell them apart
    // also asks QFile::exists().
    QFile f(dir_.filePath("Phones.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestStartup::writeSettings(const QByteArray& text)
{
    // Opened without the Text flag, so the line ends reach the disk exactly as given. The file is
    // closed when f goes out of scope, before the caller goes on.
    QFile f(dir_.filePath("Phones.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

void TestStartup::progressBarSteps()
{
    TFormSplash splash;
    QList<int> seen;
    // Reads the bar at the moment a window is being created, which shows whether its step was
    // added before or after.
    auto record = [&](TDM&) { seen << child<QProgressBar>(&splash, "ProgressBar1")->value(); };
    const std::vector<Startup::WindowEntry> table{
        {"A", 20, record}, {"B", 20, record}, {"C", 20, record}, {"D", 0, record},
        {"E", 20, record}, {"F", 20, record}, {"G", 20, record}, {"H", 10, record},
    };
    TDM dm;
    Startup::createWindows(table, dm, &splash);
    // The first value is already 20, so a step is added before its window is created. D adds 0 and
    // repeats 60. The steps sum to 130, but the bar stays at 100 from F onwards.
    QCOMPARE(seen, (QList<int>{20, 40, 60, 60, 80, 100, 100, 100}));
    QCOMPARE(child<QProgressBar>(&splash, "ProgressBar1")->orientation(), Qt::Vertical);
    QCOMPARE(splash.size(), QSize(215, 368));
}

void TestStartup::failedWindowIsReportedAndStartupGoesOn()
{
    bool afterCreated = false;
    // The exception from the first entry must end up as a message, and the second entry must still
    // run. The splash is null here, so createWindows() has to work without one.
    const std::vector<Startup::WindowEntry> table{
        {"Broken", 20, [](TDM&) { throw std::runtime_error("cannot create the window"); }},
        {"After", 20, [&](TDM&) { afterCreated = true; }},
    };
    TDM dm;
    Startup::createWindows(table, dm, nullptr);
    QVERIFY(afterCreated);
    QCOMPARE(prompts_->texts(), QStringList{"cannot create the window"});
    QCOMPARE(prompts_->messages[0].caption, QStringLiteral("Telvari Enterrpise Edition"));
}

void TestStartup::unreachableDatabaseOffersSettingsOrQuit()
{
    // This file is never created, so the connection is bound to fail.
    const QString missing = dir_.filePath("none.gdb");
    writeSettings("[DataBase]\r\nServer=\r\ndb=" + missing.toUtf8() +
                  "\r\nuser=SYSDBA\r\nPromt=0\r\n[Language]\r\nAutoloadlng=EN\r\n");
    // The chosen language's file tells what failed.
    QFile english(dir_.filePath("English.ini"));
    QVERIFY(english.open(QIODevice::WriteOnly));
    // In a language file *|* stands for a line break: the message checked below has \r\n in its
    // place. %1 takes the database and %2 the engine's reason.
    english.write("[Misc]\r\nM1752=Cannot open %1.*|*Reason: %2*|*Check the Settings.\r\n");
    english.close();
    // No to the question about the settings means quitting, and createDataModule() then returns
    // null.
    prompts_->answers.push_back(Prompt::No);
    QVERIFY(!Startup::createDataModule());
    QFile::remove(english.fileName());
    QCOMPARE(prompts_->messages.size(), std::size_t(1));
    const Prompt::Message& m = prompts_->messages[0];
    QVERIFY2(m.text.startsWith("Cannot open " + missing + ".\r\nReason: "), qPrintable(m.text));
    QVERIFY(m.text.endsWith("\r\nCheck the Settings."));
    // The right side is the same message with an empty reason, so a longer text proves that
    // something was filled in for %2 without fixing the engine's wording.
    QVERIFY(m.text.size() > QString("Cannot open %1.\r\nReason: \r\nCheck the Settings.")
                                .arg(missing)
                                .size()); // the engine's reason is there
    QCOMPARE(m.buttons, Prompt::Yes | Prompt::No);
    QVERIFY(!LangFile); // the main window applies the language
}

void TestStartup::settingsFromTheStartupQuestionAreTriedAgain()
{
    TestDb& db = createDatabase();
    writeSettings("[DataBase]\r\nServer=\r\ndb=" + dir_.filePath("none.gdb").toUtf8() +
                  "\r\nuser=SYSDBA\r\nPromt=0\r\n");
    // One Yes for each failed attempt: the first with the file as written, the second after the
    // dialog was closed unchanged.
    prompts_->answers = {Prompt::Yes, Prompt::Yes};
    int shown = 0;
    // Called in place of running a modal window; the returned number serves as the window's
    // result. Windows other than the Options dialog get 0.
    prompts_->onExec = [&](QObject* window) {
        auto* options = qobject_cast<TFormOptions*>(window);
        if (!options)
            return 0;
        options->show();
        // The first time closed unchanged; then the right database.
        if (++shown == 2)
            child<QLineEdit>(options, "EditDB")->setText(db.filePath());
        child<QPushButton>(options, "BitBtn1")->click();
        return int(QDialog::Accepted);
    };
    // The caller owns the returned module, so it goes straight into a unique_ptr.
    std::unique_ptr<TDM> dm(Startup::createDataModule());
    QVERIFY(dm);
    QVERIFY(dm->IBPhones.connected());
    QVERIFY(dm->TabMain.active());
    // Attempt 1 fails, question, dialog unchanged; attempt 2 fails, question, dialog with the
    // right path; attempt 3 connects. That makes two dialogs and two messages.
    QCOMPARE(shown, 2);
    QCOMPARE(prompts_->messages.size(), std::size_t(2));
    dm->IBPhones.close();
}

void TestStartup::optionsShowDefaultsForMissingKeys()
{
    writeSettings("[DataBase]\r\nServer=host:\r\n");
    Settings values;
    TFormOptions options(values);
    options.show();
    QCOMPARE(child<QLineEdit>(&options, "EditServer")->text(), QStringLiteral("host:"));
    // A missing key is an empty box, never a text standing in for a value.
    QCOMPARE(child<QLineEdit>(&options, "EditDB")->text(), QString());
    QCOMPARE(child<QLineEdit>(&options, "EditUser")->text(), QString());
    QCOMPARE(child<QLineEdit>(&options, "EditPass")->text(), QString());
    // The login prompt is the exception to the empty boxes: with no Promt key it shows "да", that
    // is, yes.
    QCOMPARE(child<QComboBox>(&options, "cmbPromt")->currentText(), QStringLiteral("да"));
    QCOMPARE(child<QLineEdit>(&options, "EditPass")->echoMode(), QLineEdit::Password);
    QCOMPARE(child<QLineEdit>(&options, "EditDB")->accessibleName(), QStringLiteral("База"));
}

void TestStartup::optionsOkWithoutChangesLeavesTheFile_data()
{
    QTest::addColumn<QByteArray>("file");
    // The file once the user box alone is changed to "Ivan".
    QTest::addColumn<QByteArray>("changed");
    // Of all the boxes that were empty for want of a key, just the edited one gains a line; the
    // others must not add empty keys.
    QTest::newRow("missing keys") << QByteArray("[DataBase]\r\nServer=host:\r\n")
                                  << QByteArray("[DataBase]\r\nServer=host:\r\nuser=Ivan\r\n");
    // An empty array means that no file is written. The first real change then creates both the
    // file and its section.
    QTest::newRow("no file") << QByteArray() << QByteArray("[DataBase]\r\nuser=Ivan\r\n");
    // Such texts can stand in the file as if they were values. The dialog shows an empty box for
    // them, yet the db line must survive a change to the user.
    const QString placeholders =
        QStringLiteral("[DataBase]\r\nServer=\r\ndb=Неправильно сконфигурировано подключение\r\n"
                       "user=Не правильно сконфигурировано подключение\r\n");
    // The settings file is in Windows-1251, so the Cyrillic text is encoded before it is compared
    // byte by byte.
    QTest::newRow("placeholders stored")
        << Cp1251::encode(placeholders).value()
        << Cp1251::encode(
               QString(placeholders)
                   .replace("user=Не правильно сконфигурировано подключение", "user=Ivan"))
               .value();
    // The comment and the bare LF line ends must be kept, and the user line is replaced where it
    // stands.
    QTest::newRow("full, LF ends, comments")
        << QByteArray("; mine\n[DataBase]\nServer=\ndb=/srv/p.gdb\nuser=SYSDBA\nPromt=0\n"
                      "[Options]\nRefreshOnNotice=1\n[Language]\nAutoloadlng=EN\n")
        << QByteArray("; mine\n[DataBase]\nServer=\ndb=/srv/p.gdb\nuser=Ivan\nPromt=0\n"
                      "[Options]\nRefreshOnNotice=1\n[Language]\nAutoloadlng=EN\n");
}

void TestStartup::optionsOkWithoutChangesLeavesTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, changed);
    if (!file.isEmpty())
        writeSettings(file);
    // The password's entry in the store is derived from the path of the settings file.
    const QString entry = CredentialStore::entryFor(dir_.filePath("Phones.ini"));
    Settings values;
    {
        // The inner block destroys this dialog before the second one is built on the same Settings
        // object.
        TFormOptions options(values);
        options.show();
        QVERIFY(!child<QLineEdit>(&options, "EditDB")->text().contains("сконфигурировано"));
        child<QPushButton>(&options, "BitBtn1")->click();
    }
    // OK without a change must not create a file where there was none; settings() alone could not
    // tell that from an empty one.
    QCOMPARE(QFile::exists(dir_.filePath("Phones.ini")), !file.isEmpty());
    QCOMPARE(settings(), file);
    QVERIFY(!store_->entries.contains(entry)); // nor is an unchanged password stored
    QVERIFY(prompts_->messages.empty());

    TFormOptions again(values);
    again.show();
    child<QLineEdit>(&again, "EditUser")->setText("Ivan");
    child<QPushButton>(&again, "BitBtn1")->click();
    QCOMPARE(settings(), changed);
    QVERIFY(prompts_->messages.empty());
}

void TestStartup::optionsRoundTripKeepsThePasswordOutOfTheFile()
{
    writeSettings("; mine\r\n[DataBase]\r\nServer=\r\nuser=a\r\nPromt=1\r\n[Language]\r\n"
                  "Autoloadlng=EN\r\n");
    Settings values;
    TFormOptions options(values);
    options.show();
    child<QLineEdit>(&options, "EditServer")->setText("db-host:");
    child<QLineEdit>(&options, "EditDB")->setText("/srv/phones.gdb");
    child<QLineEdit>(&options, "EditUser")->setText("SYSDBA");
    child<QLineEdit>(&options, "EditPass")->setText("s3cret");
    child<QComboBox>(&options, "cmbPromt")->setCurrentIndex(1); // "нет"
    child<QPushButton>(&options, "BitBtn1")->click();

    // Existing keys change in place, while db, which the file lacked, is added at the end of its
    // section, after Promt. Index 1 of the box is written as Promt=0. The comparison of the whole
    // file also shows that no password line was added.
    QCOMPARE(settings(), QByteArray("; mine\r\n[DataBase]\r\nServer=db-host:\r\nuser=SYSDBA\r\n"
                                    "Promt=0\r\ndb=/srv/phones.gdb\r\n[Language]\r\n"
                                    "Autoloadlng=EN\r\n"));
    QCOMPARE(store_->entries.value(CredentialStore::entryFor(dir_.filePath("Phones.ini"))),
             QStringLiteral("s3cret"));
    QVERIFY(prompts_->messages.empty());

    // A new dialog must show the password again although the file does not hold it.
    TFormOptions again(values);
    again.show();
    QCOMPARE(child<QLineEdit>(&again, "EditPass")->text(), QStringLiteral("s3cret"));
    QCOMPARE(child<QComboBox>(&again, "cmbPromt")->currentText(), QStringLiteral("нет"));
}

void TestStartup::optionsWithoutCredentialStore()
{
    // With the store out of reach the password must not fall back to the file. The user is told
    // once that it was not saved.
    store_->reachable = false;
    Settings values;
    TFormOptions options(values);
    options.show();
    child<QLineEdit>(&options, "EditPass")->setText("s3cret");
    child<QPushButton>(&options, "BitBtn1")->click();
    QVERIFY(!settings().contains("s3cret"));
    QCOMPARE(prompts_->messages.size(), std::size_t(1));
    QVERIFY(prompts_->messages[0].text.contains(QStringLiteral("Пароль не сохранён")));
}

// The dialogs are widgets and need a full QApplication, so the guiless main would not do here.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
