#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace dac {
class Dataset;
class Table;
} // namespace dac

// The card being edited, kept in a file of the user's data folder as it
// changes, so that what was typed outlives a session that ends under it (a
// logout, a closed terminal, a killed program). A card closed with Ok or
// Cancel removes the file; the next start offers what it holds.
namespace CardDraft {

struct Draft
{
    QString database; // the database the card was edited in
    bool inserting = false;
    QVariant key;    // the contact's key when an existing one was edited
    QString caption; // the contact's name, for the question
    std::vector<std::pair<QString, QVariant>> values; // the fields set, by name
};

// The draft file (in the user's data folder unless a test set another).
QString file();
void setFile(const QString& path);

// Writes the edit or insert `contacts` has in progress; nothing when there is
// none. False when the file cannot be written.
bool write(const dac::Dataset& contacts, const QString& database, const QString& keyField);
void remove();
// The draft the file holds; nothing when there is none or it cannot be read.
std::optional<Draft> read();
// Puts the draft into `contacts`: the contact of its key in edit with the
// draft's values, or a new contact. False when that contact is gone.
bool apply(const Draft& draft, dac::Table& contacts, const QString& keyField);

} // namespace CardDraft
