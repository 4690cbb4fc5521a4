/*
 * Turns one contact into the bytes of one vCard. A builder runs through the parts of the card in a
 * fixed order, and each part fetches its columns through a helper that also notes them as placed.
 * The last part before the closing line walks over the contact's values and writes those not
 * noted, so it depends on what the earlier parts have marked. Finished lines go to a text buffer
 * that folds them and ends them with CR LF. The version decides the case of the type names, the
 * birthday format and the way the picture is embedded.
 */
#include "formats/VCardWriter.h"

#include "formats/Picture.h"
#include "formats/VCardFields.h"

#include <QDate>
#include <QSet>

namespace VCardWriter {

namespace {

// The picture's file type as the vCard names it.
QString imageType(const QString& suffix)
{
    const QString s = suffix.toLower();
    // A picture without a known suffix is declared as jpeg; "JPG" and "jpeg" also end up as
    // "jpeg", while "PNG" simply becomes "png".
    if (s == QLatin1String("jpg") || s == QLatin1String("jpeg") || s.isEmpty())
        return QStringLiteral("jpeg");
    return s;
}

// Collects the card's lines as UTF-8 bytes. The version matters here just for the TYPE parameter;
// folding is the same for both.
class CardText
{
public:
    explicit CardText(Version v) : version_(v) {}

