/*
 * Walks a grid's visible columns and its dataset's rows, turns each value into an empty, numeric
 * or text cell and hands the cells to a TableWriter row by row. writeFile picks the writer for the
 * format, points it at a QSaveFile and runs write, whose result decides whether the new file
 * replaces the old one. Rows not yet loaded are fetched in batches while the loop runs.
 */
#include "output/GridExport.h"

#include "dataaccess/Dataset.h"
#include "output/HtmlWriter.h"
#include "output/XlsWriter.h"
#include "output/XlsxWriter.h"
#include "ui/DBGrid.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QSaveFile>

namespace {

constexpr int kFetchBatch = 1024;

bool isNumeric(dac::FieldType t)
{
    using T = dac::FieldType;
    // Only these types become numeric cells; a type not listed, dates for instance, goes out as
    // its displayed text.
    switch (t) {
    case T::SmallInt:
    case T::Integer:
    case T::BigInt:
    case T::Float:
    case T::Double:
    case T::Numeric:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace GridExport {

bool write(TDBGridEh* grid, TableWriter& writer, const Progress& progress)
{
    dac::Dataset* ds = grid->dataset();
    DatasetModel* model = grid->datasetModel();
    const QHeaderView* header = grid->horizontalHeader();

    // The visible columns in the order the user sees them.
    QStringList titles;
    QVector<int> fields;
    QVector<bool> numeric;
    for (int v = 0; v < grid->columnCount(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!grid->columnVisible(logical))
            continue;
        titles << model->headerData(logical, Qt::Horizontal).toString();
        const int field = model->fieldIndex(logical);
        fields << field;
        // A column without a dataset field has a negative index, which must not reach field().
        numeric << (field >= 0 && isNumeric(ds->field(field)->dataType()));
    }

    writer.begin(titles);
    QVector<OutputCell> cells(fields.size());
    for (int row = 0; ds->active(); ++row) {
        // The record count is read again on each pass because fetching raises it. With 1024 rows
        // loaded, row 1024 triggers a fetch, and the loop ends once that brings nothing.
        if (row >= ds->recordCount() && (!ds->canFetchMore() || ds->fetchMore(kFetchBatch) == 0))
            break;
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant v = ds->valueAt(row, fields[c]);
            if (v.isNull())
                cells[c].setEmpty();
            else if (numeric[c])
                cells[c].setNumber(v.toDouble(), DatasetModel::displayText(v));
            else
                cells[c].setText(DatasetModel::displayText(v));
        }
        writer.writeRow(cells);
        // A cancel leaves before finish(), so the output is incomplete and the caller has to
        // discard it.
        if (progress && !progress(row + 1))
            return false;
    }
    writer.finish();
    return true;
}

Format formatOf(const QString& path)
{
    // Only the part after the last dot counts, in any case: "a.b.XLSX" gives xlsx.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return Format::Xlsx;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return Format::Html;
    return Format::Xls;
}

bool writeFile(TDBGridEh* grid, const QString& path, Format format, const Progress& progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw OutputError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    bool done = false;
    switch (format) {
    case Format::Xls: {
        // The writer lives in this block only, so it is gone before the file is committed.
        XlsWriter w(&file);
        done = write(grid, w, progress);
        break;
    }
    case Format::Xlsx: {
        XlsxWriter w(&file);
        done = write(grid, w, progress);
        break;
    }
    case Format::Html: {
        HtmlWriter w(&file, QFileInfo(path).completeBaseName());
        done = write(grid, w, progress);
        break;
    }
    }
    if (!done) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        throw OutputError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
    return true;
}

} // namespace GridExport
