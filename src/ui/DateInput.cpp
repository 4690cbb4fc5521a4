/*
 * Turns typed text into a QDate by trying three anchored patterns in turn: ISO, separated and
 * joined digits. The first pattern that matches decides the result, even if the date it gives is
 * invalid. The last two share inOrder(), which assigns day and month by the language's order and
 * widens a short year.
 */
#include "ui/DateInput.h"

#include <QRegularExpression>

namespace DateInput {

namespace {

int fullYear(const QString& digits, int referenceYear)
{
    const int year = digits.toInt();
    if (digits.size() != 2)
        return year;
    // With reference year 2026, 26 gives 2026, while 27 first gives 2027, which is later, and so
    // becomes 1927.
    int full = referenceYear - referenceYear % 100 + year;
    if (full > referenceYear)
        full -= 100;
    return full;
}

QDate inOrder(const QString& first, const QString& second, const QString& year, Order order,
              int referenceYear)
{
    // The order is never guessed from the numbers: 12/20/1985 read as DayMonthYear has month 20
    // and is invalid.
    const int day = (order == Order::DayMonthYear ? first : second).toInt();
    const int month = (order == Order::DayMonthYear ? second : first).toInt();
    return QDate(fullYear(year, referenceYear), month, day); // invalid when out of range
}

} // namespace

Order orderOf(Language language)
{
    return language == Language::English ? Order::MonthDayYear : Order::DayMonthYear;
}

QString displayFormat(Order order)
{
    return order == Order::DayMonthYear ? QStringLiteral("dd.MM.yyyy")
                                        : QStringLiteral("MM/dd/yyyy");
}

QDate parse(const QString& text, Order order, int referenceYear)
{
    static const QRegularExpression iso(QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$"));
    // The \2 demands the first separator again, so 1.2/1985 does not match.
    static const QRegularExpression separated(
        QStringLiteral("^([0-9]{1,2})([./-])([0-9]{1,2})\\2([0-9]{2}|[0-9]{4})$"));
    static const QRegularExpression joined(
        QStringLiteral("^([0-9]{2})([0-9]{2})([0-9]{2}|[0-9]{4})$"));
    const QString t = text.trimmed();
    if (const QRegularExpressionMatch m = iso.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const QRegularExpressionMatch m = separated.match(t); m.hasMatch())
        return inOrder(m.captured(1), m.captured(3), m.captured(4), order, referenceYear);
    if (const QRegularExpressionMatch m = joined.match(t); m.hasMatch())
        return inOrder(m.captured(1), m.captured(2), m.captured(3), order, referenceYear);
    return {};
}

} // namespace DateInput
