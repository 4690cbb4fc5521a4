#include "Reminders.h"

#include "DMUnit.h"

#include <QTime>

ReminderCheck::ReminderCheck(const QDateTime& start) : checkedUpTo_(minuteOf(start)) {}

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

    dac::Query& q = DM->IBQReminders;
    q.close();
    q.params.setValue(QStringLiteral("after"), checkedUpTo_);
    q.params.setValue(QStringLiteral("upto"), upTo);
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
            r.moment = q.valueAt(row, 6).toDateTime();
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
