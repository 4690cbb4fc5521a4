// Where a portable and an installed copy keep their files, the first start of
// an installed copy, and a settings file that cannot be written.

#include "Fakes.h"
#include "data/DMUnit.h"
#include "data/Settings.h"
#include "data/UserFiles.h"
#include "lang/Language.h"
#include "platform/AppInfo.h"
#include "platform/FileFolders.h"
#include "platform/FirebirdSetup.h"
#include "platform/IniFile.h"
#include "ui/FormStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

// Runs the program's folder rules against two temporary folders, one in the place of the program
// and one in the place of the user's home. Each test first tells AppInfo which layout applies:
// setProgramFolder() with the folder alone makes a portable copy, with true added an installed
// one. The settings, database, lock and dialog folders are then checked against that choice.
// UserFiles::prepare() has to run before a test that expects the user's own settings file or
// database to exist. The environment and the program folder are shared by the whole process, so
// init() sets the first and cleanup() clears the second around each test.
class TestUserFolders : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void portableCopyKeepsEverythingBesideItself();
    void installedCopyStartsInTheUsersFolders();
    void failedSettingsWriteIsReportedOnce();
    void installedCopyStoresTheLanguageForTheUser();
    void failedLanguageWriteNamesTheFileAndWhy();
    void fileDialogsOpenWhereTheUserKeepsFiles_data();
    void fileDialogsOpenWhereTheUserKeepsFiles();
    void fileDialogsRememberTheLastFolder();
    void bothLayoutsLockAFileBesideIt();

private:
    // Each owns a folder on the disk that is deleted with the object. Both are made anew for each
    // test, so no files pass from one to the next.
    std::unique_ptr<QTemporaryDir> program_, home_;
};

