// The reminder check, the reminder window and sound, the scheduler window and
// the task editor, on a real database with a set clock.

#include "Fixture.h"
#include "Widgets.h"
#include "app/Startup.h"
#include "main/Main.h"
#include "platform/AppInfo.h"
#include "scheduler/Message.h"
#include "scheduler/Reminders.h"
#include "scheduler/Scheduler.h"
#include "scheduler/SchedulerEdit.h"
#include "search/SSearch2.h"
#include "ui/DBControls.h"
#include "ui/DBGrid.h"
#include "ui/DBNavigator.h"
#include "ui/Icons.h"
#include "ui/IniLang.h"
#include "ui/PickListDelegate.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using Kind = Launcher::Request::Kind;

// Each test starts from an empty SCHEDULER table, a clock at 8:00:20 on 10 March 2026 and newly
// built scheduler and editor windows; the database and data module are shared by all tests. Tests
// add tasks with addTask, move the clock with setClock and call checkReminders themselves, then
// look at the reminder windows, the recorded sounds and the recorded messages. Window tests drive
// the real controls by object name, while a handler in prompts_ plays the user of a modal window.
class TestScheduler : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void matchRule_data();
    void matchRule();
    void lateCheckRaisesSkippedMinutesOnce();
    void twoTasksInOneMinute();
    void checkSeesTasksOutsideTheFilter();
    void checkLeavesAnEditInProgress();
    void missingSoundFileOpensSilently();
    void soundFileFromTheSettings();
    void minuteNumbers();
    void reminderTimeText_data();
    void reminderTimeText();

    void addThenCancelLeavesTheTable();
    void addThenOkStoresWithZeroLeads();
    void refusedStoreIsReportedAndStaysPending();
    void gridDoubleClickOpensTheEditor();
    void reminderOverAModalWindowCanBeClosed();
    void deleteAsksFirst();
    void dateFilterReplaces();
    void pickLists();
    void numberCellsRefuseLetters_data();
    void numberCellsRefuseLetters();
    void numberBoxesRefuseLetters();
    void commandPicturesAreTheMainWindows();
    void menuCommands();
    void creationOrder();
    void everyBoxIsNamed();
    void gridLayoutKeptAtShutdown();

private:
    // Takes effect at the next reading of the clock, because the function installed in
    // initTestCase returns now_ each time it is called.
    void setClock(const QDateTime& t) { now_ = t; }
    // The numbers are strings because they go into the SQL as they stand, so "null" and negative
    // values can be passed too.
    void addTask(int key, const QString& date, const QString& hour, const QString& minute,
                 const QString& days = "0", const QString& hours = "0",
                 const QString& minutes = "0", const QString& title = "task");
    int storedTasks();
    QList<TFormMessage*> windows() const { return scheduler_->reminderWindows(); }

    TFormScheduler* scheduler_ = nullptr;
    QDateTime now_;
};

void TestScheduler::initTestCase()
{
    createDatabase();
    useDatabaseFolderAsProgramFolder();
    openDataModule();
    // Captures this and reads now_ on each call, so a test can move time without installing the
    // clock again.
    installClock([this] { return now_; });
}

void TestScheduler::cleanupTestCase()
{
    tearDown();
}

// Undoes what an earlier test may have left in the shared data module: the date filter, the rows
// and the sound setting. The clock must be set before the scheduler is built, since the minute of
// its creation is where its first check starts from.
void TestScheduler::init()
{
    installPrompts();
    installLauncher();
    dm_->TabScheduler.close();
    dm_->TabScheduler.setFiltered(false);
    TestDb::execIn(*dm_, "delete from SCHEDULER");
    dm_->OnTaskSound.clear();
    setClock(QDateTime(QDate(2026, 3, 10), QTime(8, 0, 20)));
    scheduler_ = new TFormScheduler(*dm_);
    FormScheduler = scheduler_;
    FormSchedulerEdit = new TFormSchedulerEdit(dm_->tasks());
}

// Removes the windows before the fakes, so that nothing the windows do while closing reaches the
// real prompts or launcher.
void TestScheduler::cleanup()
{
    delete FormSchedulerEdit;
    delete scheduler_;
    scheduler_ = nullptr;
    removeFakes();
}

void TestScheduler::addTask(int key, const QString& date, const QString& hour,
                            const QString& minute, const QString& days, const QString& hours,
                            const QString& minutes, const QString& title)
{
    // A date needs quotes in the SQL, the word null must go without them.
    const QString d = date == "null" ? date : "'" + date + "'";
    // The second arg call fills %2 to %8 in one pass, and %2 serves both the title and the
    // description. addTask(1, "2026-03-10", "9", "0") stores (1, 'task', '2026-03-10', 9, 0, 0, 0,
    // 0, 'about task'). A title must not hold an apostrophe, as it is put between quotes
    // unchanged.
    TestDb::execIn(*dm_, QString("insert into SCHEDULER (SH_NUM, \"Contact\", \"ContactDate\", "
                                 "\"ContactHour\", \"ContactMin\", \"NotyfiBehindDays\", "
                                 "\"NotyfiBehindHours\", \"NotyfiBehindMin\", \"ContactDesc\") "
                                 "values (%1, '%2', %3, %4, %5, %6, %7, %8, 'about %2')")
                             .arg(key)
                             .arg(title, d, hour, minute, days, hours, minutes));
}

