#include "data/Settings.h"

#include "platform/AppInfo.h"
#include "platform/CredentialStore.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/UiText.h"

#include <QFile>

namespace {
const QString kDataBase = QStringLiteral("DataBase");
const QString kPath = QStringLiteral("Path");

// The database file the settings name; the default one in the data folder
// when they name none.
QString databasePath(const IniFile& ini)
{
    const QString path = ini.readString(kDataBase, QStringLiteral("db"), QString());
    return path.isEmpty() || Settings::isPlaceholder(path)
               ? AppInfo::dataFolder() + QStringLiteral("db/phones.gdb")
               : path;
}
} // namespace

QString Settings::wrongSetting()
{
    return QStringLiteral("Неправильно сконфигурировано подключение");
}
QString Settings::wrongSettingAlt()
{
    return QStringLiteral("Не правильно сконфигурировано подключение");
}

bool Settings::isPlaceholder(const QString& value)
{
    return value.trimmed() == wrongSetting() || value.trimmed() == wrongSettingAlt();
}

QString Settings::file() const
{
    return AppInfo::settingsFile();
}

QString Settings::embeddedDatabase()
{
    const IniFile ini(Settings().file());
    const QString server = ini.readString(kDataBase, QStringLiteral("Server"), QString());
    if (!server.isEmpty() && !isPlaceholder(server))
        return {};
    return databasePath(ini);
}

void Settings::load()
{
    exePath = AppInfo::programFolder();
    // Missing keys leave the defaults; a file that is there but cannot be read
    // is named in a warning, and the defaults serve.
    IniFile ini(file());
    if (!ini.readError().isEmpty())
        Prompt::show(UiText::get(QStringLiteral("M1813"),
                                 QStringLiteral("Файл настроек %1 не читается: %2."))
                         .arg(file(), ini.readError()),
                     Prompt::Icon::Warning);
    server = ini.readString(kDataBase, QStringLiteral("Server"), wrongSetting());
    path = databasePath(ini);
    user = ini.readString(kDataBase, QStringLiteral("user"), wrongSettingAlt());
    loginPrompt = ini.readBool(kDataBase, QStringLiteral("Promt"), true);
    const std::optional<QString> saved = takePasswordFromFile(ini);
    password.clear();
    if (!loginPrompt)
        password =
            saved ? *saved : ini.readString(kDataBase, QStringLiteral("pass"), wrongSettingAlt());
    icqPath = ini.readString(kPath, QStringLiteral("ICQPath"), QString());
    onTaskSound = ini.readString(kPath, QStringLiteral("OnTaskSound"), QString());
    refreshOnNotice =
        ini.readBool(QStringLiteral("Options"), QStringLiteral("RefreshOnNotice"), false);
}

std::optional<QString> Settings::takePasswordFromFile(IniFile& ini) const
{
    const QString entry = CredentialStore::entryFor(file());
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
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
    return saved;
}

QString Settings::servicePassword() const
{
    if (!password.isEmpty())
        return password;
    return CredentialStore::store().read(CredentialStore::entryFor(file())).value_or(QString());
}