void TestUserFolders::init()
{
    program_ = std::make_unique<QTemporaryDir>();
    home_ = std::make_unique<QTemporaryDir>();
    // On Linux the XDG variables decide where a user's configuration and data lie. Pointing them
    // into home_ keeps the tests out of the real user's folders. Setting them each time also
    // undoes the blocked path that two tests put here.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_->filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_->filePath("data")));
    QFile ini(program_->filePath("Phones.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // This plays the settings file that comes with the program. It names no database and no
    // language: the tests count on the default database path and on storedLanguage() finding
    // nothing at first.
    ini.write("[DataBase]\r\nServer=\r\nuser=SYSDBA\r\nPromt=0\r\n");
}

void TestUserFolders::cleanup()
{
    // Cleared before the folders go, so that AppInfo does not keep the path of a deleted folder
    // for the next test.
    AppInfo::setProgramFolder(QString());
    program_.reset();
    home_.reset();
}

void TestUserFolders::portableCopyKeepsEverythingBesideItself()
{
    AppInfo::setProgramFolder(program_->path());
    // The settings and data folders are returned with a closing separator, the lock folder without
    // one. Callers add file names directly to the first two.
    const QString folder = program_->path() + "/";
    QVERIFY(AppInfo::portable());
    QCOMPARE(AppInfo::settingsFolder(), folder);
    QCOMPARE(AppInfo::dataFolder(), folder);
    QCOMPARE(AppInfo::lockFolder(), folder + "firebird/lock");
    UserFiles::prepare(); // nothing to do
    // prepare() must not create even an empty configuration folder for a portable copy.
    QVERIFY(!QFileInfo::exists(home_->filePath("config")));
    TDM dm;
    dm.LoadSettings();
    QCOMPARE(dm.settingsFile(), folder + "Phones.ini");
    // The settings file has no "db" entry, so this is the default path, built on the data folder.
    QCOMPARE(dm.DBPath, folder + "db/phones.gdb");
}

void TestUserFolders::installedCopyStartsInTheUsersFolders()
{
    AppInfo::setProgramFolder(program_->path(), true);
    const QString config = home_->filePath("config/telvari/");
    const QString data = home_->filePath("data/telvari/");
    QVERIFY(!AppInfo::portable());
    QCOMPARE(AppInfo::programFolder(), program_->path() + "/");
    QCOMPARE(AppInfo::settingsFolder(), config);
    QCOMPARE(AppInfo::dataFolder(), data);
    QCOMPARE(AppInfo::lockFolder(), data + "firebird-lock");
    QCOMPARE(FormStorage::fileName(), config + "FormStorage.ini");

    UserFiles::prepare();
    QVERIFY(QFileInfo::exists(config + "Phones.ini"));
    QVERIFY(QFileInfo(config + "Phones.ini").isWritable());
    // A size above zero shows that prepare() left a real database there and not just an empty
    // file.
    QVERIFY(QFileInfo(data + "db/phones.gdb").size() > 0);

    // The data module finds both there and opens the new database.
    ScriptedPrompts prompts;
    RecordingLauncher launcher;
    MemoryCredentialStore store;
    TDM dm;
    // Goes further than LoadSettings() in the portable test: it also opens the database, as the
    // checks on the connection and the groups below show.
    dm.DataModuleCreate();
    QCOMPARE(dm.settingsFile(), config + "Phones.ini");
    QCOMPARE(dm.DBPath, data + "db/phones.gdb");
    QVERIFY2(prompts.messages.empty(), qPrintable(prompts.texts().join('\n')));
    QVERIFY(dm.IBPhones.connected());
    QVERIFY(dm.TabContactGroups.recordCount() > 0);
    dm.IBPhones.close();

    // A second start leaves the user's files as they are.
    IniFile(config + "Phones.ini").writeString("Language", "Autoloadlng", "EN");
    // The language was changed in the user's file just before. If prepare() copied the program's
    // file again, the value "EN" would be lost.
    UserFiles::prepare();
    QCOMPARE(IniFile(config + "Phones.ini").readString("Language", "Autoloadlng", ""), "EN");
}

void TestUserFolders::failedSettingsWriteIsReportedOnce()
{
    // The user's configuration folder lies under a plain file: nobody, not
    // even root, can write there.
    QFile blocker(home_->filePath("blocked"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Replaces the value from init() with a path that runs through a plain file, so no folder can
    // be created below it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName()));
    AppInfo::setProgramFolder(program_->path(), true);
    ScriptedPrompts prompts;
    QWidget window;
    FormStorage storage(&window, "TFormMain");
    storage.save({{"PanelLeft.Width", "120"}});
    storage.save({{"PanelLeft.Width", "130"}});
    // Both saves fail, but only the first shows a message; a window that stores its layout often
    // would otherwise repeat it each time.
    QCOMPARE(prompts.messages.size(), std::size_t(1));
    QVERIFY(prompts.texts().first().contains("FormStorage.ini"));
}

void TestUserFolders::installedCopyStoresTheLanguageForTheUser()
{
    AppInfo::setProgramFolder(program_->path(), true);
    const QString shipped = program_->filePath("Phones.ini");
    const QString users = home_->filePath("config/telvari/Phones.ini");
    QCOMPARE(AppInfo::settingsFile(), users);
    UserFiles::prepare();
    // Read-only, as in an installed program's folder. Root may write all the same, so the test
    // also compares the file's bytes at the end.
    QFile::setPermissions(shipped, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray before = [&] {
        QFile f(shipped);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    ScriptedPrompts prompts;
    // Named by the program folder's file, as by the user's: both reach the user's.
    QVERIFY(!storedLanguage(shipped));
    QVERIFY(storeLanguage(shipped, Language::German));
    // The file holds the program's own language codes, not ISO ones: "GR" for German here, "CU"
    // for Russian further down.
    QCOMPARE(IniFile(users).readString("Language", "Autoloadlng", ""), "GR");
    QCOMPARE(storedLanguage(), std::optional(Language::German));
    QCOMPARE(storedLanguage(shipped), std::optional(Language::German));
    QVERIFY(storeLanguage(Language::English));
    QCOMPARE(storedLanguage(shipped), std::optional(Language::English));
    QVERIFY(prompts.messages.empty());
    QFile f(shipped);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);

    // A portable copy keeps it beside itself.
    AppInfo::setProgramFolder(program_->path());
    // A portable copy writes into this very file, so the write permission taken away above has to
    // come back first.
    QFile::setPermissions(shipped, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(AppInfo::writablePlace(shipped), shipped);
    QVERIFY(storeLanguage(Language::Russian));
    QCOMPARE(IniFile(shipped).readString("Language", "Autoloadlng", ""), "CU");
}

void TestUserFolders::failedLanguageWriteNamesTheFileAndWhy()
{
    QFile blocker(home_->filePath("blocked"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName()));
    AppInfo::setProgramFolder(program_->path(), true);
    ScriptedPrompts prompts;
    // The function reports the failure itself and returns false. A caller that showed its own
    // message as well would give the user two.
    QVERIFY(!storeLanguage(Language::German));
    Prompt::error(QString()); // a caller's own box with nothing to say shows nothing
    QCOMPARE(prompts.messages.size(), std::size_t(1));
    const QString text = prompts.messages[0].text;
    QVERIFY2(text.contains(blocker.fileName() + "/telvari/Phones.ini"), qPrintable(text));
    // "Phones.ini" has 10 characters, so the text must run at least 3 characters past the name. If
    // the name starts at 40, it ends at 50 and the length must be over 52.
    QVERIFY(text.trimmed().size() > text.indexOf("Phones.ini") + 12); // the reason follows
}

void TestUserFolders::fileDialogsOpenWhereTheUserKeepsFiles_data()
{
    // Placeholders are needed because Qt Test calls a data function before init(), when the
    // temporary folders do not exist yet.
    QTest::addColumn<QString>("suggested"); // "<program>" and "<other>" stand for folders
    // True when the suggested folder is used as it is, false when the dialog goes to the fallback
    // instead.
    QTest::addColumn<bool>("kept");
    QTest::newRow("none") << "" << false;
    QTest::newRow("the program folder") << "<program>" << false;
    QTest::newRow("the program folder, with a separator") << "<program>/" << false;
    QTest::newRow("a missing folder") << "/no/such/folder" << false;
    QTest::newRow("another folder") << "<other>" << true;
}

void TestUserFolders::fileDialogsOpenWhereTheUserKeepsFiles()
{
    QFETCH(QString, suggested);
    QFETCH(bool, kept);
    AppInfo::setProgramFolder(program_->path(), true);
    suggested.replace("<program>", program_->path()).replace("<other>", home_->path());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder may be missing, on a build machine for instance; the home folder then
    // takes its place.
    const QString fallback = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    QCOMPARE(FileFolders::startFolder(suggested), kept ? suggested : fallback);

    // Through the seam every dialog passes.
    ScriptedPrompts prompts;
    Prompt::FileRequest request;
    request.directory = suggested;
    QVERIFY(!Prompt::file(request)); // cancelled: nothing remembered
    // The folder is corrected before the request reaches the dialog, so callers of Prompt::file()
    // need not ask FileFolders themselves.
    QCOMPARE(prompts.fileRequests.at(0).directory, kept ? suggested : fallback);
    QVERIFY(!QFileInfo::exists(AppInfo::settingsFile()));
}

void TestUserFolders::fileDialogsRememberTheLastFolder()
{
    AppInfo::setProgramFolder(program_->path(), true);
    UserFiles::prepare();
    const QByteArray shipped = [&] {
        QFile f(program_->filePath("Phones.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The folder has to exist, since a missing one is passed over. The CSV file itself is not
    // created: the folder of the answer is what gets remembered.
    QDir().mkpath(home_->filePath("exports"));
    ScriptedPrompts prompts;
    // The answers are used up in order, the first by the save dialog and the second by the open
    // dialog.
    prompts.fileAnswers = {home_->filePath("exports/contacts.csv"),
                           program_->filePath("Phones.ini")};
    Prompt::FileRequest save;
    save.mode = Prompt::FileRequest::Mode::Save;
    QVERIFY(Prompt::file(save));
    // The next dialog, in this run or the next, opens there.
    QCOMPARE(FileFolders::startFolder(), home_->filePath("exports"));
    // Stored in the user's settings file, which is how the folder outlasts the run.
    QCOMPARE(IniFile(AppInfo::settingsFile()).readString("Folders", "LastFolder", ""),
             home_->filePath("exports"));
    Prompt::FileRequest open;
    QVERIFY(Prompt::file(open));
    QCOMPARE(prompts.fileRequests.at(1).directory, home_->filePath("exports"));
    // A file of the program folder is no folder to come back to.
    QCOMPARE(FileFolders::startFolder(), home_->filePath("exports"));
    QFile f(program_->filePath("Phones.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Remembering a folder must write to the user's file and leave the program's own file byte for
    // byte the same.
    QCOMPARE(f.readAll(), shipped);
}

void TestUserFolders::bothLayoutsLockAFileBesideIt()
{
    // A portable and an installed copy set to one database file, however
    // its path is spelt, give the engine the same lock folder beside it.
    const QString shared = home_->filePath("office/phones.gdb");
    // Must come before the expected path is worked out: canonicalFilePath() returns an empty
    // string for a path that does not exist. The database file itself is not needed.
    QVERIFY(QDir().mkpath(home_->filePath("office")));
    // The canonical form is used because the temporary folder may be reached through a symbolic
    // link. The lock's name is the file's own with a dot before it and ".lock" after it.
    const QString lock =
        QFileInfo(home_->filePath("office")).canonicalFilePath() + "/.phones.gdb.lock";
    AppInfo::setProgramFolder(program_->path());
    QVERIFY(
        IniFile(AppInfo::settingsFolder() + "Phones.ini").writeString("DataBase", "db", shared));
    QCOMPARE(FirebirdSetup::lockFolderBeside(Settings::embeddedDatabase()), lock);
    AppInfo::setProgramFolder(program_->path(), true);
    // prepare() is not called here, so the installed copy's settings folder has to be made before
    // a file can be written in it.
    QVERIFY(QDir().mkpath(AppInfo::settingsFolder()));
    QVERIFY(IniFile(AppInfo::settingsFolder() + "Phones.ini")
                .writeString("DataBase", "db", home_->filePath("office/../office/phones.gdb")));
    QCOMPARE(FirebirdSetup::lockFolderBeside(Settings::embeddedDatabase()), lock);

    // A server serves the database: the engine of this program opens none.
    QVERIFY(IniFile(AppInfo::settingsFolder() + "Phones.ini")
                .writeString("DataBase", "Server", "fileserver:"));
    // The "db" entry is still in the file, so it is the server entry that decides: with a server
    // named there is no embedded database and no lock folder to set up.
    QCOMPARE(Settings::embeddedDatabase(), QString());
}

// A full QApplication is needed, because one test creates a QWidget.
QTEST_MAIN(TestUserFolders)
#include "tst_userfolders.moc"
