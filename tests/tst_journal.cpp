// The change journal between copies: two data modules on one database, and
// a second process through the Firebird server.

#include "Fixture.h"
#include "Widgets.h"
#include "dataaccess/DbError.h"
#include "main/Main.h"
#include "platform/Clock.h"

#include <QProcess>
#include <QToolButton>
#include <QtTest>

// Checks how one copy of the program learns that another has changed the database. Each test gets
// two data modules on one database under a fixed clock. A save in one copy writes a journal row,
// and the other copy's IsUpdated compares such rows with its own LastJornalDate and
// LastJornalTime, so those stamps and the clock decide nearly every result. Some tests put a main
// window on the second copy and drive its timer and update buttons. The last test replaces the
// second copy with a separate process that works through the server.
class TestJournal : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ownChangeIsNotAnotherCopys();
    void otherCopysChangeIsFoundAndUpdateShowsIt();
    void tasksAndBooksWriteNoJournal();
    void newestGroupsRowAnswersOnlyForGroups();
    void emptyJournalAnswersFalse();
    void updateAllDoesNotReportAFoundRowAgain();
    void unreachableDatabaseIsReportedOnce();
    void concurrentEditsConflictAndNothingSavedIsLost();
    void secondProcessThroughTheServer();

private:
    void setClock(int hour, int minute, int second);
    int count(TDM& dm, const QString& sql);

    // Both copies are opened anew in init(), so stamps and open transactions do not pass from one
    // test to the next.
    std::unique_ptr<TDM> a_, b_;
};

void TestJournal::init()
{
    createDatabase();
    useDatabaseFolderAsProgramFolder();
    installPrompts();
    setClock(10, 0, 0);
    a_ = db_->openCopy();
    b_ = db_->openCopy();
    // Both copies start with stamps equal to the clock, 10:00:00.250. A test that wants a change
    // noticed moves the clock forward before the save, so that the journal row is later than these
    // stamps.
    for (TDM* dm : {a_.get(), b_.get()}) {
        dm->LastJornalDate = Clock::today();
        dm->LastJornalTime = Clock::timeOfDay();
    }
}

void TestJournal::cleanup()
{
    // The copies work on the fixture's database, so they are released before tearDown() takes the
    // fixture apart.
    a_.reset();
    b_.reset();
    tearDown();
}

void TestJournal::setClock(int hour, int minute, int second)
{
    // The 250 milliseconds make a loss of the fraction visible: a stamp stored in whole seconds
    // would fail the comparisons with QTime(10, 5, 0, 250).
    const QDateTime at(QDate(2026, 12, 15), QTime(hour, minute, second, 250));
    installClock(at);
}

int TestJournal::count(TDM& dm, const QString& sql)
{
    dac::Query q;
    q.setTransaction(&dm.IBTrJORNAL);
    q.sql = sql;
    q.open();
    const int n = q.field(0)->asInteger();
    q.close();
    // Ending the transaction after the read lets the next call start a new one and see rows
    // committed in between.
    dm.IBTrJORNAL.commit();
    return n;
}

void TestJournal::ownChangeIsNotAnotherCopys()
{
    // Five minutes after the stamps set in init(), so the journal row alone would look new. Copy A
    // must move its own stamp to the time of its save for IsUpdated to answer false.
    setClock(10, 5, 0);
    a_->TabMain.append();
    a_->TabMain.fieldByName("FAM")->setValue("Свой");
    a_->TabMain.post();
    QCOMPARE(a_->LastJornalTime, QTime(10, 5, 0, 250)); // to the millisecond, as stored
    QVERIFY(!a_->IsUpdated("Main"));
    QVERIFY(!a_->IsUpdated("Groups"));
    // The row does exist. Without this check the two false answers above could also come from a
    // journal that was not written.
    QCOMPARE(count(*a_, "select count(*) from JORNAL where TABLE_NAME = 'MAIN'"), 1);
}

