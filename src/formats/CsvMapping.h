#pragma once

#include "contact/Contact.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

// Which contact field each column of a comma-separated file fills. Headings
// that the common mail clients write (Outlook, Outlook Express, Thunderbird,
// Google Contacts; English, German and Russian) and this program's own
// mail-client export are recognised; a column without a field is skipped.
namespace CsvMapping {

// The contact fields a column can fill, in the contact table's order
// (GROUP_NAME: the name of the contact's group).
const QStringList& contactFields();

// The field for each heading, or an empty text for a column to skip. The
// headings of this program's own export are mapped as that export wrote
// them; otherwise each heading is looked up on its own.
QStringList recognise(const QStringList& headings);

// Whether the headings are those of this program's own mail-client export.
bool isOwnExport(const QStringList& headings);

// The values of one record by field: the first non-empty column mapped to a
// field wins; values are trimmed.
QHash<QString, QString> apply(const QStringList& mapping, const QStringList& record);

// One record's values (as `apply` gives them) as a contact: the group's
// name becomes its group, a birthday is read by parseDate, every other field
// is kept as text. A birthday that cannot be read is added to the notes as
// "`birthdayTitle`: text".
Contact toContact(const QHash<QString, QString>& values, const QString& birthdayTitle);

// A birthday as files write it: ISO, dd.MM.yyyy, M/d/yyyy or the system's
// short date; an invalid date when none fits.
QDate parseDate(const QString& text);

// A mapping kept as one line of text (fields joined by "|"), and back.
QString toSetting(const QStringList& mapping);
QStringList fromSetting(const QString& text);

} // namespace CsvMapping
