// Backup and restore through the service manager: the embedded engine's local
// one and the Firebird server's on 127.0.0.1.

#include "Fakes.h"
#include "TestDb.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Query.h"
#include "dataaccess/Service.h"

#include <QFile>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Every user table of a database, each as its rows in a fixed order.
QMap<QString, QStringList> dumpTables(TDM& dm)
{
    // Both queries run in the IBTrMain transaction, so dm must be connected before this is called.
    // The result is keyed by table name, and a table without rows still gets an entry with an
    // empty list, so comparing the keys of two dumps tells a lost table from an empty one.
    QMap<QString, QStringList> tables;
    dac::Query names;
    names.setTransaction(&dm.IBTrMain);
    // The flag leaves out the engine's system tables and the null RDB$VIEW_BLR leaves out views,
    // whose rows would only repeat their base tables. RDB$RELATION_NAME is a blank-padded column:
    // without trim the padding would end up in the map's keys, and a lookup such as value("MAIN")
    // would find nothing.
    names.sql = QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                               "where RDB$SYSTEM_FLAG = 0 and RDB$VIEW_BLR is null");
    names.open();
    names.fetchAll();
    for (int r = 0; r < names.recordCount(); ++r) {
        const QString table = names.valueAt(r, 0).toString();
        dac::Query rows;
        rows.setTransaction(&dm.IBTrMain);
        // The quotes are needed for mixed-case names such as BusinessLine; Firebird folds an
        // unquoted name to upper case and would not find the table.
        rows.sql = QStringLiteral("select * from \"%1\"").arg(table);
        rows.open();
        rows.fetchAll();
        QStringList lines;
        for (int i = 0; i < rows.recordCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < rows.fieldCount(); ++c) {
                const QVariant v = rows.valueAt(i, c);
                // A null value turns into an empty string, so it gets a mark of its own; otherwise
                // a null that came back as an empty text would pass as unchanged.
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            lines << cells.join(QLatin1Char('|'));
        }
        // The select has no order by, and a restored database may return its rows in another
        // order. Sorting the finished lines makes two dumps comparable, and equal rows stay in the
        // list, so a lost duplicate still shows.
        lines.sort();
        tables.insert(table, lines);
    }
    return tables;
}

// Contacts, groups, tasks, reference books and journal rows, Cyrillic and nulls included.
void fill(const TestDb& db)
{
    // The loop runs i from 0 to 299 and gives NUM_MAIN 1 to 300, the 300 that later tests count.
    // GR_NUM cycles through 1 to 6, MARKED alternates 0 and 1, and FIRST_NAME is null where i
    // divides by 7 (0, 7 ... 294, so 43 rows). For i = 8 the row is number 9 in group 3, born
    // 1970-01-09. Changing the loop bound means changing the expected counts too.
    db.exec({QStringLiteral(
                 "execute block as declare i integer = 0; begin "
                 "while (i < 300) do begin "
                 "insert into MAIN (NUM_MAIN, FAM, FIRST_NAME, JOB_ORG, GR_NUM, BITHDAY, NOTES, "
                 "MARKED) values (:i + 1, 'Иванов ' || :i, iif(mod(:i, 7) = 0, null, 'Пётр'), "
                 "'ООО «Ромашка»', mod(:i, 6) + 1, dateadd(:i day to date '1970-01-01'), "
                 "'строка ''в кавычках''', mod(:i, 2)); i = i + 1; end end"),
             QStringLiteral("insert into GROUPS (GR_NUM, PARENT_GROUP, GROUP_NAME) values "
                            "(100, 1, 'Друзья')"),
             QStringLiteral("insert into SCHEDULER (\"SH_NUM\", \"Contact\", \"ContactDate\", "
                            "\"ContactHour\", \"ContactMin\") values (1, 'Позвонить', "
                            "date '2026-12-31', 10, 15)"),
             QStringLiteral("insert into \"BusinessLine\" values (1, 'Торговля')"),
             QStringLiteral("insert into \"OrgRightForm\" values (1, 'ЗАО')"),
             QStringLiteral("insert into \"JobPost\" values (1, 'Директор')"),
             QStringLiteral("insert into JORNAL (TABLE_NAME, UPDATES_DATE, UPDATES_TIME) values "
                            "('MAIN', date '2026-12-01', time '10:00:00')")});
}