// Counts with a query of its own instead of asking TabScheduler, so neither the table's filter nor
// an unposted edit changes the result.
int TestScheduler::storedTasks()
{
    dac::Query q;
    q.setTransaction(&dm_->IBTrMain);
    q.sql = "select count(*) from SCHEDULER";
    q.open();
    return q.valueAt(0, 0).toInt();
}

// ---------------------------------------------------------------------------
// The reminder check

void TestScheduler::matchRule_data()
{
    QTest::addColumn<QStringList>("task"); // date, hour, minute, lead days, hours, minutes
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("check");
    QTest::addColumn<bool>("raised");
    const QDate day(2026, 3, 10);
    auto at = [](QDate d, int h, int m, int s = 20) { return QDateTime(d, QTime(h, m, s)); };

    QTest::newRow("due today, no lead") << QStringList{"2026-03-10", "10", "30", "0", "0", "0"}
                                        << at(day, 10, 29) << at(day, 10, 30) << true;
    // 10:29:59 still belongs to minute 10:29, so the reminder is not brought forward by rounding.
    QTest::newRow("not yet") << QStringList{"2026-03-10", "10", "30", "0", "0", "0"}
                             << at(day, 10, 28) << at(day, 10, 29, 59) << false;
    // 11 March 10:30 less one day is 10 March 10:30.
    QTest::newRow("tomorrow, a day ahead") << QStringList{"2026-03-11", "10", "30", "1", "0", "0"}
                                           << at(day, 10, 29) << at(day, 10, 30) << true;
    QTest::newRow("lead crossing the hour") << QStringList{"2026-03-10", "10", "5", "0", "0", "10"}
                                            << at(day, 9, 54) << at(day, 9, 55) << true;
    // A lead in minutes may exceed an hour: 10:00 less 90 minutes is 8:30.
    QTest::newRow("lead of 90 minutes") << QStringList{"2026-03-10", "10", "0", "0", "0", "90"}
                                        << at(day, 8, 29) << at(day, 8, 30) << true;
    // 0:30 on the 10th less one hour is 23:30 on the 9th, so the lead has to change the date as
    // well.
    QTest::newRow("lead crossing midnight")
        << QStringList{"2026-03-10", "0", "30", "0", "1", "0"} << at(day.addDays(-1), 23, 29)
        << at(day.addDays(-1), 23, 30) << true;
    QTest::newRow("hours crossing a day") << QStringList{"2026-03-11", "1", "0", "0", "2", "0"}
                                          << at(day, 22, 59) << at(day, 23, 0) << true;
    // Hour 24 of the 10th is 0:00 on the 11th, so the hour is added to the date and not checked
    // against a clock's range.
    QTest::newRow("hour 24 is midnight") << QStringList{"2026-03-10", "24", "0", "0", "0", "0"}
                                         << at(day, 23, 59) << at(day.addDays(1), 0, 0) << true;
    // A negative lead reminds after the task's time: 10:00 less -15 minutes is 10:15.
    QTest::newRow("negative lead minutes") << QStringList{"2026-03-10", "10", "0", "0", "0", "-15"}
                                           << at(day, 10, 14) << at(day, 10, 15) << true;
    QTest::newRow("negative lead days") << QStringList{"2026-03-09", "10", "0", "-1", "0", "0"}
                                        << at(day, 9, 59) << at(day, 10, 0) << true;
    // The start in year 1 makes the checked span as long as it can be, so a missing date that was
    // taken for some early day would show up here.
    QTest::newRow("no date never comes") << QStringList{"null", "0", "0", "0", "0", "0"}
                                         << at(QDate(1, 1, 1), 0, 0) << at(day, 10, 0) << false;
    QTest::newRow("no hour and minute count as 0")
        << QStringList{"2026-03-10", "null", "null", "0", "0", "0"} << at(day.addDays(-1), 23, 59)
        << at(day, 0, 0) << true;
    QTest::newRow("empty leads count as 0")
        << QStringList{"2026-03-10", "10", "30", "null", "null", "null"} << at(day, 10, 29)
        << at(day, 10, 30) << true;
    // The start minute itself is excluded: a start at 10:30:05 leaves only 10:31 for the check at
    // 10:31:05.
    QTest::newRow("the minute of start-up is not caught up")
        << QStringList{"2026-03-10", "10", "30", "0", "0", "0"} << at(day, 10, 30, 5)
        << at(day, 10, 31, 5) << false;
    QTest::newRow("passed while the program was closed")
        << QStringList{"2026-03-10", "9", "0", "0", "0", "0"} << at(day, 10, 0) << at(day, 10, 1)
        << false;
    // Taking away -30000 days moves the reminder past the year 9999. The check must neither raise
    // it nor report an error, which matchRule verifies through the empty message list.
    QTest::newRow("a date at the calendar's end")
        << QStringList{"9999-12-31", "23", "59", "-30000", "0", "0"} << at(day, 10, 0)
        << at(day, 10, 1) << false;
}

