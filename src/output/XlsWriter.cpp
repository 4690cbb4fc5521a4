#include "output/XlsWriter.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace {

// BIFF8 record types.
enum : quint16
{
    kBof = 0x0809,
    kEof = 0x000A,
    kCodepage = 0x0042,
    kWindow1 = 0x003D,
    kDateMode = 0x0022,
    kFont = 0x0031,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kDimensions = 0x0200,
    kWindow2 = 0x023E,
    kNumber = 0x0203,
    kLabel = 0x0204
};

constexpr int kMaxRecordData = 8224;
constexpr int kCellXf = 15; // the first cell format after the 15 style formats
constexpr qint64 kSpoolChunk = 1 << 16;

void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
void putDouble(QByteArray& b, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    char c[8];
    qToLittleEndian(bits, c);
    b.append(c, 8);
}

// A Unicode string: its length (1 or 2 bytes), a flag byte and the characters,
// one byte each when all of them are Latin-1, otherwise two (UTF-16LE).
void putString(QByteArray& b, const QString& s, bool shortLength)
{
    if (shortLength)
        b.append(char(s.size()));
    else
        put16(b, quint16(s.size()));
    const ushort* chars = s.utf16();
    const qsizetype n = s.size();
    bool wide = false;
    for (qsizetype i = 0; i < n && !wide; ++i)
        wide = chars[i] > 0xFF;
    b.append(char(wide ? 1 : 0));
    const qsizetype at = b.size();
    b.resize(at + (wide ? 2 * n : n));
    char* p = b.data() + at;
    if (wide) {
        for (qsizetype i = 0; i < n; ++i, p += 2)
            qToLittleEndian(quint16(chars[i]), p);
    } else {
        for (qsizetype i = 0; i < n; ++i)
            *p++ = char(chars[i]);
    }
}

void record(QByteArray& b, quint16 type, const QByteArray& data)
{
    put16(b, type);
    put16(b, quint16(data.size()));
    b.append(data);
}

QByteArray bof(quint16 kind)
{
    QByteArray d;
    put16(d, 0x0600); // BIFF8
    put16(d, kind);   // 0x0005 workbook globals, 0x0010 worksheet
    put16(d, 0x0DBB); // build
    put16(d, 0x07CC); // year
    put32(d, 0);      // file history
    put32(d, 0x0006); // lowest version that can read it
    return d;
}

QByteArray font()
{
    QByteArray d;
    put16(d, 200);     // 10 points in twips
    put16(d, 0);       // plain
    put16(d, 0x7FFF);  // automatic colour
    put16(d, 400);     // normal weight
    put16(d, 0);       // no super- or subscript
    d.append(char(0)); // no underline
    d.append(char(0)); // family
    d.append(char(0)); // character set
    d.append(char(0));
    putString(d, QStringLiteral("Arial"), true);
    return d;
}

QByteArray xf(bool style)
{
    QByteArray d;
    put16(d, 0);                       // font 0
    put16(d, 0);                       // "General"
    put16(d, style ? 0xFFF5 : 0x0001); // locked; a style has no parent
    d.append(char(0x20));              // bottom aligned
    d.append(char(0));
    d.append(char(0));
    d.append(char(style ? 0xF4 : 0)); // a style leaves no attribute to a parent
    put32(d, 0);                      // no borders
    put32(d, 0);
    put16(d, 0x20C0); // automatic pattern colours
    return d;
}

QByteArray window1()
{
    QByteArray d;
    for (quint16 v : {0, 0, 0x3A5C, 0x2328, 0x0038, 0, 0, 1, 0x0258})
        put16(d, quint16(v));
    return d;
}

QByteArray window2(bool first)
{
    QByteArray d;
    put16(d, first ? 0x06B6 : 0x00B6); // grid lines, headers, zeros; the first sheet selected
    put16(d, 0);                       // top row
    put16(d, 0);                       // left column
    put32(d, 64);                      // automatic grid colour
    put16(d, 0);
    put16(d, 0);
    put32(d, 0);
    return d;
}

QByteArray dimensions(int rows, int columns)
{
    QByteArray d;
    put32(d, 0);
    put32(d, quint32(rows));
    put16(d, 0);
    put16(d, quint16(columns));
    put16(d, 0);
    return d;
}

} // namespace

XlsWriter::XlsWriter(QIODevice* out) : out_(out)
{
    buf_.reserve(int(kSpoolChunk) + kMaxRecordData + 16);
}

XlsWriter::~XlsWriter() = default;

