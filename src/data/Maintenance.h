#pragma once

#include "data/UnicodeConversion.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Service.h"

#include <QString>

#include <functional>
#include <optional>

class Settings;

namespace dac {
class Connection;
}

// Backup and restore through the service manager of the settings' server
// (the embedded engine's when they name none). Each closes the connection,
// runs the service to its end, passing on its output, and connects again
// afterwards, also when the service failed; a failure then reaches the
// caller as a DbError with the server's text.
class Maintenance
{
public:
    // `reconnect` connects again as at the program's start.
    Maintenance(const Settings& settings, dac::Connection& connection,
                std::function<void()> reconnect);
    Maintenance(const Maintenance&) = delete;
    Maintenance& operator=(const Maintenance&) = delete;

    // The backup is written beside `backupFile` and takes its name only once
    // whole, so that a failed or interrupted backup leaves an earlier one as
    // it was. A server elsewhere writes `backupFile` itself.
    void backup(const QString& database, const QString& backupFile,
                const dac::Service::Output& output);
    // An existing database is replaced only when the backup restored in full
    // (to its end, every table holding the rows the restore reports) and
    // nothing else has the database open; until then it stays as it was. A
    // new database restored from a damaged backup is removed again.
    void restore(const QString& backupFile, const QString& database,
                 const dac::Service::Output& output);
    // Whether the database this program works with stores Unicode text (an
    // older one stores Windows-1251 text only); true when it cannot be asked.
    bool storesUnicode();
    // Converts the program's own database to Unicode: the connection closes,
    // `convert` runs the conversion of the target it is given (on a worker,
    // as the caller arranges), and the connection opens again afterwards.
    void convertToUnicode(const std::function<void(const UnicodeConversion::Target&)>& convert);

    // True from the closing of the connection for a backup or restore until
    // the reconnection: nothing may attach to the database meanwhile.
    bool running = false;

    // Whether `database` names the database this program works with.
    bool isOwnDatabase(const QString& database) const;
    // Whether the database `database` exists (a file here, or one the server has).
    bool databaseExists(const QString& database) const;

private:
    // Whether the server's files are this computer's: no server, or one here.
    bool filesAreHere() const;
    void writeBackup(const QString& database, const QString& backupFile,
                     const dac::Service::Output& output);
    void restoreKeepingTheOld(const QString& backupFile, const QString& database,
                              const dac::Service::Output& output);
    // The old database on this computer goes once the backup restored beside it.
    void replaceHere(dac::Service::Restore r, const QString& password,
                     const dac::Service::Output& output);
    // On a server the backup is restored again over the old database once known whole.
    void replaceOnServer(dac::Service::Restore r, const QString& password,
                         const dac::Service::Output& output);
    // Runs the restore `r` and checks the database it made: empty when it is
    // whole, else what is wrong with it. A failure of the service is thrown.
    QString restoreChecked(const dac::Service::Restore& r, const QString& password,
                           const dac::Service::Output& output);
    // Why the restored database `name` is not whole, or empty when it is.
    QString missingRows(const QString& name, const QString& password,
                        const dac::RestoreOutput& log) const;
    // Removes what a failed restore left of the database `name`.
    void removeDatabase(const QString& name, const QString& password) const;
    void dropDatabase(const QString& name, const QString& password) const;
    // Connects after a service; a failure of the service wins over one of the
    // reconnection, whose text is added.
    void reconnectAfterService(const std::optional<dac::DbError>& failure);

    const Settings& settings_;
    dac::Connection& connection_;
    std::function<void()> reconnect_;
};
