#pragma once

#include "lang/Language.h"

#include <QDate>
#include <QString>

// Reading a date the user typed. Each language has its usual order of day,
// month and year; a date written as yyyy-mm-dd is read in every language.
namespace DateInput {

enum class Order
{
    DayMonthYear, // 20.12.1985: Russian, German
    MonthDayYear  // 12/20/1985: English
};

Order orderOf(Language language);

// The form dates are shown in: "dd.MM.yyyy" or "MM/dd/yyyy".
QString displayFormat(Order order);

// The date `text` stands for, or an invalid date when it stands for none.
// Read, after leading and trailing blanks:
// - yyyy-mm-dd;
// - day, month and year in `order`, separated by the same one of ". / -"
//   both times, day and month of one or two digits, the year of two or four;
// - six or eight digits in `order` without separators (20121985, 201285).
// A two-digit year is the latest year ending in those digits that is not
// after `referenceYear` (85 is 1985 and 05 is 2005 in 2026).
QDate parse(const QString& text, Order order, int referenceYear);

} // namespace DateInput
