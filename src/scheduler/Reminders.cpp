/*
 * Turns wall-clock times into whole minutes counted from one fixed day and asks the reminder query
 * for one span of those minutes at a time. due() binds the span, copies the rows into Reminder
 * values, closes the query and only then moves checkedUpTo_ forward. The two conversions must stay
 * inverse to each other, since the query's bounds and its seventh column share that count.
 */
#include "scheduler/Reminders.h"

#include "dataaccess/DbError.h"
#include "dataaccess/Query.h"

#include <QTime>

namespace {
const QDate kEpoch(2000, 1, 1);
constexpr qint64 kDay = 24 * 60;
} // namespace

ReminderCheck::ReminderCheck(dac::Query& reminders, const QDateTime& start)
    : reminders_(reminders), checkedUpTo_(minuteOf(start))
{
}

qint64 ReminderCheck::minuteNumber(const QDateTime& t)
{
    return kEpoch.daysTo(t.date()) * kDay + t.time().hour() * 60 + t.time().minute();
}

QDateTime ReminderCheck::fromMinuteNumber(qint64 minutes)
{
    // Integer division truncates toward zero, so a minute before the epoch has to borrow a day: -1
    // gives days 0 and rest -1, which become days -1 and rest 1439, that is 23:59 on the day
    // before.
    qint64 days = minutes / kDay;
    qint64 rest = minutes % kDay;
    if (rest < 0) {
        rest += kDay;
        --days;
    }
    return QDateTime(kEpoch.addDays(days), QTime(int(rest / 60), int(rest % 60)));
}

QDateTime ReminderCheck::minuteOf(const QDateTime& t)
{
    const QTime time = t.time();
    return QDateTime(t.date(), QTime(time.hour(), time.minute()));
}

std::vector<Reminder> ReminderCheck::due(const QDateTime& now)
{
    const QDateTime upTo = minuteOf(now);
    // A clock set back raises nothing until it passes the minutes already
    // checked, so no reminder comes twice.
    if (upTo <= checkedUpTo_)
        return {};

    dac::Query& q = reminders_;
    q.close();
    // Adding 1 leaves out the minute already covered: after a check at 10:00, one at 10:03 asks
    // for 10:01 to 10:03.
    q.params.setValue(QStringLiteral("first"), minuteNumber(checkedUpTo_) + 1);
    q.params.setValue(QStringLiteral("upto"), minuteNumber(upTo));
    std::vector<Reminder> out;
    try {
        q.open();
        q.fetchAll();
        out.reserve(std::size_t(q.recordCount()));
        for (int row = 0; row < q.recordCount(); ++row) {
            Reminder r;
            r.key = q.valueAt(row, 0).toInt();
            r.task = q.valueAt(row, 1).toString();
            r.date = q.valueAt(row, 2).toDate();
            r.hour = q.valueAt(row, 3).toInt();
            r.minute = q.valueAt(row, 4).toInt();
            r.description = q.valueAt(row, 5).toString();
            r.moment = fromMinuteNumber(q.valueAt(row, 6).toLongLong());
            out.push_back(std::move(r));
        }
        q.close();
    } catch (...) {
        q.close();
        throw;
    }
    checkedUpTo_ = upTo;
    return out;
}

QString reminderTimeText(int hour, int minute)
{
    return QStringLiteral("%1:%2").arg(hour).arg(minute, 2, 10, QLatin1Char('0'));
}
