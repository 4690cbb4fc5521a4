#pragma once

#include "data/ContactStore.h"
#include "data/GroupStore.h"
#include "data/Journal.h"
#include "data/Maintenance.h"
#include "data/RefBookStore.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "data/TaskStore.h"
#include "dataaccess/Connection.h"
#include "dataaccess/DataSource.h"
#include "dataaccess/DbError.h"
#include "dataaccess/EventWatch.h"
#include "dataaccess/Query.h"
#include "dataaccess/Service.h"
#include "dataaccess/StoredProc.h"
#include "dataaccess/Table.h"
#include "dataaccess/Transaction.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>

#include <vector>

// The data module: the program's one connection, its transactions, tables,
// queries, key procedures and data sources, and the values read from the
// settings. Every window reads and changes data only through it.
//
// It is made of parts, each with its own header:
//   Settings      the values read from Phones.ini            settings()
//   Session       the connection, its transactions, loss     session()
//   Journal       the change journal and the change notice   journal()
//   Maintenance   backup and restore                         maintenance()
//   GroupStore    the contact groups and the tree's queries  groups()
//   ContactStore  the contacts: the dataset, labels, export  contacts()
//   TaskStore     the scheduler's tasks and reminders        tasks()
//   RefBookStore  the three reference books                  refBooks()
// The members named as the windows have always known them stay, as
// references to or forwarders into the parts, each marked with its part; new
// code uses the parts.
class TDM : public QObject
{
    Q_OBJECT
private:
    // Declaration order matters: members are destroyed in reverse, datasets
    // before their transactions, transactions before the connection.
    Settings settings_;
    Session session_{settings_, [this] { return tables(); }};
    Journal journal_{session_.connection};
    GroupStore groups_{session_.main, session_.update, journal_};
    ContactStore contacts_{session_.connection, session_.main, journal_, groups_};
    TaskStore tasks_{session_.main};
    RefBookStore refBooks_{session_.main};
    Maintenance maintenance_{settings_, session_.connection, [this] { DBConnect(); }};

public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    Settings& settings() { return settings_; }
    Session& session() { return session_; }
    Journal& journal() { return journal_; }
    Maintenance& maintenance() { return maintenance_; }
    GroupStore& groups() { return groups_; }
    ContactStore& contacts() { return contacts_; }
    TaskStore& tasks() { return tasks_; }
    RefBookStore& refBooks() { return refBooks_; }

    // Session
    dac::Connection& IBPhones{session_.connection};
    dac::Transaction& IBTrMain{session_.main};
    dac::Transaction& IBTrUpdate{session_.update};
    // Journal
    dac::Transaction& IBTrJORNAL{journal_.transaction};

    // GroupStore
    dac::Table& TabContactGroups{groups_.table};
    // ContactStore
    dac::Table& TabMain{contacts_.table};
    // TaskStore
    dac::Table& TabScheduler{tasks_.table};
    // RefBookStore
    dac::Table& TabBusinessLine{refBooks_.businessLines.table};
    dac::Table& TabOrgRightForm{refBooks_.orgRightForms.table};
    dac::Table& TabJobPost{refBooks_.jobPosts.table};
    // GroupStore
    dac::Table& TabTreeLngSet{groups_.treeLanguages};
    // Journal
    dac::Table& TabJornal{journal_.table};

    // GroupStore
    dac::Query& IBQueryDBTree{groups_.children};
    // ContactStore
    dac::Query& IBQueryLables{contacts_.labelLines};
    dac::Query& IBQueryLables2{contacts_.labelLinesShort};
    dac::Query& IBQueryMarked0{contacts_.unmarkAll};
    dac::Query& IBQueryExport{contacts_.exportRows};
    // Journal
    dac::Query& IBQJornal{journal_.check};
    // TaskStore: the reminder check's own reading of the tasks: every task
    // whose reminder moment (minutes from 2000-01-01 0:00) lies from :first
    // to :upto, in moment and key order.
    dac::Query& IBQReminders{tasks_.reminders};

