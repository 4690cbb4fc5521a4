#include "data/TaskStore.h"

#include "data/DMFields.h"
#include "data/DatasetSetup.h"

namespace {

// A task's reminder moment, as a count of minutes from 2000-01-01 0:00: its due
// date, hour and minute less its lead in days, hours and minutes, summed as
// one number, so that a lead may cross an hour, a day or midnight. Empty
// hours, minutes and leads count as 0; a task without a date has no moment.
// The expression is that of the index IDX_SCHEDULER_REMINDER, written the same
// so that the check reads only the tasks it raises.
#define TELVARI_REMINDER_MOMENT                                                                    \
    "((cast(\"ContactDate\" - date '2000-01-01' as bigint) - coalesce(\"NotyfiBehindDays\", 0))"   \
    " * 1440 + (coalesce(\"ContactHour\", 0) - coalesce(\"NotyfiBehindHours\", 0)) * 60"           \
    " + coalesce(\"ContactMin\", 0) - coalesce(\"NotyfiBehindMin\", 0))"
const char* const kRemindersQuery =
    "select SH_NUM, \"Contact\", \"ContactDate\", \"ContactHour\", \"ContactMin\",\n"
    " \"ContactDesc\", " TELVARI_REMINDER_MOMENT " as MOMENT\n"
    "from SCHEDULER\n"
    "where " TELVARI_REMINDER_MOMENT " between :first and :upto\n"
    "order by 7, SH_NUM";
#undef TELVARI_REMINDER_MOMENT

} // namespace

TaskStore::TaskStore(dac::Transaction& main) : source(&table)
{
    DatasetSetup::table(table, "TabScheduler", "SCHEDULER", "SH_NUM", main,
                        DMFields::schedulerFields());
    DatasetSetup::proc(keyProc, "SETSCHEDULERPRIMARYKEY", main);
    source.setObjectName(QStringLiteral("dsScheduler"));
    DatasetSetup::query(reminders, "IBQReminders", main, QString::fromLatin1(kRemindersQuery));

    table.onNewRecord = [this](dac::Dataset& ds) { newRecord(ds); };
    table.beforePost = [this](dac::Dataset& ds) { beforePost(ds); };
    DatasetSetup::commitEachChange(table, main);
}

void TaskStore::newRecord(dac::Dataset& ds)
{
    DatasetSetup::takeKey(ds, "SH_NUM", keyProc);
}

void TaskStore::beforePost(dac::Dataset& ds)
{
    if (ds.state() != dac::Dataset::State::Insert)
        return;
    for (const char* name : {"NotyfiBehindDays", "NotyfiBehindHours", "NotyfiBehindMin"}) {
        dac::Field* f = ds.fieldByName(QString::fromLatin1(name));
        if (f->isNull())
            f->setValue(0);
    }
}
