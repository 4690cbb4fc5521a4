/*
 * Converts between Windows-1251 bytes and UTF-16 one unit at a time, so input and output have the
 * same length. ASCII passes through, the range from 0xC0 is computed, and the bytes between come
 * from a table that both directions share.
 */
#include "platform/Cp1251.h"

#include <array>

namespace {

// Unicode code points of the bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

// The byte for a code point above 0x7F, or 0 when the code page has none.
unsigned char highByte(char16_t c)
{
    // The 64 letters from U+0410 lie in the same order as the bytes from 0xC0, so U+0411 becomes
    // 0xC1.
    if (c >= 0x0410 && c <= 0x044F) // А..я
        return static_cast<unsigned char>(0xC0 + (c - 0x0410));
    // Only the first 64 table entries are filled, which is why the search stops there. U+20AC is
    // found at index 8 and gives 0x88.
    for (std::size_t i = 0; i < 64; ++i) {
        if (kHighHalf[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    }
    // Zero can serve as "none" because the bytes found above are 0x80 or higher.
    return 0;
}

} // namespace

namespace Cp1251 {

QString decode(const char* data, int size)
{
    QString out(size, Qt::Uninitialized);
    QChar* dst = out.data();
    for (int i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b < 0x80)
            dst[i] = QChar(b);
        else if (b >= 0xC0)
            dst[i] = QChar(char16_t(0x0410 + (b - 0xC0)));
        else
            dst[i] = QChar(kHighHalf[b - 0x80]);
    }
    return out;
}

std::optional<QByteArray> encode(const QString& text, QString* badChar)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            dst[i] = static_cast<char>(c);
            continue;
        }
        const unsigned char b = highByte(c);
        if (b == 0) {
            if (badChar) {
                // A character beyond U+FFFF takes two units; both are reported, so the message
                // shows the whole character.
                const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
                *badChar = text.mid(i, pair ? 2 : 1);
            }
            return std::nullopt;
        }
        dst[i] = static_cast<char>(b);
    }
    return out;
}

bool canEncode(const QString& text)
{
    return encode(text).has_value();
}

} // namespace Cp1251