    // ContactStore, TaskStore, RefBookStore, GroupStore
    dac::StoredProc& IBSPMain{contacts_.keyProc};
    dac::StoredProc& IBSPScheduler{tasks_.keyProc};
    dac::StoredProc& IBSPBusinessLine{refBooks_.businessLines.keyProc};
    dac::StoredProc& IBSPOrgRightForm{refBooks_.orgRightForms.keyProc};
    dac::StoredProc& IBSPJobPost{refBooks_.jobPosts.keyProc};
    dac::StoredProc& IBSPContactGroups{groups_.keyProc};

    // ContactStore, TaskStore, RefBookStore, GroupStore
    dac::DataSource& DSMain{contacts_.source};
    dac::DataSource& dsScheduler{tasks_.source};
    dac::DataSource& DSBusinessLine{refBooks_.businessLines.source};
    dac::DataSource& DSOrgRightForm{refBooks_.orgRightForms.source};
    dac::DataSource& DSJobPost{refBooks_.jobPosts.source};
    dac::DataSource& DSContactGroups{groups_.source};

    // Journal (ChangeNotice): instant change notice; see ChangeNotice.h.
    dac::EventWatch& ChangeWatch{journal_.notice.watch};
    // Whether to listen at all (read before connecting).
    bool& ListenForChanges{journal_.notice.listen};
    // Listening, with the counts of this connection's start known.
    bool ChangeNoticeListening() const { return journal_.notice.listening(); }
    // Settings: the grids refresh by themselves on a notice (Options).
    bool& RefreshOnNotice{settings_.refreshOnNotice};

    // Settings: values kept from the settings.
    QString& ExePath{settings_.exePath};
    QString& DBServer{settings_.server};
    QString& DBPath{settings_.path};
    QString& DBUser{settings_.user};
    QString& DBPassword{settings_.password};
    bool& DBLoginPrompt{settings_.loginPrompt};
    // Session
    QString& ServerExe{session_.serverExe};
    int& ConnectRetried{session_.connectRetried};

    // Journal: the newest journal stamp this copy knows of.
    QDate& LastJornalDate{journal_.lastDate};
    QTime& LastJornalTime{journal_.lastTime};

    // GroupStore: the group last chosen in the tree; new contacts take it.
    int& CurrentGroup{groups_.current};

    // Settings: the texts used as values when the settings lack a key: the
    // connection then fails with them in plain view.
    static QString wrongSetting() { return Settings::wrongSetting(); }
    static QString wrongSettingAlt() { return Settings::wrongSettingAlt(); }

    // Settings: keys of Path kept for the windows that may use them.
    QString& ICQPath{settings_.icqPath};
    QString& OnTaskSound{settings_.onTaskSound};

    // Creation: reads the settings, connects and opens every table. False,
    // with connectFailure() telling why, when the database cannot be
    // attached: nothing is shown and the tables stay closed; an error after
    // attaching goes to the caller.
    bool DataModuleCreate();
    // Session: why the last connection attempt failed; empty after success.
    QString connectFailure() const { return session_.failure(); }
    void DataModuleDestroy();
    // Reads Phones.ini into the kept values (Settings), offering the local
    // server to the session.
    void LoadSettings();
    // Names the database, connects (with one server start and retry), opens
    // every table and sets the journal stamps; a failed connection throws its
    // reason.
    void DBConnect();
    // Session: starts the local server program at `path` and waits a second.
    void ServerRun(const QString& path) { session_.runServer(path); }
    // Closes every open table, then opens every closed one; after a lost
    // connection, reconnects first.
    void ReConnect();
    // Session: after a lost connection, attaches again and reopens the tables
    // as they were; false while the database does not answer.
    bool restoreConnection() { return session_.restore(); }
    // Session: whether the connection is lost and not restored yet.
    bool connectionLost() const { return session_.lost(); }
    // Settings: the settings file.
    QString settingsFile() const { return settings_.file(); }

