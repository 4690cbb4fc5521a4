#pragma once

#include "contact/Contact.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

// Reads the cards of a vCard file (2.1, 3.0 and 4.0) one at a time as
// contacts. The properties are parsed by the vCard parser of
// libebook-contacts; this reader splits the file into cards, joins the
// quoted-printable soft line breaks of 2.1 cards (which the parser leaves in
// when the next line starts with a plain character), takes a card of raw
// Windows-1251 bytes as such, and puts each property into its column.
class VCardReader
{
public:
    explicit VCardReader(QIODevice* in) : in_(in) {}

    // The next card as a contact; nothing at the end of the file.
    std::optional<Contact> next();
    // The cards read so far.
    int count() const { return count_; }

    // One card's text (from BEGIN:VCARD to END:VCARD) as a contact; a card
    // that is not UTF-8 is taken as Windows-1251.
    static Contact parse(const QByteArray& card);

private:
    QIODevice* in_;
    int count_ = 0;
    QString originText_; // "card %1" in the user's language
};
