// The database contract the program relies on.

#include "TestDb.h"
#include "data/Schema.h"
#include "dataaccess/DbError.h"

#include <QProcess>
#include <QtTest>

#include <set>
#include <thread>

// Checks what the program expects of its database: quoted table names, built-in groups, text
// columns, journal rows, SQL functions, key procedures, indexes and the tool that creates the
// file. Each test makes its own TestDb, and most open it through openCopy() as a TDM, then read
// its datasets or fetch a single value with scalar(). Rows needed beforehand go in through exec()
// before the copy is opened. The test with two threads configures one TDM per thread instead.
class TestSchema : public QObject
{
    Q_OBJECT
private slots:
    void mixedCaseTablesOnlyByQuotedNames_data();
    void mixedCaseTablesOnlyByQuotedNames();
    void builtInGroups();
    void everyTextColumnTakesAnyScript();
    void journalRowWithThreeColumns();
    void snvl();
    void concurrentCallersGetDifferentKeys();
    void keysSkipRowsAlreadyPresent();
    void initdbRefusesAnExistingPath();
    void journalCheckUsesIndexes();

private:
    QVariant scalar(TDM& dm, const QString& sql);
};

// Runs in the copy's main transaction, so it sees that copy's own changes whether or not they are
// committed. A statement the database rejects leaves as dac::DbError, which
// mixedCaseTablesOnlyByQuotedNames() turns into its result.
QVariant TestSchema::scalar(TDM& dm, const QString& sql)
{
    dac::Query q;
    q.setTransaction(&dm.IBTrMain);
    q.sql = sql;
    q.open();
    return q.field(0)->value();
}

void TestSchema::mixedCaseTablesOnlyByQuotedNames_data()
{
    QTest::addColumn<QString>("sql");
    // Whether the statement runs, not whether it finds rows: a count over an empty table still
    // gives true.
    QTest::addColumn<bool>("found");
    QTest::newRow("quoted JobPost") << "select count(*) from \"JobPost\"" << true;
    // Firebird folds unquoted names to upper case, so this looks for JOBPOST, which is a different
    // name from "JobPost".
    QTest::newRow("unquoted JobPost") << "select count(*) from JobPost" << false;
    QTest::newRow("quoted BusinessLine") << "select count(*) from \"BusinessLine\"" << true;
    QTest::newRow("unquoted BusinessLine") << "select count(*) from BusinessLine" << false;
    QTest::newRow("quoted OrgRightForm") << "select count(*) from \"OrgRightForm\"" << true;
    QTest::newRow("unquoted OrgRightForm") << "select count(*) from OrgRightForm" << false;
    QTest::newRow("quoted task column") << "select \"NotyfiBehindDays\" from scheduler" << true;
    QTest::newRow("unquoted task column") << "select NotyfiBehindDays from scheduler" << false;
    // Folding turns these into MAIN, GROUPS and JORNAL, so they work without quotes in any case.
    QTest::newRow("upper-case tables") << "select count(*) from main, groups, jornal" << true;
}

void TestSchema::mixedCaseTablesOnlyByQuotedNames()
{
    QFETCH(QString, sql);
    QFETCH(bool, found);
    TestDb db;
    auto dm = db.openCopy();
    bool ok = true;
    try {
        // The value is dropped; only a DbError means "not found", and another exception would fail
        // the test.
        scalar(*dm, sql);
    } catch (const dac::DbError&) {
        ok = false;
    }
    QCOMPARE(ok, found);
}

void TestSchema::builtInGroups()
{
    TestDb db;
    auto dm = db.openCopy();
    dac::Table& g = dm->TabContactGroups;
    g.fetchAll();
    // Also guards the loop below, which reads rows 0 to 5.
    QVERIFY(g.recordCount() >= 6);
    // Group 1 heads the tree; the six built-in groups come first in key order.
    QCOMPARE(g.fieldByName("GR_NUM")->asInteger(), 1);
    QCOMPARE(g.fieldByName("PARENT_GROUP")->asInteger(), 0);
    for (int row = 0; row < 6; ++row)
        QCOMPARE(g.valueAt(row, g.fieldByName("GR_NUM")->index()).toInt(), row + 1);
    // The key procedure starts above them.
    QVERIFY(dm->IBSPContactGroups.execFirst().toInt() > 6);
}

