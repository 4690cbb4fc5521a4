#pragma once

#include <QString>

#include <functional>

class TDBGridEh;
class TableWriter;

// Writing a grid as the user sees it: a title row of its visible column
// titles in their order, then every row of its dataset (not only the selected
// ones), one cell per visible column. Integer and decimal fields become
// numbers, NULLs empty cells, everything else its displayed text.
namespace GridExport {

enum class Format
{
    Xls,
    Xlsx,
    Html
};

// Called after each written row with the number written so far; returning
// false cancels.
using Progress = std::function<bool(int rowsDone)>;

// Feeds the grid to a writer; false when cancelled.
bool write(TDBGridEh* grid, TableWriter& writer, const Progress& progress = {});

// Writes the grid to `path`. The file is written beside its place and moved
// there when complete, so a failure (OutputError) or a cancel (false) leaves
// an earlier file of that name as it was.
bool writeFile(TDBGridEh* grid, const QString& path, Format format, const Progress& progress = {});

// The format a file name asks for: .xlsx and .htm(l) by their suffixes,
// anything else the classic workbook.
Format formatOf(const QString& path);

} // namespace GridExport