void TestScheduler::matchRule()
{
    QFETCH(QStringList, task);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, check);
    QFETCH(bool, raised);
    addTask(1, task[0], task[1], task[2], task[3], task[4], task[5]);
    setClock(start);
    // A scheduler of its own, because the one from init was created at 8:00:20 and would start its
    // check from there. It must be built between the two setClock calls.
    TFormScheduler scheduler(*dm_);
    setClock(check);
    scheduler.checkReminders();
    QCOMPARE(scheduler.reminderWindows().size(), raised ? 1 : 0);
    QCOMPARE(launcher_->count(Kind::PlaySound), raised ? 1 : 0);
    // A failure inside the check would be reported as a message, so a row that expects no reminder
    // cannot pass by way of an error.
    QVERIFY(prompts_->messages.empty());
}

void TestScheduler::lateCheckRaisesSkippedMinutesOnce()
{
    addTask(1, "2026-03-10", "8", "1", "0", "0", "0", "first");
    addTask(2, "2026-03-10", "8", "3", "0", "0", "0", "second");
    addTask(3, "2026-03-10", "8", "6", "0", "0", "0", "third");
    setClock(QDateTime(QDate(2026, 3, 10), QTime(8, 4, 40))); // late: 8:01 to 8:04 unchecked
    scheduler_->checkReminders();
    // The check covers 8:01 to 8:04, so the tasks of 8:01 and 8:03 are raised in order of time and
    // the one of 8:06 has to wait.
    QCOMPARE(windows().size(), 2);
    QCOMPARE(child<QLabel>(windows()[0], "lbTask")->text(), QString("first"));
    QCOMPARE(child<QLabel>(windows()[1], "lbTask")->text(), QString("second"));
    // Still minute 8:04, which is already covered. No window is closed in this test, so the count
    // would grow if a task were raised again.
    setClock(QDateTime(QDate(2026, 3, 10), QTime(8, 4, 59)));
    scheduler_->checkReminders();
    QCOMPARE(windows().size(), 2);
    setClock(QDateTime(QDate(2026, 3, 10), QTime(8, 2, 0))); // the clock set back
    scheduler_->checkReminders();
    QCOMPARE(windows().size(), 2);
    // Covers 8:05 and 8:06 and adds only the third task. Had the clock's step back to 8:02 moved
    // the starting point, the task of 8:03 would come a second time.
    setClock(QDateTime(QDate(2026, 3, 10), QTime(8, 6, 1)));
    scheduler_->checkReminders();
    QCOMPARE(windows().size(), 3);
    QCOMPARE(launcher_->count(Kind::PlaySound), 3);
    // The check reads only the tasks it raises, through its index.
    QVERIFY2(dm_->IBQReminders.plan().contains("IDX_SCHEDULER_REMINDER"),
             qPrintable(dm_->IBQReminders.plan()));
}