void TestSchema::everyTextColumnTakesAnyScript()
{
    TestDb db;
    auto dm = db.openCopy();
    QStringList texts;
    for (int i = 0; i < dm->TabMain.fieldCount(); ++i) {
        const dac::Field* f = dm->TabMain.field(i);
        // Lookup fields are left out because each collected name is used below as a column of
        // main.
        if (f->isText() && !f->isLookup())
            texts << f->fieldName();
    }
    // A fixed count, so adding or dropping a text column fails here until the number is changed,
    // and an empty list cannot pass.
    QCOMPARE(texts.size(), 42);
    // Twenty characters fit the narrowest column, the emoji counting as one.
    const QString value = QStringLiteral("ёлка Zoë Ελένη 李雷 😀!");
    // QString::size() would give 21, as the emoji takes two UTF-16 units.
    QCOMPARE(dac::characterCount(value), 20);
    dm->TabMain.insert();
    for (const QString& name : texts)
        dm->TabMain.fieldByName(name)->setValue(value);
    dm->TabMain.post();
    for (const QString& name : texts) {
        QCOMPARE(dm->TabMain.fieldByName(name)->asString(), value);
        // arg() replaces only %1; the doubled percent signs stay, and LIKE matches two the same as
        // one. The upper-case pattern makes the database fold Cyrillic, accented Latin and Greek
        // letters in each column.
        const QString sql =
            QStringLiteral("select count(*) from main where upper(%1) like '%%ЁЛКА ZOË ΕΛΈΝΗ%%'")
                .arg(name);
        QVERIFY2(scalar(*dm, sql).toInt() == 1, qPrintable(name));
    }
}

void TestSchema::journalRowWithThreeColumns()
{
    TestDb db;
    // Only three columns are named, so the insert fails if another one becomes mandatory without a
    // default.
    db.exec({"insert into JORNAL (TABLE_NAME, UPDATES_DATE, UPDATES_TIME) "
             "values ('MAIN', '2026-12-15', '10:15:00')"});
    auto dm = db.openCopy();
    dm->TabJornal.fetchAll();
    QCOMPARE(dm->TabJornal.recordCount(), 1);
    QCOMPARE(dm->TabJornal.fieldByName("TABLE_NAME")->asString(), QStringLiteral("MAIN"));
    QVERIFY(dm->TabJornal.fieldByName("CLIENT_ID")->isNull());
}

void TestSchema::snvl()
{
    TestDb db;
    auto dm = db.openCopy();
    // The second argument is returned only when the first is null; rdb$database is Firebird's
    // one-row system table.
    QCOMPARE(scalar(*dm, "select snvl(null, 'b') from rdb$database").toString(),
             QStringLiteral("b"));
    QCOMPARE(scalar(*dm, "select snvl('a', 'b') from rdb$database").toString(),
             QStringLiteral("a"));
}

void TestSchema::concurrentCallersGetDifferentKeys()
{
    // Two copies take keys at the same moment, each in its own open transaction.
    TestDb db;
    constexpr int kPerCopy = 200;
    // One vector per thread, so no lock is needed; they are read only after both joins.
    std::vector<int> keys[2];
    auto take = [&](int copy) {
        // The data module is made, used and destroyed inside the thread that owns it.
        TDM dm;
        db.configure(dm);
        dm.IBPhones.open();
        for (int i = 0; i < kPerCopy; ++i)
            keys[copy].push_back(dm.IBSPMain.execFirst().toInt());
        // Comes after the last key, so all 200 are taken within one transaction that never
        // commits.
        dm.IBTrMain.rollback();
    };
    std::thread a(take, 0), b(take, 1);
    a.join();
    b.join();
    std::set<int> all(keys[0].begin(), keys[0].end());
    all.insert(keys[1].begin(), keys[1].end());
    // 400 different keys are expected; a single key given twice, by either copy, would leave 399.
    QCOMPARE(int(all.size()), 2 * kPerCopy);
}

void TestSchema::keysSkipRowsAlreadyPresent()
{
    TestDb db;
    db.exec({"insert into MAIN (NUM_MAIN) values (1)", "insert into MAIN (NUM_MAIN) values (2)"});
    auto dm = db.openCopy();
    // Keys 1 and 2 were inserted without the procedure, so it has to step over them and give 3.
    QCOMPARE(dm->IBSPMain.execFirst().toInt(), 3);
}

void TestSchema::initdbRefusesAnExistingPath()
{
    TestDb db;
    const QString initdb = QStringLiteral(TELVARI_INITDB);
    QProcess p;
    // TestDb has already created this file, so the tool must stop with an error instead of
    // overwriting it.
    p.start(initdb, {db.filePath()});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY(p.exitCode() != 0);
    QVERIFY(p.readAllStandardError().contains("already exists"));

    const QString fresh = db.folder() + "/fresh.gdb";
    // The same QProcess can be started again because the first run has finished.
    p.start(initdb, {fresh});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(QFile::exists(fresh));
}

void TestSchema::journalCheckUsesIndexes()
{
    // Each step of the journal check reads an index, not the whole journal.
    TestDb db;
    auto dm = db.openCopy();
    const QString plan = dm->IBQJornal.plan();
    QVERIFY2(plan.contains("IDX_JORNAL_DATE_DESC"), qPrintable(plan));
    QVERIFY2(plan.contains("IDX_JORNAL_DATE_TIME_DESC"), qPrintable(plan));
    QVERIFY2(plan.contains("IDX_JORNAL_TIME"), qPrintable(plan));
    // NATURAL is Firebird's word for reading a table row by row without an index.
    QVERIFY2(!plan.contains("NATURAL"), qPrintable(plan));
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