void XlsWriter::begin(const QStringList& titles)
{
    if (!spool_.open())
        throw OutputError(
            QStringLiteral("Cannot create a temporary file: %1").arg(spool_.errorString()));
    titles_ = titles.mid(0, kMaxColumns);
    titleCells_.resize(titles_.size());
    for (int c = 0; c < titles_.size(); ++c)
        titleCells_[c].setText(titles_[c]);
    startSheet();
}

void XlsWriter::startSheet()
{
    Sheet s;
    s.start = spooled_ + buf_.size();
    record(buf_, kBof, bof(0x0010));
    s.dimensions = spooled_ + buf_.size();
    record(buf_, kDimensions, dimensions(0, int(titles_.size())));
    sheets_.push_back(s);
    writeCells(titleCells_);
}

void XlsWriter::endSheet()
{
    Sheet& s = sheets_.back();
    record(buf_, kWindow2, window2(sheets_.size() == 1));
    record(buf_, kEof, QByteArray());
    // The sheet's size is known now: its DIMENSIONS record gets the row count.
    QByteArray dim;
    record(dim, kDimensions, dimensions(s.rows, int(titles_.size())));
    if (s.dimensions >= spooled_) {
        buf_.replace(int(s.dimensions - spooled_), dim.size(), dim);
    } else {
        flushSpool();
        if (!spool_.seek(s.dimensions) || spool_.write(dim) != dim.size() || !spool_.seek(spooled_))
            throw OutputError(spool_.errorString());
    }
}

void XlsWriter::writeRow(const QVector<OutputCell>& cells)
{
    if (sheets_.back().rows >= kMaxRows) {
        endSheet();
        startSheet();
    }
    writeCells(cells);
}

void XlsWriter::writeCells(const QVector<OutputCell>& cells)
{
    Sheet& s = sheets_.back();
    const quint16 row = quint16(s.rows);
    const int count = qMin(int(cells.size()), kMaxColumns);
    for (int c = 0; c < count; ++c) {
        const OutputCell& cell = cells[c];
        if (cell.kind == OutputCell::Kind::Empty)
            continue;
        const int at = buf_.size();
        // The record's header and the cell's place and format.
        char head[10];
        qToLittleEndian(quint16(cell.kind == OutputCell::Kind::Number ? kNumber : kLabel), head);
        qToLittleEndian(quint16(0), head + 2); // the length, set below
        qToLittleEndian(row, head + 4);
        qToLittleEndian(quint16(c), head + 6);
        qToLittleEndian(quint16(kCellXf), head + 8);
        buf_.append(head, sizeof head);
        if (cell.kind == OutputCell::Kind::Number)
            putDouble(buf_, cell.number);
        else
            putString(buf_, cell.text.size() > kMaxText ? cell.text.left(kMaxText) : cell.text,
                      false);
        qToLittleEndian(quint16(buf_.size() - at - 4), buf_.data() + at + 2);
    }
    ++s.rows;
    if (buf_.size() >= kSpoolChunk)
        flushSpool();
}

void XlsWriter::flushSpool()
{
    if (buf_.isEmpty())
        return;
    if (spool_.write(buf_) != buf_.size())
        throw OutputError(
            QStringLiteral("Cannot write a temporary file: %1").arg(spool_.errorString()));
    spooled_ += buf_.size();
    buf_.clear();
}

QByteArray XlsWriter::globals(qint64 globalsSize) const
{
    QByteArray g;
    record(g, kBof, bof(0x0005));
    QByteArray cp;
    put16(cp, 1200); // texts are Unicode
    record(g, kCodepage, cp);
    record(g, kWindow1, window1());
    QByteArray mode;
    put16(mode, 0); // dates count from 1900
    record(g, kDateMode, mode);
    for (int i = 0; i < 5; ++i)
        record(g, kFont, font());
    for (int i = 0; i < 15; ++i)
        record(g, kXf, xf(true));
    record(g, kXf, xf(false));
    QByteArray style;
    put16(style, 0x8000);  // the built-in style on format 0
    style.append(char(0)); // "Normal"
    style.append(char(0xFF));
    record(g, kStyle, style);
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        QByteArray b;
        put32(b, quint32(globalsSize + sheets_[i].start));
        put16(b, 0); // visible worksheet
        putString(b, QStringLiteral("Sheet%1").arg(i + 1), true);
        record(g, kBoundSheet, b);
    }
    record(g, kEof, QByteArray());
    return g;
}

void XlsWriter::finish()
{
    endSheet();
    flushSpool();
    // The sheets' offsets depend on the globals' size, which does not depend
    // on the offsets' values.
    const qint64 globalsSize = globals(0).size();
    writeCompoundFile(globals(globalsSize), spooled_);
}