void TestScheduler::twoTasksInOneMinute()
{
    addTask(7, "2026-03-10", "9", "5", "0", "0", "0", "later key");
    // 9:15 less a lead of 10 minutes is 9:05, the same minute as task 7. Task 4 is added last and
    // takes place later, yet its window comes first, so within a minute the key decides.
    addTask(4, "2026-03-10", "9", "15", "0", "0", "10", "earlier key");
    setClock(QDateTime(QDate(2026, 3, 10), QTime(9, 5, 30)));
    scheduler_->checkReminders();
    const QList<TFormMessage*> w = windows();
    QCOMPARE(w.size(), 2);
    QCOMPARE(child<QLabel>(w[0], "lbTask")->text(), QString("earlier key"));
    QCOMPARE(child<QLabel>(w[1], "lbTask")->text(), QString("later key"));
    QCOMPARE(child<QLabel>(w[1], "lbTime")->text(), QString("9:05"));
    QCOMPARE(child<QLabel>(w[1], "lbDesc")->text(), QString("about later key"));
    // The window shows the date in the system's short format, so the expected text is built from
    // the same locale and not written out.
    QCOMPARE(child<QLabel>(w[1], "lbDate")->text(),
             QLocale::system().toString(QDate(2026, 3, 10), QLocale::ShortFormat));
    QVERIFY(w[1]->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(w[1]->windowTitle(), QString("Задача"));
    QCOMPARE(launcher_->count(Kind::PlaySound), 2);
    // init cleared OnTaskSound, so the default sound is requested.
    QCOMPARE(launcher_->requests.back().target, AppInfo::programFolder() + "Sounds/Notify.wav");
    // OK closes one window; the other stays.
    child<QPushButton>(w[0], "BitBtn1")->click();
    // Asks for the list again, because w is a copy taken before the click.
    QCOMPARE(windows().size(), 1);
}

void TestScheduler::checkSeesTasksOutsideTheFilter()
{
    addTask(1, "2026-03-10", "9", "0");
    addTask(2, "2026-03-12", "9", "0");
    // Changing the date sets the table's filter to 12 March, which hides task 1. The check must
    // still find it, so it cannot depend on the rows the table shows.
    child<QDateEdit>(scheduler_, "DateTimePicker1")->setDate(QDate(2026, 3, 12));
    dm_->TabScheduler.fetchAll();
    QCOMPARE(dm_->TabScheduler.recordCount(), 1);
    setClock(QDateTime(QDate(2026, 3, 10), QTime(9, 0, 10)));
    scheduler_->checkReminders();
    QCOMPARE(windows().size(), 1);
}

void TestScheduler::checkLeavesAnEditInProgress()
{
    addTask(1, "2026-03-10", "9", "0", "0", "0", "0", "due");
    addTask(2, "2026-03-20", "9", "0", "0", "0", "0", "being edited");
    dac::Table& t = dm_->TabScheduler;
    t.open();
    // The cursor stands on task 2 while task 1 falls due. A check that moved the shared table
    // would leave this row and lose or post the half typed text.
    QVERIFY(t.locate("SH_NUM", 2));
    t.edit();
    t.fieldByName("Contact")->setValue("half typ");
    setClock(QDateTime(QDate(2026, 3, 10), QTime(9, 0, 10)));
    scheduler_->checkReminders();
    QCOMPARE(windows().size(), 1);
    QCOMPARE(t.state(), dac::Dataset::State::Edit);
    QCOMPARE(t.fieldByName("SH_NUM")->asInteger(), 2);
    QCOMPARE(t.fieldByName("Contact")->asString(), QString("half typ"));

    // A new task half typed in the editor stays so as well.
    t.cancel();
    t.insert();
    t.fieldByName("Contact")->setValue("new");
    // One minute on, so that the check has a minute it has not covered yet. Task 1 was raised at
    // 9:00 and does not come again.
    setClock(QDateTime(QDate(2026, 3, 10), QTime(9, 1, 10)));
    scheduler_->checkReminders();
    QCOMPARE(t.state(), dac::Dataset::State::Insert);
    QCOMPARE(t.fieldByName("Contact")->asString(), QString("new"));
    t.cancel();
    // Only the two tasks from addTask: neither the edit nor the insert reached the database.
    QCOMPARE(storedTasks(), 2);
}

void TestScheduler::missingSoundFileOpensSilently()
{
    launcher_.reset(); // the real player
    addTask(1, "2026-03-10", "9", "0");
    setClock(QDateTime(QDate(2026, 3, 10), QTime(9, 0, 10)));
    // The test means something only while the file is missing, so this is checked first.
    QVERIFY(!QFile::exists(TFormScheduler::soundFile(dm_->OnTaskSound)));
    scheduler_->checkReminders();
    QCOMPARE(windows().size(), 1);
    QVERIFY(prompts_->messages.empty());
    // The player tells of the missing file by returning false, and the check above shows no
    // message for it.
    QVERIFY(!Launcher::playSound(TFormScheduler::soundFile(dm_->OnTaskSound)));
}

// An empty setting gives the default file, a relative path is taken from the program folder, and
// an absolute path is used unchanged.
void TestScheduler::soundFileFromTheSettings()
{
    const QString folder = AppInfo::programFolder();
    QCOMPARE(TFormScheduler::soundFile(dm_->OnTaskSound), folder + "Sounds/Notify.wav");
    dm_->OnTaskSound = "Sounds/Bell.wav";
    QCOMPARE(TFormScheduler::soundFile(dm_->OnTaskSound), folder + "Sounds/Bell.wav");
    dm_->OnTaskSound = "/usr/share/sounds/bell.wav";
    QCOMPARE(TFormScheduler::soundFile(dm_->OnTaskSound), QString("/usr/share/sounds/bell.wav"));
}

void TestScheduler::minuteNumbers()
{
    // Each time must survive the way to a number and back. 1999-12-31 23:59 lies one minute before
    // the zero point, where the number is negative and rounding towards zero would go wrong.
    // 2026-03-29 2:30 falls into the hour that many European time zones skip that night, so the
    // local zone must not shift the result.
    for (const QDateTime& t :
         {QDateTime(QDate(2000, 1, 1), QTime(0, 0)), QDateTime(QDate(1999, 12, 31), QTime(23, 59)),
          QDateTime(QDate(1, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 29), QTime(2, 30)),
          QDateTime(QDate(9999, 12, 31), QTime(23, 59))})
        QCOMPARE(ReminderCheck::fromMinuteNumber(ReminderCheck::minuteNumber(t)), t);
    // One day and 1:05 after 2000-01-01 0:00 is 1440 + 65 = 1505; the 59 seconds are dropped.
    QCOMPARE(ReminderCheck::minuteNumber(QDateTime(QDate(2000, 1, 2), QTime(1, 5, 59))),
             qint64(24 * 60 + 65));
}

void TestScheduler::reminderTimeText_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("text");
    // The minute is padded to two digits and the hour is not: 9 and 5 give 9:05.
    QTest::newRow("9:05") << 9 << 5 << "9:05";
    QTest::newRow("midnight") << 0 << 0 << "0:00";
    QTest::newRow("23:59") << 23 << 59 << "23:59";
}

