// The conversion of an older Windows-1251 database to Unicode: every row,
// key and sequence kept, nothing changed when it is refused or cancelled.

#include "TestDb.h"
#include "data/Schema.h"
#include "data/UnicodeConversion.h"
#include "dataaccess/Connection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Field.h"
#include "dataaccess/Query.h"
#include "dataaccess/Transaction.h"

#include <QFile>
#include <QtTest>

namespace {

// Every table, in key order, and every sequence's value, as lines to compare.
const QStringList kTables = {
    "MAIN", "GROUPS", "SCHEDULER", "\"BusinessLine\"", "\"OrgRightForm\"", "\"JobPost\"", "JORNAL"};
// Each name goes into its query twice, as a quoted label and as a bare identifier, so the names
// stand here unquoted. The mixed-case tables above carry their own double quotes for the same
// reason: they are pasted into SQL as they are.
const QStringList kSequences = {"GEN_MAIN",         "GEN_SCHEDULER", "GEN_BUSINESSLINE",
                                "GEN_ORGRIGHTFORM", "GEN_JOBPOST",   "GEN_GROUPS",
                                "GEN_JORNAL"};

// The user and password of the server's tests, or the embedded engine's.
QStringList login(bool onServer)
{
    // The embedded engine gets a user name and no password; target() leaves the password empty in
    // the same case.
    if (!onServer)
        return {QStringLiteral("user_name=SYSDBA")};
    // The order matters: target() takes the user from the first entry and the password from the
    // second. Without the user variable SYSDBA is used; without the password variable the entry
    // ends at the equals sign.
    return {QStringLiteral("user_name=") +
                qEnvironmentVariable("TELVARI_TEST_SERVER_USER", QStringLiteral("SYSDBA")),
            QStringLiteral("password=") + qEnvironmentVariable("TELVARI_TEST_SERVER_PASSWORD")};
}

// Opens a connection of its own and turns the whole database into text lines, so that two readings
// can be compared with one QCOMPARE. Columns are joined by a bar, with the key first, which the
// conversion test uses to find a new row's number.
QStringList readContents(const QString& database, bool onServer)
{
    dac::Connection c;
    c.databaseName = database;
    c.params = login(onServer);
    c.open();
    // "concurrency" is Firebird's snapshot isolation: all the tables are read as they stood at one
    // moment. Nothing is written, so the transaction ends in a rollback.
    dac::Transaction t(&c, {QStringLiteral("read"), QStringLiteral("concurrency")},
                       dac::Transaction::EndAction::Rollback);
    QStringList out;
    const auto read = [&](const QString& sql) {
        dac::Query q;
        q.setTransaction(&t);
        q.sql = sql;
        q.open();
        for (; !q.eof(); q.next()) {
            QStringList values;
            // A null is written out as a word so that it differs from an empty string. The JobPost
            // row holds '' and ends in nothing after the bar, while the third MAIN row shows
            // <null> for its missing surname.
            for (int i = 0; i < q.fieldCount(); ++i)
                values << (q.field(i)->isNull() ? QStringLiteral("<null>")
                                                : q.field(i)->value().toString());
            out << values.join(QLatin1Char('|'));
        }
    };
    // Firebird promises no row order without ORDER BY, and a conversion writes the rows anew.
    // Sorting by the first two columns makes the lines comparable before and after.
    for (const QString& table : kTables)
        read(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(table));
    // GEN_ID with a step of 0 reads a sequence without moving it, so reading changes nothing that
    // is compared later. RDB$DATABASE has exactly one row, which gives one line for a sequence.
    for (const QString& sequence : kSequences)
        read(QStringLiteral("SELECT '%1', GEN_ID(%1, 0) FROM RDB$DATABASE").arg(sequence));
    return out;
}

// Connects afresh on each call, so the answer describes the database as it is now and not as some
// earlier connection found it.
bool isUnicode(const QString& database, bool onServer)
{
    dac::Connection c;
    c.databaseName = database;
    c.params = login(onServer);
    c.open();
    return c.storesUnicode();
}

} // namespace

