// The data module's backup and restore: the connection is closed while the
// database server's services run, and opened again afterwards.

#include "data/DMUnit.h"

#include "dataaccess/DbError.h"
#include "platform/CredentialStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

constexpr std::intptr_t kIoError = 335544344; // isc_io_error: the file cannot be opened

// A database name as this computer's or the server's file system sees it.
QString normalised(const QString& path, bool onServer)
{
    if (onServer)
        return QDir::cleanPath(path);
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Keeps ServiceRunning set while a service runs.
struct ServiceGuard
{
    bool& flag;
    explicit ServiceGuard(bool& f) : flag(f) { flag = true; }
    ~ServiceGuard() { flag = false; }
};

} // namespace

QString TDM::ServicePassword() const
{
    if (!DBPassword.isEmpty())
        return DBPassword;
    return CredentialStore::store()
        .read(CredentialStore::entryFor(settingsFile()))
        .value_or(QString());
}

bool TDM::IsOwnDatabase(const QString& database) const
{
    const bool onServer = !DBServer.isEmpty();
    QString name = database;
    if (onServer && name.startsWith(DBServer))
        name = name.mid(DBServer.size());
    return normalised(name, onServer) == normalised(DBPath, onServer);
}

bool TDM::DatabaseExists(const QString& database) const
{
    if (DBServer.isEmpty())
        return QFileInfo::exists(database);
    // On a server only an attachment can tell; any answer but "no such file"
    // counts as a database that is there.
    dac::Connection probe;
    probe.databaseName = DBServer + database;
    probe.params = QStringList{QStringLiteral("user_name=") + DBUser,
                               QStringLiteral("password=") + ServicePassword()};
    try {
        probe.open();
        probe.close();
        return true;
    } catch (const dac::DbError& e) {
        return !e.hasCode(kIoError);
    }
}

void TDM::BackupDatabase(const QString& database, const QString& backupFile,
                         const dac::Service::Output& output)
{
    std::optional<dac::DbError> failure;
    {
        ServiceGuard guard(ServiceRunning);
        IBPhones.close();
        try {
            dac::Service::runBackup(DBServer, DBUser, ServicePassword(),
                                    {database, backupFile, true}, output);
        } catch (const dac::DbError& e) {
            failure = e;
        }
    }
    reconnectAfterService(failure);
}

void TDM::RestoreDatabase(const QString& backupFile, const QString& database,
                          const dac::Service::Output& output)
{
    if (IsOwnDatabase(database))
        throw dac::DbError(
            QStringLiteral("The database %1 is open in this program and cannot be replaced.")
                .arg(database));
    std::optional<dac::DbError> failure;
    {
        ServiceGuard guard(ServiceRunning);
        IBPhones.close();
        try {
            restoreKeepingTheOld(backupFile, database, output);
        } catch (const dac::DbError& e) {
            failure = e;
        }
    }
    reconnectAfterService(failure);
}

void TDM::restoreKeepingTheOld(const QString& backupFile, const QString& database,
                               const dac::Service::Output& output)
{
    const QString password = ServicePassword();
    dac::Service::Restore r;
    r.backupFile = backupFile;
    r.database = database;
    if (!DatabaseExists(database)) {
        dac::Service::runRestore(DBServer, DBUser, password, r, output);
        return;
    }
    // The server drops the database it replaces before it reads the backup:
    // the backup is first restored beside it, and the old one goes only then.
    r.database = database + QStringLiteral(".restoring");
    const auto dropDatabase = [&](const QString& name) {
        dac::Connection c;
        c.databaseName = DBServer + name;
        c.params = QStringList{QStringLiteral("user_name=") + DBUser,
                               QStringLiteral("password=") + password};
        c.open();
        c.dropDatabase();
    };
    if (DBServer.isEmpty()) {
        QFile::remove(r.database); // a leftover of an earlier, broken run
        try {
            dac::Service::runRestore(DBServer, DBUser, password, r, output);
        } catch (const dac::DbError&) {
            QFile::remove(r.database);
            throw;
        }
        try {
            dropDatabase(database); // fails while anybody has it open
        } catch (const dac::DbError& e) {
            QFile::remove(r.database);
            throw dac::DbError(QStringLiteral("The database %1 was not replaced: it is in use "
                                              "or cannot be opened.\n%2")
                                   .arg(database, e.text()),
                               e.codes());
        }
        if (!QFile::rename(r.database, database))
            throw dac::DbError(
                QStringLiteral("The restored database could not be renamed from %1 to %2.")
                    .arg(r.database, database));
        return;
    }
    // On a server the files cannot be moved: once the backup is known to be
    // whole, it is restored again over the old database, which the server
    // refuses while anybody has it open.
    try {
        dac::Service::runRestore(DBServer, DBUser, password, r, output);
    } catch (const dac::DbError&) {
        try {
            dropDatabase(r.database);
        } catch (const dac::DbError&) {
        }
        throw;
    }
    const QString probe = r.database;
    r.database = database;
    r.replace = true;
    try {
        dac::Service::runRestore(DBServer, DBUser, password, r, output);
    } catch (const dac::DbError& e) {
        // Should the server have dropped the old database and then failed,
        // the whole copy beside it is all there is: it stays.
        if (!DatabaseExists(database))
            throw dac::DbError(
                e.text() + QStringLiteral("\nThe restored database is kept as %1.").arg(probe),
                e.codes());
        try {
            dropDatabase(probe);
        } catch (const dac::DbError&) {
        }
        throw;
    }
    dropDatabase(probe);
}

void TDM::reconnectAfterService(const std::optional<dac::DbError>& failure)
{
    try {
        DBConnect();
    } catch (const dac::DbError& e) {
        if (failure)
            throw dac::DbError(failure->text() + QStringLiteral("\n\n") + e.text(),
                               failure->codes());
        throw;
    }
    if (failure)
        throw *failure;
}
