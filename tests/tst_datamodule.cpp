// The data module's new-row handlers and defaults.

#include "Fixture.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Query.h"
#include "dataaccess/Transaction.h"

#include <QtTest>

// Checks the data module against a database that init() builds before a test and cleanup() takes
// down after it. Most tests open a copy of the module through db_, start or change rows in its
// tables and look at what the new-row handlers filled in, before and after the post.
// declaredComponents() instead builds a TDM by hand, to see its state before the tables are open.
// The last test adds a second copy and reads through readElsewhere(), which sees committed data
// alone, so a match there proves that the post itself saved the change.
class TestDataModule : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void init() { createDatabase(); }
    void cleanup() { tearDown(); }

    void everyTableTakesItsKeyFromItsProcedure();
    void newContactTakesTheCurrentGroup_data();
    void newContactTakesTheCurrentGroup();
    void newTaskNoticeDefaults();
    void failingKeyProcedureReachesTheCommand();
    void declaredComponents();
    void everyConfirmedChangeIsSavedAtOnce();
};

namespace {

// What another copy of the program reads now: the first column of the first
// row of `sql`, in a transaction of its own.
QVariant readElsewhere(TDM& other, const QString& sql)
{
    // Read-committed shows what others have committed by now, and rec_version returns the last
    // committed version of a row that somebody is still changing. An unsaved change therefore
    // reads as the old value. The transaction is read-only, so the rollback at its end discards
    // nothing.
    dac::Transaction tr(&other.IBPhones, {"read_committed", "rec_version", "read"},
                        dac::Transaction::EndAction::Rollback);
    // Declared after the transaction, so it is destroyed first, while the transaction it points to
    // still exists.
    dac::Query q;
    q.setTransaction(&tr);
    q.sql = sql;
    q.open();
    // No row gives an invalid QVariant, which turns into 0 or an empty string in the callers'
    // comparisons.
    return q.isEmpty() ? QVariant() : q.field(0)->value();
}

} // namespace

void TestDataModule::everyTableTakesItsKeyFromItsProcedure()
{
    auto dm = db_->openCopy();
    const std::pair<dac::Table*, const char*> tables[] = {
        {&dm->TabMain, "NUM_MAIN"},       {&dm->TabScheduler, "SH_NUM"},
        {&dm->TabBusinessLine, "Bl_num"}, {&dm->TabOrgRightForm, "Orf_num"},
        {&dm->TabJobPost, "Jp_num"},      {&dm->TabContactGroups, "GR_NUM"},
    };
    for (const auto& [table, key] : tables) {
        // The key must be there as soon as the row starts, not after the post: it is read between
        // append() and post().
        table->append();
        const QVariant first = table->fieldByName(key)->value();
        QVERIFY2(!first.isNull(), key);
        table->post();
        table->append();
        // Larger, not larger by one: gaps between keys are allowed.
        QVERIFY2(table->fieldByName(key)->value().toInt() > first.toInt(), key);
        table->cancel();
    }
    // Group keys start above the six built-in groups.
    QVERIFY(!dm->TabContactGroups.locate("GR_NUM", 6) || dm->TabContactGroups.recordCount() >= 7);
    // The group posted in the loop was given no parent, so the search for a null parent must stop
    // on it. locate() also makes the row current, and the next check reads that row's key.
    QVERIFY(dm->TabContactGroups.locate("PARENT_GROUP", QVariant()));
    QVERIFY(dm->TabContactGroups.fieldByName("GR_NUM")->asInteger() > 6);
}

void TestDataModule::newContactTakesTheCurrentGroup_data()
{
    QTest::addColumn<int>("group");
    QTest::newRow("before any choice") << 0;
    QTest::newRow("all contacts") << 1;
    QTest::newRow("a built-in group") << 5;
}

void TestDataModule::newContactTakesTheCurrentGroup()
{
    QFETCH(int, group);
    auto dm = db_->openCopy();
    // Set before insert(), because the group is copied into the row when the row starts; the first
    // check comes before the post.
    dm->CurrentGroup = group;
    dm->TabMain.insert();
    QCOMPARE(dm->TabMain.fieldByName("GR_NUM")->asInteger(), group);
    dm->TabMain.post();
    QCOMPARE(dm->TabMain.fieldByName("GR_NUM")->asInteger(), group);
}

void TestDataModule::newTaskNoticeDefaults()
{
    auto dm = db_->openCopy();
    dac::Table& s = dm->TabScheduler;
    s.append();
    s.fieldByName("Contact")->setValue("Позвонить");
    // One of the three notice fields is set by hand. After the post it must still be 2 while the
    // two left alone are 0, so the default fills gaps and does not overwrite.
    s.fieldByName("NotyfiBehindHours")->setValue(2);
    s.post();
    QCOMPARE(s.fieldByName("NotyfiBehindDays")->value(), QVariant(0));
    QCOMPARE(s.fieldByName("NotyfiBehindHours")->value(), QVariant(2));
    QCOMPARE(s.fieldByName("NotyfiBehindMin")->value(), QVariant(0));

    // Rows that exist are not touched by the rule.
    db_->exec({"insert into SCHEDULER (\"SH_NUM\", \"Contact\") values (1000, 'old')"});
    // A full commit closes the tables of this transaction, so the scheduler is opened again and
    // reads the row added from outside.
    dm->IBTrMain.commit();
    dm->TabScheduler.open();
    QVERIFY(s.locate("SH_NUM", 1000));
    s.edit();
    s.fieldByName("Contact")->setValue("old, edited");
    s.post();
    QVERIFY(s.fieldByName("NotyfiBehindDays")->isNull());
}

