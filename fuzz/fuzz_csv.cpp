// Any bytes as a comma-separated file: the reader settles on an encoding and
// a separator and reads to the end; the records are the same when the file
// arrives a few bytes at a time; the first record as headings maps to contact
// fields only, and each further record becomes a contact of those fields.

#include "formats/CsvMapping.h"
#include "formats/CsvReader.h"

#include <QBuffer>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// A device that hands out the bytes a few at a time after the first read
// (which, as from a file, holds at least the byte-order mark), so that
// characters, quotes and line ends fall across the reader's chunks.
class Trickle : public QIODevice
{
public:
    Trickle(const QByteArray& bytes, qint64 step) : bytes_(bytes), step_(step)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return bytes_.size() - pos_ + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min({maxSize, bytes_.size() - pos_, pos_ == 0 ? 4 + step_ : step_});
        std::copy_n(bytes_.constData() + pos_, n, data);
        pos_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 step_;
    qint64 pos_ = 0;
};

QList<QStringList> readAll(CsvReader& reader)
{
    QList<QStringList> out;
    QStringList rec;
    while (reader.readRecord(rec)) {
        if (rec.isEmpty())
            __builtin_trap(); // a record has at least one field
        out << rec;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    CsvReader reader(&file);
    const QList<QStringList> records = readAll(reader);
    const QChar sep = reader.separator();
    if (reader.encoding() == CsvReader::Encoding::Auto ||
        (sep != QLatin1Char(',') && sep != QLatin1Char(';') && sep != QLatin1Char('\t')) ||
        reader.bytesRead() != qint64(size))
        __builtin_trap();

    Trickle trickle(bytes, 1 + (size > 0 ? data[size - 1] % 7 : 0));
    CsvReader pieces(&trickle, reader.encoding(), sep);
    if (readAll(pieces) != records || pieces.bytesRead() != qint64(size))
        __builtin_trap(); // the chunks a file is read in change nothing

    if (records.isEmpty())
        return 0;
    const QStringList mapping = CsvMapping::recognise(records.first());
    if (mapping.size() != records.first().size() ||
        CsvMapping::fromSetting(CsvMapping::toSetting(mapping)) != mapping)
        __builtin_trap();
    for (const QString& field : mapping)
        if (!field.isEmpty() && !CsvMapping::contactFields().contains(field))
            __builtin_trap();
    const QString groupName = MainCol::groupName();
    const QString birthday = MainCol::name(MainCol::BITHDAY);
    for (qsizetype i = 1; i < records.size(); ++i) {
        const QHash<QString, QString> values = CsvMapping::apply(mapping, records[i]);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (!mapping.contains(it.key()) || it.value().isEmpty() ||
                it.value() != it.value().trimmed())
                __builtin_trap();
        const Contact c = CsvMapping::toContact(values, QStringLiteral("Birthday"));
        if (c.group != values.value(groupName) || c.has(groupName))
            __builtin_trap();
        for (auto it = c.values().cbegin(); it != c.values().cend(); ++it)
            if (!CsvMapping::contactFields().contains(it.key()) ||
                (it.key() == birthday) != (it.value().typeId() == QMetaType::QDate))
                __builtin_trap();
        if (c.has(birthday) && !c.birthday().isValid())
            __builtin_trap();
    }
    return 0;
}
