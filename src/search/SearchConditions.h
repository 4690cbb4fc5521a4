#pragma once

#include <QString>

namespace dac {
class Dataset;
}

// The filter conditions of the letter bar and the field searches. Typed or
// translated text enters them only as string literals with quotes doubled.
namespace SearchConditions {

QString quoted(const QString& text);

// Contacts whose organisation or surname begins with the letter, in either case.
QString letterCondition(const QString& letter);

// Every searchable field (visible, stored text) contains the text, whatever
// the case of its letters; empty for an empty text.
QString contactCondition(const dac::Dataset& contacts, const QString& text);

// The same for the tasks, case-sensitive, columns named in double quotes.
QString taskCondition(const dac::Dataset& tasks, const QString& text);

} // namespace SearchConditions
