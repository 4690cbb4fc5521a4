#pragma once

#include "contact/Contact.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Contacts that are probably the same person: the same name (letter case,
// "ё" and "е", blanks and the order of surname, first and middle name do not
// count; a contact without a personal name goes by its organisation) and at
// least one shared telephone number (digits only; a Russian number's leading
// 8 and +7 alike) or e-mail address (letter case does not count). Contacts
// are keyed by name, and within a name by number and address, so the check
// grows with the number of contacts, not with its square.
namespace Duplicates {

// The keys a contact is compared by.
QString nameKey(const Contact& contact);
QString phoneKey(const QString& number);
QString mailKey(const QString& address);

// The telephone and fax fields, and the fields holding e-mail addresses.
const QStringList& phoneFields();
const QStringList& mailFields();

struct Pair
{
    int kept;  // the earlier contact of the list
    int other; // the later one
};

// The likely duplicates among `contacts`. Each group of contacts that belong
// together gives a pair of its first member with each other member. Only
// pairs whose later member lies at or after `firstNew` are given (on import,
// the stored contacts come first and the new records from `firstNew`).
std::vector<Pair> find(const std::vector<Contact>& contacts, int firstNew = 0);

// The label of a field as the merged notes name it.
using Labeller = std::function<QString(const QString& field)>;
// The contact table's own titles.
QString defaultLabel(const QString& field);

// `kept` with every value of `other` that it lacks: an empty field takes
// the other's value; a different telephone, fax, e-mail, web or ICQ value
// goes to an empty field of the same kind; anything else that differs is
// added to the notes with its label, as are the other's notes. Nothing is
// lost: when the notes would grow beyond what the contact can hold, the
// merge is refused, `error` names the field and the result is empty. Values
// are compared as text (a date as yyyy-MM-dd); a text taken over is trimmed.
Contact merge(const Contact& kept, const Contact& other, QString* error = nullptr,
              const Labeller& label = defaultLabel);

// The longest text each field of a contact holds.
int fieldSize(const QString& field);

} // namespace Duplicates
