// The instant change notice: a change committed by another process reaches
// this copy's "Update" through database events, on the embedded engine and
// through the server; this copy's own changes do not; a lost attachment falls
// back to the journal check and listens again after reconnecting; the refresh
// on notice keeps the place and leaves a record being edited alone.

#include "Fixture.h"
#include "Widgets.h"
#include "data/ChangeTriggers.h"
#include "dataaccess/DbError.h"
#include "main/Main.h"
#include "options/Options.h"
#include "platform/FirebirdSetup.h"
#include "ui/DBGrid.h"

#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
constexpr int kWait = 30000; // generous: the notice normally takes milliseconds

// The other copies' changes the notices told of, waiting for the first.
int foreignNoticed(QSignalSpy& noticed)
{
    // Each notice carries the number of foreign changes as its first argument; a notice of this
    // copy's own changes carries 0 and adds nothing.
    const auto sum = [&] {
        int n = 0;
        for (const QList<QVariant>& args : noticed)
            n += args.first().toInt();
        return n;
    };
    // A notice that counts 0 does not end the wait, and each further wait has the full time again.
    // Once the sum is above 0 nothing more is awaited, so a test expecting several changes commits
    // them together. Silence until the time runs out gives 0.
    while (sum() == 0 && noticed.wait(kWait)) {
    }
    return sum();
}
} // namespace

// QObject has to be the first base for moc. The tests with a _data function run once for each
// place; the others have no data row and run on the embedded engine.
class TestEvents : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void otherProcessesChangeEnablesUpdate_data() { addPlaces(); }
    void otherProcessesChangeEnablesUpdate();
    void ownChangesAreNotAnotherCopys_data() { addPlaces(); }
    void ownChangesAreNotAnotherCopys();
    void lostAttachmentFallsBackToTheJournal_data() { addPlaces(); }
    void lostAttachmentFallsBackToTheJournal();
    void olderDatabaseGetsTheTriggersOnce();
    void refreshOnNoticeKeepsThePlace();
    void refreshOnNoticeLeavesARecordInEdit();
    void refreshOptionIsKeptAndTakesEffectAtOnce();

private:
    // Embedded, and through the server when one is set.
    static void addPlaces();
    // Adds a contact from another process.
    void peerAdds(const QString& surname);
    std::unique_ptr<TDM> listeningCopy();
    void cut(TDM& dm);

    // A member, so the folder outlives the databases of the single tests and is removed only with
    // the test object.
    QTemporaryDir lockParent_;
    // Set by init() from the data row, read by peerAdds() to choose the login.
    bool onServer_ = false;
};

void TestEvents::initTestCase()
{
    // As the program starts: several processes on one file, sharing a lock folder.
    qunsetenv("FIREBIRD_LOCK");
    qunsetenv("FIREBIRD");
    FirebirdSetup::usePrivateConfiguration(QStringLiteral(TELVARI_PROGRAM_DIR "/firebird"));
    // useLockFolder() keeps a folder already named in the environment, which is why the variables
    // are cleared first. The peer process gets a copy of this environment and so meets this one in
    // the same lock folder.
    FirebirdSetup::useLockFolder(lockParent_.filePath(QStringLiteral("lock")));
}

void TestEvents::addPlaces()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("embedded") << false;
    QTest::newRow("server") << true;
}

void TestEvents::init()
{
    onServer_ = false;
    // The place is chosen by the row's name, so "server" here and in addPlaces() must stay the
    // same. A test without data rows has no tag and stays embedded.
    if (QTest::currentDataTag() && QByteArray(QTest::currentDataTag()) == "server") {
        if (!TestDb::serverAvailable())
            QSKIP("No Firebird server (TELVARI_TEST_SERVER) to test with.");
        onServer_ = true;
    }
    createDatabase(onServer_);
    useDatabaseFolderAsProgramFolder();
    installPrompts();
    // Comes last, since listeningCopy() needs the database made above.
    useDataModule(listeningCopy());
}

void TestEvents::cleanup()
{
    tearDown();
}

// Opens a copy as the program does and returns it once it listens. If the time runs out it is
// returned all the same, and the test's own check of ChangeNoticeListening() tells.
std::unique_ptr<TDM> TestEvents::listeningCopy()
{
    auto dm = std::make_unique<TDM>();
    QSignalSpy started(dm.get(), &TDM::ChangeNoticeStarted);
    db_->configure(*dm);
    dm->IBPhones.open();
    dm->openTables();
    // Asked first, because wait() only sees a signal sent from now on, and listening may have
    // started while the tables were opened.
    if (!dm->ChangeNoticeListening())
        started.wait(kWait);
    return dm;
}

