#include "data/Maintenance.h"

#include "data/Settings.h"
#include "dataaccess/Connection.h"
#include "dataaccess/Query.h"
#include "dataaccess/Transaction.h"
#include "platform/UiText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <filesystem>
#include <system_error>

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

std::filesystem::path fsPath(const QString& name)
{
    return std::filesystem::path(name.toStdU16String());
}

// Whether the host of `server` ("host:", "host/port:") is this computer.
bool isThisComputer(QString host)
{
    host = host.trimmed();
    if (host.endsWith(QLatin1Char(':')))
        host.chop(1);
    if (const int port = host.indexOf(QLatin1Char('/')); port >= 0)
        host.truncate(port);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    host = host.toLower();
    static const QRegularExpression loopback(QStringLiteral("^127(\\.\\d{1,3}){3}$"));
    return host == QLatin1String("localhost") || host == QLatin1String("::1") ||
           loopback.match(host).hasMatch() || host == QSysInfo::machineHostName().toLower();
}

// An identifier as a quoted SQL name.
QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

dac::DbError damagedBackup(const QString& backupFile, const QString& why, const QString& outcome)
{
    return dac::DbError(
        UiText::get(QStringLiteral("M1817"), QStringLiteral("Файл резервной копии %1 повреждён или "
                                                            "неполон: %2."))
            .arg(backupFile, why) +
        QLatin1Char('\n') + outcome);
}

// The closing line of a restore that left its copy `probe` beside the database.
QString keptAs(const QString& probe)
{
    return UiText::get(QStringLiteral("M1829"),
                       QStringLiteral("Восстановленная база данных сохранена как %1."))
        .arg(probe);
}

// The closing line of a refusal that left the database `database` alone.
QString kept(const QString& database)
{
    return UiText::get(QStringLiteral("M1818"),
                       QStringLiteral("Старая база данных %1 осталась как была."))
        .arg(database);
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
            writeBackup(database, backupFile, output);
        } catch (const dac::DbError& e) {
            failure = e;
        }
    }
    reconnectAfterService(failure);
}

bool Maintenance::filesAreHere() const
{
    return settings_.server.isEmpty() || isThisComputer(settings_.server);
}

void Maintenance::writeBackup(const QString& database, const QString& backupFile,
                              const dac::Service::Output& output)
{
    const auto run = [&](const QString& file) {
        dac::Service::runBackup(settings_.server, settings_.user, settings_.servicePassword(),
                                {database, file, true}, output);
    };
    const bool here = filesAreHere();
    // The service would write over the database it reads.
    if (normalised(backupFile, !here) == normalised(database, !here))
        throw dac::DbError(
            UiText::get(QStringLiteral("M1819"),
                        QStringLiteral("Файл резервной копии %1 — это сама база данных."))
                .arg(backupFile));
    if (!here) {
        // The service manager cannot rename a file: the server writes the
        // backup under its name.
        run(backupFile);
        return;
    }
    // The service writes over the file it is given from the first page on: it
    // writes beside it, and the backup takes the name once the service ended well.
    const QString part = backupFile + QStringLiteral(".part");
    QFile::remove(part); // left by a backup that was cut short
    try {
        run(part);
    } catch (const dac::DbError&) {
        QFile::remove(part);
        throw;
    }
    std::error_code error;
    std::filesystem::rename(fsPath(part), fsPath(backupFile), error);
    if (error) {
        QFile::remove(part);
        QString text = UiText::get(QStringLiteral("M1820"),
                                   QStringLiteral("Резервную копию не удалось сохранить как "
                                                  "%1: %2."))
                           .arg(backupFile, QString::fromLocal8Bit(error.message()));
        if (QFileInfo::exists(backupFile))
            text += QLatin1Char('\n') +
                    UiText::get(QStringLiteral("M1821"), QStringLiteral("Прежний файл %1 остался "
                                                                        "как был."))
                        .arg(backupFile);
        throw dac::DbError(text);
    }
}

void Maintenance::restore(const QString& backupFile, const QString& database,
                          const dac::Service::Output& output)
{
    if (isOwnDatabase(database))
        throw dac::DbError(
            UiText::get(QStringLiteral("M1822"),
                        QStringLiteral("База данных %1 открыта в этой программе и не может "
                                       "быть заменена."))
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
        // What a failed restore created is removed: nothing was there before.
        QString problem;
        try {
            problem = restoreChecked(r, password, output);
        } catch (const dac::DbError&) {
            removeDatabase(database, password);
            throw;
        }
        if (!problem.isEmpty()) {
            removeDatabase(database, password);
            throw damagedBackup(
                backupFile, problem,
                UiText::get(QStringLiteral("M1823"),
                            QStringLiteral("Ничего не восстановлено: %1 не создана."))
                    .arg(database));
        }
        return;
    }
    // The server drops the database it replaces before it reads the backup:
    // the backup is first restored beside it, and the old one goes only then.
    if (settings_.server.isEmpty())
        replaceHere(r, password, output);
    else
        replaceOnServer(r, password, output);
}

