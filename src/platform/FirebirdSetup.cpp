/*
 * Gathers the paths and arguments for starting and stopping a local Firebird server, and sets the
 * environment variables the embedded engine reads. The pid file links start and stop:
 * serverArguments() names it, and stopServer() reads it back.
 */
#include "platform/FirebirdSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <csignal>

namespace FirebirdSetup {

QString serverFolder()
{
    return QStringLiteral("/usr/sbin/");
}

QString serverProgram()
{
    const QString guard = serverFolder() + QStringLiteral("fbguard");
    // Without the installed file the bare name is returned, leaving the search for it to whoever
    // starts it.
    return QFileInfo::exists(guard) ? guard : QStringLiteral("fbguard");
}

QStringList serverArguments()
{
    return {QStringLiteral("-daemon"), QStringLiteral("-onetime"), QStringLiteral("-pidfile"),
            startedServerPidFile()};
}

QString startedServerPidFile()
{
    return QDir::tempPath() +
           QStringLiteral("/telvari-server-%1.pid").arg(QCoreApplication::applicationPid());
}

bool stopServer(const QString& pidFile)
{
    QFile f(pidFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const qint64 pid = f.read(32).trimmed().toLongLong(&ok);
    f.close();
    // The file goes before the checks below, so a stale or malformed one is removed even when the
    // result is false.
    QFile::remove(pidFile);
    // kill() treats 0 and negative numbers as process groups, and 1 is the init process.
    if (!ok || pid <= 1)
        return false;
    // Only the server program itself: a stale file may name a process that
    // has since been given the same number.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return false;
    const QString running = QString::fromLocal8Bit(comm.readAll()).trimmed();
    // Linux cuts the name in comm to 15 characters, so the expected name is cut alike.
    const QString expected = QFileInfo(serverProgram()).fileName().left(15);
    if (running != expected)
        return false;
    // True means that the signal was sent, not that the server has already ended.
    return ::kill(pid_t(pid), SIGTERM) == 0;
}

void usePrivateConfiguration(const QString& folder)
{
    if (qEnvironmentVariableIsSet("FIREBIRD"))
        return;
    if (QFileInfo::exists(folder + QStringLiteral("/firebird.conf")))
        qputenv("FIREBIRD", QFile::encodeName(folder));
}

QString useLockFolder(const QString& folder)
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return qEnvironmentVariable("FIREBIRD_LOCK");
    QDir().mkpath(folder);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    return folder;
}

QString lockFolderBeside(const QString& database)
{
    const QFileInfo file(database);
    // The folder's real path: a link or ".." in the spelling leads to the same one.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    // A folder that does not exist has no canonical path, so its cleaned spelling is used instead.
    return (folder.isEmpty() ? QDir::cleanPath(file.absolutePath()) : folder) +
           QStringLiteral("/.") + file.fileName() + QStringLiteral(".lock");
}

} // namespace FirebirdSetup