// A file that can't be opened gives the same empty array as an empty file, so a caller that cares
// about the difference has to check for existence as well.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the database directly, past DBConnect and its settings. The name goes to the engine as
// given, so a server database needs its host prefix, while local callers pass a bare path and an
// empty password. The UTF8 character set lets the Cyrillic rows be compared as text. The module
// lives only for this call, so its connection doesn't stay behind to make the file look in use.
QMap<QString, QStringList> dumpOf(const QString& name, const QString& user, const QString& password)
{
    TDM dm;
    dm.IBPhones.databaseName = name;
    dm.IBPhones.params =
        QStringList{QStringLiteral("user_name=") + user, QStringLiteral("password=") + password,
                    QStringLiteral("lc_ctype=UTF8")};
    dm.IBPhones.open();
    return dumpTables(dm);
}

void writeJunk(const QString& path)
{
    QFile junk(path);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a backup\n");
}

// A copy of the program whose settings name the database file `path`.
std::unique_ptr<TDM> programOn(const QString& path)
{
    // Goes through DBConnect, as the program does, so its tables are opened along with the
    // connection. The database stays in use for as long as the caller holds the pointer; some
    // tests keep a second one just to play another running copy.
    auto dm = std::make_unique<TDM>();
    dm->DBServer.clear();
    dm->DBPath = path;
    dm->DBUser = QStringLiteral("SYSDBA");
    dm->DBLoginPrompt = false;
    // 1 is the value that a spent retry leaves behind, so the connect starts as if its one retry
    // had already been used.
    dm->ConnectRetried = 1;
    dm->DBConnect();
    return dm;
}

// Makes a connection of its own each time. A database without a MAIN table would also count as 0,
// because value() returns an empty list for a missing key.
int contactCount(const QString& path)
{
    return dumpOf(path, QStringLiteral("SYSDBA"), QString()).value("MAIN").size();
}

// Fresh copies of the two databases made once per run, in a folder of their own.
struct Fresh
{
    // Must stay the first member: members are initialised in order of declaration, and the three
    // paths below are built from this folder. The folder and all that a test wrote into it go when
    // the object is destroyed, so tests declare Fresh before the program that opens its files.
    QTemporaryDir dir;
    QString full;  // 300 contacts and a row in every table
    QString empty; // as the schema creates it
    QString junk;  // a file that is not a backup
    Fresh(const TestDb& fullTemplate, const TestDb& emptyTemplate)
        : full(dir.filePath(QStringLiteral("full.gdb"))),
          empty(dir.filePath(QStringLiteral("empty.gdb"))),
          junk(dir.filePath(QStringLiteral("junk.gbk")))
    {
        // Tests overwrite and replace their databases, so they get copies and the templates stay
        // as initTestCase left them.
        QFile::copy(fullTemplate.filePath(), full);
        QFile::copy(emptyTemplate.filePath(), empty);
        // QFile::copy carries the source's permissions over; setting them here makes the copies
        // writable whatever the template's mode is.
        for (const QString& f : {full, empty})
            QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
        writeJunk(junk);
    }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

// Tests at two levels. Some call dac::Service directly and look at the files it makes; the others
// go through TDM, which has to give up its own connection for the service and get it back
// afterwards, on success and on failure. Local tests work on Fresh copies of two templates, so
// they don't depend on each other's order. The two server tests build their own databases and are
// skipped when no server is configured.
class TestService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Only the first template is filled. The second keeps the bare schema with 0 contacts, so
        // a count of 0 or 300 tells which data a file holds after a restore.
        full_ = std::make_unique<TestDb>();
        fill(*full_);
        empty_ = std::make_unique<TestDb>();
    }
    void managerName_data();
    void managerName();
    void roundTripKeepsEveryRow();
    void failuresAreReported_data();
    void failuresAreReported();
    void roundTripThroughTheServer();

    void programBacksUpAndConnectsAgain();
    void programFailuresKeepDataAndReconnect_data();
    void programFailuresKeepDataAndReconnect();
    void restoreReplacesAnUnusedDatabase();
    void cutBackupIsRefused_data();
    void cutBackupIsRefused();
    void failedBackupKeepsTheEarlierFile();
    void programThroughTheServer();