// Blocks until the peer has ended. No event loop runs here meanwhile, so a notice is usually
// received only when the test waits for it afterwards. A failed check leaves this helper alone,
// not the calling test.
void TestEvents::peerAdds(const QString& surname)
{
    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TELVARI_PEER_USER",
               onServer_ ? qEnvironmentVariable("TELVARI_TEST_SERVER_USER", "SYSDBA") : "SYSDBA");
    env.insert("TELVARI_PEER_PASSWORD",
               onServer_ ? qEnvironmentVariable("TELVARI_TEST_SERVER_PASSWORD") : QString());
    peer.setProcessEnvironment(env);
    peer.start(QStringLiteral(TELVARI_JOURNAL_PEER), {db_->name(), surname});
    QVERIFY(peer.waitForFinished(60000));
    // Compared before the exit code, so that a failure shows the peer's own message.
    QCOMPARE(QString::fromUtf8(peer.readAllStandardError()), QString());
    QCOMPARE(peer.exitCode(), 0);
}

// Ends the copy's attachment from outside, as a lost connection would. The number has to be asked
// through dm itself, because current_connection names the attachment that runs the query.
void TestEvents::cut(TDM& dm)
{
    dac::Query q;
    q.setTransaction(&dm.IBTrJORNAL);
    q.sql = "select current_connection from RDB$DATABASE";
    q.open();
    const qlonglong id = q.field(0)->value().toLongLong();
    q.close();
    dm.IBTrJORNAL.commit();
    // Firebird closes an attachment whose row is deleted from MON$ATTACHMENTS. This goes through
    // another connection than the one being cut.
    db_->exec({QString("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = %1").arg(id)});
}

void TestEvents::otherProcessesChangeEnablesUpdate()
{
    QVERIFY(dm_->ChangeNoticeListening());
    TFormMain w(*dm_);
    QSignalSpy noticed(dm_.get(), &TDM::ChangeNoticed);
    peerAdds("Соседов");
    QCOMPARE(foreignNoticed(noticed), 1);
    QVERIFY(child<QToolButton>(&w, "tlButtonUpdates")->isEnabled());
    // The button makes the table read again; only then can the peer's contact be found in it.
    child<QToolButton>(&w, "tlButtonUpdates")->click();
    QVERIFY(dm_->TabMain.locate("FAM", "Соседов"));

    // A reference book's change by another copy is noticed too.
    noticed.clear();
    // A second data module in this process counts as another copy as well. The event is delivered
    // on commit, so post() alone would not be enough here.
    auto other = db_->openCopy();
    other->TabJobPost.append();
    other->TabJobPost.fieldByName("JpDesc")->setValue("Инженер");
    other->TabJobPost.post();
    other->IBTrMain.commit();
    QCOMPARE(foreignNoticed(noticed), 1);
}

void TestEvents::ownChangesAreNotAnotherCopys()
{
    TFormMain w(*dm_);
    QSignalSpy noticed(dm_.get(), &TDM::ChangeNoticed);
    dm_->TabMain.append();
    dm_->TabMain.fieldByName("FAM")->setValue("Свой");
    dm_->TabMain.post(); // commits
    QVERIFY(noticed.wait(kWait));
    // The own change does bring a notice, but one that counts no foreign changes, and the button
    // stays off.
    QCOMPARE(noticed.first().first().toInt(), 0);
    QVERIFY(!child<QToolButton>(&w, "tlButtonUpdates")->isEnabled());

    // Own and foreign changes in one delivery still count the foreign ones.
    noticed.clear();
    auto other = db_->openCopy();
    // Both changes stay uncommitted at first. The two commits then follow each other with no event
    // loop between them, so their events can arrive in one delivery; of the two changes only the
    // other copy's is to be counted.
    TestDb::execIn(*other, "insert into \"JobPost\" (\"Jp_num\", \"JpDesc\") values (9, 'их')");
    TestDb::execIn(*dm_, "update MAIN set NOTES = 'моё' where FAM = 'Свой'");
    dm_->IBTrMain.commitRetaining();
    other->IBTrMain.commit();
    QCOMPARE(foreignNoticed(noticed), 1);
    QVERIFY(child<QToolButton>(&w, "tlButtonUpdates")->isEnabled());
}

