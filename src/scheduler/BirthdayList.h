#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <vector>

class TDM;

// One contact's birthday within the days looked at.
struct Birthday
{
    int key = 0;         // NUM_MAIN
    QString name;        // surname, first and middle name; the organisation when all are empty
    QDate born;          // BITHDAY as stored
    QDate date;          // the day the birthday falls on
    int age = 0;         // the age turned that day; 0 when the birth year is unknown
    QStringList numbers; // the numbers to dial: mobile, home, then work
};

// The calendar of birthdays. The stored year is the birth year; a year up to
// 1900 stands for an unknown one (such a contact has no age). A birthday on
// 29 February falls on 28 February in a common year, in the list and in the
// reminder alike.
namespace BirthdayRules {

bool yearKnown(const QDate& born);
// The day the birthday falls on in `year`.
QDate inYear(const QDate& born, int year);
// The first day on or after `from` the birthday falls on.
QDate next(const QDate& born, const QDate& from);
// The age turned on `day`, a day the birthday falls on; 0 when unknown.
int ageOn(const QDate& born, const QDate& day);

// The birthdays of the `days` days from `today` on (today included), in
// date, name and key order. The month and day of the birthday are read
// through the index IDX_MAIN_BIRTHDAY, so only those contacts are fetched.
std::vector<Birthday> coming(TDM& dm, const QDate& today, int days);
// The server's plan for the list's query.
QString plan(TDM& dm);
// Whether the database has the active index IDX_MAIN_BIRTHDAY.
bool hasIndex(TDM& dm);
// The keys of the contacts whose birthday falls on `day`.
std::set<int> keysOn(TDM& dm, const QDate& day);

} // namespace BirthdayRules

// The birthday settings of Phones.ini, section "Birthdays", read afresh at
// each check so that a change in the Options dialog counts at once.
struct BirthdaySettings
{
    static constexpr int kMaxDays = 365;
    bool on = true; // Show
    int days = 7;   // Days: the days listed, today included (1 to kMaxDays)

    static BirthdaySettings read(const QString& settingsFile);
    // False, with the reason in `error`, when the file cannot be written.
    bool write(const QString& settingsFile, QString* error = nullptr) const;
};

// The birthday check of one copy of the program, run at start and with each
// reminder check: the coming birthdays once a day, for the list window, and
// a reminder for each birthday of the day, once per contact and day. The
// reminded contacts are kept in the settings (RemindedOn and Reminded), so
// that a restart on the same day does not remind of them again. A check
// raises at most kMaxReminders windows; the list shows every birthday.
class BirthdayCheck
{
public:
    static constexpr std::size_t kMaxReminders = 10;

    struct Result
    {
        // Set at the first check of a day: the coming birthdays (maybe none).
        std::optional<std::vector<Birthday>> list;
        // Today's birthdays not reminded of before.
        std::vector<Birthday> remind;
    };

    // Nothing when the birthdays are turned off. A database error reaches the
    // caller, and the next check tries again.
    Result check(TDM& dm, const QDate& today, const QString& settingsFile);

private:
    bool indexed(TDM& dm);

    std::optional<bool> indexed_;
    QDate listedOn_;
    QDate remindedOn_;
    std::set<int> reminded_;
};