private:
    std::unique_ptr<TestDb> full_;
    std::unique_ptr<TestDb> empty_;
};

void TestService::managerName_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("name");
    QTest::newRow("this computer") << QString() << "service_mgr";
    QTest::newRow("host with its colon") << "127.0.0.1:"
                                         << "127.0.0.1:service_mgr";
    QTest::newRow("host alone") << "db.example"
                                << "db.example:service_mgr";
}

void TestService::managerName()
{
    QFETCH(QString, server);
    QFETCH(QString, name);
    QCOMPARE(dac::Service::managerName(server), name);
}

void TestService::roundTripKeepsEveryRow()
{
    Fresh f(*full_, *empty_);
    const QString backup = f.file("phones.gbk");
    const QString restored = f.file("restored.gdb");

    QStringList lines;
    // Blank lines are dropped so that the count below is of lines with text in them.
    const auto collect = [&](const QString& line) {
        if (!line.isEmpty())
            lines << line;
    };
    dac::Service::runBackup(QString(), QStringLiteral("SYSDBA"), QString(), {f.full, backup, true},
                            collect);
    QVERIFY(QFileInfo(backup).size() > 0);
    QVERIFY2(lines.size() > 10, qPrintable(lines.join('\n'))); // the verbose output, all of it
    QVERIFY(lines.join('\n').contains(QStringLiteral("MAIN")));

    dac::Service::Restore r;
    r.backupFile = backup;
    r.database = restored;
    dac::Service::runRestore(QString(), QStringLiteral("SYSDBA"), QString(), r, collect);

    const auto before = dumpOf(f.full, QStringLiteral("SYSDBA"), QString());
    const auto after = dumpOf(restored, QStringLiteral("SYSDBA"), QString());
    // The keys are compared first, because value() gives an empty list for a missing table and
    // would make it equal to an empty one. The 300 then rules out two dumps that agree only
    // because both are empty.
    QCOMPARE(before.keys(), after.keys());
    QCOMPARE(before.value("MAIN").size(), 300);
    for (const QString& table : before.keys())
        QCOMPARE(after.value(table), before.value(table));
}

void TestService::failuresAreReported_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QString>("file");
    QTest::newRow("backup into a missing folder") << false << "missing/phones.gbk";
    QTest::newRow("restore of a file that is not a backup") << true << "junk.gbk";
    QTest::newRow("restore of a missing file") << true << "nothing.gbk";
}

void TestService::failuresAreReported()
{
    QFETCH(bool, restore);
    QFETCH(QString, file);
    Fresh f(*full_, *empty_);
    // The names in the data rows are relative to the test's own folder. Nothing creates "missing",
    // so the backup has no place to go, while junk.gbk is written by Fresh.
    const QString path = f.dir.filePath(file);
    try {
        if (restore) {
            dac::Service::Restore r;
            r.backupFile = path;
            r.database = f.file("new.gdb");
            dac::Service::runRestore(QString(), QStringLiteral("SYSDBA"), QString(), r, {});
        } else {
            dac::Service::runBackup(QString(), QStringLiteral("SYSDBA"), QString(),
                                    {f.full, path, true}, {});
        }
        // QFAIL records the failure and returns from the test, so a service that wrongly succeeds
        // never reaches the catch.
        QFAIL("the service reported success");
    } catch (const dac::DbError& e) {
        QVERIFY(!e.text().isEmpty());
    }
    // A failed restore must not leave a half-made database behind. The backup row never names this
    // file, so for it the check holds by itself.
    QVERIFY(!QFileInfo::exists(f.file("new.gdb")));
}

