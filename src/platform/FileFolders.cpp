#include "platform/FileFolders.h"

#include "platform/AppInfo.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kSection = QStringLiteral("Folders");
const QString kLast = QStringLiteral("LastFolder");

// A folder a dialog may open in: one that exists and is not the program's
// folder, whose files are the program's and, installed, cannot be written.
bool usable(const QString& folder)
{
    if (folder.trimmed().isEmpty())
        return false;
    const QFileInfo info(folder);
    return info.isDir() && QDir(info.absoluteFilePath()) != QDir(AppInfo::programFolder());
}

} // namespace

namespace FileFolders {

QString startFolder(const QString& suggested)
{
    if (usable(suggested))
        return suggested;
    const QString last = IniFile(AppInfo::settingsFile()).readString(kSection, kLast, QString());
    if (usable(last))
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (usable(documents))
        return documents;
    return QDir::homePath();
}

void remember(const QString& chosenFile)
{
    if (chosenFile.trimmed().isEmpty())
        return;
    const QString folder = QFileInfo(chosenFile).absolutePath();
    if (!usable(folder))
        return;
    IniFile ini(AppInfo::settingsFile());
    if (ini.readString(kSection, kLast, QString()) != folder)
        ini.writeString(kSection, kLast, folder);
}

} // namespace FileFolders