void TestScheduler::reminderTimeText()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, text);
    // The leading :: is needed because this test method has the same name and would hide the free
    // function.
    QCOMPARE(::reminderTimeText(hour, minute), text);
}

// ---------------------------------------------------------------------------
// The windows

void TestScheduler::addThenCancelLeavesTheTable()
{
    addTask(1, "2026-03-10", "9", "0");
    dm_->TabScheduler.open();
    // Called with the window in place of its modal loop, so the typing and the click on a button
    // happen here and the command then carries on with the returned result.
    prompts_->onExec = [](QObject* w) {
        auto* editor = qobject_cast<TFormSchedulerEdit*>(w);
        child<TDBEdit>(editor, "DBEdit1")->setText("typed");
        // setText alone does not emit textEdited, which Qt sends only for typing by the user, so
        // the signal is sent by hand.
        emit child<TDBEdit>(editor, "DBEdit1")->textEdited("typed");
        child<QPushButton>(editor, "BitBtn2")->click();
        return 0;
    };
    SchedulerAddExecute(dm_->tasks());
    // Back in Browse with one row: the insert was cancelled and not merely hidden with the window.
    QCOMPARE(dm_->TabScheduler.state(), dac::Dataset::State::Browse);
    QCOMPARE(dm_->TabScheduler.recordCount(), 1);
    QCOMPARE(storedTasks(), 1);
}

void TestScheduler::addThenOkStoresWithZeroLeads()
{
    prompts_->onExec = [](QObject* w) {
        auto* editor = qobject_cast<TFormSchedulerEdit*>(w);
        child<TDBEdit>(editor, "DBEdit1")->setText("call the bank");
        emit child<TDBEdit>(editor, "DBEdit1")->textEdited("call the bank");
        child<QPushButton>(editor, "BitBtn1")->click();
        return 1;
    };
    SchedulerAddExecute(dm_->tasks());
    dac::Table& t = dm_->TabScheduler;
    QCOMPARE(t.state(), dac::Dataset::State::Browse);
    // Read from the database, so the new row was really posted.
    QCOMPARE(storedTasks(), 1);
    QCOMPARE(t.fieldByName("Contact")->asString(), QString("call the bank"));
    // The key was never typed; it has to be filled in on the way to the database.
    QVERIFY(!t.fieldByName("SH_NUM")->isNull());
    // Compares the raw value, so an untouched lead must be stored as the number 0 and not as null.
    for (const char* lead : {"NotyfiBehindDays", "NotyfiBehindHours", "NotyfiBehindMin"})
        QCOMPARE(t.fieldByName(lead)->value(), QVariant(0));
}

void TestScheduler::refusedStoreIsReportedAndStaysPending()
{
    addTask(1, "2026-03-10", "9", "0");
    dac::Table& t = dm_->TabScheduler;
    t.open();
    t.edit();
    t.fieldByName("ContactHour")->setValue(70000); // more than the column holds
    scheduler_->show();
    // Closing the window tries to post the pending edit. The database refuses it, which gives
    // exactly one message, but the window closes all the same and the edit stays open for
    // correction.
    child<QPushButton>(scheduler_, "BitBtn1")->click();
    QCOMPARE(prompts_->messages.size(), std::size_t(1));
    QVERIFY(!scheduler_->isVisible());
    QCOMPARE(t.state(), dac::Dataset::State::Edit);
    // "Отмена" of the editor then drops it.
    child<QPushButton>(FormSchedulerEdit, "BitBtn2")->click();
    QCOMPARE(t.state(), dac::Dataset::State::Browse);
    // The hour is again the stored 9 and no longer the refused 70000.
    QCOMPARE(t.fieldByName("ContactHour")->asInteger(), 9);
}

void TestScheduler::gridDoubleClickOpensTheEditor()
{
    QStringList shown;
    prompts_->onExec = [&](QObject* w) {
        shown << w->objectName();
        return 0;
    };
    // The table is empty here, so a double click has to open the editor without a row as well.
    emit child<TDBGridEh>(scheduler_, "DBGridEh1")->gridDblClick();
    QCOMPARE(shown, QStringList{"FormSchedulerEdit"});
    // 60000 ms is one minute, the step in which the check counts. A late tick loses nothing,
    // because the next check covers the skipped minutes.
    QCOMPARE(child<QTimer>(scheduler_, "TimerScheduler")->interval(), 60000);
    QVERIFY(child<QTimer>(scheduler_, "TimerScheduler")->isActive());
}