// The OLE2 compound file: a 512-byte header, the Workbook stream's sectors,
// the directory sector, the allocation table and, for large files, its
// extension sectors.
void XlsWriter::writeCompoundFile(const QByteArray& globalsPart, qint64 sheetsSize)
{
    constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                      kDifSect = 0xFFFFFFFC;
    constexpr qint64 kSector = 512;
    // Streams under 4096 bytes would belong in the mini stream: pad instead.
    const qint64 streamSize = qMax<qint64>(globalsPart.size() + sheetsSize, 4096);
    if (streamSize > 0xFFFFFFFFLL)
        throw OutputError(QStringLiteral("The workbook is too large"));
    const quint32 streamSectors = quint32((streamSize + kSector - 1) / kSector);
    const quint32 dirSector = streamSectors;
    quint32 fatSectors = 0, difSectors = 0;
    for (;;) {
        const quint32 total = streamSectors + 1 + fatSectors + difSectors;
        const quint32 needFat = (total + 127) / 128;
        const quint32 needDif = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fatSectors && needDif == difSectors)
            break;
        fatSectors = needFat;
        difSectors = needDif;
    }
    const quint32 firstFat = dirSector + 1;
    const quint32 firstDif = firstFat + fatSectors;

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9); // 512-byte sectors
    put16(header, 6); // 64-byte mini sectors
    header.append(6, '\0');
    put32(header, 0); // directory sectors (not counted in version 3)
    put32(header, fatSectors);
    put32(header, dirSector);
    put32(header, 0);
    put32(header, 4096);
    put32(header, kEnd); // no mini allocation table
    put32(header, 0);
    put32(header, difSectors ? firstDif : kEnd);
    put32(header, difSectors);
    for (quint32 i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? firstFat + i : kFree);
    if (out_->write(header) != header.size())
        throw OutputError(out_->errorString());

    // The stream: the globals, the spooled sheets, padding to a whole sector.
    if (out_->write(globalsPart) != globalsPart.size())
        throw OutputError(out_->errorString());
    copySpool();
    const qint64 padding = qint64(streamSectors) * kSector - globalsPart.size() - sheetsSize;
    if (out_->write(QByteArray(int(padding), '\0')) != padding)
        throw OutputError(out_->errorString());

    // The directory: the root and the Workbook stream.
    QByteArray dir;
    auto entry = [&dir](const QString& name, char type, quint32 child, quint32 start,
                        quint32 size) {
        QByteArray e;
        for (QChar c : name)
            put16(e, c.unicode());
        e.append(64 - e.size(), '\0');
        put16(e, quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
        e.append(type);
        e.append(char(1)); // black
        put32(e, kFree);   // no left sibling
        put32(e, kFree);   // no right sibling
        put32(e, child);
        e.append(16 + 4 + 16, '\0'); // class, state, times
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        dir.append(e);
    };
    entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    entry(QStringLiteral("Workbook"), 2, kFree, 0, quint32(streamSize));
    entry(QString(), 0, kFree, 0, 0);
    entry(QString(), 0, kFree, 0, 0);
    if (out_->write(dir) != dir.size())
        throw OutputError(out_->errorString());

    // The allocation table: the stream's chain, then the special sectors.
    QByteArray fat;
    fat.reserve(int(fatSectors * kSector));
    for (quint32 i = 0; i < streamSectors; ++i)
        put32(fat, i + 1 < streamSectors ? i + 1 : kEnd);
    put32(fat, kEnd); // the directory
    for (quint32 i = 0; i < fatSectors; ++i)
        put32(fat, kFatSect);
    for (quint32 i = 0; i < difSectors; ++i)
        put32(fat, kDifSect);
    while (fat.size() < qint64(fatSectors) * kSector)
        put32(fat, kFree);
    if (out_->write(fat) != fat.size())
        throw OutputError(out_->errorString());

    // The extension of the table's list past the header's 109 entries.
    QByteArray dif;
    quint32 next = 109;
    for (quint32 d = 0; d < difSectors; ++d) {
        for (int k = 0; k < 127; ++k, ++next)
            put32(dif, next < fatSectors ? firstFat + next : kFree);
        put32(dif, d + 1 < difSectors ? firstDif + d + 1 : kEnd);
    }
    if (out_->write(dif) != dif.size())
        throw OutputError(out_->errorString());
}

void XlsWriter::copySpool()
{
    if (!spool_.seek(0))
        throw OutputError(spool_.errorString());
    QByteArray chunk;
    for (qint64 left = spooled_; left > 0;) {
        chunk = spool_.read(qMin(left, kSpoolChunk));
        if (chunk.isEmpty())
            throw OutputError(spool_.errorString());
        if (out_->write(chunk) != chunk.size())
            throw OutputError(out_->errorString());
        left -= chunk.size();
    }
}