    // Maintenance: backup and restore through the service manager; see
    // Maintenance.h.
    void BackupDatabase(const QString& database, const QString& backupFile,
                        const dac::Service::Output& output)
    {
        maintenance_.backup(database, backupFile, output);
    }
    void RestoreDatabase(const QString& backupFile, const QString& database,
                         const dac::Service::Output& output)
    {
        maintenance_.restore(backupFile, database, output);
    }
    bool& ServiceRunning{maintenance_.running};
    bool IsOwnDatabase(const QString& database) const
    {
        return maintenance_.isOwnDatabase(database);
    }
    bool DatabaseExists(const QString& database) const
    {
        return maintenance_.databaseExists(database);
    }
    // Settings: the password the services log in with.
    QString ServicePassword() const { return settings_.servicePassword(); }

    // The tables in the order they are declared, opened and closed.
    std::vector<dac::Table*> tables() const;
    // Opens every closed table, in declaration order.
    void openTables();
    // Closes every open table, in declaration order.
    void closeTables();

    // New-row handlers: each new row takes its key from its procedure; a new
    // contact takes the current group.
    // ContactStore, TaskStore, RefBookStore, GroupStore
    void TabMainNewRecord(dac::Dataset& ds) { contacts_.newRecord(ds); }
    void TabSchedulerNewRecord(dac::Dataset& ds) { tasks_.newRecord(ds); }
    void TabBusinessLineNewRecord(dac::Dataset& ds) { refBooks_.businessLines.newRecord(ds); }
    void TabOrgRightFormNewRecord(dac::Dataset& ds) { refBooks_.orgRightForms.newRecord(ds); }
    void TabJobPostNewRecord(dac::Dataset& ds) { refBooks_.jobPosts.newRecord(ds); }
    void TabContactGroupsNewRecord(dac::Dataset& ds) { groups_.newRecord(ds); }
    // TaskStore: a new task stores 0 in each advance-notice field left empty.
    void TabSchedulerBeforePost(dac::Dataset& ds) { tasks_.beforePost(ds); }

    // ContactStore: after a contact is saved or deleted: commit, keeping the
    // transaction's context, and write a journal row for the other copies.
    void TabMainAfterPost(dac::Dataset& ds) { contacts_.afterPost(ds); }
    void TabMainAfterDelete(dac::Dataset& ds) { contacts_.afterDelete(ds); }
    // GroupStore: the same for a group.
    void TabContactGroupsAfterPost(dac::Dataset& ds) { groups_.afterPost(ds); }
    void TabContactGroupsAfterDelete(dac::Dataset& ds) { groups_.afterDelete(ds); }
    // Another copy changed fields of a contact, group or reference-book entry
    // being saved: the user sees both values and chooses whose stay.
    bool resolveUpdateConflict(dac::Dataset& ds, const std::vector<dac::FieldConflict>& conflicts);

    // Journal: writes a journal row naming `tableName` with this computer's
    // date and time, and takes it as this copy's newest stamp.
    void SetJornal(const QString& tableName) { journal_.write(tableName); }
    // Journal: whether the newest journal row of all belongs to `tableName`
    // (compared without regard to case) and is newer than this copy's stamp,
    // which then moves to it.
    bool IsUpdated(const QString& tableName) { return journal_.isUpdated(tableName); }

signals:
    // Journal (ChangeNotice): listening for changes has started on this connection.
    void ChangeNoticeStarted();
    // Journal (ChangeNotice): a notice of committed changes: `foreignChanges`
    // rows were changed by other copies; 0 when all were this copy's own.
    void ChangeNoticed(int foreignChanges);
    // The contact table moved to another row (the card reloads its photo).
    void TabMainAfterScroll();
};
