// Re-reads, searches and full fetches away from the window's thread: a slow
// read cancelled or replaced leaves the right rows, and the window's thread
// answers meanwhile.

#include "Fixture.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Reader.h"
#include "ui/BusyPanel.h"
#include "ui/DBGrid.h"
#include "ui/DBNavigator.h"

#include <QApplication>
#include <QToolButton>

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// A condition that takes the server practically forever: it counts a cross
// join of the system's field list five times over.
const QString kEndless =
    QStringLiteral("(SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D, "
                   "RDB$FIELDS E) < 0");

// A grid whose type-to-find the test calls directly, as typed text reaches it.
class Grid : public TDBGridEh
{
public:
    using TDBGridEh::keyboardSearch;
    using TDBGridEh::TDBGridEh;
};

} // namespace

class TestAsync : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void cleanup();

    void cancelledSearchKeepsTheRows_data();
    void cancelledSearchKeepsTheRows();
    void secondRequestReplacesTheFirst();
    void failedReadKeepsTheRowsAndReports();
    void allRowsAreReadAndTheCursorEnds();
    void lastAndTypeToFindReadTheRestAway();
    void withoutASecondAttachmentTheReadRunsInPlace();
    void rowsWaitWhileHeldOrEdited();

private:
    void open(bool onServer);
    // Contacts Фамилия1 .. ФамилияN, N from 1 to `count`.
    void addContacts(int count);
    QStringList surnames();
    void waitIdle(dac::Reader* r);
};

void TestAsync::cleanup()
{
    tearDown();
}

void TestAsync::open(bool onServer)
{
    createDatabase(onServer);
    openDataModule();
}

void TestAsync::addContacts(int count)
{
    db_->exec({QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                              "WHILE (I <= %1) DO BEGIN "
                              "INSERT INTO MAIN (NUM_MAIN, FAM, GR_NUM) VALUES (:I, "
                              "'Фамилия' || :I, 2); I = I + 1; END END")
                   .arg(count)});
    dm_->TabMain.close();
    dm_->TabMain.open();
    dm_->TabMain.fetchAll();
}

QStringList TestAsync::surnames()
{
    dac::Table& t = dm_->TabMain;
    QStringList out;
    const int fam = t.fieldByName("FAM")->index();
    for (int i = 0; i < t.recordCount(); ++i)
        out << t.valueAt(i, fam).toString();
    return out;
}

void TestAsync::waitIdle(dac::Reader* r)
{
    QTRY_VERIFY_WITH_TIMEOUT(!r->busy(), 60000);
}

void TestAsync::cancelledSearchKeepsTheRows_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("embedded") << false;
    if (TestDb::serverAvailable())
        QTest::newRow("server") << true;
}

void TestAsync::cancelledSearchKeepsTheRows()
{
    QFETCH(bool, onServer);
    open(onServer);
    addContacts(3);
    ScriptedPrompts prompts;
    dac::Table& t = dm_->TabMain;
    const QStringList before = surnames();
    QCOMPARE(before.size(), 3);

    bool failed = false;
    dac::Reader::reread(t, {kEndless, true, {}}, [&](const dac::DbError&) { failed = true; });
    dac::Reader* reader = dac::Reader::of(t);
    QVERIFY(reader->busy());

    // The window's thread goes on: a timer fires while the server works.
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    QTRY_VERIFY(ticks >= 20);
    QVERIFY(reader->busy());
    QCOMPARE(surnames(), before);

    QSignalSpy finished(reader, &dac::Reader::finished);
    reader->cancel();
    QVERIFY(!reader->busy());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(surnames(), before);
    QVERIFY(!t.filtered());
    // The cancelled request's end arrives later and changes nothing.
    QTest::qWait(200);
    QCOMPARE(surnames(), before);
    QVERIFY(!failed);
    QVERIFY(prompts.messages.empty());

    // The table still reads and writes through the program's own attachment.
    t.append();
    t.fieldByName("FAM")->setValue(QStringLiteral("Новый"));
    t.post();
    QCOMPARE(t.recordCount(), 4);
}

void TestAsync::secondRequestReplacesTheFirst()
{
    open(false);
    addContacts(12);
    dac::Table& t = dm_->TabMain;
    dac::Reader* reader = dac::Reader::of(t);
    QSignalSpy finished(reader, &dac::Reader::finished);
    dac::Reader::reread(t, {kEndless, true, {}});
    dac::Reader::reread(t, {QStringLiteral("FAM STARTING WITH 'Фамилия1'"), true, {"FAM"}});
    waitIdle(reader);
    QCOMPARE(surnames(), QStringList({"Фамилия1", "Фамилия10", "Фамилия11", "Фамилия12"}));
    QVERIFY(t.filtered());
    QCOMPARE(t.orderFields(), QStringList{"FAM"});
    QCOMPARE(t.recNo(), 0);
    QCOMPARE(finished.size(), 1);
}

void TestAsync::failedReadKeepsTheRowsAndReports()
{
    open(false);
    addContacts(2);
    dac::Table& t = dm_->TabMain;
    const QStringList before = surnames();
    QString error;
    dac::Reader::reread(t, {QStringLiteral("NO_SUCH_COLUMN = 1"), true, {}},
                        [&](const dac::DbError& e) { error = e.text(); });
    waitIdle(dac::Reader::of(t));
    QVERIFY(error.contains(QStringLiteral("NO_SUCH_COLUMN")));
    QCOMPARE(surnames(), before);
    QVERIFY(t.active());
}

