#pragma once

#include "formats/TableWriter.h"

#include <QTemporaryDir>

class QIODevice;
struct lxw_workbook;
struct lxw_worksheet;

// The current Excel workbook format (.xlsx), written by libxlsxwriter in its
// constant-memory mode: rows go to disk as they come. A sheet holds 1,048,576
// rows; further rows go on to the next sheet, which starts with the titles
// again. finish() copies the workbook to the device.
class XlsxWriter : public TableWriter
{
public:
    static constexpr int kMaxRows = 1048576;

    explicit XlsxWriter(QIODevice* out);
    ~XlsxWriter() override;

    void begin(const QStringList& titles) override;
    void writeRow(const QVector<OutputCell>& cells) override;
    void finish() override;

private:
    void addSheet();
    void check(int error) const;

    QIODevice* out_;
    QTemporaryDir dir_;
    QString path_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    int sheets_ = 0;
    int row_ = 0;
    QStringList titles_;
};