void TestService::roundTripThroughTheServer()
{
    if (!TestDb::serverAvailable())
        QSKIP("TELVARI_TEST_SERVER is not set");
    TestDb db(true);
    fill(db);
    const QString user = qEnvironmentVariable("TELVARI_TEST_SERVER_USER", "SYSDBA");
    const QString password = qEnvironmentVariable("TELVARI_TEST_SERVER_PASSWORD");
    // With the colon added, the same string serves as the server for the service and as the prefix
    // of a connection name, as in server + restored.
    const QString server = qEnvironmentVariable("TELVARI_TEST_SERVER") + QLatin1Char(':');
    const QString backup = db.folder() + QStringLiteral("/phones.gbk");
    const QString restored = db.folder() + QStringLiteral("/restored.gdb");

    // The service gets plain paths without the host, since the server process opens the files
    // itself. The folder therefore has to be one that both the server and this test can reach.
    dac::Service::runBackup(server, user, password, {db.filePath(), backup, true}, {});
    dac::Service::Restore r;
    r.backupFile = backup;
    r.database = restored;
    dac::Service::runRestore(server, user, password, r, {});
    QCOMPARE(dumpOf(server + restored, user, password), dumpOf(db.name(), user, password));
}

void TestService::programBacksUpAndConnectsAgain()
{
    // The fakes are declared before the program so that they are destroyed after it.
    MemoryCredentialStore store;
    ScriptedPrompts prompts;
    Fresh f(*full_, *empty_);
    auto dm = programOn(f.full);
    // An old stamp, so that a later date at the end proves the stamps were set anew by the second
    // connect.
    dm->LastJornalDate = QDate(2000, 1, 1);
    QStringList lines;
    // These checks run while the service is working: the flag is up and the program's own
    // connection is closed. QVERIFY returns only from the lambda here, but the failure is still
    // recorded against the test.
    dm->BackupDatabase(f.full, f.file("b.gbk"), [&](const QString& line) {
        QVERIFY(dm->ServiceRunning);
        QVERIFY(!dm->IBPhones.connected());
        lines << line;
    });
    // Also proves that the callback ran at all; without a line, the checks inside it would never
    // have been made.
    QVERIFY(!lines.isEmpty());
    QVERIFY(!dm->ServiceRunning);
    QVERIFY(dm->IBPhones.connected());
    for (dac::Table* t : dm->tables())
        QVERIFY(t->active());
    QVERIFY(dm->LastJornalDate > QDate(2000, 1, 1));
    QVERIFY(prompts.messages.empty());
}

void TestService::programFailuresKeepDataAndReconnect_data()
{
    // Each string picks a branch in the test below, and one that is not named there, such as
    // "in-use", falls to the last else. A new row needs its own branch before that else.
    QTest::addColumn<QString>("what");
    QTest::newRow("backup into a missing folder") << "backup-missing-folder";
    QTest::newRow("backup over the database itself") << "backup-over-database";
    QTest::newRow("not a backup over a database") << "junk-over-database";
    QTest::newRow("restore onto the program's own database") << "own-database";
    QTest::newRow("restore onto a database another copy has open") << "in-use";
}

void TestService::programFailuresKeepDataAndReconnect()
{
    QFETCH(QString, what);
    MemoryCredentialStore store;
    ScriptedPrompts prompts;
    Fresh f(*full_, *empty_);
    const QString backup = f.file("b.gbk");
    // Made by the service directly, before any program has the database open. It holds 300
    // contacts while f.empty holds none, so a restore that wrongly went through would change the
    // count from 0 to 300.
    dac::Service::runBackup(QString(), QStringLiteral("SYSDBA"), QString(), {f.full, backup, false},
                            {});
    auto dm = programOn(f.full);
    try {
        if (what == "backup-missing-folder") {
            dm->BackupDatabase(f.full, f.file("no/b.gbk"), {});
        } else if (what == "backup-over-database") {
            dm->BackupDatabase(f.full, f.full, {});
        } else if (what == "junk-over-database") {
            dm->RestoreDatabase(f.junk, f.empty, {});
        } else if (what == "own-database") {
            dm->RestoreDatabase(backup, f.full, {});
        } else {
            // Holds the target open during the restore. It belongs to this branch, so the
            // exception destroys it before the catch is entered, and the counts below find the
            // file free again.
            auto otherCopy = programOn(f.empty);
            dm->RestoreDatabase(backup, f.empty, {});
        }
        QFAIL("reported as success");
    } catch (const dac::DbError& e) {
        QVERIFY(!e.text().isEmpty());
    }
    // Whatever went wrong, the program has to end up connected with each of its tables open, as it
    // was before the call.
    QVERIFY(dm->IBPhones.connected());
    for (dac::Table* t : dm->tables())
        QVERIFY(t->active());
    dm->IBPhones.close();
    QCOMPARE(contactCount(f.full), 300);
    QCOMPARE(contactCount(f.empty), 0);
    // No working file under the `.restoring` name may stay beside the target after a failure.
    QVERIFY(!QFileInfo::exists(f.empty + QStringLiteral(".restoring")));
}

