#include "formats/CsvReader.h"

#include "platform/Cp1251.h"

#include <QIODevice>

#include <algorithm>
#include <vector>

namespace {

constexpr qint64 kChunk = 1 << 16;
const QChar kQuote = QLatin1Char('"');
const QChar kCr = QLatin1Char('\r');
const QChar kLf = QLatin1Char('\n');

// Whether the bytes are valid UTF-8; a sequence cut off by the end counts
// as valid, since the sample may end inside a character.
bool validUtf8(const QByteArray& bytes, bool* sawHigh)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    *sawHigh = false;
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        *sawHigh = true;
        int more = 0;
        if (b >= 0xC2 && b <= 0xDF)
            more = 1;
        else if (b >= 0xE0 && b <= 0xEF)
            more = 2;
        else if (b >= 0xF0 && b <= 0xF4)
            more = 3;
        else
            return false;
        for (int k = 1; k <= more; ++k) {
            if (i + k >= n)
                return true;
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += more + 1;
    }
    return true;
}

// The number of fields of each record at the start of `text` when split by
// `sep`; the last record is left out when the text ends inside it.
std::vector<int> fieldCounts(const QString& text, QChar sep, int maxRecords)
{
    std::vector<int> counts;
    bool inQuotes = false;
    int fields = 1;
    bool empty = true;
    for (qsizetype i = 0; i < text.size() && int(counts.size()) < maxRecords; ++i) {
        const QChar c = text.at(i);
        if (c == kQuote) {
            inQuotes = !inQuotes;
            empty = false;
        } else if (inQuotes) {
            continue;
        } else if (c == sep) {
            ++fields;
            empty = false;
        } else if (c == kCr || c == kLf) {
            if (!empty)
                counts.push_back(fields);
            fields = 1;
            empty = true;
        } else {
            empty = false;
        }
    }
    return counts;
}

// The length of the start of `bytes` whose text does not depend on the bytes
// after them: up to the end of the last character that cannot go on into the
// next chunk (in UTF-8 an ASCII byte, in UTF-16 a unit other than a high
// surrogate), so that a character cut by a chunk's end, damaged or not, is
// decoded whole with the next one. Zero when there is no such character.
qsizetype settledLength(const QByteArray& bytes, CsvReader::Encoding encoding)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    switch (encoding) {
    case CsvReader::Encoding::Utf8:
        for (qsizetype n = bytes.size(); n > 0; --n)
            if (p[n - 1] < 0x80)
                return n;
        return 0;
    case CsvReader::Encoding::Utf16LE:
    case CsvReader::Encoding::Utf16BE: {
        const int high = encoding == CsvReader::Encoding::Utf16LE ? 1 : 0;
        for (qsizetype n = bytes.size() & ~qsizetype(1); n > 0; n -= 2)
            if ((p[n - 2 + high] & 0xFC) != 0xD8)
                return n;
        return 0;
    }
    default:
        return bytes.size();
    }
}

} // namespace

CsvReader::CsvReader(QIODevice* device, Encoding encoding, QChar separator)
    : device_(device), encoding_(encoding), separator_(separator)
{
    held_ = device_->read(kChunk);
    bytesRead_ = held_.size();
    if (encoding_ == Encoding::Auto)
        encoding_ = detectEncoding(held_);
    switch (encoding_) {
    case Encoding::Utf16LE:
        decoder_ = QStringDecoder(QStringConverter::Utf16LE);
        break;
    case Encoding::Utf16BE:
        decoder_ = QStringDecoder(QStringConverter::Utf16BE);
        break;
    case Encoding::Utf8:
        decoder_ = QStringDecoder(QStringConverter::Utf8);
        break;
    default:
        break;
    }
    fill();
    if (separator_.isNull())
        separator_ = detectSeparator(buf_);
}

bool CsvReader::fill()
{
    if (atEnd_)
        return false;
    // The constructor's bytes are decoded first; then a chunk is read after
    // what an earlier chunk held back.
    bool end = false;
    if (started_) {
        const qsizetype held = held_.size();
        held_.resize(held + kChunk);
        const qint64 n = std::max<qint64>(device_->read(held_.data() + held, kChunk), 0);
        held_.resize(held + n);
        bytesRead_ += n;
        end = n == 0;
    }
    started_ = true;
    if (end && held_.isEmpty()) {
        atEnd_ = true;
        return false;
    }
    // At the end what was held back is decoded as it is.
    atEnd_ = end;
    const qsizetype settled = end ? held_.size() : settledLength(held_, encoding_);
    buf_.remove(0, pos_);
    pos_ = 0;
    if (encoding_ == Encoding::Cp1251) {
        buf_ += Cp1251::decode(held_.constData(), int(settled));
    } else {
        // A UTF-8 byte-order mark is left out by the decoder itself.
        buf_ += decoder_.decode(QByteArrayView(held_.constData(), settled));
    }
    held_.remove(0, settled);
    return true;
}

