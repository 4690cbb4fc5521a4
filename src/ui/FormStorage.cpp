#include "FormStorage.h"

#include "AppInfo.h"
#include "IniFile.h"

#include <QWidget>

FormStorage::FormStorage(QWidget* window, QString section)
    : window_(window), section_(std::move(section))
{
}

QString FormStorage::fileName()
{
    return AppInfo::programFolder() + QStringLiteral("FormStorage.ini");
}

void FormStorage::restorePlacement()
{
    const IniFile ini(fileName());
    const QByteArray geometry = QByteArray::fromBase64(
        ini.readString(section_, QStringLiteral("Geometry"), QString()).toLatin1());
    // Until a placement is stored, the window opens maximized.
    if (geometry.isEmpty() || !window_->restoreGeometry(geometry))
        window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
}

QString FormStorage::value(const QString& property, const QString& defaultValue) const
{
    return IniFile(fileName()).readString(section_, property, defaultValue);
}

void FormStorage::save(const QList<QPair<QString, QString>>& properties)
{
    IniFile ini(fileName());
    ini.writeString(section_, QStringLiteral("Geometry"),
                    QString::fromLatin1(window_->saveGeometry().toBase64()));
    for (const auto& [name, value] : properties)
        ini.writeString(section_, name, value);
}
