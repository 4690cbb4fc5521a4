#pragma once

#include "dataaccess/Connection.h"
#include "dataaccess/DataSource.h"
#include "dataaccess/DbError.h"
#include "dataaccess/EventWatch.h"
#include "dataaccess/Query.h"
#include "dataaccess/Service.h"
#include "dataaccess/StoredProc.h"
#include "dataaccess/Table.h"
#include "dataaccess/Transaction.h"
#include "platform/AppInfo.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>

#include <optional>

#include <vector>

class IniFile;
class QTimer;

// The data module: the program's one connection, its transactions, tables,
// queries, key procedures and data sources, and the values read from the
// settings. Every window reads and changes data only through it.
class TDM : public QObject
{
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    // Declaration order matters: members are destroyed in reverse, datasets
    // before their transactions, transactions before the connection.
    dac::Connection IBPhones;
    dac::Transaction IBTrMain;
    dac::Transaction IBTrUpdate;
    dac::Transaction IBTrJORNAL;

    dac::Table TabContactGroups;
    dac::Table TabMain;
    dac::Table TabScheduler;
    dac::Table TabBusinessLine;
    dac::Table TabOrgRightForm;
    dac::Table TabJobPost;
    dac::Table TabTreeLngSet;
    dac::Table TabJornal;

    dac::Query IBQueryDBTree;
    dac::Query IBQueryLables;
    dac::Query IBQueryLables2;
    dac::Query IBQueryMarked0;
    dac::Query IBQueryExport;
    dac::Query IBQJornal;
    // The reminder check's own reading of the tasks: every task whose reminder
    // moment (minutes from 2000-01-01 0:00) lies from :first to :upto, in
    // moment and key order.
    dac::Query IBQReminders;

    dac::StoredProc IBSPMain;
    dac::StoredProc IBSPScheduler;
    dac::StoredProc IBSPBusinessLine;
    dac::StoredProc IBSPOrgRightForm;
    dac::StoredProc IBSPJobPost;
    dac::StoredProc IBSPContactGroups;

    dac::DataSource DSMain;
    dac::DataSource dsScheduler;
    dac::DataSource DSBusinessLine;
    dac::DataSource DSOrgRightForm;
    dac::DataSource DSJobPost;
    dac::DataSource DSContactGroups;

    // Instant change notice: listens, on the connection, for the events of
    // committed changes of contacts, groups, tasks and reference books
    // (adding the triggers that post them to an older database first). It
    // starts with every connection and stops with it; the journal check goes
    // on beside it and alone when the events cannot be had.
    dac::EventWatch ChangeWatch;
    // Whether to listen at all (read before connecting).
    bool ListenForChanges = true;
    // Listening, with the counts of this connection's start known.
    bool ChangeNoticeListening() const { return noticeListening_; }
    // The grids refresh by themselves on a notice (Options).
    bool RefreshOnNotice = false;

    // Values kept from the settings.
    QString ExePath;
    QString DBServer;
    QString DBPath;
    QString DBUser;
    QString DBPassword;
    bool DBLoginPrompt = true;
    QString ServerExe;
    int ConnectRetried = 0;

    // The newest journal stamp this copy knows of.
    QDate LastJornalDate;
    QTime LastJornalTime;

    // The group last chosen in the tree; new contacts take it.
    int CurrentGroup = 0;

    // The texts used as values when the settings lack a key: the connection
    // then fails with them in plain view.
    static QString wrongSetting();    // "Неправильно ..."
    static QString wrongSettingAlt(); // "Не правильно ..."

    // Keys of Path kept for the windows that may use them.
    QString ICQPath;
    QString OnTaskSound;

    // Creation: reads the settings and connects (errors go to the caller).
    void DataModuleCreate();
    void DataModuleDestroy();
    // Reads Phones.ini into the kept values.
    void LoadSettings();
    // Names the database, connects (with one server start and retry), opens
    // every table and sets the journal stamps.
    void DBConnect();
    // Starts the local server program at `path` and waits a second.
    void ServerRun(const QString& path);
    // Closes every open table, then opens every closed one; after a lost
    // connection, reconnects first.
    void ReConnect();
    // After a lost connection: attaches again with the same settings and opens
    // the tables that were open at the same rows, an edit or insert in
    // progress resumed with its values. False while the database does not
    // answer (the state is kept for the next try).
    bool restoreConnection();
    // Whether the connection is lost and not restored yet.
    bool connectionLost() const { return IBPhones.lost() || lostPending_; }
    // The settings file.
    // Beside the program in a portable copy, in the user's folder otherwise.
    QString settingsFile() const
    {
        return AppInfo::settingsFolder() + QStringLiteral("Phones.ini");
    }

