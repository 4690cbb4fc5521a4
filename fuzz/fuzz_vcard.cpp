// Any bytes as a vCard file, read both ways: as a file, split into cards by
// this program's reader (its own line handling, the quoted-printable soft
// line breaks, the Windows-1251 fallback) with each card parsed by
// libebook's EVCard; and the same bytes given whole to EVCard as one card,
// which reaches the parser with what the splitting would have kept from it.
// Every contact read holds only values a contact can hold.

#include "formats/VCardReader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace {

void check(const Contact& c)
{
    const QString birthday = MainCol::name(MainCol::BITHDAY);
    for (auto it = c.values().cbegin(); it != c.values().cend(); ++it) {
        const QVariant& v = it.value();
        if (it.key() == birthday ? v.typeId() != QMetaType::QDate || !v.toDate().isValid()
                                 : v.typeId() != QMetaType::QString || v.toString().isEmpty())
            __builtin_trap();
    }
    if (!c.photo.isEmpty() && c.photoType.isEmpty())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    VCardReader reader(&file);
    int cards = 0;
    while (const std::optional<Contact> c = reader.next()) {
        check(*c);
        if (c->origin.isEmpty())
            __builtin_trap();
        ++cards;
    }
    if (cards != reader.count() || !file.atEnd())
        __builtin_trap();
    check(VCardReader::parse(bytes));
    return 0;
}