void TestAsync::allRowsAreReadAndTheCursorEnds()
{
    open(false);
    const int count = dac::Reader::kFirstRows * 2 + 10;
    addContacts(count);
    dac::Table& t = dm_->TabMain;
    dac::Reader* reader = dac::Reader::of(t);
    t.close();

    // The first rows only: the rest come as the views ask.
    dac::Reader::reread(t, {QString(), false, {"NUM_MAIN"}});
    waitIdle(reader);
    QCOMPARE(t.recordCount(), dac::Reader::kFirstRows);
    QVERIFY(t.canFetchMore());
    t.fetchAll();
    QCOMPARE(t.recordCount(), count);

    dac::Reader::Request r = dac::Reader::tableRequest(t, {QString(), false, {"NUM_MAIN"}});
    r.allRows = true;
    r.afterTaking = [&t] { t.setRecNo(t.recordCount() - 1); };
    reader->start(r);
    waitIdle(reader);
    QCOMPARE(t.recordCount(), count);
    QVERIFY(!t.canFetchMore());
    QCOMPARE(t.recNo(), count - 1);
    QCOMPARE(t.fieldByName("NUM_MAIN")->value().toInt(), count);
}

void TestAsync::lastAndTypeToFindReadTheRestAway()
{
    open(false);
    const int count = dac::Reader::kFirstRows * 2 + 10;
    addContacts(count);
    ScriptedPrompts prompts;
    dac::Table& t = dm_->TabMain;
    t.close();
    t.setOrderFields({"NUM_MAIN"});
    t.open();
    Grid grid(QStringLiteral("DBGridEh1"), &t, {GridColumn("NUM_MAIN"), GridColumn("FAM")});
    dac::DataSource source(&t);
    TDBNavigator navigator(QStringLiteral("DBNavigator1"), &source);
    dac::Reader* reader = dac::Reader::of(t);

    // "Last": the rest is read away, then the last row is current.
    QVERIFY(t.canFetchMore());
    navigator.click(TDBNavigator::Last);
    QVERIFY(reader->busy());
    QToolButton* cancel = grid.busyPanel()->cancelButton();
    QCOMPARE(cancel->accessibleName(), QStringLiteral("Прервать"));
    waitIdle(reader);
    QVERIFY(!t.canFetchMore());
    QCOMPARE(t.recordCount(), count);
    QCOMPARE(t.recNo(), count - 1);
    QVERIFY(t.eof());
    QCOMPARE(grid.currentIndex().row(), count - 1);

    // Type-to-find beyond the rows read: the match is found after the read.
    t.close();
    t.open();
    QCOMPARE(t.recordCount(), 1);
    grid.setCurrentIndex(grid.model()->index(0, 1));
    grid.keyboardSearch(QStringLiteral("фамилия500"));
    waitIdle(reader);
    QCOMPARE(t.recNo(), 499);
    QCOMPARE(grid.currentIndex().row(), 499);
    QCOMPARE(t.fieldByName("FAM")->value().toString(), QStringLiteral("Фамилия500"));

    // No match: the grid stays on its row.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    t.close();
    t.open();
    grid.setCurrentIndex(grid.model()->index(0, 1));
    grid.keyboardSearch(QStringLiteral("Я"));
    waitIdle(reader);
    QCOMPARE(t.recNo(), 0);
    QCOMPARE(t.recordCount(), count);
    QVERIFY(prompts.messages.empty());
}

void TestAsync::withoutASecondAttachmentTheReadRunsInPlace()
{
    open(false);
    addContacts(3);
    dac::Table& t = dm_->TabMain;
    // The program's own attachment stays; a second one cannot be made.
    const QString name = dm_->IBPhones.databaseName;
    dm_->IBPhones.databaseName = db_->folder() + QStringLiteral("/missing.gdb");
    dac::Reader::reread(t, {QStringLiteral("FAM = 'Фамилия2'"), true, {}});
    waitIdle(dac::Reader::of(t));
    QCOMPARE(surnames(), QStringList{"Фамилия2"});
    // Later requests go the same way at once.
    dac::Reader::reread(t, {QString(), false, {}});
    QVERIFY(!dac::Reader::of(t)->busy());
    QCOMPARE(t.recordCount(), 1);
    t.fetchAll();
    QCOMPARE(t.recordCount(), 3);
    dm_->IBPhones.databaseName = name;
}

void TestAsync::rowsWaitWhileHeldOrEdited()
{
    open(false);
    addContacts(3);
    dac::Table& t = dm_->TabMain;
    dac::Reader* reader = dac::Reader::of(t);
    // A modal window is open: the rows wait for it to close.
    bool held = true;
    dac::Reader::setHold([&held] { return held; });
    dac::Reader::reread(t, {QStringLiteral("FAM = 'Фамилия2'"), true, {}});
    QTest::qWait(500);
    QVERIFY(reader->busy());
    QCOMPARE(t.recordCount(), 3);
    held = false;
    waitIdle(reader);
    dac::Reader::setHold({});
    QCOMPARE(surnames(), QStringList{"Фамилия2"});

    // An edit begun meanwhile is kept; the reading runs again after it.
    dac::Reader::reread(t, {QString(), false, {"NUM_MAIN"}});
    t.edit();
    t.fieldByName("FAM")->setValue(QStringLiteral("Изменён"));
    QTest::qWait(500);
    QVERIFY(t.editing());
    t.post();
    waitIdle(reader);
    t.fetchAll();
    QCOMPARE(surnames(), QStringList({"Фамилия1", "Изменён", "Фамилия3"}));
}

QTEST_MAIN(TestAsync)
#include "tst_async.moc"
