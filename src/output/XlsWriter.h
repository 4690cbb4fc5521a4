#pragma once

#include "formats/TableWriter.h"

#include <QByteArray>
#include <QTemporaryFile>

#include <memory>
#include <vector>

class QIODevice;

// The classic Excel 97-2003 workbook (BIFF8 records in an OLE2 compound
// file). Numbers are NUMBER cells, texts LABEL cells in Unicode, empty cells
// are left out. A sheet holds 65,536 rows: further rows go on to "Sheet2" and
// so on, each sheet starting with the title row again. The sheets are spooled
// to a temporary file while the rows come, so memory stays flat; finish()
// writes the whole workbook to the device.
class XlsWriter : public TableWriter
{
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;
    // A text cell holds at most this many characters; longer texts are cut.
    static constexpr int kMaxText = 4000;

    explicit XlsWriter(QIODevice* out);
    ~XlsWriter() override;

    void begin(const QStringList& titles) override;
    void writeRow(const QVector<OutputCell>& cells) override;
    void finish() override;

    int sheetCount() const { return int(sheets_.size()); }

private:
    struct Sheet
    {
        qint64 start = 0;      // offset of its BOF in the spooled sheets
        qint64 dimensions = 0; // offset of its DIMENSIONS record
        int rows = 0;
    };
    void startSheet();
    void endSheet();
    void writeCells(const QVector<OutputCell>& cells);
    void flushSpool();
    QByteArray globals(qint64 globalsSize) const;
    void writeCompoundFile(const QByteArray& globalsPart, qint64 sheetsSize);
    void copySpool();

    QIODevice* out_;
    QTemporaryFile spool_;
    QByteArray buf_;     // records not yet spooled
    qint64 spooled_ = 0; // bytes already in the spool file
    QStringList titles_;
    std::vector<Sheet> sheets_;
    QVector<OutputCell> titleCells_;
};
