/*
 * Writes a table to an .xlsx file in a temporary folder and copies it to the device at the end.
 * begin() comes first, then the rows in order, then finish(); library errors pass through check()
 * and become OutputError.
 */
#include "output/XlsxWriter.h"

#include <QFile>
#include <QIODevice>

#include <xlsxwriter.h>

XlsxWriter::XlsxWriter(QIODevice* out) : out_(out) {}

// Closes a workbook that finish() never reached. The result is ignored, as a destructor must not
// throw.
XlsxWriter::~XlsxWriter()
{
    if (book_)
        workbook_close(book_); // the temporary folder goes with it
}

void XlsxWriter::check(int error) const
{
    if (error != LXW_NO_ERROR)
        throw OutputError(QString::fromUtf8(lxw_strerror(lxw_error(error))));
}

void XlsxWriter::begin(const QStringList& titles)
{
    if (!dir_.isValid())
        throw OutputError(QStringLiteral("Cannot create a temporary folder"));
    path_ = dir_.filePath(QStringLiteral("book.xlsx"));
    const QByteArray tmp = QFile::encodeName(dir_.path());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmp.constData());
    book_ = workbook_new_opt(QFile::encodeName(path_).constData(), &options);
    if (!book_)
        throw OutputError(QStringLiteral("Cannot create the workbook"));
    titles_ = titles;
    addSheet();
}

void XlsxWriter::addSheet()
{
    ++sheets_;
    sheet_ =
        workbook_add_worksheet(book_, QStringLiteral("Sheet%1").arg(sheets_).toUtf8().constData());
    if (!sheet_)
        throw OutputError(QStringLiteral("Cannot add a worksheet"));
    // Must be reset before the titles are written: writeRow() would otherwise find the sheet still
    // full and add another, without end.
    row_ = 0;
    QVector<OutputCell> cells(titles_.size());
    for (int c = 0; c < titles_.size(); ++c)
        cells[c].setText(titles_[c]);
    writeRow(cells);
}

void XlsxWriter::writeRow(const QVector<OutputCell>& cells)
{
    // The title row counts too, so a sheet takes 1,048,575 rows of data; the next one lands in row
    // 1 of a new sheet, below the titles.
    if (row_ >= kMaxRows)
        addSheet();
    for (int c = 0; c < cells.size(); ++c) {
        const OutputCell& cell = cells[c];
        if (cell.kind == OutputCell::Kind::Number)
            check(worksheet_write_number(sheet_, lxw_row_t(row_), lxw_col_t(c), cell.number,
                                         nullptr));
        else if (cell.kind == OutputCell::Kind::Text && !cell.text.isEmpty())
            check(worksheet_write_string(sheet_, lxw_row_t(row_), lxw_col_t(c),
                                         cell.text.toUtf8().constData(), nullptr));
    }
    ++row_;
}

void XlsxWriter::finish()
{
    lxw_workbook* book = book_;
    // workbook_close() frees the workbook even when it fails, so the pointer is cleared first;
    // otherwise the destructor would close it again after check() throws.
    book_ = nullptr;
    check(workbook_close(book));
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        throw OutputError(file.errorString());
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 16);
        if (out_->write(chunk) != chunk.size())
            throw OutputError(out_->errorString());
    }
}
