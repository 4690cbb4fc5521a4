/*
 * Works out where the program's files live from the executable's location and an optional
 * override, a folder and an installed flag held in two function-local statics. programFolder()
 * comes first, portable() judges that folder, and the settings, data and lock folders branch on
 * portable(). Nothing is cached, so setProgramFolder() changes the answers of later calls.
 */
#include "platform/AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& folderOverride()
{
    static QString f;
    return f;
}
bool& overrideInstalled()
{
    static bool installed = false;
    return installed;
}

QString withSeparator(QString f)
{
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

// PREFIX/share/telvari beside PREFIX/bin, or empty when the executable does
// not sit in such a layout.
QString installedDataFolder()
{
    const QDir exe(QCoreApplication::applicationDirPath());
    if (exe.dirName() != QLatin1String("bin"))
        return QString();
    // An executable in /opt/x/bin leads to /opt/x/share/telvari; without that folder the copy does
    // not count as installed.
    const QString share = QDir::cleanPath(exe.absoluteFilePath(QStringLiteral("../share/telvari")));
    return QFileInfo(share).isDir() ? share : QString();
}

QString userFolder(QStandardPaths::StandardLocation location)
{
    return withSeparator(QStandardPaths::writableLocation(location) + QStringLiteral("/telvari"));
}
} // namespace

namespace AppInfo {

QString title()
{
    return QStringLiteral("Telvari Enterrpise Edition");
}

QString programFolder()
{
    if (!folderOverride().isEmpty())
        return withSeparator(folderOverride());
    const QString installed = installedDataFolder();
    return withSeparator(installed.isEmpty() ? QCoreApplication::applicationDirPath() : installed);
}

void setProgramFolder(const QString& folder, bool installed)
{
    folderOverride() = folder;
    overrideInstalled() = installed;
}

bool portable()
{
    // With an override the flag given alongside it decides, otherwise the layout on disk. An
    // installed copy is not portable even when its folder can be written, as when root runs it.
    if (folderOverride().isEmpty() ? !installedDataFolder().isEmpty() : overrideInstalled())
        return false;
    return QFileInfo(programFolder()).isWritable();
}

QString settingsFolder()
{
    return portable() ? programFolder() : userFolder(QStandardPaths::GenericConfigLocation);
}

QString settingsFile()
{
    return settingsFolder() + QStringLiteral("Phones.ini");
}

QString writablePlace(const QString& path)
{
    const QFileInfo file(path);
    // Only a file directly in the program folder moves; one in a subfolder keeps its path.
    if (portable() || QDir(file.absolutePath()) != QDir(programFolder()))
        return path;
    return settingsFolder() + file.fileName();
}

QString dataFolder()
{
    return portable() ? programFolder() : userFolder(QStandardPaths::GenericDataLocation);
}

QString lockFolder()
{
    return portable() ? programFolder() + QStringLiteral("firebird/lock")
                      : dataFolder() + QStringLiteral("firebird-lock");
}

} // namespace AppInfo
