/*
 * Keeps one process-wide replacement function, called afresh for each reading, and falls back to
 * the system clock.
 */
#include "platform/Clock.h"

namespace {
std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> s;
    return s;
}
} // namespace

namespace Clock {

QDateTime now()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

void setSource(std::function<QDateTime()> s)
{
    source() = std::move(s);
}

} // namespace Clock
