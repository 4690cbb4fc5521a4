/*
 * Stores a window's geometry and named properties under one INI section. The file is opened anew
 * for each restore, read or save, so nothing is cached between calls. A restored placement passes
 * through fitToScreen(), since the screen may have changed since it was saved.
 */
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
    // saveGeometry() gives binary data, kept as Base64 to fit in a text file.
    const QByteArray geometry = QByteArray::fromBase64(
        ini.readString(section_, QStringLiteral("Geometry"), QString()).toLatin1());
    if (!geometry.isEmpty() && window_->restoreGeometry(geometry)) {
        fitToScreen(window_);
        return;
    }
    if (fallback == Default::Maximized) {
        window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
    } else if (const QScreen* screen = window_->screen()) {
        // Fitting comes first because centring uses the final size.
        fitToScreen(window_);
        window_->move(screen->availableGeometry().center() - window_->rect().center());
    }
}

QRect FormStorage::fitted(const QRect& frame, const QRect& available)
{
    QRect r = frame;
    // Shrinking first keeps each upper bound from falling below the lower one. In an area 1920
    // wide starting at 0, a frame 800 wide at 1800 moves to 1919 - 800 + 1 = 1120.
    r.setWidth(qMin(r.width(), available.width()));
    r.setHeight(qMin(r.height(), available.height()));
    r.moveLeft(qBound(available.left(), r.left(), available.right() - r.width() + 1));
    r.moveTop(qBound(available.top(), r.top(), available.bottom() - r.height() + 1));
    return r;
}

void FormStorage::fitToScreen(QWidget* window)
{
    if (window->isMaximized() || window->isFullScreen())
        return;
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The frame the window manager adds is counted only when it is known.
    const QRect frame = window->frameGeometry();
    const QSize border = frame.size() - window->size();
    const QRect inside = fitted(frame, available);
    // resize() takes the size without the frame while move() places the frame itself, so the
    // border is subtracted only here.
    window->resize(inside.size() - border);
    window->move(inside.topLeft());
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
    // One message covers the whole save, however many writes failed.
    if (!written)
        IniFile::reportWriteFailure(ini);
}