void TestScheduler::reminderOverAModalWindowCanBeClosed()
{
    addTask(1, "2026-03-10", "9", "0");
    QDialog modal;
    modal.setModal(true);
    // show() and not exec(), so the test goes on while the dialog blocks the other windows.
    modal.show();
    setClock(QDateTime(QDate(2026, 3, 10), QTime(9, 0, 10)));
    scheduler_->checkReminders();
    QCOMPARE(windows().size(), 1);
    // Modal itself, so that the open modal window does not block its OK.
    QCOMPARE(windows()[0]->windowModality(), Qt::ApplicationModal);
    child<QPushButton>(windows()[0], "BitBtn1")->click();
    QCOMPARE(windows().size(), 0);
    // Closing the reminder must not close the dialog beneath it.
    QVERIFY(modal.isVisible());
}

void TestScheduler::deleteAsksFirst()
{
    addTask(1, "2026-03-10", "9", "0");
    dm_->TabScheduler.open();
    // The answers are used in order: the first delete is refused, the second confirmed.
    prompts_->answers = {Prompt::No, Prompt::Yes};
    child<QAction>(scheduler_, "acDelete")->trigger();
    QCOMPARE(storedTasks(), 1);
    QCOMPARE(prompts_->messages.at(0).text, GetMiscText("M002", "M002"));
    // If the text lookup gave an empty string, the comparison above would still hold, so the text
    // is checked by itself.
    QVERIFY(!prompts_->messages.at(0).text.isEmpty());
    QCOMPARE(prompts_->messages.at(0).buttons, Prompt::Yes | Prompt::No);
    child<QAction>(scheduler_, "acDelete")->trigger();
    QCOMPARE(storedTasks(), 0);
    QVERIFY(dm_->TabScheduler.isEmpty());
    // Nothing left: no question.
    child<QAction>(scheduler_, "acDelete")->trigger();
    // Still the two questions from before, so the third command ended without asking.
    QCOMPARE(prompts_->messages.size(), std::size_t(2));
}

void TestScheduler::dateFilterReplaces()
{
    addTask(1, "2026-03-10", "9", "0", "0", "0", "0", "tenth");
    addTask(2, "2026-03-11", "9", "0", "0", "0", "0", "eleventh");
    addTask(3, "2026-03-11", "10", "0", "0", "0", "0", "eleventh too");
    dac::Table& t = dm_->TabScheduler;
    t.open();
    t.fetchAll();
    QCOMPARE(t.recordCount(), 3); // no filter at creation
    child<QDateEdit>(scheduler_, "DateTimePicker1")->setDate(QDate(2026, 3, 11));
    t.fetchAll();
    QCOMPARE(t.recordCount(), 2);
    // The new date replaces the old one. If the two conditions were joined, no task could meet
    // both and the count would be 0 instead of 1.
    child<QDateEdit>(scheduler_, "DateTimePicker1")->setDate(QDate(2026, 3, 10));
    t.fetchAll();
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.fieldByName("Contact")->asString(), QString("tenth"));
    // The exact text matters: one condition only, with the date in ISO form.
    QCOMPARE(t.filter(), QString("\"ContactDate\" = '2026-03-10'"));
    // The filter stays after the window closes.
    child<QPushButton>(scheduler_, "BitBtn1")->click();
    QVERIFY(t.filtered());
}

void TestScheduler::pickLists()
{
    auto* d =
        qobject_cast<PickListDelegate*>(child<TDBGridEh>(scheduler_, "DBGridEh1")->itemDelegate());
    QVERIFY(d);
    QStringList hours, minutes;
    for (int h = 0; h <= 23; ++h)
        hours << QString::number(h);
    for (int m = 0; m <= 55; m += 5)
        minutes << QString::number(m);
    // The pick lists are found by column number, so this ties number 1 to the hour; a changed
    // column order would put the lists on the wrong fields.
    QCOMPARE(child<TDBGridEh>(scheduler_, "DBGridEh1")->column(1).fieldName,
             QString("ContactHour"));
    QCOMPARE(d->pickList(1), hours);
    QCOMPARE(d->pickList(2), minutes);
    QVERIFY(d->pickList(3).isEmpty());

    // Another value can still be typed.
    addTask(1, "2026-03-10", "9", "0");
    dm_->TabScheduler.open();
    const QModelIndex cell = child<TDBGridEh>(scheduler_, "DBGridEh1")->model()->index(0, 2);
    // Created without a parent, so the unique_ptr is the only owner and deletes it.
    std::unique_ptr<QWidget> editor(d->createEditor(nullptr, {}, cell));
    auto* box = qobject_cast<QComboBox*>(editor.get());
    QVERIFY(box && box->isEditable());
    // 7 is not in the list, which holds multiples of 5, and must be accepted all the same.
    box->setEditText("7");
    d->setModelData(box, child<TDBGridEh>(scheduler_, "DBGridEh1")->model(), cell);
    QCOMPARE(dm_->TabScheduler.fieldByName("ContactMin")->asInteger(), 7);
    // Drops the edit that setModelData began, so no change stays pending in the shared table.
    dm_->TabScheduler.cancel();
}