void TestJournal::otherCopysChangeIsFoundAndUpdateShowsIt()
{
    TFormMain w(*b_); // copy B's window
    setClock(10, 6, 0);
    a_->TabMain.append();
    a_->TabMain.fieldByName("FAM")->setValue("Чужой");
    a_->TabMain.post();

    QVERIFY(!child<QToolButton>(&w, "tlButtonUpdates")->isEnabled());
    tick(child<QTimer>(&w, "DataUpdateTimer"));
    QVERIFY(child<QToolButton>(&w, "tlButtonUpdates")->isEnabled());
    tick(child<QTimer>(&w, "DataUpdateTimer")); // the timer never disables it
    QVERIFY(child<QToolButton>(&w, "tlButtonUpdates")->isEnabled());
    QVERIFY(!b_->TabMain.locate("FAM", "Чужой"));
    // The clock is now one minute past the journal row of 10:06, so the last check can tell the
    // sources apart: the button sets the stamp to the moment of the click, not to the time of the
    // row found.
    setClock(10, 7, 0);
    child<QToolButton>(&w, "tlButtonUpdates")->click();
    QVERIFY(b_->TabMain.locate("FAM", "Чужой"));
    QVERIFY(!child<QToolButton>(&w, "tlButtonUpdates")->isEnabled());
    QCOMPARE(b_->LastJornalTime, QTime(10, 7, 0, 250));
}

void TestJournal::tasksAndBooksWriteNoJournal()
{
    a_->TabScheduler.append();
    a_->TabScheduler.fieldByName("Contact")->setValue("Задача");
    a_->TabScheduler.post();
    a_->TabJobPost.append();
    a_->TabJobPost.fieldByName("JpDesc")->setValue("Инженер");
    a_->TabJobPost.post();
    // The tasks and job posts are committed first, so the zero count cannot be explained by work
    // that is still open.
    a_->IBTrMain.commitRetaining();
    QCOMPARE(count(*a_, "select count(*) from JORNAL"), 0);
    QVERIFY(!b_->IsUpdated("Main"));
    QVERIFY(!b_->IsUpdated("Groups"));
}

void TestJournal::newestGroupsRowAnswersOnlyForGroups()
{
    setClock(11, 0, 0);
    a_->TabContactGroups.append();
    a_->TabContactGroups.fieldByName("GROUP_NAME")->setValue("Новая");
    a_->TabContactGroups.post();
    // The order of the questions matters. Asking about "Main" first shows that a row for the
    // groups neither answers for contacts nor gets used up by the question, as "Groups" still
    // finds it afterwards.
    QVERIFY(!b_->IsUpdated("Main"));
    QVERIFY(b_->IsUpdated("Groups"));
    QVERIFY(!b_->IsUpdated("groups")); // already known now
}

void TestJournal::emptyJournalAnswersFalse()
{
    for (int tick = 0; tick < 3; ++tick) {
        QVERIFY(!b_->IsUpdated("Main"));
        QVERIFY(!b_->IsUpdated("Groups"));
    }
}

void TestJournal::updateAllDoesNotReportAFoundRowAgain()
{
    TFormMain w(*b_);
    setClock(12, 0, 0);
    a_->TabMain.append();
    a_->TabMain.post();
    tick(child<QTimer>(&w, "DataUpdateTimer"));
    QVERIFY(child<QToolButton>(&w, "tlButtonUpdates")->isEnabled());
    // The tick that found the row has already moved the stamps. "Update All" therefore has no need
    // to touch them, and the next tick stays quiet until the save at 12:01.
    const QTime stamp = b_->LastJornalTime;
    child<QToolButton>(&w, "tlButtonUpdateAll")->click();
    QVERIFY(!child<QToolButton>(&w, "tlButtonUpdates")->isEnabled());
    QCOMPARE(b_->LastJornalTime, stamp); // "Update All" leaves the stamps
    tick(child<QTimer>(&w, "DataUpdateTimer"));
    QVERIFY(!child<QToolButton>(&w, "tlButtonUpdates")->isEnabled());
    setClock(12, 1, 0);
    a_->TabMain.append();
    a_->TabMain.post();
    tick(child<QTimer>(&w, "DataUpdateTimer"));
    QVERIFY(child<QToolButton>(&w, "tlButtonUpdates")->isEnabled());
}

void TestJournal::unreachableDatabaseIsReportedOnce()
{
    TFormMain w(*b_);
    b_->IBPhones.close();
    b_->IBPhones.databaseName = db_->folder() + "/gone.gdb";
    // Five failing ticks in a row give one message. The good tick further down ends that series,
    // so the next failure is reported again and the running total becomes two.
    for (int round = 0; round < 5; ++round)
        tick(child<QTimer>(&w, "DataUpdateTimer"));
    QCOMPARE(prompts_->messages.size(), std::size_t(1));
    b_->IBPhones.databaseName = db_->name();
    tick(child<QTimer>(&w, "DataUpdateTimer")); // reachable again
    b_->IBPhones.close();
    b_->IBPhones.databaseName = db_->folder() + "/gone.gdb";
    tick(child<QTimer>(&w, "DataUpdateTimer"));
    QCOMPARE(prompts_->messages.size(), std::size_t(2));
}

