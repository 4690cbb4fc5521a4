// Reading Phones.ini and connecting: the one server start and retry, the
// login prompt, and what happens to the password.

#include "Fixture.h"
#include "data/Schema.h"
#include "dataaccess/DbError.h"
#include "platform/AppInfo.h"
#include "platform/CredentialStore.h"
#include "platform/FirebirdSetup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using Kind = Launcher::Request::Kind;

// Each test writes its own Phones.ini, creates a TDM and looks at what it read or did; the fakes
// from Fixture record the prompts, program starts and stored passwords. One database is created
// for the whole run and shared, while the settings file and the fakes are renewed before each
// test. QObject has to stay the first base, as moc requires.
class TestSettings : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyServerWithoutDbOpensTheProgramsDatabase();
    void missingServerKeyFailsTwiceWithoutServerStart();
    void loginPromptCancelledLeadsToServerStartAndRetry();
    void loginPromptTypedNameAndPassword();
    void passwordFromStoreFirstThenFile();
    void legacyPasswordLineMovesToTheStore();
    void settingsWithByteOrderMarkAreRead();
    void unreadableSettingsAreNamed();
    void startedServerIsStoppedByItsPid();
    void pathKeysAreHeld();
    void malformedSettingsGiveDefaults_data();
    void malformedSettingsGiveDefaults();
    void reconnectRereadsEveryTable();

private:
    void writeSettings(const QByteArray& text);
    void expectConnectionError(TDM& dm);

    QTemporaryDir dir_;
    QString folder_;
};

void TestSettings::initTestCase()
{
    // The closing slash matters: the paths below are made by plain joining, and ExePath is
    // compared with this very string.
    folder_ = dir_.path() + "/";
    QDir().mkpath(folder_ + "db");
    // This is where the program looks when the settings name no database, so it must exist before
    // the first test connects.
    Schema::createDatabase(folder_ + "db/phones.gdb", "SYSDBA", QString());
    AppInfo::setProgramFolder(folder_);
    // A fixed time, so that the stamps set after connecting can be compared exactly.
    installClock(QDateTime(QDate(2026, 12, 15), QTime(10, 15, 0)));
}

void TestSettings::init()
{
    installPrompts();
    installLauncher();
    installCredentialStore();
    // Without this, a test that writes no settings would read those of the one before it. A
    // missing file is no error here.
    QFile::remove(folder_ + "Phones.ini");
}

void TestSettings::cleanup()
{
    removeFakes();
}

