// The coming birthdays: their days across the year's end and on 29 February,
// the list window with its dial buttons, the reminder on the day through a set
// clock, and the option that turns them off.

#include "Fixture.h"
#include "Widgets.h"
#include "options/Options.h"
#include "platform/IniFile.h"
#include "scheduler/BirthdayList.h"
#include "scheduler/Birthdays.h"
#include "scheduler/Message.h"
#include "scheduler/Scheduler.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using Kind = Launcher::Request::Kind;

// The tests share one database and one data module; init() gives each of them an empty MAIN, no
// settings file, new fakes and new windows. A test moves time with setClock(), then either calls
// runBirthdayCheck(), as at the program's start, or ticks TimerScheduler, as happens while it
// runs.
class TestBirthdays : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Qt Test calls days() once for each row made here, with init() and cleanup() around every
    // row.
    void days_data();
    void days();
    void listOrderNamesAndNumbers();
    void listReadsTheIndex();
    void listAtStartAndOnEachNewDay();
    void reminderOnceOnTheDay();
    void manyBirthdaysRaiseOneWindow();
    void withoutTheIndexOnlyTheDaysFirstCheckReads();
    void optionOffShowsNothing();
    void dialButton();
    void optionsRoundTrip();

private:
    void setClock(const QDate& d, int hour = 9) { now_ = QDateTime(d, QTime(hour, 0, 10)); }
    void addContact(int key, const QString& born, const QString& fam = "Иванов",
                    const QString& cell = "null", const QString& home = "null");
    QString settings() const { return dm_->settingsFile(); }
    QList<TFormMessage*> reminders() const { return scheduler_->reminderWindows(); }

    TFormScheduler* scheduler_ = nullptr;
    // The clock's source reads this on each call, so changing it moves the program's time without
    // installing a clock again.
    QDateTime now_;
};

void TestBirthdays::initTestCase()
{
    createDatabase();
    useDatabaseFolderAsProgramFolder();
    openDataModule();
    // The source stays installed from test to test, because removeFakes() leaves the clock alone.
    // It captures this, so tearDown() has to give the clock back before the object goes.
    installClock([this] { return now_; });
}

void TestBirthdays::cleanupTestCase()
{
    tearDown();
}

void TestBirthdays::init()
{
    installPrompts();
    installLauncher();
    // The delete is not committed, which is enough here: the scheduler and the rules are given
    // this same data module.
    TestDb::execIn(*dm_, "delete from MAIN");
    // Options saved by an earlier test, such as birthdays turned off, must not reach the next one.
    QFile::remove(settings());
    // The ages and dates the tests expect are counted from this day.
    setClock(QDate(2026, 3, 10));
    scheduler_ = new TFormScheduler(*dm_);
    FormScheduler = scheduler_;
    FormBirthdays = new TFormBirthdays;
}

void TestBirthdays::cleanup()
{
    // The windows go first, while the fakes and the data module they were made with still exist.
    delete FormBirthdays;
    delete scheduler_;
    scheduler_ = nullptr;
    removeFakes();
}

void TestBirthdays::addContact(int key, const QString& born, const QString& fam,
                               const QString& cell, const QString& home)
{
    // The word null stays a bare SQL keyword, while 1980-03-10 becomes '1980-03-10' and an empty
    // string becomes '', which is not NULL.
    const auto text = [](const QString& v) { return v == "null" ? v : "'" + v + "'"; };
    // The first name and the organisation are the same for every contact, which is where the
    // expected "Иванов Пётр" and "Заря" come from.
    TestDb::execIn(*dm_, QString("insert into MAIN (NUM_MAIN, FAM, FIRST_NAME, BITHDAY, CELLULAR, "
                                 "HOME_TEL1, JOB_ORG) values (%1, %2, 'Пётр', %3, %4, %5, 'Заря')")
                             .arg(key)
                             .arg(text(fam), text(born), text(cell), text(home)));
}

// ---------------------------------------------------------------------------
// The days