void TestEvents::lostAttachmentFallsBackToTheJournal()
{
    TFormMain w(*dm_);
    // Cut before the peer writes, so no event can tell of this contact and only the journal can.
    cut(*dm_);
    peerAdds("Пока-нет-связи");
    // The journal check finds the connection gone and says so once.
    tick(child<QTimer>(&w, "DataUpdateTimer"));
    QVERIFY(dm_->connectionLost());
    QVERIFY(!dm_->ChangeNoticeListening());
    QCOMPARE(prompts_->messages.size() > 0, true);

    QSignalSpy started(dm_.get(), &TDM::ChangeNoticeStarted);
    QVERIFY(dm_->restoreConnection());
    // Listening may resume during restoreConnection() or shortly after it; either is accepted.
    QVERIFY(dm_->ChangeNoticeListening() || started.wait(kWait));
    // The change made meanwhile comes through the journal check...
    QVERIFY(!child<QToolButton>(&w, "tlButtonUpdates")->isEnabled());
    // Reconnecting does not enable the button by itself; the next journal check finds the contact
    // added in the gap.
    tick(child<QTimer>(&w, "DataUpdateTimer"));
    QVERIFY(child<QToolButton>(&w, "tlButtonUpdates")->isEnabled());
    child<QToolButton>(&w, "tlButtonUpdates")->click();
    // The button must be off again here, or its state at the end would not prove that the second
    // notice came.
    QVERIFY(!child<QToolButton>(&w, "tlButtonUpdates")->isEnabled());
    // ... and the next one through the events again.
    QSignalSpy noticed(dm_.get(), &TDM::ChangeNoticed);
    peerAdds("Снова-на-связи");
    QCOMPARE(foreignNoticed(noticed), 1);
    QVERIFY(child<QToolButton>(&w, "tlButtonUpdates")->isEnabled());
}

void TestEvents::olderDatabaseGetsTheTriggersOnce()
{
    // An underscore matches any character in LIKE and is therefore escaped. The names are trimmed
    // because the system tables pad them with blanks, which would hide the ending.
    const QString count = "select count(*) from RDB$TRIGGERS where trim(RDB$TRIGGER_NAME) like "
                          "'%\\_NOTICE' escape '\\'";
    // Counted by a copy that does not listen, and so leaves the database as it is.
    const auto triggers = [&] {
        // ListenForChanges is cleared before the database is opened, because opening a listening
        // copy puts the triggers back and would falsify the count.
        TDM quiet;
        quiet.ListenForChanges = false;
        db_->configure(quiet);
        quiet.IBPhones.open();
        dac::Query q;
        q.setTransaction(&quiet.IBTrJORNAL);
        q.sql = count;
        q.open();
        return q.field(0)->asInteger();
    };
    QCOMPARE(triggers(), 6);
    // The copy is closed first, so that it is not attached while the triggers are dropped.
    dm_.reset();
    db_->exec({"drop trigger MAIN_NOTICE", "drop trigger JOBPOST_NOTICE"});
    QCOMPARE(triggers(), 4);
    dm_ = listeningCopy();
    QVERIFY(dm_->ChangeNoticeListening());
    // Four were left and two dropped, and there are six again: only the absent ones were created,
    // none twice.
    QCOMPARE(triggers(), 6);
    // ... and they post: another copy's change is noticed.
    QSignalSpy noticed(dm_.get(), &TDM::ChangeNoticed);
    peerAdds("После-обновления");
    QCOMPARE(foreignNoticed(noticed), 1);
}

