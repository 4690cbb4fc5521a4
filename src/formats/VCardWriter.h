#pragma once

#include "contact/Contact.h"

#include <QByteArray>

// Writes contacts as vCards (RFC 2426 for 3.0, RFC 6350 for 4.0), UTF-8, lines
// of at most 75 octets folded, ended by CR LF. Every value of the contact
// table is carried: those with a vCard property in it, the others as
// X-TELVARI-<column> properties; each telephone, e-mail, web address and
// address names its own column in an X-TELVARI-FIELD parameter so that this
// program reads the card back into the same places.
namespace VCardWriter {

enum class Version
{
    V30,
    V40
};

// One card. The record's picture, when it has one, is embedded; otherwise
// the picture file FOTOLINK names is read and embedded (only a picture of at
// most Picture::kMaxBytes), and a link to any other file is kept as
// X-TELVARI-FOTOLINK, none of its bytes read.
QByteArray card(const Contact& contact, Version version);

// A text escaped for a property value: backslash, comma, semicolon and line
// breaks.
QString escape(const QString& text);

} // namespace VCardWriter
