#pragma once

#include "data/ChangeNotice.h"
#include "dataaccess/Query.h"
#include "dataaccess/Table.h"
#include "dataaccess/Transaction.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace dac {
class Connection;
}

// The change journal: every saved or deleted contact or group is announced
// in JORNAL with the saving computer's date and time, and each copy checks
// it for the others' changes; beside it the instant change notice.
class Journal
{
public:
    explicit Journal(dac::Connection& connection);
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Declaration order matters: the datasets go before their transaction.
    dac::Transaction transaction; // IBTrJORNAL
    dac::Table table;             // TabJornal
    // The journal check: the rows of the named table that carry the latest
    // time recorded on the latest date of the whole journal.
    dac::Query check; // IBQJornal
    ChangeNotice notice;

    // The newest journal stamp this copy knows of.
    QDate lastDate;
    QTime lastTime;

    // Writes a row naming `tableName` with this computer's date and time, and
    // takes it as this copy's newest stamp.
    void write(const QString& tableName);
    // After a change of `tableName` saved or deleted in `tr`: commits, keeping
    // the transaction's context, and writes the row for the other copies.
    void commitAndWrite(dac::Transaction& tr, const QString& tableName);
    // Whether the newest row of all belongs to `tableName` (compared without
    // regard to case) and is newer than this copy's stamp, which then moves to it.
    bool isUpdated(const QString& tableName);
    // A new connection: the stamp starts at this computer's present moment.
    void stampNow();
};