void TestJournal::concurrentEditsConflictAndNothingSavedIsLost()
{
    a_->TabMain.append();
    a_->TabMain.fieldByName("FAM")->setValue("Общий");
    a_->TabMain.post();
    const int key = a_->TabMain.fieldByName("NUM_MAIN")->asInteger();
    // Copy B ends its transaction and reopens its tables, since otherwise it would go on working
    // with a view from before the contact was added.
    b_->IBTrMain.commit();
    b_->openTables();
    QVERIFY(b_->TabMain.locate("NUM_MAIN", key));

    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        // Copy A's change is still open when copy B saves the same contact.
        TestDb::execIn(
            *a_,
            QString("update MAIN set JOB_ORG = 'A%1' where NUM_MAIN = %2").arg(round).arg(key));
        b_->TabMain.edit();
        b_->TabMain.fieldByName("NOTES")->setValue(QString("B%1").arg(round));
        try {
            b_->TabMain.post();
            QFAIL("the second copy saved over an open change");
        } catch (const dac::DbError& e) {
            QVERIFY2(e.isUpdateConflict(), qPrintable(e.text()));
        }
        // A refused save must leave the record in edit mode with the typed text in place, so that
        // the same post can be repeated once copy A has committed.
        QCOMPARE(b_->TabMain.state(), dac::Dataset::State::Edit);
        QCOMPARE(b_->TabMain.fieldByName("NOTES")->asString(), QString("B%1").arg(round));
        a_->IBTrMain.commitRetaining();
        b_->TabMain.post(); // saved on the second try
    }
    auto check = db_->openCopy();
    QVERIFY(check->TabMain.locate("NUM_MAIN", key));
    // Round 9 is the last, so "A9" and "B9" are expected. Both survive only if copy B's save
    // leaves JOB_ORG alone instead of writing back the older value it had loaded.
    QCOMPARE(check->TabMain.fieldByName("JOB_ORG")->asString(), QString("A%1").arg(kRounds - 1));
    QCOMPARE(check->TabMain.fieldByName("NOTES")->asString(), QString("B%1").arg(kRounds - 1));
}

void TestJournal::secondProcessThroughTheServer()
{
    if (!TestDb::serverAvailable())
        QSKIP("TELVARI_TEST_SERVER is not set");
    // The fixed clock exists in this process alone and the peer stamps its row by its own time, so
    // the test drops it before comparing the two.
    Clock::setSource({});
    TestDb server(true);
    auto mine = server.openCopy();
    mine->LastJornalDate = Clock::today();
    // One second back gives the peer's row room to be later than the stamp. The IsUpdated call
    // below confirms that nothing is reported before the peer has run.
    mine->LastJornalTime = Clock::timeOfDay().addSecs(-1);
    QVERIFY(!mine->IsUpdated("Main"));

    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The login travels in the peer's environment, while the database name and the surname to add
    // are its arguments. The user falls back to SYSDBA when the variable is not set.
    env.insert("TELVARI_PEER_USER", qEnvironmentVariable("TELVARI_TEST_SERVER_USER", "SYSDBA"));
    env.insert("TELVARI_PEER_PASSWORD", qEnvironmentVariable("TELVARI_TEST_SERVER_PASSWORD"));
    peer.setProcessEnvironment(env);
    peer.start(QStringLiteral(TELVARI_JOURNAL_PEER), {server.name(), "Соседов"});
    QVERIFY(peer.waitForFinished(60000));
    QCOMPARE(peer.exitCode(), 0);

    QVERIFY(mine->IsUpdated("Main"));
    QVERIFY(!mine->IsUpdated("Main"));
    // The table is opened again in a new transaction, which can see the contact the peer has
    // committed.
    mine->IBTrMain.commit();
    mine->TabMain.open();
    QVERIFY(mine->TabMain.locate("FAM", "Соседов"));
}

QTEST_MAIN(TestJournal)
#include "tst_journal.moc"
