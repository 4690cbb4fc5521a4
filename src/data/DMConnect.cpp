// The data module's settings and connection.

#include "DMUnit.h"

#include "AppInfo.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "FirebirdSetup.h"
#include "IniFile.h"
#include "Launcher.h"
#include "Prompt.h"

namespace {
const QString kDataBase = QStringLiteral("DataBase");
const QString kPath = QStringLiteral("Path");
} // namespace

QString TDM::wrongSetting()
{
    return QStringLiteral("Неправильно сконфигурировано подключение");
}
QString TDM::wrongSettingAlt()
{
    return QStringLiteral("Не правильно сконфигурировано подключение");
}

void TDM::DataModuleCreate()
{
    ConnectRetried = 0;
    ServerExe.clear();
    LoadSettings();
    DBConnect();
}

void TDM::DataModuleDestroy()
{
    if (IBQueryLables.active())
        IBQueryLables.close();
    if (IBQueryLables2.active())
        IBQueryLables2.close();
}

void TDM::LoadSettings()
{
    ExePath = AppInfo::programFolder();
    // Missing keys and unreadable files leave the defaults; nothing is reported.
    const IniFile ini(settingsFile());
    DBServer = ini.readString(kDataBase, QStringLiteral("Server"), wrongSetting());
    DBPath = ini.readString(kDataBase, QStringLiteral("db"), QString());
    if (DBPath.isEmpty())
        DBPath = AppInfo::dataFolder() + QStringLiteral("db/phones.gdb");
    DBUser = ini.readString(kDataBase, QStringLiteral("user"), wrongSettingAlt());
    DBLoginPrompt = ini.readBool(kDataBase, QStringLiteral("Promt"), true);
    DBPassword.clear();
    if (!DBLoginPrompt) {
        const std::optional<QString> saved =
            CredentialStore::store().read(CredentialStore::entryFor(settingsFile()));
        DBPassword =
            saved ? *saved : ini.readString(kDataBase, QStringLiteral("pass"), wrongSettingAlt());
    }
    // A database on this computer: the local server can be started once.
    if (DBServer.isEmpty())
        ServerExe = FirebirdSetup::serverProgram();
    ICQPath = ini.readString(kPath, QStringLiteral("ICQPath"), QString());
    OnTaskSound = ini.readString(kPath, QStringLiteral("OnTaskSound"), QString());
}

void TDM::DBConnect()
{
    if (ConnectRetried == 1)
        ServerExe.clear();
    IBPhones.databaseName = DBServer + DBPath;
    IBPhones.params =
        QStringList{QStringLiteral("user_name=") + DBUser, QStringLiteral("password=") + DBPassword,
                    QStringLiteral("lc_ctype=WIN1251")};
    IBPhones.loginPrompt = DBLoginPrompt;
    IBPhones.loginHandler = [this](QString& user, QString& password) {
        Prompt::Login login;
        login.caption = QStringLiteral("Database Login");
        login.databaseName = IBPhones.databaseName;
        login.user = user;
        if (!Prompt::login(login))
            return false;
        // The typed name replaces the user line; the password serves this
        // attachment only and is kept nowhere.
        user = login.user;
        password = login.password;
        IBPhones.params[0] = QStringLiteral("user_name=") + login.user;
        return true;
    };

    if (!IBPhones.connected()) {
        try {
            IBPhones.open();
        } catch (const dac::DbError&) {
            if (ConnectRetried == 0) {
                ServerRun(ServerExe);
                ConnectRetried = 1;
                DBConnect();
            } else {
                Prompt::show(QStringLiteral("Error connect to server"));
            }
        }
    }

    openTables();
    LastJornalDate = Clock::today();
    LastJornalTime = Clock::timeOfDay();
}

void TDM::ServerRun(const QString& path)
{
    // A failed start is not reported; the wait happens in every case.
    if (!path.isEmpty())
        Launcher::startProgram(path, FirebirdSetup::serverArguments());
    Launcher::wait(1000);
}

void TDM::ReConnect()
{
    closeTables();
    openTables();
}
