// The birthday list and the birthday check over 10,000, 100,000 and
// 1,000,000 contacts: the list is read at start and once a day, the check of
// the day's birthdays with every reminder check, on the user-interface thread.

#include "BareFetch.h"
#include "ContactGenerator.h"
#include "Measure.h"
#include "data/DMUnit.h"
#include "scheduler/BirthdayList.h"
#include "scheduler/Birthdays.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream out(stdout);

const QString kSettings = QStringLiteral("bench-birthdays.ini");

// Adds contacts up to `to` keys, with birthdays spread over every day of the
// years 1940 to 2009 (one in fifty without one), copying names from the
// generated contacts.
void addContacts(TDM& dm, int from, int to)
{
    dm.IBPhones.executeImmediate(
        QStringLiteral("execute block as declare i integer = %1; begin "
                       "while (i < %2) do begin "
                       "insert into MAIN (NUM_MAIN, FAM, FIRST_NAME, MID_NAME, JOB_ORG, GR_NUM, "
                       "BITHDAY, CELLULAR, JOB_TEL1, MARKED) values (:i, 'Фамилия ' || :i, "
                       "'Имя', 'Отчество', 'ООО Заря', 2, iif(mod(:i, 50) = 0, null, "
                       "dateadd(mod(:i * 7919, 25567) day to date '1940-01-01')), "
                       "'+7 900 ' || :i, '+7 495 ' || :i, 0); "
                       "i = i + 1; end end")
            .arg(from)
            .arg(to));
    dm.IBTrMain.commit();
}

void measure(TDM& dm, const QString& settings, int contacts)
{
    const QDate today(2026, 12, 28); // the days cross the year's end
    std::size_t listed = 0;
    const double list = medianMs(11, [&] { listed = BirthdayRules::coming(dm, today, 7).size(); });
    std::size_t ofToday = 0;
    const double day = medianMs(21, [&] { ofToday = BirthdayRules::coming(dm, today, 1).size(); });
    // The check of each minute after the first: today's birthdays, all reminded already.
    BirthdayCheck check;
    check.check(dm, today, settings);
    const double minute = medianMs(21, [&] { check.check(dm, today, settings); });
    const double bare = medianMs(11, [&] {
        bareFetch(dm, QStringLiteral("select NUM_MAIN, FAM, FIRST_NAME, MID_NAME, JOB_ORG, "
                                     "BITHDAY, CELLULAR, HOME_TEL1, HOME_TEL2, JOB_TEL1, "
                                     "JOB_TEL2, JOB_TEL3, JOB_TEL4 from MAIN where "
                                     "(EXTRACT(MONTH FROM BITHDAY) * 100 + EXTRACT(DAY FROM "
                                     "BITHDAY)) between 1228 and 1231 or (EXTRACT(MONTH FROM "
                                     "BITHDAY) * 100 + EXTRACT(DAY FROM BITHDAY)) between 101 "
                                     "and 103"));
    });
    const double scan =
        medianMs(3, [&] { bareFetch(dm, QStringLiteral("select NUM_MAIN, BITHDAY from MAIN")); });
    const std::vector<Birthday> coming = BirthdayRules::coming(dm, today, 7);
    TFormBirthdays window;
    const double shown = medianMs(5, [&] {
        window.showList(coming, today);
        window.repaint();
    });
    out << contacts << " contacts: list of 7 days " << list << " ms (" << listed
        << " birthdays), shown in the window " << shown << " ms; today's birthdays " << day
        << " ms (" << ofToday << "); the check of a later minute " << minute
        << " ms; bare fetch of the 7 days' rows " << bare
        << " ms; bare fetch of every contact's birthday " << scan << " ms\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    TDM dm;
    openFreshDatabase(dm, dir, QStringLiteral("birthdays.gdb"));
    const QString settings = dir.filePath(kSettings);

    generateContacts(dm, 10000);
    measure(dm, settings, 10000);
    addContacts(dm, 1000000, 1090000);
    measure(dm, settings, 100000);
    addContacts(dm, 1090000, 1990000);
    measure(dm, settings, 1000000);
    dac::Query plan;
    plan.setTransaction(&dm.IBTrMain);
    plan.sql =
        QStringLiteral("select NUM_MAIN from MAIN where (EXTRACT(MONTH FROM BITHDAY) * 100 + "
                       "EXTRACT(DAY FROM BITHDAY)) between 1228 and 1231 or "
                       "(EXTRACT(MONTH FROM BITHDAY) * 100 + EXTRACT(DAY FROM BITHDAY)) "
                       "between 101 and 103");
    out << "plan: " << plan.plan() << "\n";

    // A database made before the index: the same work reads every contact.
    dm.IBPhones.executeImmediate(QStringLiteral("alter index IDX_MAIN_BIRTHDAY inactive"));
    dm.IBTrMain.commit();
    const QDate today(2026, 12, 28);
    const double list = medianMs(3, [&] { BirthdayRules::coming(dm, today, 7); });
    const double day = medianMs(3, [&] { BirthdayRules::coming(dm, today, 1); });
    out << "without the index, 1000000 contacts: list of 7 days " << list
        << " ms; today's birthdays " << day << " ms\n";
    return 0;
}