// Opening for writing empties the file, so a second call within a test replaces the settings. Text
// mode is left off to keep the bytes as given, line ends included, and the file is closed on
// return, before the program reads it.
void TestSettings::writeSettings(const QByteArray& text)
{
    QFile f(folder_ + "Phones.ini");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

void TestSettings::emptyServerWithoutDbOpensTheProgramsDatabase()
{
    // The Server key is present but empty, which means the local engine. That is not the same as a
    // missing key, which the test after this one covers.
    writeSettings("[DataBase]\r\nServer=\r\nuser=SYSDBA\r\nPromt=0\r\n");
    TDM dm;
    dm.DataModuleCreate();
    QCOMPARE(dm.ExePath, folder_);
    QCOMPARE(dm.IBPhones.databaseName, folder_ + "db/phones.gdb");
    QVERIFY(dm.IBPhones.connected());
    for (dac::Table* t : dm.tables())
        QVERIFY(t->active());
    QVERIFY(prompts_->messages.empty());
    // Neither a server start nor even a wait is asked for, so the first attempt must have
    // succeeded.
    QCOMPARE(launcher_->requests.size(), std::size_t(0));
    QCOMPARE(dm.LastJornalDate, QDate(2026, 12, 15));
    QCOMPARE(dm.LastJornalTime, QTime(10, 15, 0));
}

void TestSettings::expectConnectionError(TDM& dm)
{
    // The engine's reason is kept for the caller to tell; nothing is shown
    // and no table is opened on a database that is not there.
    QVERIFY(!dm.DataModuleCreate());
    QVERIFY(!dm.connectFailure().isEmpty());
    QVERIFY2(prompts_->messages.empty(), qPrintable(prompts_->texts().join('\n')));
    for (dac::Table* t : dm.tables())
        QVERIFY(!t->active());
    QVERIFY(!dm.LastJornalDate.isValid()); // stamps are set only after success
}

void TestSettings::missingServerKeyFailsTwiceWithoutServerStart()
{
    writeSettings("[DataBase]\r\nuser=SYSDBA\r\nPromt=0\r\n");
    TDM dm;
    expectConnectionError(dm);
    // With no Server key the placeholder for a wrong setting takes its place and becomes the front
    // of the database name, so both attempts fail.
    QVERIFY(dm.IBPhones.databaseName.startsWith(TDM::wrongSetting()));
    QCOMPARE(launcher_->count(Kind::StartProgram), 0);
    // One wait of 1000 ms stands between the two attempts, and no program is started for it.
    QCOMPARE(launcher_->count(Kind::Wait), 1);
    QCOMPARE(launcher_->requests.back().milliseconds, 1000);
    QCOMPARE(dm.ConnectRetried, 1);
}

void TestSettings::loginPromptCancelledLeadsToServerStartAndRetry()
{
    // The file has a password line although the prompt is on. The checks below make sure that it
    // reaches neither the dialog nor DBPassword.
    writeSettings("[DataBase]\r\nServer=\r\nuser=Ivan\r\npass=secret\r\nPromt=1\r\n");
    TDM dm;
    expectConnectionError(dm); // every login dialog is cancelled
    // The first dialog and its retry after the server start.
    QCOMPARE(prompts_->logins.size(), std::size_t(2));
    for (const Prompt::Login& l : prompts_->logins) {
        QCOMPARE(l.caption, QStringLiteral("Вход в базу данных"));
        QCOMPARE(l.user, QStringLiteral("Ivan"));
        QVERIFY(l.password.isEmpty());
        QCOMPARE(l.databaseName, folder_ + "db/phones.gdb");
    }
    QVERIFY(dm.DBPassword.isEmpty()); // with the prompt on, no password is read
    QCOMPARE(launcher_->count(Kind::StartProgram), 1);
    // The start is the first request recorded, ahead of any wait.
    const Launcher::Request& start = launcher_->requests.front();
    QVERIFY(start.target.endsWith("fbguard"));
    QVERIFY(!start.args.isEmpty());
}

void TestSettings::loginPromptTypedNameAndPassword()
{
    writeSettings("[DataBase]\r\nServer=\r\nuser=Ivan\r\nPromt=1\r\n");
    // One answer is queued, so the dialog is confirmed with another name than the Ivan of the
    // settings.
    prompts_->loginAnswers.push_back(std::make_pair(QString("SYSDBA"), QString("typed-secret")));
    TDM dm;
    dm.DataModuleCreate();
    QVERIFY(dm.IBPhones.connected());
    // The parameters are checked by position, name first and password second, so their order must
    // be kept. The typed name replaces the one from the file, while the password is blanked once
    // connected; the joined text is searched so that it can't hide in another entry.
    QCOMPARE(dm.IBPhones.params[0], QStringLiteral("user_name=SYSDBA"));
    QCOMPARE(dm.IBPhones.params[1], QStringLiteral("password="));
    QVERIFY(!dm.IBPhones.params.join("\n").contains("typed-secret"));
    QVERIFY(!dm.DBPassword.contains("typed-secret"));
    QVERIFY(prompts_->messages.empty());
}

void TestSettings::passwordFromStoreFirstThenFile()
{
    // The file's line serves only while the store is out of reach.
    store_->reachable = false;
    writeSettings("[DataBase]\r\nServer=\r\nuser=SYSDBA\r\npass=from-file\r\nPromt=0\r\n");
    TDM dm;
    dm.LoadSettings();
    QCOMPARE(dm.DBPassword, QStringLiteral("from-file"));
    struct stat st = {};
    // Loading a file that still holds a password leaves it readable and writable by its owner
    // alone. The mask drops the file type bits that stat puts in the same field.
    QCOMPARE(::stat(QFile::encodeName(folder_ + "Phones.ini").constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    store_->reachable = true;
    // Entries are keyed by the path of the settings file, so the key has to be made from the same
    // path the program uses.
    store_->entries[CredentialStore::entryFor(folder_ + "Phones.ini")] = "from-store";
    dm.LoadSettings();
    QCOMPARE(dm.DBPassword, QStringLiteral("from-store"));
    store_->reachable = false;
    dm.LoadSettings();
    // The previous load got its password from the store and removed the line from the file. With
    // the store out of reach again there is no source left, so the placeholder is returned and not
    // "from-file".
    QCOMPARE(dm.DBPassword, TDM::wrongSettingAlt()); // the line went with the store's answer

    writeSettings("[DataBase]\r\nServer=\r\nPromt=0\r\n");
    dm.LoadSettings();
    QCOMPARE(dm.DBPassword, TDM::wrongSettingAlt());
    QCOMPARE(dm.DBUser, TDM::wrongSettingAlt());
}

void TestSettings::legacyPasswordLineMovesToTheStore()
{
    writeSettings("; kept\r\n[DataBase]\r\nServer=\r\nuser=SYSDBA\r\npass=old-secret\r\n"
                  "Promt=1\r\n[Path]\r\nICQPath=/opt/icq\r\n");
    TDM dm;
    dm.LoadSettings();
    QCOMPARE(store_->entries.value(CredentialStore::entryFor(folder_ + "Phones.ini")),
             QStringLiteral("old-secret"));
    QFile f(folder_ + "Phones.ini");
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Only the password line may go. The comment, the CRLF line ends, the order of the keys and
    // the other section must stay byte for byte, and the move happens even with the prompt on.
    QCOMPARE(f.readAll(), QByteArray("; kept\r\n[DataBase]\r\nServer=\r\nuser=SYSDBA\r\n"
                                     "Promt=1\r\n[Path]\r\nICQPath=/opt/icq\r\n"));
}

void TestSettings::settingsWithByteOrderMarkAreRead()
{
    writeSettings("\xEF\xBB\xBF[DataBase]\r\nServer=\r\nuser=" + QString("Пётр").toUtf8() +
                  "\r\nPromt=1\r\n");
    TDM dm;
    dm.LoadSettings();
    // An empty server proves that the section was found. Had the mark stayed glued to
    // "[DataBase]", the key would count as missing and the placeholder would be here.
    QCOMPARE(dm.DBServer, QString());
    QCOMPARE(dm.DBUser, QStringLiteral("Пётр"));
    QVERIFY(prompts_->messages.empty());
}

void TestSettings::unreadableSettingsAreNamed()
{
    // The length is given because the text has a zero byte, at which QByteArray would otherwise
    // stop. 20 is 12 for the section line, 7 for "Server=" and 1 for the zero byte itself.
    writeSettings(QByteArray("[DataBase]\r\nServer=\0\x01\x02\r\n", 20));
    TDM dm;
    dm.LoadSettings();
    QCOMPARE(prompts_->messages.size(), std::size_t(1));
    QVERIFY2(prompts_->texts()[0].contains(folder_ + "Phones.ini"),
             qPrintable(prompts_->texts()[0]));
    QCOMPARE(dm.DBServer, TDM::wrongSetting()); // the defaults serve
}

void TestSettings::startedServerIsStoppedByItsPid()
{
    // A stand-in for the server program: a process of the same name.
    const QString fake = dir_.filePath("fbguard");
    // The copy runs under the name fbguard, since the name of the process decides whether it may
    // be stopped. Its 60 seconds are well over the 10 allowed for finishing below, so an end
    // within that time means it was stopped.
    QVERIFY(QFile::copy("/bin/sleep", fake));
    QProcess server;
    server.start(fake, {"60"});
    QVERIFY(server.waitForStarted());
    const QString pidFile = dir_.filePath("server.pid");
    {
        QFile f(pidFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(server.processId()));
    }
    QVERIFY(FirebirdSetup::stopServer(pidFile));
    QVERIFY(server.waitForFinished(10000));
    QVERIFY(!QFile::exists(pidFile));

    // A file naming another program stops nothing.
    QProcess other;
    other.start("/bin/sleep", {"60"});
    QVERIFY(other.waitForStarted());
    {
        QFile f(pidFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(other.processId()));
    }
    // Process numbers are used again by the system, so an old file may name a stranger. Here the
    // number belongs to a process called sleep, which must go on running.
    QVERIFY(!FirebirdSetup::stopServer(pidFile));
    QCOMPARE(other.state(), QProcess::Running);
    other.kill();
    other.waitForFinished();

    // The server is started with the same file that a later stop reads its number from.
    QVERIFY(FirebirdSetup::serverArguments().contains(FirebirdSetup::startedServerPidFile()));
}

void TestSettings::pathKeysAreHeld()
{
    // Only LoadSettings is called here, so the host "srv" needn't exist.
    writeSettings("[DataBase]\r\nServer=srv:\r\n[Path]\r\nICQPath=/opt/icq/icq\r\n"
                  "OnTaskSound=/tmp/ding.wav\r\n");
    TDM dm;
    dm.LoadSettings();
    QCOMPARE(dm.ICQPath, QStringLiteral("/opt/icq/icq"));
    QCOMPARE(dm.OnTaskSound, QStringLiteral("/tmp/ding.wav"));
    QVERIFY(dm.ServerExe.isEmpty()); // a remote server is never started from here
    QVERIFY(dm.DBLoginPrompt);       // Promt defaults to true
}

void TestSettings::malformedSettingsGiveDefaults_data()
{
    QTest::addColumn<QByteArray>("file");
    QByteArray binary(2048, '\0');
    // Gives the same bytes on every run: 11, 48, 85 and so on. 37 is odd, so each stretch of 256
    // bytes holds every byte value once, and 2048 bytes make 8 such stretches, with zero bytes and
    // line ends among them.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 37 + 11) % 256);
    QTest::newRow("binary") << binary;
    // A value of 1048576 letters with no line end after it.
    QTest::newRow("huge line") << "[DataBase]\nServer=" + QByteArray(1 << 20, 'z');
    // The keys stand before any section, so they don't count as part of [DataBase], though their
    // values would be good ones.
    QTest::newRow("no sections") << QByteArray("Server=\nuser=SYSDBA\n");
    QTest::newRow("Promt not a number") << QByteArray("[DataBase]\nServer=nowhere:\nPromt=maybe\n");
}

void TestSettings::malformedSettingsGiveDefaults()
{
    QFETCH(QByteArray, file);
    writeSettings(file);
    // Every login dialog is cancelled; the worst is a clear connection error.
    TDM dm;
    // Both a false return and a DbError are accepted; what matters is that nothing crashes and
    // that no connection is open at the end.
    try {
        dm.DataModuleCreate();
    } catch (const dac::DbError& e) {
        QVERIFY(!e.text().isEmpty());
    }
    QVERIFY(!dm.IBPhones.connected());
}

void TestSettings::reconnectRereadsEveryTable()
{
    writeSettings("[DataBase]\r\nServer=\r\nuser=SYSDBA\r\nPromt=0\r\n");
    TDM dm;
    dm.DataModuleCreate();
    // The row goes in past TabJobPost, which was read when it was opened and so still shows 0 rows
    // on the next line.
    TestDb::execIn(dm, "insert into \"JobPost\" (\"Jp_num\", \"JpDesc\") values (77, 'Директор')");
    QCOMPARE(dm.TabJobPost.recordCount(), 0);
    // One table is closed by hand to show that ReConnect opens those that were closed too, and
    // doesn't just refresh the open ones.
    dm.TabScheduler.close();
    dm.ReConnect();
    for (dac::Table* t : dm.tables())
        QVERIFY(t->active());
    // Reads the table to its end, so that the count covers every row.
    dm.TabJobPost.fetchAll();
    QCOMPARE(dm.TabJobPost.recordCount(), 1);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
