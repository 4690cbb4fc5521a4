#pragma once

#include <QString>

#include <functional>

namespace dac {
class Connection;
}

// Converts an older Windows-1251 database into a Unicode one. A new database
// is made beside it from the program's script; every row of every table and
// each sequence's value are copied into it, and the copy is compared row for
// row with the old database read afresh. Only then does the copy take the old
// one's place: on this computer by renaming the file, on a server by copying
// it once more over the old database made anew. The old database is left as
// it was when anything fails or the user cancels.
namespace UnicodeConversion {

// Where the database is and who converts it.
struct Target
{
    QString server; // "host:" or empty for the embedded engine
    QString path;
    QString user;
    QString password;
};

// What is being done: the rows copied into the new database (and its indexes
// built), the copy compared with the old, and on a server the checked copy
// put in the old one's place.
enum class Step
{
    Copy,
    Check,
    Place
};

// Told the step, how many rows it has done and how many it has; returns false
// to stop. Called on the converting thread.
using Progress = std::function<bool(Step step, qint64 done, qint64 total)>;

// The attachments to `connection`'s database other than its own that it may
// see (a user who is neither the owner nor SYSDBA sees only his own).
int otherAttachments(dac::Connection& connection);

// Converts the database; throws a DbError when it cannot, with the old
// database left as it was: another copy has it open, it is Unicode already, it
// holds a table the program does not know, a copy differs, or the user
// cancelled (`cancelled` is then set).
void run(const Target& target, const Progress& progress, bool* cancelled = nullptr);

} // namespace UnicodeConversion
