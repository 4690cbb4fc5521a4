#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Windows-1251, the single-byte code page of older databases, the settings,
// the language files and the mail client's CSV files. Encoding refuses text the code page cannot
// hold instead of turning it into "?", so nothing is ever stored half-way.
namespace Cp1251 {

// Decodes cp1251 bytes. The one byte the code page leaves undefined (0x98)
// decodes to U+0098, so that every byte survives a round trip.
QString decode(const char* data, int size);
inline QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

// Encodes text as cp1251, or returns nothing when some character has no cp1251
// byte; `badChar` then receives the first such character.
std::optional<QByteArray> encode(const QString& text, QString* badChar = nullptr);

// True when every character of `text` has a cp1251 byte.
bool canEncode(const QString& text);

} // namespace Cp1251