void TestBirthdays::days_data()
{
    // The window counts today as its first day: 7 days from 10 March end on 16 March, and 1 day is
    // today alone.
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("born");
    QTest::addColumn<QDate>("on"); // null: not listed
    // The age reached on that birthday, 2026 - 1980 = 46 in the first row; 0 where nothing is
    // listed or no birth year is known.
    QTest::addColumn<int>("age");

    // A default QDate is invalid, and days() takes that to mean an empty list.
    const QDate none;
    const QDate mar10(2026, 3, 10);
    QTest::newRow("today") << mar10 << 7 << "1980-03-10" << mar10 << 46;
    QTest::newRow("last day of the window")
        << mar10 << 7 << "1980-03-16" << QDate(2026, 3, 16) << 46;
    QTest::newRow("day after the window") << mar10 << 7 << "1980-03-17" << none << 0;
    QTest::newRow("yesterday") << mar10 << 7 << "1980-03-09" << none << 0;
    QTest::newRow("one day, tomorrow") << mar10 << 1 << "1980-03-11" << none << 0;
    // 365 days from 10 March 2026 end on 9 March 2027, so yesterday's date comes round as the very
    // last day, a year older.
    QTest::newRow("a year, yesterday next year")
        << mar10 << 365 << "1980-03-09" << QDate(2027, 3, 9) << 47;
    // Seven days from 28 December end on 3 January, so one window spans two years and the age
    // follows the year the birthday falls in: 2027 - 1990 = 37 for 1 January.
    const QDate dec28(2026, 12, 28);
    QTest::newRow("Dec 31 before the year's end")
        << dec28 << 7 << "1990-12-31" << QDate(2026, 12, 31) << 36;
    QTest::newRow("Jan 1 after the year's end")
        << dec28 << 7 << "1990-01-01" << QDate(2027, 1, 1) << 37;
    QTest::newRow("Jan 3, the window's last day")
        << dec28 << 7 << "1990-01-03" << QDate(2027, 1, 3) << 37;
    QTest::newRow("Jan 4, past the window") << dec28 << 7 << "1990-01-04" << none << 0;
    QTest::newRow("Dec 27, before the window") << dec28 << 7 << "1990-12-27" << none << 0;
    // A common year has no 29 February, so the birthday is kept on the 28th.
    QTest::newRow("29 Feb in a common year: 28 Feb")
        << QDate(2027, 2, 25) << 7 << "2000-02-29" << QDate(2027, 2, 28) << 27;
    QTest::newRow("29 Feb, the window ends on 28 Feb")
        << QDate(2027, 2, 22) << 7 << "2000-02-29" << QDate(2027, 2, 28) << 27;
    QTest::newRow("29 Feb, today is 28 Feb")
        << QDate(2027, 2, 28) << 1 << "2000-02-29" << QDate(2027, 2, 28) << 27;
    // The moved day has just passed, and the next one, 29 February 2028, lies far beyond the
    // window.
    QTest::newRow("29 Feb, the window starts on 1 Mar")
        << QDate(2027, 3, 1) << 7 << "2000-02-29" << none << 0;
    QTest::newRow("29 Feb in a leap year")
        << QDate(2028, 2, 25) << 7 << "2000-02-29" << QDate(2028, 2, 29) << 28;
    // 2028 has a 29 February, so the birthday is not moved to the 28th and falls one day after the
    // window.
    QTest::newRow("29 Feb, leap year, window ends on 28 Feb")
        << QDate(2028, 2, 22) << 7 << "2000-02-29" << none << 0;
    QTest::newRow("28 Feb is not moved in a leap year")
        << QDate(2028, 2, 29) << 1 << "2001-02-28" << none << 0;
    // 31 days of December, 31 of January and 28 of February make exactly 90, so the moved birthday
    // is the window's last day.
    QTest::newRow("29 Feb across the year's end into a common year")
        << QDate(2026, 12, 1) << 90 << "2000-02-29" << QDate(2027, 2, 28) << 27;
    // The years 1900 and 1 both stand for an unknown birth year: the birthday is listed, with age
    // 0.
    QTest::newRow("no birth year") << mar10 << 7 << "1900-03-12" << QDate(2026, 3, 12) << 0;
    QTest::newRow("year 1 stands for none")
        << mar10 << 7 << "0001-03-12" << QDate(2026, 3, 12) << 0;
    QTest::newRow("born this very day") << mar10 << 7 << "2026-03-10" << mar10 << 0;
}