    // Backup and restore through the service manager of the settings' server
    // (the embedded engine's when they name none). Each closes the connection,
    // runs the service to its end, passing on its output, and runs DBConnect
    // afterwards, also when the service failed; a failure then reaches the
    // caller as a DbError with the server's text.
    void BackupDatabase(const QString& database, const QString& backupFile,
                        const dac::Service::Output& output);
    // An existing database is replaced only when the backup restored in full
    // and nothing else has the database open; until then it stays as it was.
    void RestoreDatabase(const QString& backupFile, const QString& database,
                         const dac::Service::Output& output);
    // True from the closing of the connection for a backup or restore until
    // the reconnection: nothing may attach to the database meanwhile.
    bool ServiceRunning = false;
    // Whether `database` names the database this program works with.
    bool IsOwnDatabase(const QString& database) const;
    // Whether the database `database` exists (a file here, or one the server has).
    bool DatabaseExists(const QString& database) const;
    // The password the services log in with: the settings', else the saved one.
    QString ServicePassword() const;

    // The tables in the order they are declared, opened and closed.
    std::vector<dac::Table*> tables() const;
    // Opens every closed table, in declaration order.
    void openTables();
    // Closes every open table, in declaration order.
    void closeTables();

    // New-row handlers: each new row takes its key from its procedure.
    void TabMainNewRecord(dac::Dataset& ds);
    void TabSchedulerNewRecord(dac::Dataset& ds);
    void TabBusinessLineNewRecord(dac::Dataset& ds);
    void TabOrgRightFormNewRecord(dac::Dataset& ds);
    void TabJobPostNewRecord(dac::Dataset& ds);
    void TabContactGroupsNewRecord(dac::Dataset& ds);
    // A new task stores 0 in each advance-notice field left empty.
    void TabSchedulerBeforePost(dac::Dataset& ds);

    // After a contact or group is saved or deleted: commit, keeping the
    // transaction's context, and write a journal row for the other copies.
    void TabMainAfterPost(dac::Dataset& ds);
    void TabMainAfterDelete(dac::Dataset& ds);
    void TabContactGroupsAfterPost(dac::Dataset& ds);
    void TabContactGroupsAfterDelete(dac::Dataset& ds);
    // Another copy changed fields of a contact, group or reference-book entry
    // being saved: the user sees both values and chooses whose stay.
    bool resolveUpdateConflict(dac::Dataset& ds, const std::vector<dac::FieldConflict>& conflicts);

    // Writes a journal row naming `tableName` with this computer's date and
    // time, and takes it as this copy's newest stamp.
    void SetJornal(const QString& tableName);
    // Whether the newest journal row of all belongs to `tableName` (compared
    // without regard to case) and is newer than this copy's stamp, which then
    // moves to it.
    bool IsUpdated(const QString& tableName);

signals:
    // Listening for changes has started on this connection.
    void ChangeNoticeStarted();
    // A notice of committed changes: `foreignChanges` rows were changed by
    // other copies; 0 when all were this copy's own.
    void ChangeNoticed(int foreignChanges);
    // The contact table moved to another row (the card reloads its photo).
    void TabMainAfterScroll();

private:
    void setUpChangeNotice();
    void startChangeNotice();
    void changeNoticePosted(const QVector<quint32>& counts);
    bool noticeListening_ = false;
    bool noticeBaseline_ = false;

    void restoreKeepingTheOld(const QString& backupFile, const QString& database,
                              const dac::Service::Output& output);
    // DBConnect after a service; a failure of the service wins over one of
    // the reconnection, whose text is added.
    void reconnectAfterService(const std::optional<dac::DbError>& failure);
    // The password the credential store holds for the settings file; a
    // "pass" line of the file is moved into the store and removed from the
    // file, or, when the store is out of reach, left there with the file
    // readable by its owner only.
    std::optional<QString> takePasswordFromFile(IniFile& ini);
    void setKeyFromProc(dac::Dataset& ds, const char* keyField, dac::StoredProc& proc);

    // The connection was found lost: the user is told once and the program
    // tries again every few seconds.
    void onConnectionLost();
    struct KeptTable
    {
        dac::Table* table;
        bool active;
        QVariant key;
        dac::Dataset::PendingEdit edit;
    };
    // The tables' state between a lost connection and its restoring.
    std::vector<KeptTable> kept_;
    QTimer* retryTimer_ = nullptr;
    bool lostPending_ = false;
    bool lostNoticed_ = false;

    // Whether this copy started the local server (stopped again at the end).
    bool serverStarted_ = false;
};

// The program's one data module, set while it exists.
extern TDM* DM;