void TestScheduler::numberCellsRefuseLetters_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("letter in the hour") << "ContactHour"
                                        << "a" << 9;
    QTest::newRow("letter in the minute") << "ContactMin"
                                          << "x" << 30;
    // Keys are judged one by one: 2 is a valid hour, but the 4 would make 24 and is refused, so 2
    // is stored. In the same way 60 leaves 6 and -1 leaves 1.
    QTest::newRow("hour past the day") << "ContactHour"
                                       << "24" << 2;
    QTest::newRow("minute past the hour") << "ContactMin"
                                          << "60" << 6;
    QTest::newRow("negative hour") << "ContactHour"
                                   << "-1" << 1;
    QTest::newRow("letter in the lead days") << "NotyfiBehindDays"
                                             << "z" << 2;
    QTest::newRow("letter in the lead minutes") << "NotyfiBehindMin"
                                                << "q" << 4;
    QTest::newRow("a valid hour") << "ContactHour"
                                  << "17" << 17;
}

void TestScheduler::numberCellsRefuseLetters()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    // Five different numbers, so a value that lands in the wrong field is noticed. They are also
    // the results expected where every key is refused, such as 9 for the hour.
    addTask(1, "2026-03-10", "9", "30", "2", "3", "4");
    scheduler_->show();
    auto* grid = child<TDBGridEh>(scheduler_, "DBGridEh1");
    // The table is opened and filled after the window is shown, so the test lets events run until
    // the row is there.
    QTRY_VERIFY(dm_->TabScheduler.active() && dm_->TabScheduler.recordCount() == 1);
    // Typed into the cell as a user does: the cell emptied, the keys, Enter.
    const QModelIndex cell = grid->model()->index(0, grid->columnOf(field));
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QWidget* editor = grid->indexWidget(cell);
    // Columns with a pick list are edited in a combo box, the others in a plain line edit; either
    // way the keys go to the line edit.
    auto* box = qobject_cast<QComboBox*>(editor);
    auto* line = box ? box->lineEdit() : qobject_cast<QLineEdit*>(editor);
    QVERIFY(line);
    // The first accepted key replaces the selected old value. A refused key leaves the selection
    // and the value as they were.
    line->selectAll();
    QTest::keyClicks(line, typed);
    // Enter: the cell takes the editor's value.
    emit grid->itemDelegate()->commitData(editor);
    emit grid->itemDelegate()->closeEditor(editor);
    QVERIFY2(prompts_->messages.empty(), qPrintable(prompts_->texts().join('\n')));
    dac::Table& t = dm_->TabScheduler;
    // When all keys were refused the table may not be in an edit at all, so it is posted only if
    // it is.
    if (t.editing())
        t.post();
    // Posting can bring messages of its own, so the list is checked a second time.
    QVERIFY2(prompts_->messages.empty(), qPrintable(prompts_->texts().join('\n')));
    QCOMPARE(t.fieldByName(field)->asInteger(), stored);
    QCOMPARE(storedTasks(), 1);
    scheduler_->hide();
}

void TestScheduler::numberBoxesRefuseLetters()
{
    addTask(1, "2026-03-10", "9", "30");
    dm_->TabScheduler.open();
    FormSchedulerEdit->show();
    for (const char* name : {"DBEdit3", "DBEdit4", "DBEdit2", "DBEdit5", "DBEdit6"}) {
        auto* box = child<TDBEdit>(FormSchedulerEdit, name);
        const QString before = box->text();
        box->setFocus();
        // Puts the cursor at the end with nothing selected, so that the keys are added to the text
        // and do not replace it.
        box->end(false);
        QTest::keyClicks(box, "a");
        QCOMPARE(box->text(), before);
        QTest::keyClicks(box, "99999"); // never more than a clock or the column holds
        const int typed = box->text().toInt();
        // The bound is on the number reached after five nines: digits that would pass a box's
        // limit are refused. DBEdit2 has the wide limit, and the other boxes may not pass 59. The
        // name is compared as QByteArray because == on two char pointers would compare addresses.
        QVERIFY2(typed <= (QByteArray(name) == "DBEdit2" ? 32767 : 59), name);
    }
    FormSchedulerEdit->hide();
}

void TestScheduler::commandPicturesAreTheMainWindows()
{
    // QIcon has no comparison of its own, so both icons are drawn at the same size and their
    // pixels compared.
    auto image = [](const QIcon& icon) { return icon.pixmap(32, 32).toImage(); };
    const QPair<const char*, const char*> pictures[] = {
        {"acSchedulerAdd", "document-new"}, {"acSchedulerEdit", "document-edit"},
        {"acDelete", "edit-delete"},        {"acFind", "edit-find"},
        {"acPrint", "document-print"},      {"acToExcel", "x-office-spreadsheet"}};
    for (const auto& [action, icon] : pictures) {
        const QIcon shown = child<QAction>(scheduler_, action)->icon();
        // Two missing icons would draw equal images, so an empty one is ruled out first.
        QVERIFY2(!shown.isNull(), action);
        QVERIFY2(image(shown) == image(Icons::themed(QString::fromLatin1(icon))), action);
    }
}