void TestBirthdays::days()
{
    QFETCH(QDate, today);
    QFETCH(int, days);
    QFETCH(QString, born);
    QFETCH(QDate, on);
    QFETCH(int, age);
    addContact(1, born);
    // A contact without a birthday must not be listed, whatever the window.
    addContact(2, "null");
    const std::vector<Birthday> list = BirthdayRules::coming(*dm_, today, days);
    QCOMPARE(list.size(), std::size_t(on.isValid() ? 1 : 0));
    if (on.isValid()) {
        QCOMPARE(list[0].date, on);
        QCOMPARE(list[0].age, age);
        // The reminder's day is the list's.
        QCOMPARE(BirthdayRules::next(list[0].born, today), on);
    }
}

void TestBirthdays::listOrderNamesAndNumbers()
{
    addContact(1, "1970-03-12", "Яковлев", "null", "111");
    addContact(2, "1971-03-11", "Борисов", "222", "333");
    addContact(3, "1972-03-12", "Андреев");
    addContact(4, "1973-03-12", "");
    // With an empty surname and no first name, contact 4 has only its organisation left, and
    // "Заря" also decides its place among the three birthdays of 12 March.
    TestDb::execIn(*dm_, "update MAIN set FIRST_NAME = null where NUM_MAIN = 4");
    const std::vector<Birthday> list = BirthdayRules::coming(*dm_, QDate(2026, 3, 10), 7);
    QStringList names;
    for (const Birthday& b : list)
        names << b.name;
    // By day, then by name; a contact without a name shows its organisation.
    QCOMPARE(names, QStringList({"Борисов Пётр", "Андреев Пётр", "Заря", "Яковлев Пётр"}));
    QCOMPARE(list[0].numbers, QStringList({"222", "333"})); // mobile first
    QCOMPARE(list[3].numbers, QStringList({"111"}));
    QVERIFY(list[1].numbers.isEmpty());
}

void TestBirthdays::listReadsTheIndex()
{
    const QString plan = BirthdayRules::plan(*dm_);
    // Firebird lists two scans of the index combined; a plan that read the whole table would not
    // contain this text.
    QVERIFY2(plan.contains("INDEX (IDX_MAIN_BIRTHDAY, IDX_MAIN_BIRTHDAY)"), qPrintable(plan));
}

// ---------------------------------------------------------------------------
// The check: list, reminders, option

void TestBirthdays::listAtStartAndOnEachNewDay()
{
    addContact(1, "1980-03-12");
    scheduler_->runBirthdayCheck(); // at start
    QVERIFY(FormBirthdays->isVisible());
    QAbstractItemModel* rows = child<QTableView>(FormBirthdays, "ListBirthdays")->model();
    QCOMPARE(rows->rowCount(), 1);
    // The third column holds the age reached: 2026 - 1980 = 46.
    QCOMPARE(rows->index(0, 2).data().toInt(), 46);
    child<QPushButton>(FormBirthdays, "BitBtn1")->click();
    QVERIFY(!FormBirthdays->isVisible());

    setClock(QDate(2026, 3, 10), 10);
    tick(child<QTimer>(scheduler_, "TimerScheduler")); // the same day: not listed again
    QVERIFY(!FormBirthdays->isVisible());

    setClock(QDate(2026, 3, 11), 0);
    // The list was closed the day before, yet the first check of a new date shows it again.
    tick(child<QTimer>(scheduler_, "TimerScheduler")); // a new day
    QVERIFY(FormBirthdays->isVisible());

    // The birthday of 12 March has passed and its next one is almost a year away, outside the
    // default 7 days.
    setClock(QDate(2026, 3, 13), 0);
    tick(child<QTimer>(scheduler_, "TimerScheduler")); // nothing to come: hidden
    QVERIFY(!FormBirthdays->isVisible());
    QVERIFY(prompts_->messages.empty());
}

