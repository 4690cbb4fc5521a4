// The data module's settings and connection.

#include "data/DMUnit.h"

#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "dataaccess/DbError.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/CredentialStore.h"
#include "platform/FirebirdSetup.h"
#include "platform/IniFile.h"
#include "platform/Launcher.h"
#include "platform/Prompt.h"

#include <QFile>
#include <QTimer>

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
    // The server this copy started goes with it.
    if (serverStarted_ && FirebirdSetup::stopServer(FirebirdSetup::startedServerPidFile()))
        serverStarted_ = false;
    if (IBQueryLables.active())
        IBQueryLables.close();
    if (IBQueryLables2.active())
        IBQueryLables2.close();
}

void TDM::LoadSettings()
{
    ExePath = AppInfo::programFolder();
    // Missing keys leave the defaults; a file that is there but cannot be read
    // is named in a warning, and the defaults serve.
    IniFile ini(settingsFile());
    if (!ini.readError().isEmpty())
        Prompt::show(QStringLiteral("The settings file %1 cannot be read: %2.")
                         .arg(settingsFile(), ini.readError()),
                     Prompt::Icon::Warning);
    DBServer = ini.readString(kDataBase, QStringLiteral("Server"), wrongSetting());
    DBPath = ini.readString(kDataBase, QStringLiteral("db"), QString());
    if (DBPath.isEmpty())
        DBPath = AppInfo::dataFolder() + QStringLiteral("db/phones.gdb");
    DBUser = ini.readString(kDataBase, QStringLiteral("user"), wrongSettingAlt());
    DBLoginPrompt = ini.readBool(kDataBase, QStringLiteral("Promt"), true);
    const std::optional<QString> saved = takePasswordFromFile(ini);
    DBPassword.clear();
    if (!DBLoginPrompt)
        DBPassword =
            saved ? *saved : ini.readString(kDataBase, QStringLiteral("pass"), wrongSettingAlt());
    // A database on this computer: the local server can be started once.
    if (DBServer.isEmpty())
        ServerExe = FirebirdSetup::serverProgram();
    ICQPath = ini.readString(kPath, QStringLiteral("ICQPath"), QString());
    OnTaskSound = ini.readString(kPath, QStringLiteral("OnTaskSound"), QString());
    RefreshOnNotice =
        ini.readBool(QStringLiteral("Options"), QStringLiteral("RefreshOnNotice"), false);
}

std::optional<QString> TDM::takePasswordFromFile(IniFile& ini)
{
    const QString entry = CredentialStore::entryFor(settingsFile());
    std::optional<QString> saved = CredentialStore::store().read(entry);
    const QString pass = QStringLiteral("pass");
    if (!ini.valueExists(kDataBase, pass))
        return saved;
    // An old file still holds the password in clear: it moves to the store,
    // and the line goes once the store holds a password.
    if (!saved) {
        const QString inFile = ini.readString(kDataBase, pass, QString());
        if (CredentialStore::store().write(entry, inFile))
            saved = inFile;
    }
    if (saved && ini.deleteKey(kDataBase, pass))
        return saved;
    // The store is out of reach: the file keeps the password, for its owner's eyes only.
    QFile::setPermissions(settingsFile(), QFile::ReadOwner | QFile::WriteOwner);
    return saved;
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

    // A database from an earlier version gets what the schema added since;
    // whatever it refuses is logged, and the program works without it.
    if (IBPhones.connected())
        SchemaUpgrade::run(IBPhones, Schema::script());
    openTables();
    LastJornalDate = Clock::today();
    LastJornalTime = Clock::timeOfDay();
}

void TDM::ServerRun(const QString& path)
{
    // A failed start is not reported; the wait happens in every case.
    if (!path.isEmpty() && Launcher::startProgram(path, FirebirdSetup::serverArguments()))
        serverStarted_ = true;
    Launcher::wait(1000);
}

void TDM::onConnectionLost()
{
    lostPending_ = true;
    retryTimer_->start();
    if (lostNoticed_)
        return;
    lostNoticed_ = true;
    // Told from the event loop, not from inside the failing command.
    QTimer::singleShot(0, this, [] {
        Prompt::show(QStringLiteral("The connection to the database was lost. The program "
                                    "connects again as soon as the database answers; what is "
                                    "being typed stays and can be saved then."),
                     Prompt::Icon::Warning);
    });
}

bool TDM::restoreConnection()
{
    // Nothing is let go until the database answers: meanwhile the tables keep
    // their rows and the card its text.
    if (!IBPhones.answers())
        return false;
    if (kept_.empty()) {
        for (dac::Table* t : tables()) {
            KeptTable k{t, t->active(), QVariant(), t->pendingEdit()};
            if (t->active() && t->recNo() >= 0 && k.edit.state != dac::Dataset::State::Insert)
                if (dac::Field* f = t->findField(t->keyField))
                    k.key = f->value();
            kept_.push_back(k);
        }
    }
    try {
        IBPhones.abandon();
        IBPhones.open();
        for (const KeptTable& k : kept_) {
            if (!k.active)
                continue;
            k.table->open();
            if (!k.key.isNull())
                k.table->locate(k.table->keyField, k.key);
            k.table->resumeEdit(k.edit);
        }
    } catch (const dac::DbError&) {
        // Gone again halfway: what was kept waits for the next try.
        IBPhones.abandon();
        lostPending_ = true;
        return false;
    }
    kept_.clear();
    lostPending_ = false;
    lostNoticed_ = false;
    retryTimer_->stop();
    return true;
}

void TDM::ReConnect()
{
    if (connectionLost() && !restoreConnection())
        return;
    closeTables();
    openTables();
}
