#include "scheduler/BirthdayList.h"

#include "data/DMUnit.h"
#include "platform/IniFile.h"

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("Birthdays");

// The birthday's month and day as one number (Mar 5 = 305), written as the
// index IDX_MAIN_BIRTHDAY computes it so that the query reads the index.
#define TELVARI_BIRTHDAY_KEY "(EXTRACT(MONTH FROM BITHDAY) * 100 + EXTRACT(DAY FROM BITHDAY))"
const char* const kDaysCondition = "where " TELVARI_BIRTHDAY_KEY " between :first1 and :last1\n"
                                   " or " TELVARI_BIRTHDAY_KEY " between :first2 and :last2";
#undef TELVARI_BIRTHDAY_KEY
const char* const kComingColumns =
    "select NUM_MAIN, FAM, FIRST_NAME, MID_NAME, JOB_ORG, BITHDAY, CELLULAR, HOME_TEL1,\n"
    " HOME_TEL2, JOB_TEL1, JOB_TEL2, JOB_TEL3, JOB_TEL4\n"
    "from MAIN\n";
constexpr int kFirstNumberColumn = 6;
constexpr int kColumns = 13;

int dayKey(const QDate& d)
{
    return d.month() * 100 + d.day();
}

// The last key of a range ending on `last`: in a common year 28 February
// also holds the birthdays of 29 February.
int lastKey(const QDate& last)
{
    const int key = dayKey(last);
    return key == 228 && !QDate::isLeapYear(last.year()) ? 229 : key;
}

QString joined(const QStringList& parts)
{
    QStringList filled;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty())
            filled << p.trimmed();
    return filled.join(QLatin1Char(' '));
}

// Opens `q` on the contacts whose birthday's month and day fall from `first`
// to `last`: one range of keys, or two when the days cross the year's end.
void openDays(dac::Query& q, TDM& dm, const char* columns, const QDate& first, const QDate& last)
{
    const bool crossing = last.year() != first.year();
    q.setTransaction(&dm.IBTrMain);
    q.sql = QString::fromLatin1(columns) + QString::fromLatin1(kDaysCondition);
    q.params.setValue(QStringLiteral("first1"), dayKey(first));
    q.params.setValue(QStringLiteral("last1"), crossing ? 1231 : lastKey(last));
    q.params.setValue(QStringLiteral("first2"), crossing ? 101 : 1);
    q.params.setValue(QStringLiteral("last2"), crossing ? lastKey(last) : 0);
    q.open();
    q.fetchAll();
}

} // namespace

namespace BirthdayRules {

bool yearKnown(const QDate& born)
{
    return born.year() > 1900;
}

QDate inYear(const QDate& born, int year)
{
    if (born.month() == 2 && born.day() == 29 && !QDate::isLeapYear(year))
        return QDate(year, 2, 28);
    return QDate(year, born.month(), born.day());
}

QDate next(const QDate& born, const QDate& from)
{
    const QDate d = inYear(born, from.year());
    return d < from ? inYear(born, from.year() + 1) : d;
}

int ageOn(const QDate& born, const QDate& day)
{
    if (!yearKnown(born))
        return 0;
    return std::max(0, day.year() - born.year());
}

std::vector<Birthday> coming(TDM& dm, const QDate& today, int days)
{
    days = std::clamp(days, 1, BirthdaySettings::kMaxDays);
    const QDate last = today.addDays(days - 1);
    dac::Query q;
    openDays(q, dm, kComingColumns, today, last);

    std::vector<Birthday> out;
    out.reserve(std::size_t(q.recordCount()));
    for (int row = 0; row < q.recordCount(); ++row) {
        Birthday b;
        b.born = q.valueAt(row, 5).toDate();
        if (!b.born.isValid())
            continue;
        b.date = next(b.born, today);
        if (b.date > last)
            continue;
        b.key = q.valueAt(row, 0).toInt();
        b.name = joined({q.valueAt(row, 1).toString(), q.valueAt(row, 2).toString(),
                         q.valueAt(row, 3).toString()});
        if (b.name.isEmpty())
            b.name = q.valueAt(row, 4).toString().trimmed();
        b.age = ageOn(b.born, b.date);
        for (int c = kFirstNumberColumn; c < kColumns; ++c)
            if (const QString n = q.valueAt(row, c).toString(); !n.trimmed().isEmpty())
                b.numbers << n;
        out.push_back(std::move(b));
    }
    q.close();
    std::sort(out.begin(), out.end(), [](const Birthday& a, const Birthday& b) {
        if (a.date != b.date)
            return a.date < b.date;
        if (const int c = a.name.localeAwareCompare(b.name); c != 0)
            return c < 0;
        return a.key < b.key;
    });
    return out;
}

QString plan(TDM& dm)
{
    dac::Query q;
    q.setTransaction(&dm.IBTrMain);
    q.sql = QString::fromLatin1(kComingColumns) + QString::fromLatin1(kDaysCondition);
    return q.plan();
}

bool hasIndex(TDM& dm)
{
    dac::Query q;
    q.setTransaction(&dm.IBTrMain);
    q.sql = QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = "
                           "'IDX_MAIN_BIRTHDAY' and coalesce(RDB$INDEX_INACTIVE, 0) = 0");
    q.open();
    const bool found = q.valueAt(0, 0).toInt() > 0;
    q.close();
    return found;
}

