/*
 * Prepares, binds, executes and fetches SQL statements over the Firebird API. The constructor
 * turns named parameters into question marks, prepares the text and records the layout of the
 * output in a RowFormat. Values travel in through bindInput(), which builds a message for each
 * call; rows come back into the one buffer outBuffer_, which each fetch or execute with output
 * overwrites. RowFormat packs that message into a compact row, and later reads single columns from
 * it as QVariant. Calls that execute, open or fetch pass through watched(), so the connection
 * learns of errors.
 */
#include "dataaccess/Statement.h"

#include "dataaccess/Connection.h"
#include "dataaccess/Transaction.h"
#include "platform/Cp1251.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Firebird;

namespace dac {

namespace {

// A digit cannot start a name, so the colon in "1:5" is not taken for a parameter.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
// The dollar sign is allowed after the first character, so ":RDB$ID" is read as one name.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// A negative scale is the number of decimals in a value stored as an integer: SQL_LONG with scale
// -2 is Numeric, with scale 0 Integer. The scale is not looked at for the other types.
FieldType fieldTypeOf(unsigned sqlType, int scale)
{
    switch (sqlType) {
    case SQL_VARYING:
    case SQL_TEXT:
        return FieldType::String;
    case SQL_SHORT:
        return scale < 0 ? FieldType::Numeric : FieldType::SmallInt;
    case SQL_LONG:
        return scale < 0 ? FieldType::Numeric : FieldType::Integer;
    case SQL_INT64:
        return scale < 0 ? FieldType::Numeric : FieldType::BigInt;
    case SQL_FLOAT:
        return FieldType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldType::Double;
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME:
        return FieldType::Time;
    case SQL_TIMESTAMP:
        return FieldType::Timestamp;
    case SQL_BOOLEAN:
        return FieldType::Boolean;
    default:
        return FieldType::Unknown;
    }
}

// Firebird counts dates from 17 November 1858 (Julian day 2400001) and times in
// units of 1/10000 second.
constexpr qint64 kJulianDayOfDateZero = 2400001;
// Day 51544, for example, becomes Julian day 2451545, which is 1 January 2000.
QDate toDate(ISC_DATE d)
{
    return QDate::fromJulianDay(qint64(d) + kJulianDayOfDateZero);
}
// The inverse of toDate(). The date must be valid; bindInput() checks this with dateFits() before
// it converts.
ISC_DATE fromDate(const QDate& d)
{
    return ISC_DATE(d.toJulianDay() - kJulianDayOfDateZero);
}
// A millisecond is ten units, and the division drops what is finer: 12345678 becomes 1234567 ms,
// or 00:20:34.567.
QTime toTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}
// The largest result, for the last millisecond of a day, is 863,999,990 and fits in 32 bits.
ISC_TIME fromTime(const QTime& t)
{
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}

// Copies the bytes instead of casting the pointer, because values in a packed row follow one
// another without alignment.
template <typename T> T readAs(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Runs `fn`; an error of a lost connection is noted on `c` on its way out.
template <typename Fn> auto watched(Connection* c, Fn&& fn)
{
    try {
        return fn();
    } catch (const DbError& e) {
        // `fn` must raise its errors as DbError; any other exception passes by without being
        // noted.
        if (c)
            c->noteError(e);
        throw;
    }
}

// The counterpart of readAs() for filling a message, again without relying on alignment.
template <typename T> void writeAs(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// The longest text a VARCHAR parameter carries, in bytes: its 16-bit length
// counts the bytes of one 32,767-byte column less the length itself.
constexpr int kMaxTextParamBytes = 32765;

// Text for a connection that speaks Windows-1251; `parameter` names the value
// in the refusal, empty for the statement's own text.
QByteArray encodeCp1251(const QString& text, const QString& parameter)
{
    // Receives the offending character, which the message quotes. The text is refused as a whole,
    // with no substitute character put in.
    QString bad;
    std::optional<QByteArray> bytes = Cp1251::encode(text, &bad);
    if (!bytes)
        throw DbError(
            parameter.isEmpty()
                ? QStringLiteral("The SQL text holds the character \"%1\", which the connection's "
                                 "Windows-1251 cannot carry.")
                      .arg(bad)
                : QStringLiteral("The value of the parameter \"%1\" holds the character \"%2\", "
                                 "which the connection's Windows-1251 cannot carry.")
                      .arg(parameter, bad));
    return *bytes;
}

// The dates Firebird stores: years 1 to 9999.
bool dateFits(const QDate& d)
{
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

} // namespace

// Replaces each ":name" with "?" and lists the names in the order of the marks. A name used twice
// is listed twice: "a = :x or b = :x" gives "a = ? or b = ?" with the names x, x, so a value is
// needed for each place. Literals, quoted names and comments are copied as they are, and a colon
// in them starts no parameter.
ParsedSql parseNamedParams(const QString& sql)
{
    ParsedSql out;
    out.sql.reserve(sql.size());
    const int n = sql.size();
    for (int i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal or a quoted name: copy it whole, doubled quotes included.
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    // A doubled quote stands for the character itself and does not close the
                    // literal, so in 'it''s :x' the :x remains text.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Steps past the closing quote; with none, j is already n and the limit keeps it
            // there.
            j = qMin(j + 1, n);
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // The newline is left for the next round, which copies it and so keeps the comment
            // closed in the output.
            int j = sql.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? n : j;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))) {
            int j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            // The colon is left out of the name: for ":id", j is i + 3 and two characters are
            // taken.
            out.names << sql.mid(i + 1, j - i - 1);
            out.sql += QLatin1Char('?');
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------

void RowFormat::assign(std::vector<Column> columns, unsigned messageLength)
{
    // The offsets in the columns point into a message of exactly this length, so the two are
    // replaced together.
    columns_ = std::move(columns);
    messageLength_ = messageLength;
}

QByteArray RowFormat::pack(const unsigned char* message) const
{
    QByteArray row;
    pack(message, &row);
    return row;
}

// Writes each column as a flag byte, 0 for null and 1 for a value, followed by the value if there
// is one. Text is a two-byte length and its bytes; other types take their fixed length. An
// INTEGER, a null and the VARCHAR "abc" need 5 + 1 + 6 = 12 bytes. locate() and value() depend on
// this layout and must change with it.
void RowFormat::pack(const unsigned char* message, QByteArray* row) const
{
    // Measure first, so the row is allocated once.
    int size = 0;
    // This loop must count exactly what the second one writes, since the writing does no bounds
    // check.
    for (const Column& c : columns_) {
        size += 1;
        if (readAs<short>(reinterpret_cast<const char*>(message + c.nullOffset)))
            continue;
        // Only the bytes in use are counted, not the declared width: "abc" in a VARCHAR(200) takes
        // 2 + 3 bytes besides its flag.
        if (c.sqlType == SQL_VARYING)
            size += 2 + readAs<quint16>(reinterpret_cast<const char*>(message + c.offset));
        else if (c.sqlType == SQL_TEXT)
            size += 2 + int(c.length);
        else
            size += int(c.length);
    }
    // Whatever the caller's array held is overwritten, so one array can serve for many rows.
    row->resize(size);
    char* out = row->data();
    for (const Column& c : columns_) {
        const char* src = reinterpret_cast<const char*>(message + c.offset);
        if (readAs<short>(reinterpret_cast<const char*>(message + c.nullOffset))) {
            *out++ = 0;
            continue;
        }
        *out++ = 1;
        if (c.sqlType == SQL_VARYING || c.sqlType == SQL_TEXT) {
            // A CHAR has no length in the message, so its declared one is written; both text types
            // can then be read the same way.
            const quint16 len = c.sqlType == SQL_VARYING ? readAs<quint16>(src) : quint16(c.length);
            const char* data = c.sqlType == SQL_VARYING ? src + 2 : src;
            std::memcpy(out, &len, 2);
            std::memcpy(out + 2, data, len);
            out += 2 + len;
        } else {
            std::memcpy(out, src, c.length);
            out += c.length;
        }
    }
}

// Returns the position of the column's flag byte, not of its value. There is no offset table, so
// it walks over all the columns before it, and later columns cost more. The row must not be empty
// and the column must exist, which isNull() checks. In a row of an INTEGER, a null and a text,
// column 2 lies at 5 + 1 = 6.
const char* RowFormat::locate(const QByteArray& row, int column) const
{
    const char* p = row.constData();
    for (int i = 0; i < column; ++i) {
        const Column& c = columns_[std::size_t(i)];
        if (*p++ == 0)
            continue;
        // The stored length is read at p before p moves past it and the text.
        if (c.sqlType == SQL_VARYING || c.sqlType == SQL_TEXT)
            p += 2 + readAs<quint16>(p);
        else
            p += c.length;
    }
    return p;
}

// An empty row and a column out of range count as null, so value() returns an invalid QVariant for
// them too.
bool RowFormat::isNull(const QByteArray& row, int column) const
{
    if (row.isEmpty() || column < 0 || column >= int(columns_.size()))
        return true;
    return *locate(row, column) == 0;
}

QVariant RowFormat::value(const QByteArray& row, int column) const
{
    if (isNull(row, column))
        return {};
    const Column& c = columns_[std::size_t(column)];
    // Steps over the flag byte, known to be 1 here since nulls have returned above.
    const char* p = locate(row, column) + 1;
    switch (c.sqlType) {
    case SQL_VARYING:
    case SQL_TEXT: {
        const int len = readAs<quint16>(p);
        // The character set picks the result: OCTETS stays raw bytes, Windows-1251 is decoded, and
        // the rest is read as UTF-8.
        if (c.charset == fb::kCharsetOctets)
            return QByteArray(p + 2, len);
        if (c.charset == fb::kCharsetWin1251)
            return Cp1251::decode(p + 2, len);
        return QString::fromUtf8(p + 2, len);
    }
    case SQL_SHORT:
        // Decimals are stored as a scaled integer and come out as a double: 12345 with scale -2
        // gives about 123.45. Without a scale the value stays an integer.
        if (c.scale < 0)
            return readAs<qint16>(p) * std::pow(10.0, c.scale);
        return int(readAs<qint16>(p));
    case SQL_LONG:
        if (c.scale < 0)
            return readAs<qint32>(p) * std::pow(10.0, c.scale);
        return int(readAs<qint32>(p));
    case SQL_INT64:
        if (c.scale < 0)
            return double(readAs<qint64>(p)) * std::pow(10.0, c.scale);
        return qlonglong(readAs<qint64>(p));
    case SQL_FLOAT:
        return double(readAs<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return readAs<double>(p);
    case SQL_TYPE_DATE:
        return toDate(readAs<ISC_DATE>(p));
    case SQL_TYPE_TIME:
        return toTime(readAs<ISC_TIME>(p));
    case SQL_TIMESTAMP: {
        const auto ts = readAs<ISC_TIMESTAMP>(p);
        return QDateTime(toDate(ts.timestamp_date), toTime(ts.timestamp_time));
    }
    case SQL_BOOLEAN:
        return *p != 0;
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------

struct Statement::Input
{
    // Describes the layout of `buffer`. The two belong together and must live until the API call
    // that reads them returns.
    fb::Ref<IMessageMetadata> meta;
    std::vector<unsigned char> buffer;
};

// Prepares the statement at once, so an error in the SQL is thrown here. With namedParams off the
// text goes to the server unchanged, colons included, and errors name parameters by their
// position.
Statement::Statement(Transaction& t, const QString& sql, bool namedParams)
{
    ParsedSql parsed = namedParams ? parseNamedParams(sql) : ParsedSql{sql, {}};
    paramNames_ = parsed.names;
    connection_ = t.connection();
    const QByteArray text =
        connection_->textIsUtf8() ? parsed.sql.toUtf8() : encodeCp1251(parsed.sql, {});
    ITransaction* tra = t.handle(); // connects first when the connection is closed
    IAttachment* att = connection_->attachment();
    watched(connection_, [&] {
        fb::call([&](ThrowStatusWrapper* st) {
            stmt_.reset(att->prepare(st, tra, unsigned(text.size()), text.constData(),
                                     unsigned(t.connection()->sqlDialect),
                                     IStatement::PREPARE_PREFETCH_METADATA));
            inMeta_.reset(stmt_->getInputMetadata(st));
            outMeta_.reset(stmt_->getOutputMetadata(st));

            std::vector<Column> cols;
            const unsigned count = outMeta_->getCount(st);
            cols.reserve(count);
            for (unsigned i = 0; i < count; ++i) {
                Column c;
                c.name = QString::fromUtf8(outMeta_->getField(st, i));
                c.alias = QString::fromUtf8(outMeta_->getAlias(st, i));
                c.relation = QString::fromUtf8(outMeta_->getRelation(st, i));
                c.sqlType = outMeta_->getType(st, i);
                c.length = outMeta_->getLength(st, i);
                c.scale = outMeta_->getScale(st, i);
                // The character set alone: the higher bits may name the collation.
                c.charset = outMeta_->getCharSet(st, i) & 0xFFu;
                c.offset = outMeta_->getOffset(st, i);
                c.nullOffset = outMeta_->getNullOffset(st, i);
                c.type = fieldTypeOf(c.sqlType, c.scale);
                cols.push_back(std::move(c));
            }
            // One buffer sized for a whole output message serves execute() and the cursor alike; a
            // row to be kept must be packed before the next one is read.
            const unsigned len = outMeta_->getMessageLength(st);
            output_.assign(std::move(cols), len);
            outBuffer_.assign(len, 0);
        });
    });
}

Statement::~Statement()
{
    try {
        closeCursor();
    } catch (const DbError&) {
        // The attachment may already be gone; nothing is left to clean up then.
    }
}

// Works in two passes, because a value's place in the message is known only once every type is
// settled. The first checks each value and declares its type; the second writes the values at the
// offsets of the finished metadata. Without parameters the result is empty, and callers pass null
// for both parts.
Statement::Input Statement::bindInput(const std::vector<QVariant>& params) const
{
    Input in;
    fb::call([&](ThrowStatusWrapper* st) {
        const unsigned count = inMeta_->getCount(st);
        // A named parameter counts once for each place it is used, so the values must be repeated
        // in the same way.
        if (count != params.size())
            throw DbError(QStringLiteral("The statement expects %1 parameters, %2 given.")
                              .arg(count)
                              .arg(params.size()));
        if (count == 0)
            return;

        // Describe each parameter by the value given for it; the server converts.
        // A value the message cannot carry as it is is refused, never cut or wrapped.
        std::vector<QByteArray> texts(count);
        // The builder starts from the server's own description, so whatever is not set below keeps
        // the type the statement expects.
        fb::Ref<IMetadataBuilder> builder(inMeta_->getBuilder(st));
        const auto paramName = [this](unsigned i) {
            return i < unsigned(paramNames_.size()) ? paramNames_[int(i)] : QString::number(i + 1);
        };
        const auto refuse = [&](unsigned i, const QString& why) {
            throw DbError(QStringLiteral("The value of the parameter \"%1\" cannot be passed: %2")
                              .arg(paramName(i), why));
        };
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& v = params[i];
            // A null needs no type of its own; it keeps the server's and is only flagged in the
            // second pass.
            if (v.isNull())
                continue;
            switch (v.metaType().id()) {
            case QMetaType::ULongLong:
            case QMetaType::ULong:
                // The value goes out as a signed 64-bit integer, in which 9223372036854775808
                // would turn negative.
                if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                    refuse(i, QStringLiteral("%1 is beyond the largest integer the database "
                                             "holds.")
                                  .arg(v.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                if (!std::isfinite(v.toDouble()))
                    refuse(i, QStringLiteral("it is not a finite number."));
                break;
            case QMetaType::QDate:
                if (!dateFits(v.toDate()))
                    refuse(i, QStringLiteral("the date is outside the years 1 to 9999."));
                break;
            case QMetaType::QDateTime:
                if (!v.toDateTime().isValid() || !dateFits(v.toDateTime().date()))
                    refuse(i, QStringLiteral("the date is outside the years 1 to 9999."));
                break;
            case QMetaType::QTime:
                if (!v.toTime().isValid())
                    refuse(i, QStringLiteral("the time is not valid."));
                break;
            default:
                break;
            }
            // The server may describe the parameter as a decimal with scale -2; left so, an
            // integer 5 would be taken as 0.05.
            builder->setScale(st, i, 0);
            switch (v.metaType().id()) {
            case QMetaType::Int:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                builder->setType(st, i, SQL_LONG);
                break;
            // An unsigned 32-bit value needs the wider type: 4294967295 does not fit a signed
            // 32-bit integer.
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::ULong:
                builder->setType(st, i, SQL_INT64);
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                builder->setType(st, i, SQL_DOUBLE);
                break;
            case QMetaType::Bool:
                builder->setType(st, i, SQL_BOOLEAN);
                break;
            case QMetaType::QDate:
                builder->setType(st, i, SQL_TYPE_DATE);
                break;
            case QMetaType::QTime:
                builder->setType(st, i, SQL_TYPE_TIME);
                break;
            case QMetaType::QDateTime:
                builder->setType(st, i, SQL_TIMESTAMP);
                break;
            // Strings and types without a case above go as text, in the encoding of the
            // connection.
            default: {
                const bool utf8 = connection_->textIsUtf8();
                const QByteArray bytes =
                    utf8 ? v.toString().toUtf8() : encodeCp1251(v.toString(), paramName(i));
                // The limit is in encoded bytes, not characters: 20,000 Cyrillic letters take
                // 40,000 bytes in UTF-8 and are refused, but 20,000 in Windows-1251 and pass.
                if (bytes.size() > kMaxTextParamBytes)
                    refuse(i, QStringLiteral("the text is %1 bytes long; a parameter holds at "
                                             "most %2.")
                                  .arg(bytes.size())
                                  .arg(kMaxTextParamBytes));
                // Kept for the second pass, which then need not encode again and writes exactly
                // the length declared here.
                texts[i] = bytes;
                builder->setType(st, i, SQL_VARYING);
                builder->setCharSet(st, i, utf8 ? fb::kCharsetUtf8 : fb::kCharsetWin1251);
                // An empty text is declared one byte wide, while the length written with it is
                // still 0.
                builder->setLength(st, i, unsigned(qMax(1, int(bytes.size()))));
                break;
            }
            }
        }
        // From here on the types and offsets are fixed, and `meta` rather than the builder says
        // where each value goes.
        in.meta.reset(builder->getMetadata(st));
        in.buffer.assign(in.meta->getMessageLength(st), 0);
        unsigned char* buf = in.buffer.data();
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& v = params[i];
            unsigned char* p = buf + in.meta->getOffset(st, i);
            // The null flag is a two-byte integer of its own in the message, -1 for null and 0 for
            // a value.
            writeAs<short>(buf + in.meta->getNullOffset(st, i), v.isNull() ? -1 : 0);
            if (v.isNull())
                continue;
            // A value that is not null has one of the types declared in the first pass, so a type
            // added there needs a case here as well.
            switch (in.meta->getType(st, i)) {
            case SQL_LONG:
                writeAs<qint32>(p, v.toInt());
                break;
            case SQL_INT64:
                writeAs<qint64>(p, v.toLongLong());
                break;
            case SQL_DOUBLE:
                writeAs<double>(p, v.toDouble());
                break;
            case SQL_BOOLEAN:
                *p = v.toBool() ? 1 : 0;
                break;
            case SQL_TYPE_DATE:
                writeAs<ISC_DATE>(p, fromDate(v.toDate()));
                break;
            case SQL_TYPE_TIME:
                writeAs<ISC_TIME>(p, fromTime(v.toTime()));
                break;
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP ts{fromDate(dt.date()), fromTime(dt.time())};
                writeAs<ISC_TIMESTAMP>(p, ts);
                break;
            }
            case SQL_VARYING: {
                const QByteArray& b = texts[i];
                // The first pass limits the text to 32,765 bytes, so the size fits in 16 bits.
                writeAs<quint16>(p, quint16(b.size()));
                std::memcpy(p + 2, b.constData(), std::size_t(b.size()));
                break;
            }
            default:
                break;
            }
        }
    });
    return in;
}

// Runs the statement once, without a cursor. When it yields columns, as with RETURNING, its single
// row is packed into `out`; otherwise `out` is set to an empty array. The values are bound before
// the transaction handle is asked for, so a refused value fails early.
void Statement::execute(Transaction& t, const std::vector<QVariant>& params, QByteArray* out)
{
    Input in = bindInput(params);
    ITransaction* tra = t.handle();
    watched(connection_, [&] {
        fb::call([&](ThrowStatusWrapper* st) {
            const bool hasOutput = output_.columns().size() > 0;
            // Without output columns the API is given null for both the metadata and the buffer.
            stmt_->execute(st, tra, in.meta.get(), in.buffer.empty() ? nullptr : in.buffer.data(),
                           hasOutput ? outMeta_.get() : nullptr,
                           hasOutput ? outBuffer_.data() : nullptr);
        });
    });
    if (out)
        *out = output_.columns().empty() ? QByteArray() : output_.pack(outBuffer_.data());
}

// Feeds the raw output message of `source` straight in as this statement's parameters, without
// unpacking or checking values. A row must have been fetched into `source` before, and its columns
// must match the parameters here in number and order. Output of this statement is not read.
void Statement::executeWithRowOf(Transaction& t, const Statement& source)
{
    ITransaction* tra = t.handle();
    watched(connection_, [&] {
        fb::call([&](ThrowStatusWrapper* st) {
            // The API takes the input buffer as non-const, hence the cast.
            stmt_->execute(st, tra, source.outMeta_.get(),
                           const_cast<unsigned char*>(source.outBuffer_.data()), nullptr, nullptr);
        });
    });
}

quint64 Statement::affectedRows() const
{
    return fb::call([&](ThrowStatusWrapper* st) { return quint64(stmt_->getAffectedRecords(st)); });
}

QString Statement::plan() const
{
    return fb::call([&](ThrowStatusWrapper* st) {
        // The false asks for the short plan text instead of the detailed one. A null answer
        // becomes an empty string.
        const char* p = stmt_->getPlan(st, false);
        return p ? QString::fromUtf8(p).trimmed() : QString();
    });
}

// Opens a cursor whose rows are then read with fetch() or fetchRaw(). A cursor left open from an
// earlier call is closed first, so a statement has one at most. The bound input is needed only
// during the call and goes when this returns.
void Statement::openCursor(Transaction& t, const std::vector<QVariant>& params)
{
    closeCursor();
    Input in = bindInput(params);
    ITransaction* tra = t.handle();
    watched(connection_, [&] {
        fb::call([&](ThrowStatusWrapper* st) {
            cursor_.reset(stmt_->openCursor(st, tra, in.meta.get(),
                                            in.buffer.empty() ? nullptr : in.buffer.data(),
                                            outMeta_.get(), 0));
        });
    });
}

// Reads the next row into outBuffer_ and leaves it unpacked, for use by fetch() or
// executeWithRowOf(). Returns false without a cursor and after the last row; the cursor itself
// stays open until closeCursor().
bool Statement::fetchRaw()
{
    if (!cursor_)
        return false;
    // The status object is created at the first fetch and reused, which spares an allocation for
    // every row; init() clears what the previous call left in it.
    if (!fetchStatus_)
        fetchStatus_.reset(fb::master()->getStatus());
    const int rc = watched(connection_, [&] {
        fetchStatus_->init();
        ThrowStatusWrapper st(fetchStatus_.get());
        try {
            return cursor_->fetchNext(&st, outBuffer_.data());
        } catch (const FbException& e) {
            // Converted inside the lambda, because watched() catches only DbError.
            fb::rethrow(e);
        }
    });
    return rc == IStatus::RESULT_OK;
}

// At the end of the rows `row` is left as it was, so the return value must be checked.
bool Statement::fetch(QByteArray* row)
{
    if (!fetchRaw())
        return false;
    output_.pack(outBuffer_.data(), row);
    return true;
}

void Statement::closeCursor()
{
    if (!cursor_)
        return;
    // Ownership moves to a local first, so cursor_ is empty even when closing throws; the local
    // then releases the interface.
    fb::Ref<IResultSet> cursor(cursor_.release());
    fb::call([&](ThrowStatusWrapper* st) {
        cursor->close(st);
        cursor.release(); // close() releases the interface on success
    });
}

} // namespace dac
