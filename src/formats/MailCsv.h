#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

namespace dac {
class Dataset;
}

// The comma-separated file for a mail client's address book: a line of the
// column names, then a line per row; values as text (dates in the user's short
// date format, NULL as nothing) with every comma, carriage return and line
// feed taken out, never quoted; Windows-1251 bytes, or UTF-8 with its byte
// order mark when a value has no Windows-1251 letter; every line ended by CR LF.
namespace MailCsv {

enum class Encoding
{
    Cp1251,
    Utf8
};

// Thrown by write() in Windows-1251 at the first value that has no byte there.
struct NotInCodePage
{
    QString character;
    int row = 0; // from 1; 0 for the headings
};

// The export query's text: its 38 columns, every contact with its group's
// name, sorted by group name.
QString exportSql();
// The headings of the 38 columns, as a mail client's import knows them.
QStringList headings();
// The contact field of each of the 38 columns, in file order (a field may
// stand in several columns).
QStringList fields();

// A value as the file holds it.
QString valueText(const QVariant& value);

// Writes every row of the open dataset to `out`; false when `progress`
// cancels. Throws OutputError when a line cannot be written, NotInCodePage
// when a value cannot be written in Windows-1251.
bool write(dac::Dataset& rows, QIODevice* out, Encoding encoding = Encoding::Cp1251,
           const std::function<bool(int)>& progress = {});

} // namespace MailCsv
