/*
 * Writes a repeatable set of contacts into MAIN. A random generator with a fixed seed picks from
 * the short lists below, and one insert statement is executed again for each contact, with its key
 * taken from IBSPMain. The sequence of draws decides the data, so adding, removing or reordering a
 * draw changes the contacts that follow.
 */
#include "ContactGenerator.h"

#include "data/DMUnit.h"
#include "dataaccess/Statement.h"

#include <QRandomGenerator>

namespace {

// bench_dataset.cpp has a case for the letter Щ that expects no contact; no entry in these lists
// begins with it, and new ones should not either.
const char* const kSurnames[] = {"Иванов",  "Петров",   "Сидоров", "Кузнецов", "Смирнов",
                                 "Попов",   "Васильев", "Соколов", "Михайлов", "Новиков",
                                 "Фёдоров", "Морозов",  "Волков",  "Алексеев", "Лебедев",
                                 "Семёнов", "Егоров",   "Павлов",  "Козлов",   "Степанов"};
const char* const kFirstNames[] = {"Александр", "Сергей", "Елена", "Ольга",   "Дмитрий",
                                   "Андрей",    "Мария",  "Анна",  "Наталья", "Игорь"};
const char* const kOrgs[] = {"Ромашка",   "Вектор",   "Альфа-Строй", "Капитал", "Заря",
                             "Техносила", "Меридиан", "Орион",       "Гранит",  "Север"};
const char* const kCities[] = {"Москва", "Санкт-Петербург", "Казань", "Новосибирск", "Тверь"};

template <std::size_t N> QString pick(QRandomGenerator& rng, const char* const (&list)[N])
{
    return QString::fromUtf8(list[rng.bounded(int(N))]);
}

QString phone(QRandomGenerator& rng)
{
    // The upper bound of bounded() is excluded, so the code in brackets runs from 900 to 998.
    return QStringLiteral("+7 (%1) %2-%3")
        .arg(rng.bounded(900, 999))
        .arg(rng.bounded(100, 999))
        .arg(rng.bounded(1000, 9999));
}

} // namespace

void generateContacts(TDM& dm, int count)
{
    QRandomGenerator rng(20261215);
    dac::Statement insert(
        dm.IBTrMain,
        QStringLiteral("insert into MAIN (NUM_MAIN, JOB_ORG, FAM, FIRST_NAME, MID_NAME, JOB_POST, "
                       "GR_NUM, BITHDAY, COUNTRY, JOB_ADDRESS, JOB_CITY, JOB_ZIP, JOB_TEL1, "
                       "CELLULAR, JOB_EMAIL, JOB_WWW, NOTES, MARKED) values (:k, :org, :fam, "
                       ":name, :mid, :post, :gr, :bd, :country, :addr, :city, :zip, :tel, :cell, "
                       ":mail, :www, :notes, 0)"));
    for (int i = 0; i < count; ++i) {
        const int key = dm.IBSPMain.execFirst().toInt();
        const QString org = QStringLiteral("ООО «%1»").arg(pick(rng, kOrgs));
        // The braced list is evaluated left to right, which fixes the order of the draws. Days
        // stop at 28 so that the date is valid in every month; years run from 1950 to 1999 and
        // groups from 1 to 6.
        insert.execute(
            dm.IBTrMain,
            {key, org, pick(rng, kSurnames), pick(rng, kFirstNames), QStringLiteral("Петрович"),
             QStringLiteral("Менеджер"), int(rng.bounded(1, 7)),
             QDate(1950 + rng.bounded(50), 1 + rng.bounded(12), 1 + rng.bounded(28)),
             QStringLiteral("Россия"), QStringLiteral("ул. Ленина, д. %1").arg(rng.bounded(1, 200)),
             pick(rng, kCities), QString::number(rng.bounded(100000, 999999)), phone(rng),
             phone(rng), QStringLiteral("user%1@example.org").arg(i),
             QStringLiteral("www.example.org"),
             i % 10 == 0 ? QStringLiteral("Позвонить после обеда") : QVariant()});
        // Commits after contacts 10000, 20000 and so on, keeping the transaction context for the
        // next insert; the final commit covers the remainder.
        if (i % 10000 == 9999)
            dm.IBTrMain.commitRetaining();
    }
    dm.IBTrMain.commit();
}
