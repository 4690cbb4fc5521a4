// The start-up sequence and the Options dialog.

#include "Fixture.h"
#include "Widgets.h"
#include "app/Splash.h"
#include "app/Startup.h"
#include "data/DMUnit.h"
#include "main/Main.h"
#include "options/Options.h"
#include "platform/AppInfo.h"
#include "platform/Cp1251.h"
#include "platform/CredentialStore.h"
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
    void unreachableDatabaseStillReachesTheMainWindow();
    void optionsShowDefaultsForMissingKeys();
    void optionsRoundTripKeepsThePasswordOutOfTheFile();
    void optionsWithoutCredentialStore();

private:
    QByteArray settings() const;
    void writeSettings(const QByteArray& text);

    QTemporaryDir dir_;
};

void TestStartup::initTestCase()
{
    AppInfo::setProgramFolder(dir_.path());
}

void TestStartup::init()
{
    installPrompts();
    installLauncher();
    installCredentialStore();
    QFile::remove(dir_.filePath("Phones.ini"));
}

void TestStartup::cleanup()
{
    removeFakes();
}

QByteArray TestStartup::settings() const
{
    QFile f(dir_.filePath("Phones.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestStartup::writeSettings(const QByteArray& text)
{
    QFile f(dir_.filePath("Phones.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

void TestStartup::progressBarSteps()
{
    TFormSplash splash;
    QList<int> seen;
    auto record = [&](TDM&) { seen << child<QProgressBar>(&splash, "ProgressBar1")->value(); };
    const std::vector<Startup::WindowEntry> table{
        {"A", 20, record}, {"B", 20, record}, {"C", 20, record}, {"D", 0, record},
        {"E", 20, record}, {"F", 20, record}, {"G", 20, record}, {"H", 10, record},
    };
    TDM dm;
    Startup::createWindows(table, dm, &splash);
    QCOMPARE(seen, (QList<int>{20, 40, 60, 60, 80, 100, 100, 100}));
    QCOMPARE(child<QProgressBar>(&splash, "ProgressBar1")->orientation(), Qt::Vertical);
    QCOMPARE(splash.size(), QSize(215, 368));
}

void TestStartup::failedWindowIsReportedAndStartupGoesOn()
{
    bool afterCreated = false;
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

void TestStartup::unreachableDatabaseStillReachesTheMainWindow()
{
    writeSettings("[DataBase]\r\nServer=\r\ndb=" + dir_.filePath("none.gdb").toUtf8() +
                  "\r\nuser=SYSDBA\r\nPromt=0\r\n");
    std::unique_ptr<TDM> dm(Startup::createDataModule());
    QVERIFY(!dm->IBPhones.connected());
    // "Error connect to server", then the table step's own error.
    QCOMPARE(prompts_->messages.size(), std::size_t(2));
    QCOMPARE(prompts_->messages[0].text, QStringLiteral("Error connect to server"));
    QVERIFY(!prompts_->messages[1].text.isEmpty());
    Startup::createWindows(Startup::creationTable(), *dm, nullptr);
    QVERIFY(FormMain);
    QCOMPARE(FormMain->objectName(), QStringLiteral("FormMain"));
    QVERIFY(FormOptions);
    QVERIFY(!FormOptions->isVisible());
    delete FormMain;
    FormMain = nullptr;
    FormOptions = nullptr;
}

void TestStartup::optionsShowDefaultsForMissingKeys()
{
    writeSettings("[DataBase]\r\nServer=host:\r\n");
    Settings values;
    TFormOptions options(values);
    options.show();
    QCOMPARE(child<QLineEdit>(&options, "EditServer")->text(), QStringLiteral("host:"));
    QCOMPARE(child<QLineEdit>(&options, "EditDB")->text(),
             QStringLiteral("Неправильно сконфигурировано подключение"));
    QCOMPARE(child<QLineEdit>(&options, "EditUser")->text(),
             QStringLiteral("Неправильно сконфигурировано подключение"));
    QCOMPARE(child<QLineEdit>(&options, "EditPass")->text(),
             QStringLiteral("Не правильно сконфигурировано подключение"));
    QCOMPARE(child<QComboBox>(&options, "cmbPromt")->currentText(), QStringLiteral("да"));
    QCOMPARE(child<QLineEdit>(&options, "EditPass")->echoMode(), QLineEdit::Password);
    QCOMPARE(child<QLineEdit>(&options, "EditDB")->accessibleName(), QStringLiteral("База"));
    // OK writes the shown default as the value of db.
    child<QPushButton>(&options, "BitBtn1")->click();
    QVERIFY(settings().contains(
        Cp1251::encode(QStringLiteral("db=Неправильно сконфигурировано подключение")).value()));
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

    QCOMPARE(settings(), QByteArray("; mine\r\n[DataBase]\r\nServer=db-host:\r\nuser=SYSDBA\r\n"
                                    "Promt=0\r\ndb=/srv/phones.gdb\r\n[Language]\r\n"
                                    "Autoloadlng=EN\r\n"));
    QCOMPARE(store_->entries.value(CredentialStore::entryFor(dir_.filePath("Phones.ini"))),
             QStringLiteral("s3cret"));
    QVERIFY(prompts_->messages.empty());

    TFormOptions again(values);
    again.show();
    QCOMPARE(child<QLineEdit>(&again, "EditPass")->text(), QStringLiteral("s3cret"));
    QCOMPARE(child<QComboBox>(&again, "cmbPromt")->currentText(), QStringLiteral("нет"));
}

void TestStartup::optionsWithoutCredentialStore()
{
    store_->reachable = false;
    Settings values;
    TFormOptions options(values);
    options.show();
    child<QLineEdit>(&options, "EditPass")->setText("s3cret");
    child<QPushButton>(&options, "BitBtn1")->click();
    QVERIFY(!settings().contains("s3cret"));
    QCOMPARE(prompts_->messages.size(), std::size_t(1));
    QVERIFY(prompts_->messages[0].text.contains("password was not saved"));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