void TestService::restoreReplacesAnUnusedDatabase()
{
    MemoryCredentialStore store;
    ScriptedPrompts prompts;
    Fresh f(*full_, *empty_);
    auto dm = programOn(f.empty);
    const QString backup = f.file("b.gbk");
    // The database being backed up need not be the one the program is connected to, here f.empty.
    dm->BackupDatabase(f.full, backup, {});
    dm->RestoreDatabase(backup, f.file("new.gdb"), {}); // a new file
    const QString old = f.file("old.gdb");
    // The copy starts with 0 contacts, so the 300 found at the end can only come from the backup.
    QFile::copy(f.empty, old);
    dm->RestoreDatabase(backup, old, {}); // replaced
    dm->IBPhones.close();
    QCOMPARE(contactCount(f.file("new.gdb")), 300);
    QCOMPARE(contactCount(old), 300);
    QVERIFY(!QFileInfo::exists(old + QStringLiteral(".restoring")));
}

void TestService::cutBackupIsRefused_data()
{
    // The fraction of the backup's bytes that is kept, counted from its start.
    QTest::addColumn<double>("kept");
    QTest::addColumn<bool>("overDatabase");
    QTest::newRow("60 % over a database") << 0.6 << true;
    QTest::newRow("60 % as a new database") << 0.6 << false;
    QTest::newRow("all but the last pages over a database") << 0.95 << true;
    QTest::newRow("the first pages as a new database") << 0.1 << false;
}

void TestService::cutBackupIsRefused()
{
    QFETCH(double, kept);
    QFETCH(bool, overDatabase);
    MemoryCredentialStore store;
    ScriptedPrompts prompts;
    Fresh f(*full_, *empty_);
    auto dm = programOn(f.empty);
    const QString backup = f.file("b.gbk");
    dm->BackupDatabase(f.full, backup, {});
    QFile file(backup);
    // The product is cut to whole bytes: a backup of 100001 bytes at 0.6 is left with 60000.
    QVERIFY(file.resize(qint64(double(file.size()) * kept)));
    const QString target = overDatabase ? f.file("old.gdb") : f.file("new.gdb");
    if (overDatabase)
        QVERIFY(QFile::copy(f.full, target));
    // For a new database the target doesn't exist yet; the array is then empty and isn't used.
    const QByteArray before = contents(target);

    try {
        dm->RestoreDatabase(backup, target, {});
        QFAIL("a cut backup was restored");
    } catch (const dac::DbError& e) {
        // The message must contain the Russian word for "damaged", so an error with some other
        // cause doesn't count as the refusal. The full text is printed if it doesn't match.
        QVERIFY2(e.text().contains(QStringLiteral("повреждён")), qPrintable(e.text()));
    }
    QVERIFY(dm->IBPhones.connected());
    dm->IBPhones.close();
    QVERIFY(!QFileInfo::exists(target + QStringLiteral(".restoring")));
    if (overDatabase) {
        // The bytes are compared before the contacts are counted, because counting opens the
        // database and the engine may write to its file even for reading.
        QCOMPARE(contents(target), before);
        QCOMPARE(contactCount(target), 300);
    } else {
        QVERIFY(!QFileInfo::exists(target));
    }
}

