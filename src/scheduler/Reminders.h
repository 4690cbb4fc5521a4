#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace dac {
class Query;
}

// One task whose reminder has come, as its reminder window shows it.
struct Reminder
{
    int key = 0;    // SH_NUM
    QString task;   // Contact
    QDate date;     // ContactDate
    int hour = 0;   // ContactHour, an empty one counts as 0
    int minute = 0; // ContactMin, an empty one counts as 0
    QString description;
    QDateTime moment; // the due moment less the lead
};

// The reminder engine. A task's reminder moment is its due date and time less
// its lead time, computed as one date and time, so that a lead may cross an
// hour, a day or midnight, and a negative lead moves it after the due moment.
// Each check raises every reminder whose moment lies after the minute of the
// previous check (at first, the minute the program started) and not after the
// minute of this one: a late check raises the minutes it skipped, each
// reminder comes once, and nothing comes from before start-up.
class ReminderCheck
{
public:
    // `reminders` is the task store's reminder query.
    explicit ReminderCheck(dac::Query& reminders, const QDateTime& start);

    // Reads the tasks through the reminder query of their own, whatever
    // filter the task table has and without touching its current row or a
    // pending edit. A database error leaves the previous check where it was,
    // so the next check covers these minutes too.
    std::vector<Reminder> due(const QDateTime& now);

    // The minute up to which reminders have been raised.
    QDateTime checkedUpTo() const { return checkedUpTo_; }

    // A date and time cut to its minute.
    static QDateTime minuteOf(const QDateTime& t);
    // A wall-clock minute as a count of minutes from 2000-01-01 0:00, the
    // reminder query's measure, and back.
    static qint64 minuteNumber(const QDateTime& t);
    static QDateTime fromMinuteNumber(qint64 minutes);

private:
    dac::Query& reminders_;
    QDateTime checkedUpTo_;
};

// The time of a reminder as the window shows it: "9:05".
QString reminderTimeText(int hour, int minute);
