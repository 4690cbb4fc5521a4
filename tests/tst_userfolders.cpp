// Where a portable and an installed copy keep their files, the first start of
// an installed copy, and a settings file that cannot be written.

#include "Fakes.h"
#include "data/DMUnit.h"
#include "data/UserFiles.h"
#include "platform/AppInfo.h"
#include "platform/IniFile.h"
#include "ui/FormStorage.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

class TestUserFolders : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void portableCopyKeepsEverythingBesideItself();
    void installedCopyStartsInTheUsersFolders();
    void failedSettingsWriteIsReportedOnce();

private:
    std::unique_ptr<QTemporaryDir> program_, home_;
};

void TestUserFolders::init()
{
    program_ = std::make_unique<QTemporaryDir>();
    home_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_->filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_->filePath("data")));
    QFile ini(program_->filePath("Phones.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[DataBase]\r\nServer=\r\nuser=SYSDBA\r\nPromt=0\r\n");
}

void TestUserFolders::cleanup()
{
    AppInfo::setProgramFolder(QString());
    program_.reset();
    home_.reset();
}

void TestUserFolders::portableCopyKeepsEverythingBesideItself()
{
    AppInfo::setProgramFolder(program_->path());
    const QString folder = program_->path() + "/";
    QVERIFY(AppInfo::portable());
    QCOMPARE(AppInfo::settingsFolder(), folder);
    QCOMPARE(AppInfo::dataFolder(), folder);
    QCOMPARE(AppInfo::lockFolder(), folder + "firebird/lock");
    UserFiles::prepare(); // nothing to do
    QVERIFY(!QFileInfo::exists(home_->filePath("config")));
    TDM dm;
    dm.LoadSettings();
    QCOMPARE(dm.settingsFile(), folder + "Phones.ini");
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
    QVERIFY(QFileInfo(data + "db/phones.gdb").size() > 0);

    // The data module finds both there and opens the new database.
    ScriptedPrompts prompts;
    RecordingLauncher launcher;
    MemoryCredentialStore store;
    TDM dm;
    dm.DataModuleCreate();
    QCOMPARE(dm.settingsFile(), config + "Phones.ini");
    QCOMPARE(dm.DBPath, data + "db/phones.gdb");
    QVERIFY2(prompts.messages.empty(), qPrintable(prompts.texts().join('\n')));
    QVERIFY(dm.IBPhones.connected());
    QVERIFY(dm.TabContactGroups.recordCount() > 0);
    dm.IBPhones.close();

    // A second start leaves the user's files as they are.
    IniFile(config + "Phones.ini").writeString("Language", "Autoloadlng", "EN");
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
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName()));
    AppInfo::setProgramFolder(program_->path(), true);
    ScriptedPrompts prompts;
    QWidget window;
    FormStorage storage(&window, "TFormMain");
    storage.save({{"PanelLeft.Width", "120"}});
    storage.save({{"PanelLeft.Width", "130"}});
    QCOMPARE(prompts.messages.size(), std::size_t(1));
    QVERIFY(prompts.texts().first().contains("FormStorage.ini"));
}

QTEST_MAIN(TestUserFolders)
#include "tst_userfolders.moc"
