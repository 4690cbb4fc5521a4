#include "AppInfo.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& folderOverride()
{
    static QString f;
    return f;
}
} // namespace

namespace AppInfo {

QString title()
{
    return QStringLiteral("Telvari Enterrpise Edition");
}

QString programFolder()
{
    QString f =
        folderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride();
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

void setProgramFolder(const QString& folder)
{
    folderOverride() = folder;
}

} // namespace AppInfo