void TestService::failedBackupKeepsTheEarlierFile()
{
#ifdef Q_OS_UNIX
    MemoryCredentialStore store;
    ScriptedPrompts prompts;
    Fresh f(*full_, *empty_);
    auto dm = programOn(f.full);
    const QString backup = f.file("b.gbk");
    dm->BackupDatabase(f.full, backup, {});
    const QByteArray earlier = contents(backup);
    // The limit below is half this size, so at least 8192 bytes can still be written before it
    // stops the backup.
    QVERIFY(earlier.size() > 16384);

    // The engine runs in this process: a limit on the size of the files it
    // writes stops the next backup halfway through writing. Another copy of
    // the program keeps the engine's files for the database as they are.
    auto otherCopy = programOn(f.full);
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered. The hard one stays, and so the process may raise the soft
    // limit back without special rights.
    small.rlim_cur = rlim_t(earlier.size() / 2);
    // A write past the limit raises SIGXFSZ, which by default ends the process. When it is ignored
    // the write fails with an error that the engine can report, so this has to come before the
    // limit is set.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept in a flag instead of being checked inside the try: a failing check would
    // return at once and leave the limit in force for the tests that follow.
    bool failed = false;
    try {
        dm->BackupDatabase(f.full, backup, {});
    } catch (const dac::DbError&) {
        failed = true;
    }
    // The limit is lifted before the old handler comes back; the other way round, a large write in
    // between could end the process.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(failed);
    // The earlier backup must be the same byte for byte, and no `.part` file may stay beside it.
    QCOMPARE(contents(backup), earlier);
    QVERIFY(!QFileInfo::exists(backup + QStringLiteral(".part")));
    QVERIFY(dm->IBPhones.connected());
#else
    QSKIP("needs a limit on the size of written files");
#endif
}

void TestService::programThroughTheServer()
{
    if (!TestDb::serverAvailable())
        QSKIP("TELVARI_TEST_SERVER is not set");
    MemoryCredentialStore store;
    ScriptedPrompts prompts;
    // The first database has the 300 contacts and the second only the schema, so the second one's
    // count shows whether a restore reached it.
    TestDb db(true);
    fill(db);
    TestDb other(true);
    const QString user = qEnvironmentVariable("TELVARI_TEST_SERVER_USER", "SYSDBA");
    const QString password = qEnvironmentVariable("TELVARI_TEST_SERVER_PASSWORD");
    const QString server = qEnvironmentVariable("TELVARI_TEST_SERVER") + QLatin1Char(':');
    TDM dm;
    dm.DBServer = server;
    dm.DBPath = db.filePath();
    dm.DBUser = user;
    dm.DBPassword = password;
    dm.DBLoginPrompt = false;
    dm.ConnectRetried = 1;
    dm.DBConnect();
    // Takes a bare path and adds the host. The connection made for counting is gone when it
    // returns, so it doesn't keep the target in use for the next restore.
    const auto count = [&](const QString& path) {
        return dumpOf(server + path, user, password).value("MAIN").size();
    };

    const QString backup = db.folder() + QStringLiteral("/b.gbk");
    dm.BackupDatabase(db.filePath(), backup, {});
    QVERIFY(QFileInfo(backup).size() > 0);
    QVERIFY(dm.IBPhones.connected());

    // Another copy has the target open: the server refuses, nothing is lost.
    auto otherCopy = other.openCopy();
    QVERIFY(dm.DatabaseExists(other.filePath()));
    QVERIFY_THROWS_EXCEPTION(dac::DbError, dm.RestoreDatabase(backup, other.filePath(), {}));
    // Closed here because the last restore below expects a target that nobody has open.
    otherCopy.reset();
    QCOMPARE(count(other.filePath()), 0);
    // Not a backup: refused, nothing is lost.
    const QString junk = db.folder() + QStringLiteral("/junk.gbk");
    writeJunk(junk);
    QVERIFY_THROWS_EXCEPTION(dac::DbError, dm.RestoreDatabase(junk, other.filePath(), {}));
    QCOMPARE(count(other.filePath()), 0);
    // Unused: replaced.
    dm.RestoreDatabase(backup, other.filePath(), {});
    QCOMPARE(count(other.filePath()), 300);
    QVERIFY(!QFileInfo::exists(other.filePath() + QStringLiteral(".restoring")));
    QVERIFY(!dm.DatabaseExists(other.folder() + QStringLiteral("/none.gdb")));
    QVERIFY(dm.IBPhones.connected());
    QVERIFY(prompts.messages.empty());
}

// The main function made here has an application object without a GUI. The .moc include after it
// is needed because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestService)
#include "tst_service.moc"
