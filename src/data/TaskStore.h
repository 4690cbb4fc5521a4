#pragma once

#include "dataaccess/DataSource.h"
#include "dataaccess/Query.h"
#include "dataaccess/StoredProc.h"
#include "dataaccess/Table.h"

namespace dac {
class Transaction;
}

// The scheduler's tasks (SCHEDULER): the table with its key procedure and
// defaults, and the reminder check's own reading of it.
class TaskStore
{
public:
    explicit TaskStore(dac::Transaction& main);
    TaskStore(const TaskStore&) = delete;
    TaskStore& operator=(const TaskStore&) = delete;

    dac::Table table;        // TabScheduler
    dac::StoredProc keyProc; // IBSPScheduler
    dac::DataSource source;  // dsScheduler
    // Every task whose reminder moment (minutes from 2000-01-01 0:00) lies
    // from :first to :upto, in moment and key order.
    dac::Query reminders; // IBQReminders

    // A new task takes its key from the key procedure.
    void newRecord(dac::Dataset& ds);
    // A new task stores 0 in each advance-notice field left empty.
    void beforePost(dac::Dataset& ds);
};