void TestEvents::refreshOnNoticeKeepsThePlace()
{
    QStringList rows;
    // Odd numbers go to group 2 and even ones to group 3, 80 each. The surnames run from Ф001 to
    // Ф160, padded with zeros so that sorting them as text follows the numbers.
    for (int i = 1; i <= 160; ++i)
        rows << QString("insert into MAIN (NUM_MAIN, GR_NUM, FAM) values (%1, %2, 'Ф%3')")
                    .arg(i)
                    .arg(i % 2 ? 2 : 3)
                    .arg(i, 3, 10, QLatin1Char('0'));
    QSignalSpy noticed(dm_.get(), &TDM::ChangeNoticed);
    db_->exec(rows);
    // The notice of the preparation is used up before RefreshOnNotice is set, so it cannot cause a
    // refresh during the test.
    QCOMPARE(foreignNoticed(noticed), 160);
    noticed.clear();
    dm_->RefreshOnNotice = true;
    TFormMain w(*dm_);
    w.resize(800, 400);
    w.show();
    dac::Table& t = dm_->TabMain;
    // The group chosen in the tree filters the contacts.
    QTreeWidgetItem* all = child<QTreeWidget>(&w, "TreeViewMain")->topLevelItem(0);
    all->setExpanded(true);
    for (int i = 0; i < all->childCount(); ++i)
        if (all->child(i)->data(0, Qt::UserRole).toInt() == 2)
            child<QTreeWidget>(&w, "TreeViewMain")->setCurrentItem(all->child(i));
    // Choosing the group may take effect only after the event loop has run, hence the repeated
    // comparison.
    QTRY_COMPARE(dm_->CurrentGroup, 2);
    QTRY_COMPARE(t.filter(), QStringLiteral("GR_NUM=2"));
    t.close();
    t.setOrderFields({"FAM"});
    t.open();
    QVERIFY(t.locate("NUM_MAIN", 41));
    QCoreApplication::processEvents();
    // Set after the pending events, so that the grid's own scrolling to the located contact does
    // not move it again. The value is read back because a scroll bar limits it to its range.
    child<TDBGridEh>(&w, "DBGridEh1")->verticalScrollBar()->setValue(7);
    const int scroll = child<TDBGridEh>(&w, "DBGridEh1")->verticalScrollBar()->value();
    QVERIFY(scroll > 0);
    // Rows are fetched as needed, so recordCount() is complete only after this.
    t.fetchAll();
    const int count = t.recordCount();

    // Ф000 sorts before Ф001, so contact 500 becomes the first row and pushes the others down by
    // one. Contact 501 is in group 3: it counts in the notice but must not pass the filter.
    db_->exec({"insert into MAIN (NUM_MAIN, GR_NUM, FAM) values (500, 2, 'Ф000')",
               "insert into MAIN (NUM_MAIN, GR_NUM, FAM) values (501, 3, 'Ф000')"});
    QCOMPARE(foreignNoticed(noticed), 2);
    // Kept by key, not by row: contact 41 was the 21st of its group and is now the 22nd.
    QCOMPARE(t.fieldByName("NUM_MAIN")->asInteger(), 41); // the same contact
    QCOMPARE(t.orderFields(), QStringList{"FAM"});
    QVERIFY(t.filtered());
    QCOMPARE(t.filter(), QStringLiteral("GR_NUM=2"));
    QCOMPARE(child<TDBGridEh>(&w, "DBGridEh1")->verticalScrollBar()->value(), scroll);
    t.fetchAll();
    QCOMPARE(t.recordCount(), count + 1); // the new one of the group is there
    QCOMPARE(t.valueAt(0, t.fieldByName("NUM_MAIN")->index()).toInt(), 500);
    // The refresh has already brought the changes in, so nothing is left for the button to offer.
    QVERIFY(!child<QToolButton>(&w, "tlButtonUpdates")->isEnabled());
}

void TestEvents::refreshOnNoticeLeavesARecordInEdit()
{
    QSignalSpy noticed(dm_.get(), &TDM::ChangeNoticed);
    db_->exec({"insert into MAIN (NUM_MAIN, FAM) values (1, 'Правка')"});
    QCOMPARE(foreignNoticed(noticed), 1);
    noticed.clear();
    dm_->RefreshOnNotice = true;
    TFormMain w(*dm_);
    dac::Table& t = dm_->TabMain;
    // The table was opened before the contact was inserted and has to be read again to find it.
    t.refresh();
    QVERIFY(t.locate("NUM_MAIN", 1));
    t.edit();
    t.fieldByName("NOTES")->setValue("набираю");
    db_->exec({"insert into MAIN (NUM_MAIN, FAM) values (2, 'Другой')"});
    // RefreshOnNotice is on, yet a refresh now would throw away the text being typed.
    QCOMPARE(foreignNoticed(noticed), 1);
    QCOMPARE(t.state(), dac::Dataset::State::Edit);
    QCOMPARE(t.fieldByName("NOTES")->asString(), QStringLiteral("набираю"));
    QVERIFY(child<QToolButton>(&w, "tlButtonUpdates")->isEnabled()); // only told
    t.post();
}

void TestEvents::refreshOptionIsKeptAndTakesEffectAtOnce()
{
    MemoryCredentialStore store;
    TFormOptions options(dm_->settings());
    options.show();
    QVERIFY(!child<QCheckBox>(&options, "cbRefreshOnNotice")->isChecked());
    child<QCheckBox>(&options, "cbRefreshOnNotice")->setChecked(true);
    // The click has to do two things: change the running copy, checked next, and store the choice,
    // checked by a second window and a new data module.
    child<QPushButton>(&options, "BitBtn1")->click();
    QVERIFY(dm_->RefreshOnNotice);
    TFormOptions again(dm_->settings());
    again.show();
    QVERIFY(child<QCheckBox>(&again, "cbRefreshOnNotice")->isChecked());
    // Opens no database and only loads the settings, so the value can come from nowhere but the
    // stored option.
    TDM fresh;
    fresh.LoadSettings();
    QVERIFY(fresh.RefreshOnNotice);
}

QTEST_MAIN(TestEvents)
#include "tst_events.moc"
