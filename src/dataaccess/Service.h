#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace Firebird {
class IService;
}

namespace dac {

// One attachment to a Firebird service manager, which runs the backup and
// restore of a database. An empty server reaches the local service manager of
// the embedded engine; "host:" (the form the settings use) a server's.
class Service
{
public:
    Service() = default;
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    struct Backup
    {
        QString database; // the database, as the service manager's host sees it
        QString backupFile;
        bool verbose = true;
    };

    struct Restore
    {
        QString backupFile;
        QString database;
        bool replace = false;    // replace an existing database file
        bool useAllSpace = true; // fill each data page completely
        int pageSize = 4096;
        int buffers = 3000; // the restored database's page cache
        bool verbose = false;
    };

    // Called with each line of the service's output, and with an empty line
    // whenever the service has been quiet for a while (a chance to repaint).
    using Output = std::function<void(const QString& line)>;

    void attach(const QString& server, const QString& user, const QString& password);
    void detach();
    bool attached() const { return service_ != nullptr; }

    void startBackup(const Backup& b);
    void startRestore(const Restore& r);

    // Reads the service's output until the service has ended. Throws DbError
    // with the server's text when the service failed.
    void waitForEnd(const Output& output);

    // The service manager's name for `server` ("service_mgr" or "host:service_mgr").
    static QString managerName(const QString& server);

    // Attaches, runs and waits for one backup or restore, detaching in every case.
    static void runBackup(const QString& server, const QString& user, const QString& password,
                          const Backup& b, const Output& output);
    static void runRestore(const QString& server, const QString& user, const QString& password,
                           const Restore& r, const Output& output);

private:
    void start(const QByteArray& spb);

    Firebird::IService* service_ = nullptr;
};

// What the verbose output of a restore tells of it, read line by line: the
// rows restored into each table, and whether the restore read the backup to
// its end. A backup file cut short restores up to where it ends, and the
// service then ends without an error (the engine asks for the backup's next
// volume on its own console); only the missing closing lines tell. A table
// without rows in the backup is not named in the output.
class RestoreOutput
{
public:
    void take(const QString& line);

    // The closing lines appeared.
    bool reachedEnd() const { return reachedEnd_; }
    // The rows restored into each table named in the output.
    const QMap<QString, qint64>& rows() const { return rows_; }

private:
    QString table_;
    QMap<QString, qint64> rows_;
    bool reachedEnd_ = false;
};

} // namespace dac
