#include "ui/FormStorage.h"

#include "platform/AppInfo.h"
#include "platform/IniFile.h"

#include <QScreen>
#include <QWidget>

FormStorage::FormStorage(QWidget* window, QString section)
    : window_(window), section_(std::move(section))
{
}

QString FormStorage::fileName()
{
    return AppInfo::settingsFolder() + QStringLiteral("FormStorage.ini");
}

void FormStorage::restorePlacement(Default fallback)
{
    const IniFile ini(fileName());
    const QByteArray geometry = QByteArray::fromBase64(
        ini.readString(section_, QStringLiteral("Geometry"), QString()).toLatin1());
    if (!geometry.isEmpty() && window_->restoreGeometry(geometry))
        return;
    if (fallback == Default::Maximized) {
        window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
    } else if (const QScreen* screen = window_->screen()) {
        window_->move(screen->availableGeometry().center() - window_->rect().center());
    }
}

QString FormStorage::value(const QString& property, const QString& defaultValue) const
{
    return IniFile(fileName()).readString(section_, property, defaultValue);
}

void FormStorage::save(const QList<QPair<QString, QString>>& properties)
{
    IniFile ini(fileName());
    bool written = ini.writeString(section_, QStringLiteral("Geometry"),
                                   QString::fromLatin1(window_->saveGeometry().toBase64()));
    for (const auto& [name, value] : properties)
        written = ini.writeString(section_, name, value) && written;
    if (!written)
        IniFile::reportWriteFailure(ini);
}
