#include "data/Maintenance.h"

#include "data/Settings.h"
#include "dataaccess/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// Keeps the running flag set while a service runs.
struct ServiceGuard
{
    bool& flag;
    explicit ServiceGuard(bool& f) : flag(f) { flag = true; }
    ~ServiceGuard() { flag = false; }
};

} // namespace

Maintenance::Maintenance(const Settings& settings, dac::Connection& connection,
                         std::function<void()> reconnect)
    : settings_(settings), connection_(connection), reconnect_(std::move(reconnect))
{
}

bool Maintenance::isOwnDatabase(const QString& database) const
{
    const QString& server = settings_.server;
    const bool onServer = !server.isEmpty();
    QString name = database;
    if (onServer && name.startsWith(server))
        name = name.mid(server.size());
    return normalised(name, onServer) == normalised(settings_.path, onServer);
}

bool Maintenance::databaseExists(const QString& database) const
{
    if (settings_.server.isEmpty())
        return QFileInfo::exists(database);
    // On a server only an attachment can tell; any answer but "no such file"
    // counts as a database that is there.
    dac::Connection probe;
    probe.databaseName = settings_.server + database;
    probe.params = QStringList{QStringLiteral("user_name=") + settings_.user,
                               QStringLiteral("password=") + settings_.servicePassword()};
    try {
        probe.open();
        probe.close();
        return true;
    } catch (const dac::DbError& e) {
        return !e.hasCode(kIoError);
    }
}

void Maintenance::backup(const QString& database, const QString& backupFile,
                         const dac::Service::Output& output)
{
    std::optional<dac::DbError> failure;
    {
        ServiceGuard guard(running);
        connection_.close();
        try {
            dac::Service::runBackup(settings_.server, settings_.user, settings_.servicePassword(),
                                    {database, backupFile, true}, output);
        } catch (const dac::DbError& e) {
            failure = e;
        }
    }
    reconnectAfterService(failure);
}

void Maintenance::restore(const QString& backupFile, const QString& database,
                          const dac::Service::Output& output)
{
    if (isOwnDatabase(database))
        throw dac::DbError(
            QStringLiteral("The database %1 is open in this program and cannot be replaced.")
                .arg(database));
    std::optional<dac::DbError> failure;
    {
        ServiceGuard guard(running);
        connection_.close();
        try {
            restoreKeepingTheOld(backupFile, database, output);
        } catch (const dac::DbError& e) {
            failure = e;
        }
    }
    reconnectAfterService(failure);
}

void Maintenance::restoreKeepingTheOld(const QString& backupFile, const QString& database,
                                       const dac::Service::Output& output)
{
    const QString password = settings_.servicePassword();
    dac::Service::Restore r;
    r.backupFile = backupFile;
    r.database = database;
    if (!databaseExists(database)) {
        dac::Service::runRestore(settings_.server, settings_.user, password, r, output);
        return;
    }
    // The server drops the database it replaces before it reads the backup:
    // the backup is first restored beside it, and the old one goes only then.
    if (settings_.server.isEmpty())
        replaceHere(r, password, output);
    else
        replaceOnServer(r, password, output);
}

void Maintenance::dropDatabase(const QString& name, const QString& password) const
{
    dac::Connection c;
    c.databaseName = settings_.server + name;
    c.params = QStringList{QStringLiteral("user_name=") + settings_.user,
                           QStringLiteral("password=") + password};
    c.open();
    c.dropDatabase();
}

void Maintenance::replaceHere(dac::Service::Restore r, const QString& password,
                              const dac::Service::Output& output)
{
    const QString database = r.database;
    r.database = database + QStringLiteral(".restoring");
    QFile::remove(r.database); // a leftover of an earlier, broken run
    try {
        dac::Service::runRestore(settings_.server, settings_.user, password, r, output);
    } catch (const dac::DbError&) {
        QFile::remove(r.database);
        throw;
    }
    try {
        dropDatabase(database, password); // fails while anybody has it open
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
}

void Maintenance::replaceOnServer(dac::Service::Restore r, const QString& password,
                                  const dac::Service::Output& output)
{
    // The files cannot be moved on a server: once the backup is known to be
    // whole, it is restored again over the old database, which the server
    // refuses while anybody has it open.
    const QString database = r.database;
    const QString probe = database + QStringLiteral(".restoring");
    r.database = probe;
    try {
        dac::Service::runRestore(settings_.server, settings_.user, password, r, output);
    } catch (const dac::DbError&) {
        try {
            dropDatabase(probe, password);
        } catch (const dac::DbError&) {
        }
        throw;
    }
    r.database = database;
    r.replace = true;
    try {
        dac::Service::runRestore(settings_.server, settings_.user, password, r, output);
    } catch (const dac::DbError& e) {
        // Should the server have dropped the old database and then failed,
        // the whole copy beside it is all there is: it stays.
        if (!databaseExists(database))
            throw dac::DbError(
                e.text() + QStringLiteral("\nThe restored database is kept as %1.").arg(probe),
                e.codes());
        try {
            dropDatabase(probe, password);
        } catch (const dac::DbError&) {
        }
        throw;
    }
    dropDatabase(probe, password);
}

bool Maintenance::storesUnicode()
{
    try {
        return connection_.storesUnicode();
    } catch (const dac::DbError&) {
        return true;
    }
}

void Maintenance::convertToUnicode(
    const std::function<void(const UnicodeConversion::Target&)>& convert)
{
    std::optional<dac::DbError> failure;
    {
        ServiceGuard guard(running);
        connection_.close();
        try {
            convert(
                {settings_.server, settings_.path, settings_.user, settings_.servicePassword()});
        } catch (const dac::DbError& e) {
            failure = e;
        }
    }
    reconnectAfterService(failure);
}

void Maintenance::reconnectAfterService(const std::optional<dac::DbError>& failure)
{
    try {
        reconnect_();
    } catch (const dac::DbError& e) {
        if (failure)
            throw dac::DbError(failure->text() + QStringLiteral("\n\n") + e.text(),
                               failure->codes());
        throw;
    }
    if (failure)
        throw *failure;
}
