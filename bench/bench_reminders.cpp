// One reminder check over 100 and over 10,000 tasks: it runs once a minute on
// the user-interface thread and must never be felt.

#include "BareFetch.h"
#include "Measure.h"
#include "data/DMUnit.h"
#include "scheduler/Reminders.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream out(stdout);

// Tasks spread over a year of dates and every hour and minute, with leads of
// up to two days, two hours and an hour; the same count gives the same tasks.
void addTasks(TDM& dm, int from, int to)
{
    dm.IBPhones.executeImmediate(
        QStringLiteral(
            "execute block as declare i integer = %1; begin "
            "while (i < %2) do begin "
            "insert into SCHEDULER (SH_NUM, \"Contact\", \"ContactDate\", \"ContactHour\", "
            "\"ContactMin\", \"NotyfiBehindDays\", \"NotyfiBehindHours\", \"NotyfiBehindMin\", "
            "\"ContactDesc\") values (:i, 'Задача ' || :i, dateadd(mod(:i, 365) day to "
            "date '2026-01-01'), mod(:i, 24), mod(:i * 7, 60), mod(:i, 3), mod(:i, 3), "
            "mod(:i, 61), 'Описание задачи номер ' || :i); "
            "i = i + 1; end end")
            .arg(from)
            .arg(to));
    dm.IBTrMain.commit();
}

void measure(TDM& dm, int tasks)
{
    const QDateTime start(QDate(2026, 6, 1), QTime(9, 0));
    ReminderCheck check(dm.IBQReminders, start);
    int minute = 0;
    std::size_t raised = 0;
    const double ms =
        medianMs(41, [&] { raised += check.due(start.addSecs(60 * ++minute)).size(); });
    const double bare = medianMs(41, [&] {
        bareFetch(dm, QStringLiteral("select SH_NUM, \"ContactDate\", \"ContactHour\", "
                                     "\"ContactMin\", \"NotyfiBehindDays\", "
                                     "\"NotyfiBehindHours\", \"NotyfiBehindMin\" from SCHEDULER"));
    });
    out << "reminder check, " << tasks << " tasks: " << ms << " ms (" << raised
        << " reminders in 41 minutes); bare fetch of every task's date and lead: " << bare
        << " ms\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    TDM dm;
    openFreshDatabase(dm, dir, QStringLiteral("reminders.gdb"));

    addTasks(dm, 0, 100);
    measure(dm, 100);
    addTasks(dm, 100, 10000);
    measure(dm, 10000);
    out << "plan: " << dm.IBQReminders.plan() << "\n";
    return 0;
}