QString Maintenance::restoreChecked(const dac::Service::Restore& r, const QString& password,
                                    const dac::Service::Output& output)
{
    // A backup file cut short restores up to where it ends and the service
    // ends without an error, leaving a database with part of the rows: only
    // the output tells, by the closing lines it lacks.
    dac::RestoreOutput log;
    dac::Service::Restore verbose = r;
    verbose.verbose = true;
    dac::Service::runRestore(settings_.server, settings_.user, password, verbose,
                             [&](const QString& line) {
                                 log.take(line);
                                 if (output)
                                     output(line);
                             });
    if (!log.reachedEnd())
        return UiText::get(QStringLiteral("M1824"),
                           QStringLiteral("восстановление остановилось, не дойдя до конца "
                                          "резервной копии"));
    return missingRows(r.database, password, log);
}

QString Maintenance::missingRows(const QString& name, const QString& password,
                                 const dac::RestoreOutput& log) const
{
    dac::Connection c;
    c.databaseName = settings_.server + name;
    c.params = QStringList{QStringLiteral("user_name=") + settings_.user,
                           QStringLiteral("password=") + password};
    c.open();
    QString problem;
    {
        dac::Transaction tr(&c, {QStringLiteral("concurrency"), QStringLiteral("read")},
                            dac::Transaction::EndAction::Rollback);
        dac::Query tables;
        tables.setTransaction(&tr);
        tables.sql = QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where "
                                    "coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null and "
                                    "RDB$EXTERNAL_FILE is null");
        tables.open();
        tables.fetchAll();
        QMap<QString, qint64> unseen = log.rows();
        for (int i = 0; i < tables.recordCount() && problem.isEmpty(); ++i) {
            const QString table = tables.valueAt(i, 0).toString();
            dac::Query count;
            count.setTransaction(&tr);
            count.sql = QStringLiteral("select count(*) from %1").arg(quotedName(table));
            count.open();
            const qint64 held = count.valueAt(0, 0).toLongLong();
            const qint64 restored = unseen.take(table); // 0 for a table without rows
            if (held != restored)
                problem = UiText::get(QStringLiteral("M1825"),
                                      QStringLiteral("в таблице %1 строк: %2, а в резервной "
                                                     "копии: %3"))
                              .arg(table)
                              .arg(held)
                              .arg(restored);
        }
        if (problem.isEmpty() && !unseen.isEmpty())
            problem = UiText::get(QStringLiteral("M1826"), QStringLiteral("нет таблицы %1"))
                          .arg(unseen.firstKey());
        tr.rollback();
    }
    c.close();
    return problem;
}

void Maintenance::removeDatabase(const QString& name, const QString& password) const
{
    if (settings_.server.isEmpty()) {
        QFile::remove(name);
        return;
    }
    try {
        dropDatabase(name, password);
    } catch (const dac::DbError&) {
        // Nothing was created, or it cannot be opened: nothing to remove.
    }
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
    QString problem;
    try {
        problem = restoreChecked(r, password, output);
    } catch (const dac::DbError& e) {
        QFile::remove(r.database);
        throw dac::DbError(e.text() + QLatin1Char('\n') + kept(database), e.codes());
    }
    if (!problem.isEmpty()) {
        QFile::remove(r.database);
        throw damagedBackup(r.backupFile, problem, kept(database));
    }
    try {
        dropDatabase(database, password); // fails while anybody has it open
    } catch (const dac::DbError& e) {
        QFile::remove(r.database);
        throw dac::DbError(UiText::get(QStringLiteral("M1827"),
                                       QStringLiteral("База данных %1 не заменена: она занята "
                                                      "или не открывается."))
                                   .arg(database) +
                               QLatin1Char('\n') + e.text(),
                           e.codes());
    }
    if (!QFile::rename(r.database, database))
        throw dac::DbError(
            UiText::get(QStringLiteral("M1828"),
                        QStringLiteral("Восстановленную базу данных не удалось переименовать "
                                       "из %1 в %2."))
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
    QString problem;
    try {
        problem = restoreChecked(r, password, output);
    } catch (const dac::DbError& e) {
        removeDatabase(probe, password);
        throw dac::DbError(e.text() + QLatin1Char('\n') + kept(database), e.codes());
    }
    if (!problem.isEmpty()) {
        removeDatabase(probe, password);
        throw damagedBackup(r.backupFile, problem, kept(database));
    }
    r.database = database;
    r.replace = true;
    try {
        problem = restoreChecked(r, password, output);
    } catch (const dac::DbError& e) {
        // Should the server have dropped the old database and then failed,
        // the whole copy beside it is all there is: it stays.
        if (!databaseExists(database))
            throw dac::DbError(e.text() + QLatin1Char('\n') + keptAs(probe), e.codes());
        try {
            dropDatabase(probe, password);
        } catch (const dac::DbError&) {
        }
        throw;
    }
    if (!problem.isEmpty())
        // The file changed since it restored whole: the copy beside stays.
        throw damagedBackup(r.backupFile, problem, keptAs(probe));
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