std::set<int> keysOn(TDM& dm, const QDate& day)
{
    dac::Query q;
    openDays(q, dm, "select NUM_MAIN from MAIN\n", day, day);
    std::set<int> keys;
    for (int row = 0; row < q.recordCount(); ++row)
        keys.insert(q.valueAt(row, 0).toInt());
    q.close();
    return keys;
}

} // namespace BirthdayRules

BirthdaySettings BirthdaySettings::read(const QString& settingsFile)
{
    const IniFile ini(settingsFile);
    BirthdaySettings s;
    s.on = ini.readBool(kSection, QStringLiteral("Show"), s.on);
    s.days = std::clamp(ini.readInteger(kSection, QStringLiteral("Days"), s.days), 1, kMaxDays);
    return s;
}

bool BirthdaySettings::write(const QString& settingsFile, QString* error) const
{
    IniFile ini(settingsFile);
    const bool written = ini.writeBool(kSection, QStringLiteral("Show"), on) &&
                         ini.writeInteger(kSection, QStringLiteral("Days"), days);
    if (!written && error)
        *error = ini.errorString();
    return written;
}

bool BirthdayCheck::indexed(TDM& dm)
{
    if (!indexed_)
        indexed_ = BirthdayRules::hasIndex(dm);
    return *indexed_;
}

BirthdayCheck::Result BirthdayCheck::check(TDM& dm, const QDate& today, const QString& settingsFile)
{
    Result r;
    const BirthdaySettings settings = BirthdaySettings::read(settingsFile);
    if (!settings.on)
        return r;

    // The contacts reminded of today, by this copy or an earlier run.
    IniFile ini(settingsFile);
    const QString stamp = today.toString(Qt::ISODate);
    if (remindedOn_ != today) {
        remindedOn_ = today;
        reminded_.clear();
    }
    if (ini.readString(kSection, QStringLiteral("RemindedOn"), QString()) == stamp)
        for (const QString& k : ini.readString(kSection, QStringLiteral("Reminded"), QString())
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts))
            reminded_.insert(k.trimmed().toInt());

    std::vector<Birthday> ofToday;
    if (listedOn_ != today) {
        r.list = BirthdayRules::coming(dm, today, settings.days);
        listedOn_ = today;
        for (const Birthday& b : *r.list)
            if (b.date == today)
                ofToday.push_back(b);
    } else if (indexed(dm)) {
        // Later checks read only the keys of today's birthdays, and the rest
        // only when a contact is new to them. A database made before the
        // index would read every contact each minute: there only the first
        // check of the day looks.
        const std::set<int> keys = BirthdayRules::keysOn(dm, today);
        if (!std::includes(reminded_.begin(), reminded_.end(), keys.begin(), keys.end()))
            ofToday = BirthdayRules::coming(dm, today, 1);
    }

    bool added = false;
    for (Birthday& b : ofToday) {
        if (!reminded_.insert(b.key).second)
            continue;
        added = true;
        // Beyond a few windows the list shows the rest.
        if (r.remind.size() < kMaxReminders)
            r.remind.push_back(std::move(b));
    }
    if (added) {
        QStringList keys;
        for (int k : reminded_)
            keys << QString::number(k);
        // A file that cannot be written still leaves this run's memory.
        if (ini.writeString(kSection, QStringLiteral("RemindedOn"), stamp))
            ini.writeString(kSection, QStringLiteral("Reminded"), keys.join(QLatin1Char(',')));
    }
    return r;
}
