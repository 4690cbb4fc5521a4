#pragma once

#include <QRect>
#include <QString>
#include <QVariant>

class QWidget;

// Keeps a window's placement and a few named properties between runs, in an
// INI file of its own beside the executable (FormStorage.ini).
class FormStorage
{
public:
    FormStorage(QWidget* window, QString section);

    // Without a stored placement a window opens maximized or centred on the screen.
    enum class Default
    {
        Maximized,
        Centred
    };
    // Restores the window's position and state; the properties are read with value().
    void restorePlacement(Default fallback = Default::Maximized);
    QString value(const QString& property, const QString& defaultValue = QString()) const;
    // Saves the placement and the given properties.
    void save(const QList<QPair<QString, QString>>& properties);

    static QString fileName();

    // A window's frame made no larger than the available area and moved
    // inside it.
    static QRect fitted(const QRect& frame, const QRect& available);
    // Fits a window that is neither maximized nor full-screen to its
    // screen's available area.
    static void fitToScreen(QWidget* window);

private:
    QWidget* window_;
    QString section_;
};