void TestDataModule::failingKeyProcedureReachesTheCommand()
{
    auto dm = db_->openCopy();
    // TabMain gets its key through this procedure, so a wrong name makes insert() fail on the
    // server.
    dm->IBSPMain.storedProcName = "NO_SUCH_PROCEDURE";
    try {
        dm->TabMain.insert();
        QFAIL("the new row started without a key");
    } catch (const dac::DbError& e) {
        QVERIFY2(e.text().contains("NO_SUCH_PROCEDURE"), qPrintable(e.text()));
    }
    // The failure must not leave a half-started row behind: the table is back in Browse with no
    // records.
    QCOMPARE(dm->TabMain.state(), dac::Dataset::State::Browse);
    QCOMPARE(dm->TabMain.recordCount(), 0);
}

void TestDataModule::declaredComponents()
{
    TDM dm;
    QCOMPARE(dm.TabMain.fieldCount(), 0); // fields come with the open table
    // The order matters: settings first, then the connection, then the tables that read through
    // it.
    db_->configure(dm);
    dm.IBPhones.open();
    dm.openTables();
    for (dac::Table* t : dm.tables())
        QVERIFY2(t->active(), qPrintable(t->objectName()));
    QCOMPARE(dm.TabMain.fieldCount(), 47);
    QCOMPARE(dm.TabMain.field(8)->fieldName(), QStringLiteral("GROUP_NAME"));
    // The two blanks between the words are part of the expected label.
    QCOMPARE(dm.TabMain.fieldByName("HOME_ADDRESS")->displayLabel(),
             QStringLiteral("Домашний  адрес"));
    QCOMPARE(dm.TabMain.fieldByName("JOB_CITY2")->displayLabel(), QStringLiteral("JOB_CITY2"));
    QCOMPARE(dm.TabMain.fieldByName("CELLULAR")->tag(), 100);
    QVERIFY(!dm.TabMain.fieldByName("NUM_MAIN")->visible());
    QVERIFY(!dm.TabMain.fieldByName("FOTOLINK")->visible());
    QCOMPARE(dm.TabScheduler.fieldCount(), 10);
    QCOMPARE(dm.TabScheduler.field(8)->fieldName(), QStringLiteral("RUNPATH"));
    QCOMPARE(dm.TabTreeLngSet.fieldCount(), 2);
    QCOMPARE(dm.IBPhones.params.size(), 3);
    QCOMPARE(dm.IBPhones.params[2], QStringLiteral("lc_ctype=UTF8"));
    // Firebird waits for a locked row by default. With nowait the statement fails at once, which
    // also lets one thread play two copies without blocking itself.
    QVERIFY(dm.IBTrMain.params().contains("nowait"));
    // The group-renaming transaction fails at once on a row another copy holds.
    QVERIFY(dm.IBTrUpdate.params().contains("nowait"));
}

void TestDataModule::everyConfirmedChangeIsSavedAtOnce()
{
    // A task, a reference-book entry, a group's new name and a deleted task
    // reach another copy as soon as they are posted, with nothing else saved
    // after them.
    auto dm = db_->openCopy();
    auto other = db_->openCopy();
    dm->TabScheduler.append();
    // Cyrillic together with ü does not fit Windows-1251, so this also needs a Unicode database
    // and connection.
    dm->TabScheduler.fieldByName("Contact")->setValue(QStringLiteral("Позвонить Müller"));
    dm->TabScheduler.post();
    QCOMPARE(readElsewhere(*other, "select \"Contact\" from SCHEDULER").toString(),
             QStringLiteral("Позвонить Müller"));

    dm->TabJobPost.append();
    dm->TabJobPost.fieldByName("JpDesc")->setValue(QStringLiteral("Buchhalterin"));
    dm->TabJobPost.post();
    QCOMPARE(
        readElsewhere(*other, "select count(*) from \"JobPost\" where \"JpDesc\" = 'Buchhalterin'")
            .toInt(),
        1);

    // edit() works on the current row, so the group has to be located first.
    QVERIFY(dm->TabContactGroups.locate("GR_NUM", 2));
    dm->TabContactGroups.edit();
    dm->TabContactGroups.fieldByName("GROUP_NAME")->setValue(QStringLiteral("Kunden"));
    dm->TabContactGroups.post();
    QCOMPARE(readElsewhere(*other, "select GROUP_NAME from GROUPS where GR_NUM = 2").toString(),
             QStringLiteral("Kunden"));

    // The task posted above is the one row in the table; deleting it must bring the count seen by
    // the other copy to 0.
    dm->TabScheduler.first();
    dm->TabScheduler.deleteRecord();
    QCOMPARE(readElsewhere(*other, "select count(*) from SCHEDULER").toInt(), 0);
}

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