void TestScheduler::menuCommands()
{
    auto* main = new TFormMain(*dm_);
    FormMain = main;
    FormMessage = new TFormMessage(main);
    QStringList shown;
    prompts_->onExec = [&](QObject* w) {
        shown << w->objectName();
        return 0;
    };
    for (QAction* a :
         {child<QAction>(main, "acScheduler"), child<QAction>(main, "acSchedulerAdd"),
          child<QAction>(main, "acSchedulerEdit"), child<QAction>(main, "acMessage")}) {
        QVERIFY(a->isEnabled());
        a->trigger();
        // The handler returns without pressing a button, so the add command may leave an insert
        // open. It is dropped here, so that the next command starts from a table at rest.
        dm_->TabScheduler.cancel();
    }
    // Adding and editing share one window, so it appears twice.
    QCOMPARE(shown, (QStringList{"FormScheduler", "FormSchedulerEdit", "FormSchedulerEdit",
                                 "FormMessage"}));
    QCOMPARE(child<QLabel>(FormMessage, "lbTask")->text(), QString("lbTask")); // unfilled
    QCOMPARE(storedTasks(), 0);
    delete main;
    FormMain = nullptr;
}

void TestScheduler::creationOrder()
{
    QStringList names;
    for (const Startup::WindowEntry& w : Startup::creationTable())
        names << w.instance;
    const int options = names.indexOf("FormOptions");
    // indexOf gives -1 for a missing name; options + 1 would then be 0 and point at the first
    // window of the table.
    QVERIFY(options >= 0);
    QCOMPARE(names.indexOf("FormScheduler"), options + 1);
    QCOMPARE(names.indexOf("FormMessage"), options + 2);
    QVERIFY(names.indexOf("FormSchedulerEdit") > names.indexOf("FormSelectPhone"));
    QVERIFY(names.indexOf("FormSchedulerEdit") < names.indexOf("FormRefBookUse"));
}

void TestScheduler::everyBoxIsNamed()
{
    QStringList unnamed;
    for (QWidget* window : QList<QWidget*>{FormSchedulerEdit, scheduler_}) {
        window->show();
        for (QWidget* child : window->findChildren<QWidget*>()) {
            const bool box = qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child) ||
                             qobject_cast<QPlainTextEdit*>(child);
            auto* button = qobject_cast<QAbstractButton*>(child);
            // Qt's own inner parts (the calendar's, the date box's) carry "qt_" names.
            const QWidget* owner = child->parentWidget();
            const bool qtInternal = child->objectName().startsWith("qt_") ||
                                    (owner && owner->objectName().startsWith("qt_"));
            // A box always needs an accessible name, a button only if it shows no text that could
            // be read out.
            if ((box || (button && button->text().isEmpty())) &&
                child->accessibleName().isEmpty() && !qtInternal)
                unnamed << window->objectName() + "." + child->objectName() + ":" +
                               child->metaObject()->className();
        }
        window->hide();
    }
    // The names are collected first, so one failure lists all the unnamed controls of both
    // windows.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    // A click on a label puts the focus into its box.
    FormSchedulerEdit->show();
    QTest::mouseClick(child<QLabel>(FormSchedulerEdit, "Label6"), Qt::LeftButton);
    QVERIFY(child<QLabel>(FormSchedulerEdit, "Label6")->buddy() ==
            child<TDBEdit>(FormSchedulerEdit, "DBEdit5"));
    FormSchedulerEdit->hide();
}

void TestScheduler::gridLayoutKeptAtShutdown()
{
    const QString ini = AppInfo::programFolder() + "Grid.ini";
    // Removes a file left by an earlier run, so what is read below was written by this test.
    QFile::remove(ini);
    const int desc = child<TDBGridEh>(scheduler_, "DBGridEh1")->columnOf("ContactDesc");
    child<TDBGridEh>(scheduler_, "DBGridEh1")->setColumnWidth(desc, 222);
    // The layout is saved when the window is destroyed. The new window is assigned to both
    // pointers, so that cleanup deletes a live object.
    delete scheduler_;
    scheduler_ = new TFormScheduler(*dm_);
    FormScheduler = scheduler_;
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.contains("[TFormScheduler]"));
    // The section is the window's class, and the key joins the grid's name and the field, so a
    // width follows its field and not a column number.
    QVERIFY(text.contains("DBGridEh1.ContactDesc="));
    scheduler_->show();
    // The new window reads the saved width back; 222 was set on the deleted one only.
    QCOMPARE(child<TDBGridEh>(scheduler_, "DBGridEh1")->columnWidth(desc), 222);
    scheduler_->hide();
}

// Creates a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestScheduler)
#include "tst_scheduler.moc"
