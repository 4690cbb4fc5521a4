#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <functional>

// The one place the program asks for today's date and the time of day, so that
// tests can set the clock instead of waiting for it.
namespace Clock {

QDateTime now();
inline QDate today()
{
    return now().date();
}
inline QTime timeOfDay()
{
    return now().time();
}

// Replaces the clock; an empty function restores the system clock.
void setSource(std::function<QDateTime()> source);

} // namespace Clock
