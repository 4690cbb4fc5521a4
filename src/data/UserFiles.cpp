#include "data/UserFiles.h"

#include "data/Schema.h"
#include "dataaccess/DbError.h"
#include "platform/AppInfo.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace UserFiles {

void prepare()
{
    if (AppInfo::portable())
        return;
    QDir().mkpath(AppInfo::settingsFolder());
    QDir().mkpath(AppInfo::dataFolder());

    const QString settings = AppInfo::settingsFolder() + QStringLiteral("Phones.ini");
    const QString shipped = AppInfo::programFolder() + QStringLiteral("Phones.ini");
    if (!QFileInfo::exists(settings) && QFileInfo::exists(shipped)) {
        QFile::copy(shipped, settings);
        // The copy is the user's own file, writable whatever the shipped one was.
        QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Only a database on this computer at the default place is made here;
    // another path or a server is the user's to provide.
    const IniFile ini(settings);
    const QString section = QStringLiteral("DataBase");
    if (!ini.valueExists(section, QStringLiteral("Server")) ||
        !ini.readString(section, QStringLiteral("Server"), QString()).isEmpty() ||
        !ini.readString(section, QStringLiteral("db"), QString()).isEmpty())
        return;
    const QString database = AppInfo::dataFolder() + QStringLiteral("db/phones.gdb");
    if (QFileInfo::exists(database))
        return;
    QDir().mkpath(AppInfo::dataFolder() + QStringLiteral("db"));
    QString user = ini.readString(section, QStringLiteral("user"), QString());
    if (user.isEmpty())
        user = QStringLiteral("SYSDBA");
    Schema::createDatabase(database, user, QString());
}

} // namespace UserFiles
