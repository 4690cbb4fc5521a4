#pragma once

// Finding a window's widgets and commands in tests by the names that the
// language files, Grid.ini and the placement store know them by.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QTimer>
#include <QtGlobal>

// The child of `parent` named `name`, of type T; a test that asks for one the
// window does not have stops there, naming it.
template <typename T> T* child(const QObject* parent, const QString& name)
{
    T* found = parent ? parent->findChild<T*>(name) : nullptr;
    if (!found)
        qFatal("%s has no %s named %s", parent ? qPrintable(parent->objectName()) : "nothing",
               T::staticMetaObject.className(), qPrintable(name));
    return found;
}

template <typename T> T* child(const QObject* parent, const char* name)
{
    return child<T>(parent, QString::fromLatin1(name));
}

// The children of `parent` of type T whose whole names match `pattern`, in
// the order they were made.
template <typename T> QList<T*> childrenNamed(const QObject* parent, const QString& pattern)
{
    return parent->findChildren<T*>(
        QRegularExpression(QRegularExpression::anchoredPattern(pattern)));
}

// Lets a timer's interval end now: what it runs, runs at once.
inline void tick(QTimer* timer)
{
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}