// For each test init() builds a filled Windows-1251 database and keeps its contents in before_.
// The tests then run the conversion on target() and compare contents() with before_: equal after
// success, and equal after a refusal or a cancel, when storesUnicode() must also still be false.
class TestUnicode : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyRowKeyAndSequenceIsKept_data();
    void everyRowKeyAndSequenceIsKept();
    void refusedWhileAnotherCopyIsConnected();
    void cancelledLeavesTheDatabaseAsItWas();

private:
    // Describes the same database that contents() reads, with the server given apart from the file
    // path. An empty server text stands for the embedded engine.
    UnicodeConversion::Target target() const
    {
        if (!onServer_)
            return {QString(), db_->filePath(), QStringLiteral("SYSDBA"), QString()};
        const QStringList l = login(true);
        // section('=', 1) takes everything after the first equals sign, so a password that itself
        // holds one stays whole.
        return {qEnvironmentVariable("TELVARI_TEST_SERVER") + QLatin1Char(':'), db_->filePath(),
                l[0].section('=', 1), l[1].section('=', 1)};
    }
    QStringList contents() const { return readContents(db_->name(), onServer_); }
    bool storesUnicode() const { return isUnicode(db_->name(), onServer_); }
    // The conversion's new copy has the database's path with ".unicode" added. None may remain,
    // whether the run succeeded, was refused or was cancelled.
    bool leftBeside() const { return QFile::exists(db_->filePath() + ".unicode"); }

    // Set by init() from the row's tag. A test without data rows has no tag, so it runs on the
    // embedded engine.
    bool onServer_ = false;
    std::unique_ptr<TestDb> db_;
    QStringList before_;
};

void TestUnicode::init()
{
    // The row's tag chooses the engine.
    onServer_ = QByteArray(QTest::currentDataTag()) == "server";
    if (onServer_ && !TestDb::serverAvailable())
        QSKIP("No Firebird server for the tests (TELVARI_TEST_SERVER).");
    // The older character set is the starting point of every test here; a new database in Unicode
    // would leave nothing to convert.
    db_ = std::make_unique<TestDb>(onServer_, Schema::Charset::Windows1251);
    // Something in every table, the journal without a key, sequences moved on.
    db_->exec(
        {"INSERT INTO GROUPS (GR_NUM, PARENT_GROUP, GROUP_NAME) VALUES (7, 2, 'Дача «Ёлки»')",
         "INSERT INTO MAIN (NUM_MAIN, FAM, FIRST_NAME, NOTES, BITHDAY, GR_NUM, MARKED) VALUES "
         "(1, 'Ёлкин', 'Пётр', 'многострочная\nзаметка №1 — €', '1980-02-29', 7, 1)",
         "INSERT INTO MAIN (NUM_MAIN, FAM, JOB_ORG) VALUES (2, 'Smith', 'O''Brien & Co')",
         "INSERT INTO MAIN (NUM_MAIN) VALUES (3)",
         "INSERT INTO SCHEDULER (\"SH_NUM\", \"Contact\", \"ContactDate\", \"ContactHour\", "
         "\"ContactDesc\") VALUES (1, 'Ёлкин', '2026-12-31', 23, 'Поздравить')",
         "INSERT INTO \"BusinessLine\" VALUES (1, 'Торговля')",
         "INSERT INTO \"OrgRightForm\" VALUES (1, 'ООО')", "INSERT INTO \"JobPost\" VALUES (1, '')",
         "INSERT INTO JORNAL (TABLE_NAME, UPDATES_DATE, UPDATES_TIME, VAR_1) VALUES "
         "('MAIN', '2026-12-15', '10:15:00', 'Ёлкин')",
         "INSERT INTO JORNAL (TABLE_NAME, UPDATES_DATE, UPDATES_TIME) VALUES ('MAIN', "
         "'2026-12-15', '10:15:00')",
         "ALTER SEQUENCE GEN_MAIN RESTART WITH 41", "ALTER SEQUENCE GEN_GROUPS RESTART WITH 7"});
    // Without this check the later tests could pass on a database that was Unicode from the start.
    QVERIFY(!storesUnicode());
    before_ = contents();
}

void TestUnicode::cleanup()
{
    db_.reset();
}

void TestUnicode::everyRowKeyAndSequenceIsKept_data()
{
    QTest::addColumn<bool>("onServer"); // read by init() from the tag
    QTest::newRow("embedded") << false;
    // The tag must read exactly "server", because init() compares it; the boolean beside it is not
    // fetched.
    QTest::newRow("server") << true;
}

