#include "FirebirdSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace FirebirdSetup {

QString serverFolder()
{
    return QStringLiteral("/usr/sbin/");
}

QString serverProgram()
{
    const QString guard = serverFolder() + QStringLiteral("fbguard");
    return QFileInfo::exists(guard) ? guard : QStringLiteral("fbguard");
}

QStringList serverArguments()
{
    return {QStringLiteral("-daemon"), QStringLiteral("-onetime")};
}

void usePrivateConfiguration(const QString& folder)
{
    if (qEnvironmentVariableIsSet("FIREBIRD"))
        return;
    if (QFileInfo::exists(folder + QStringLiteral("/firebird.conf")))
        qputenv("FIREBIRD", QFile::encodeName(folder));
}

QString useLockFolder(const QString& folder)
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return qEnvironmentVariable("FIREBIRD_LOCK");
    QDir().mkpath(folder);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    return folder;
}

} // namespace FirebirdSetup