void TestBirthdays::reminderOnceOnTheDay()
{
    addContact(1, "1980-03-10", "Иванов", "+7 900 1");
    addContact(2, "1980-03-11", "Петров");
    scheduler_->runBirthdayCheck();
    // At start the list alone names the day's birthday, at its top.
    QCOMPARE(reminders().size(), 0);
    QVERIFY(FormBirthdays->isVisible());
    QAbstractItemModel* rows = child<QTableView>(FormBirthdays, "ListBirthdays")->model();
    QCOMPARE(rows->index(0, 0).data().toString(), QString("Иванов Пётр"));
    QVERIFY(rows->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    QCOMPARE(launcher_->count(Kind::PlaySound), 1);

    // Every later check of the day, and a restart on the same day, stay quiet.
    setClock(QDate(2026, 3, 10), 12);
    tick(child<QTimer>(scheduler_, "TimerScheduler"));
    // The new scheduler remembers nothing itself, so staying quiet depends on a record kept
    // outside the deleted one.
    delete scheduler_;
    scheduler_ = FormScheduler = new TFormScheduler(*dm_);
    scheduler_->runBirthdayCheck();
    QCOMPARE(reminders().size(), 0);
    QCOMPARE(launcher_->count(Kind::PlaySound), 1);

    // A contact whose birthday is today, added later on the day, is reminded of.
    addContact(3, "1990-03-10", "Сидоров");
    setClock(QDate(2026, 3, 10), 13);
    tick(child<QTimer>(scheduler_, "TimerScheduler"));
    QCOMPARE(reminders().size(), 1);
    TFormMessage* w = reminders()[0];
    QCOMPARE(child<QLabel>(w, "lbTask")->text(), QString("Сидоров Пётр"));
    // The label shows the age, 2026 - 1990 = 36.
    QCOMPARE(child<QLabel>(w, "lbTime")->text(), QString("36"));
    QCOMPARE(launcher_->count(Kind::PlaySound), 2);

    // The next day's list names the next birthday.
    setClock(QDate(2026, 3, 11), 0);
    tick(child<QTimer>(scheduler_, "TimerScheduler"));
    // The third sound comes with the new day's list; no second reminder window is raised for it.
    QCOMPARE(reminders().size(), 1);
    QCOMPARE(rows->index(0, 0).data().toString(), QString("Петров Пётр"));
    QCOMPARE(launcher_->count(Kind::PlaySound), 3);
}

void TestBirthdays::manyBirthdaysRaiseOneWindow()
{
    // Two contacts more than kMaxReminders. The list has a row for each of them, but there is one
    // sound and no reminder window, either at start or at the check an hour later.
    const int many = int(BirthdayCheck::kMaxReminders) + 2;
    for (int key = 1; key <= many; ++key)
        addContact(key, "1980-03-10");
    scheduler_->runBirthdayCheck();
    QCOMPARE(child<QTableView>(FormBirthdays, "ListBirthdays")->model()->rowCount(), many);
    QCOMPARE(reminders().size(), 0);
    QCOMPARE(launcher_->count(Kind::PlaySound), 1);
    setClock(QDate(2026, 3, 10), 10);
    tick(child<QTimer>(scheduler_, "TimerScheduler"));
    QCOMPARE(reminders().size(), 0);
    QCOMPARE(launcher_->count(Kind::PlaySound), 1);
}

void TestBirthdays::withoutTheIndexOnlyTheDaysFirstCheckReads()
{
    TestDb::execIn(*dm_, "alter index IDX_MAIN_BIRTHDAY inactive");
    // Firebird applies an index change on commit; the retaining commit keeps the transaction
    // going, so the shared data module can work on.
    dm_->IBTrMain.commitRetaining();
    addContact(1, "1980-03-10");
    scheduler_->runBirthdayCheck();
    addContact(2, "1990-03-10");
    setClock(QDate(2026, 3, 10), 10);
    tick(child<QTimer>(scheduler_, "TimerScheduler"));
    // The count is kept and compared only after the index is active again: a failing QCOMPARE
    // returns at once and would leave the index off for the tests that follow.
    const int sameDay = int(reminders().size());
    TestDb::execIn(*dm_, "alter index IDX_MAIN_BIRTHDAY active");
    dm_->IBTrMain.commitRetaining();
    QCOMPARE(sameDay, 0); // the list named the first; the second is not read again
    QVERIFY(BirthdayRules::hasIndex(*dm_));
}

void TestBirthdays::optionOffShowsNothing()
{
    addContact(1, "1980-03-10");
    BirthdaySettings off;
    off.on = false;
    // The option is written straight to the settings file, and both the check at start and the
    // timer's check have to obey it.
    QVERIFY(off.write(settings()));
    scheduler_->runBirthdayCheck();
    setClock(QDate(2026, 3, 10), 10);
    tick(child<QTimer>(scheduler_, "TimerScheduler"));
    QVERIFY(!FormBirthdays->isVisible());
    QCOMPARE(reminders().size(), 0);
    QCOMPARE(launcher_->count(Kind::PlaySound), 0);
}

void TestBirthdays::dialButton()
{
    addContact(1, "1980-03-10", "Иванов", "+7 900 1", "+7 495 2");
    addContact(2, "1980-03-11", "Петров");
    scheduler_->runBirthdayCheck();
    QToolButton* dial = child<QToolButton>(FormBirthdays, "BtnDial");
    QVERIFY(!dial->accessibleName().isEmpty());
    QVERIFY(dial->isEnabled()); // the first contact is chosen
    // The button itself dials the contact's first number, the mobile; its menu offers the numbers
    // one by one, so entry 1 is the home number.
    dial->click();
    QCOMPARE(launcher_->requests.back().target, QString("tel:+7 900 1"));
    dial->menu()->actions()[1]->trigger();
    QCOMPARE(launcher_->requests.back().target, QString("tel:+7 495 2"));
    QTableView* list = child<QTableView>(FormBirthdays, "ListBirthdays");
    list->setCurrentIndex(list->model()->index(1, 0));
    QVERIFY(!dial->isEnabled()); // no number
    list->setCurrentIndex(list->model()->index(0, 0));
    emit list->doubleClicked(list->currentIndex());
    // One request each from the button, the menu and the double click.
    QCOMPARE(launcher_->count(Kind::OpenUrl), 3);
}

void TestBirthdays::optionsRoundTrip()
{
    // Declared before the options window so that it outlives it.
    MemoryCredentialStore store;
    TFormOptions options(dm_->settings());
    options.show();
    QVERIFY(child<QCheckBox>(&options, "cbBirthdays")->isChecked());
    // init() removed the settings file, so these are the defaults: on, 7 days ahead.
    QCOMPARE(child<QSpinBox>(&options, "seBirthdayDays")->value(), 7);
    QVERIFY(!child<QSpinBox>(&options, "seBirthdayDays")->accessibleName().isEmpty());
    child<QCheckBox>(&options, "cbBirthdays")->setChecked(false);
    child<QSpinBox>(&options, "seBirthdayDays")->setValue(14);
    child<QPushButton>(&options, "BitBtn1")->click();
    const BirthdaySettings s = BirthdaySettings::read(settings());
    QVERIFY(!s.on);
    QCOMPARE(s.days, 14);
    // Written past the spin box, as a hand-edited file could be; reading brings 9999 down to
    // kMaxDays.
    IniFile(settings()).writeInteger("Birthdays", "Days", 9999);
    QCOMPARE(BirthdaySettings::read(settings()).days, BirthdaySettings::kMaxDays);
}

QTEST_MAIN(TestBirthdays)
#include "tst_birthdays.moc"