void TestUnicode::everyRowKeyAndSequenceIsKept()
{
    std::vector<std::pair<UnicodeConversion::Step, qint64>> reports;
    try {
        // Returning true lets the conversion go on. The total, the third argument, is not needed,
        // so it has no name.
        UnicodeConversion::run(target(), [&](UnicodeConversion::Step step, qint64 done, qint64) {
            reports.emplace_back(step, done);
            return true;
        });
    } catch (const dac::DbError& e) {
        QFAIL(qPrintable(e.text()));
    }
    QVERIFY(storesUnicode());
    QCOMPARE(contents(), before_);
    QVERIFY(!leftBeside());
    // Copied, then compared, each counting every row.
    const qint64 rows = 3 + 7 + 1 + 1 + 1 + 1 + 2;
    // The sum follows the order of kTables: 3 in MAIN, 7 in GROUPS with the one inserted by
    // init(), 1 in each of the next four and 2 in JORNAL, 16 in all. A step that missed a row
    // would never report 16.
    QVERIFY(std::find(reports.cbegin(), reports.cend(),
                      std::pair(UnicodeConversion::Step::Copy, rows)) != reports.cend());
    QVERIFY(std::find(reports.cbegin(), reports.cend(),
                      std::pair(UnicodeConversion::Step::Check, rows)) != reports.cend());
    // A server's copy is copied once more into the old one's place.
    QCOMPARE(reports.back(),
             std::pair(onServer_ ? UnicodeConversion::Step::Place : UnicodeConversion::Step::Check,
                       rows));

    // Now any name is stored, and the keys go on from where they were.
    db_->exec({"INSERT INTO MAIN (NUM_MAIN, FAM) VALUES (NEXT VALUE FOR GEN_MAIN, 'Müller 李雷')"});
    const QStringList stored = contents().filter(QStringLiteral("Müller 李雷"));
    QCOMPARE(stored.size(), 1);
    // init() set GEN_MAIN to 41, so the next key is 42. A sequence lost in the conversion would
    // start low and collide with the keys 1 to 3.
    QVERIFY2(stored.front().startsWith("42|"), qPrintable(stored.front()));
}

void TestUnicode::refusedWhileAnotherCopyIsConnected()
{
    dac::Connection other;
    other.databaseName = db_->filePath();
    other.params = login(false);
    // Stays open during the whole run: this connection is the reason for the refusal.
    other.open();
    try {
        UnicodeConversion::run(target(), {});
        QFAIL("converted while another copy had the database open");
    } catch (const dac::DbError& e) {
        // Any database failure throws DbError, so the text is checked to be sure that the run
        // stopped for the open connection and not for something else.
        QVERIFY2(e.text().contains("Another copy"), qPrintable(e.text()));
    }
    other.close();
    QVERIFY(!storesUnicode());
    QCOMPARE(contents(), before_);
    QVERIFY(!leftBeside());
}

void TestUnicode::cancelledLeavesTheDatabaseAsItWas()
{
    // Cancelled in each step: copying, and comparing.
    for (const UnicodeConversion::Step at :
         {UnicodeConversion::Step::Copy, UnicodeConversion::Step::Check}) {
        bool cancelled = false;
        try {
            UnicodeConversion::run(
                target(),
                [at](UnicodeConversion::Step step, qint64 done, qint64) {
                    // Answers false only once the chosen step has counted a row, so the cancel
                    // comes in the middle of work. With Check chosen, every Copy report gets true
                    // and the copy is completed first.
                    return !(step == at && done > 0);
                },
                &cancelled);
            QFAIL("a cancelled conversion went on");
        } catch (const dac::DbError&) {
        }
        // A cancel and a failure both end in DbError; this flag tells them apart.
        QVERIFY(cancelled);
        QVERIFY(!storesUnicode());
        // The second pass of the loop converts the same database again, so the first must have
        // left it unchanged.
        QCOMPARE(contents(), before_);
        QVERIFY(!leftBeside());
    }
}

QTEST_GUILESS_MAIN(TestUnicode)
#include "tst_unicode.moc"