    // Adds a property line, folded at 75 octets.
    void add(const QString& nameAndParams, const QString& value)
    {
        addRaw((nameAndParams + QLatin1Char(':') + value).toUtf8());
    }
    void addRaw(const QByteArray& line)
    {
        // Folding counts bytes, not characters. The first piece may hold 75 bytes, later ones 74,
        // because the space that opens a continuation line counts too. An ASCII line of 200 bytes
        // is cut into 75, 74 and 51; one of exactly 75 stays whole.
        int start = 0;
        int room = 75;
        while (line.size() - start > room) {
            int cut = start + room;
            // Never inside a UTF-8 sequence.
            while (cut > start && (uchar(line[cut]) & 0xC0) == 0x80)
                --cut;
            out_ += QByteArray::fromRawData(line.constData() + start, cut - start);
            out_ += "\r\n ";
            // The next piece starts at the cut, which may lie a few bytes before the limit when a
            // multi-byte character would have been split.
            start = cut;
            room = 74;
        }
        out_ += QByteArray::fromRawData(line.constData() + start, line.size() - start);
        out_ += "\r\n";
    }
    // The TYPE parameter for a list of types.
    QString types(const QString& list, const char* extra30 = nullptr) const
    {
        // For the list "work" with the extra "INTERNET", 3.0 gives ";TYPE=INTERNET,WORK" and 4.0
        // gives ";TYPE=work", the extra being left out. An empty result yields no parameter at all
        // rather than a bare ";TYPE=".
        QString t = list;
        if (version_ == Version::V30) {
            t = t.toUpper();
            if (extra30)
                t = t.isEmpty() ? QLatin1String(extra30)
                                : QLatin1String(extra30) + QLatin1Char(',') + t;
        }
        return t.isEmpty() ? QString() : QStringLiteral(";TYPE=") + t;
    }
    // Moves the text out of the buffer, so it has to be the last call on this object.
    QByteArray take() { return std::move(out_); }

private:
    Version version_;
    QByteArray out_;
};

} // namespace

QString escape(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case ',':
            out += QLatin1String("\\,");
            break;
        case ';':
            out += QLatin1String("\\;");
            break;
        // CR LF is consumed as one break, so it gives a single \n and not two. Since a lone LF
        // gives the same \n, the kind of line end is lost here and eol() has to record it in a
        // parameter.
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("\\n");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

// One card written part by part; each part takes the columns it writes, and
// the columns no part took are written last under this program's prefix.
class CardBuilder
{
public:
    CardBuilder(const Contact& contact, Version version)
        : contact_(contact), version_(version), card_(version)
    {
    }

    // VERSION comes straight after BEGIN because 4.0 demands that place. addOthers() must stay
    // behind all the other parts: a part that ran after it would find its columns already written
    // under the private prefix, and the card would hold them twice.
    QByteArray build()
    {
        card_.addRaw("BEGIN:VCARD");
        card_.addRaw(version_ == Version::V30 ? "VERSION:3.0" : "VERSION:4.0");
        addNames();
        addPlain();
        addBirthday();
        addAddresses();
        addTyped();
        // The group is a member of the contact, not a column fetched with take(). Escaping keeps a
        // group name with a comma one category instead of two.
        if (!contact_.group.isEmpty())
            card_.add(QStringLiteral("CATEGORIES"), escape(contact_.group));
        addPhoto();
        addOthers();
        card_.addRaw("END:VCARD");
        return card_.take();
    }

private:
    // Marks the column as placed and returns its text. The mark is set for an empty value as well,
    // which costs nothing because addOthers() skips empty values.
    QString take(MainCol::Id column)
    {
        placed_.insert(MainCol::name(column));
        return contact_.text(column);
    }
    static QString eol(const QString& value)
    {
        // A single CR LF anywhere in the value is enough to add the parameter; a value with plain
        // LF breaks gets none.
        return value.contains(QLatin1String("\r\n"))
                   ? QStringLiteral(";") + VCardFields::kEolParam + QStringLiteral("=CRLF")
                   : QString();
    }
    static QString field(const QString& column)
    {
        return QStringLiteral(";") + VCardFields::kFieldParam + QLatin1Char('=') + column;
    }

    void addNames()
    {
        const QString fam = take(MainCol::FAM);
        const QString first = take(MainCol::FIRST_NAME);
        const QString mid = take(MainCol::MID_NAME);
        const QString org = take(MainCol::JOB_ORG);
        const QString dept = take(MainCol::DEPARTAMENT);
        // N has five parts: family, given and additional names, prefixes and suffixes. The last
        // two have no column and stay empty, but their semicolons are written. Each part is
        // escaped before the join, so that the separators themselves are not.
        card_.add(QStringLiteral("N"),
                  QStringList{escape(fam), escape(first), escape(mid), QString(), QString()}.join(
                      QLatin1Char(';')));
        QStringList full;
        for (const QString& part : {first, mid, fam})
            if (!part.isEmpty())
                full << part;
        // FN is mandatory in both versions, so the line is written even when it is empty. A
        // contact without any name is shown under its organisation.
        card_.add(QStringLiteral("FN"), escape(full.isEmpty() ? org : full.join(QLatin1Char(' '))));
        // A department without an organisation is written as ";Sales", which keeps it in the
        // second part, where a reader expects a unit and not the organisation's name.
        if (!org.isEmpty() || !dept.isEmpty())
            card_.add(QStringLiteral("ORG"),
                      escape(org) + (dept.isEmpty() ? QString() : QLatin1Char(';') + escape(dept)));
    }

    void addPlain()
    {
        for (const VCardFields::Plain& p : VCardFields::kPlain) {
            const QString v = take(p.column);
            if (!v.isEmpty())
                card_.add(QLatin1String(p.property) + eol(v), escape(v));
        }
    }

    void addBirthday()
    {
        // Marked by hand because the date itself is needed here, not the column's text. 5 March
        // 1990 becomes 1990-03-05 in 3.0 and 19900305 in 4.0.
        placed_.insert(MainCol::name(MainCol::BITHDAY));
        const QDate birthday = contact_.birthday();
        if (birthday.isValid())
            card_.add(QStringLiteral("BDAY"),
                      birthday.toString(version_ == Version::V30 ? QStringLiteral("yyyy-MM-dd")
                                                                 : QStringLiteral("yyyyMMdd")));
    }

    // The addresses; the country, one for all of them, goes with each.
    void addAddresses()
    {
        const QString country = take(MainCol::COUNTRY);
        for (const VCardFields::Address& a : VCardFields::kAddresses) {
            const AddressColumns c = addressColumns(a.place);
            const QStringList parts{take(c.street), take(c.city), take(c.region), take(c.zip)};
            if (parts.join(QString()).isEmpty())
                continue;
            // ADR has seven parts, of which the first two, post office box and extended address,
            // have no column. An address without a region reads ";;Main St
            // 1;Berlin;;10115;Germany": the empty part keeps its semicolon so that the later ones
            // do not shift.
            card_.add(QStringLiteral("ADR") + card_.types(QLatin1String(a.types)) +
                          field(QLatin1String(a.key)),
                      QStringList{QString(), QString(), escape(parts[0]), escape(parts[1]),
                                  escape(parts[2]), escape(parts[3]), escape(country)}
                          .join(QLatin1Char(';')));
        }
    }

    // The telephones, e-mail, web and ICQ addresses, each naming its column.
    void addTyped()
    {
        for (const VCardFields::Typed& t : VCardFields::kTyped) {
            const QString v = take(t.column);
            if (v.isEmpty())
                continue;
            const QString property = QLatin1String(t.property);
            // types() uses this extra for 3.0 only; a 4.0 card gets the plain list.
            const char* extra = property == QLatin1String("EMAIL") ? "INTERNET" : nullptr;
            QString types = QLatin1String(t.types);
            // The comparison is with the whole list, so a telephone typed just "work" becomes
            // "work,voice", while one with a further type is left as it is.
            if (property == QLatin1String("TEL") && !types.contains(QLatin1String("fax")) &&
                (types == QLatin1String("work") || types == QLatin1String("home")))
                types += QLatin1String(",voice");
            card_.add(property + card_.types(types, extra) + field(MainCol::name(t.column)),
                      escape(v));
        }
    }

    // The picture: the contact's own, or the picture file FOTOLINK names; a
    // link to a file that cannot be read as a picture stays among the other
    // values.
    void addPhoto()
    {
        QByteArray photo = contact_.photo;
        QString photoType = contact_.photoType;
        const QString link = take(MainCol::FOTOLINK);
        if (photo.isEmpty() && !link.isEmpty()) {
            // Only a picture is ever read: a link to any other file (a private
            // text, a key) puts none of its bytes into the card.
            if (const auto bytes = Picture::readFile(link, &photoType))
                photo = *bytes;
            // Taking the mark back hands the link to addOthers(), which is why this part has to
            // run before that one.
            if (photo.isEmpty())
                placed_.remove(MainCol::name(MainCol::FOTOLINK));
        }
        if (photo.isEmpty())
            return;
        const QString type = imageType(photoType);
        // 3.0 carries the picture as an inline binary value, 4.0 as a data URI. Neither goes
        // through escape(): the semicolon and comma of "data:image/jpeg;base64," belong to the
        // URI, and base64 itself uses neither.
        if (version_ == Version::V30)
            card_.addRaw("PHOTO;ENCODING=b;TYPE=" + type.toUpper().toLatin1() + ':' +
                         photo.toBase64());
        else
            card_.addRaw("PHOTO:data:image/" + type.toLatin1() + ";base64," + photo.toBase64());
    }

    // Every other value, so that nothing is lost on the way back.
    void addOthers()
    {
        for (auto it = contact_.values().cbegin(); it != contact_.values().cend(); ++it) {
            // The key, the group's key and the mark belong to this database only.
            if (placed_.contains(it.key()) || MainCol::isOwn(it.key()))
                continue;
            // Dates are written in ISO form, such as 2024-03-05, so the text does not depend on
            // the user's locale.
            const QString v = it.value().typeId() == QMetaType::QDate
                                  ? it.value().toDate().toString(Qt::ISODate)
                                  : it.value().toString();
            if (!v.isEmpty())
                card_.add(VCardFields::kOwnPrefix + it.key() + eol(v), escape(v));
        }
    }

    // Held by reference: the contact must outlive the builder.
    const Contact& contact_;
    Version version_;
    CardText card_;
    // Names of the columns already dealt with, filled by the parts and read by addOthers().
    QSet<QString> placed_;
};

} // namespace

QByteArray card(const Contact& contact, Version version)
{
    // Each card needs a builder of its own, as the marks and the text belong to one contact.
    return CardBuilder(contact, version).build();
}

} // namespace VCardWriter