bool CsvReader::readRecord(QStringList& fields)
{
    fields.clear();
    QString field;
    for (;;) {
        // Skip blank lines between records.
        while (pos_ >= buf_.size() - 1 && fill()) {
        }
        if (pos_ >= buf_.size())
            return false;
        const QChar c = buf_.at(pos_);
        if (c != kCr && c != kLf)
            break;
        ++pos_;
    }
    bool inQuotes = false;
    bool started = false;
    for (;;) {
        while (pos_ >= buf_.size() - 1 && fill()) {
        }
        if (pos_ >= buf_.size()) {
            fields << field;
            return true;
        }
        const QChar c = buf_.at(pos_++);
        if (inQuotes) {
            if (c != kQuote) {
                field += c;
            } else if (pos_ < buf_.size() && buf_.at(pos_) == kQuote) {
                field += kQuote;
                ++pos_;
            } else {
                inQuotes = false;
            }
        } else if (c == separator_) {
            fields << field;
            field.clear();
            started = false;
        } else if (c == kCr || c == kLf) {
            if (c == kCr && pos_ < buf_.size() && buf_.at(pos_) == kLf)
                ++pos_;
            fields << field;
            return true;
        } else if (c == kQuote && !started) {
            inQuotes = true;
            started = true;
        } else {
            field += c;
            started = true;
        }
    }
}

CsvReader::Encoding CsvReader::detectEncoding(const QByteArray& head)
{
    if (head.startsWith("\xEF\xBB\xBF"))
        return Encoding::Utf8;
    if (head.startsWith("\xFF\xFE"))
        return Encoding::Utf16LE;
    if (head.startsWith("\xFE\xFF"))
        return Encoding::Utf16BE;
    // UTF-16 without a mark: plain letters leave every other byte zero.
    if (head.size() >= 4) {
        int evenZero = 0, oddZero = 0;
        for (qsizetype i = 0; i + 1 < head.size(); i += 2) {
            evenZero += head.at(i) == 0;
            oddZero += head.at(i + 1) == 0;
        }
        const qsizetype pairs = head.size() / 2;
        if (oddZero * 10 > pairs * 3 && evenZero * 10 < pairs)
            return Encoding::Utf16LE;
        if (evenZero * 10 > pairs * 3 && oddZero * 10 < pairs)
            return Encoding::Utf16BE;
    }
    bool sawHigh = false;
    const bool utf8 = validUtf8(head, &sawHigh);
    return utf8 || !sawHigh ? Encoding::Utf8 : Encoding::Cp1251;
}

QChar CsvReader::detectSeparator(const QString& head)
{
    QChar best = QLatin1Char(',');
    int bestConsistent = -1;
    int bestFields = 1;
    for (const QChar sep : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')}) {
        std::vector<int> counts = fieldCounts(head, sep, 50);
        if (counts.empty()) {
            // One line with no line break: count its separators alone.
            counts = fieldCounts(head + kLf, sep, 1);
        }
        if (counts.empty() || counts.front() < 2)
            continue;
        int consistent = 0;
        for (int n : counts)
            consistent += n == counts.front();
        if (consistent > bestConsistent ||
            (consistent == bestConsistent && counts.front() > bestFields)) {
            best = sep;
            bestConsistent = consistent;
            bestFields = counts.front();
        }
    }
    return best;
}

QString CsvReader::encodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Cp1251:
        return QStringLiteral("Windows-1251");
    case Encoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case Encoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case Encoding::Auto:
        break;
    }
    return QStringLiteral("Auto");
}

CsvReader::Encoding CsvReader::encodingFromName(const QString& name)
{
    for (Encoding e : {Encoding::Utf8, Encoding::Cp1251, Encoding::Utf16LE, Encoding::Utf16BE})
        if (name.compare(encodingName(e), Qt::CaseInsensitive) == 0)
            return e;
    return Encoding::Auto;
}
