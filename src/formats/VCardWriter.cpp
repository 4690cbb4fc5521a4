#include "formats/VCardWriter.h"

#include "formats/VCardFields.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace VCardWriter {

namespace {

// The picture's file type as the vCard names it.
QString imageType(const QString& suffix)
{
    const QString s = suffix.toLower();
    if (s == QLatin1String("jpg") || s == QLatin1String("jpeg") || s.isEmpty())
        return QStringLiteral("jpeg");
    return s;
}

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
        int start = 0;
        int room = 75;
        while (line.size() - start > room) {
            int cut = start + room;
            // Never inside a UTF-8 sequence.
            while (cut > start && (uchar(line[cut]) & 0xC0) == 0x80)
                --cut;
            out_ += QByteArray::fromRawData(line.constData() + start, cut - start);
            out_ += "\r\n ";
            start = cut;
            room = 74;
        }
        out_ += QByteArray::fromRawData(line.constData() + start, line.size() - start);
        out_ += "\r\n";
    }
    // The TYPE parameter for a list of types.
    QString types(const QString& list, const char* extra30 = nullptr) const
    {
        QString t = list;
        if (version_ == Version::V30) {
            t = t.toUpper();
            if (extra30)
                t = t.isEmpty() ? QLatin1String(extra30)
                                : QLatin1String(extra30) + QLatin1Char(',') + t;
        }
        return t.isEmpty() ? QString() : QStringLiteral(";TYPE=") + t;
    }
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

QByteArray card(const Contact& contact, Version version)
{
    using namespace VCardFields;
    CardText card(version);
    QSet<QString> placed;
    const auto take = [&](const char* column) {
        const QString name = QLatin1String(column);
        placed.insert(name);
        return contact.text(name);
    };
    const auto eol = [](const QString& value) {
        return value.contains(QLatin1String("\r\n"))
                   ? QStringLiteral(";") + kEolParam + QStringLiteral("=CRLF")
                   : QString();
    };
    const auto field = [](const char* column) {
        return QStringLiteral(";") + kFieldParam + QLatin1Char('=') + QLatin1String(column);
    };

    card.addRaw("BEGIN:VCARD");
    card.addRaw(version == Version::V30 ? "VERSION:3.0" : "VERSION:4.0");

    const QString fam = take("FAM");
    const QString first = take("FIRST_NAME");
    const QString mid = take("MID_NAME");
    const QString org = take("JOB_ORG");
    const QString dept = take("DEPARTAMENT");
    card.add(QStringLiteral("N"),
             QStringList{escape(fam), escape(first), escape(mid), QString(), QString()}.join(
                 QLatin1Char(';')));
    QStringList full;
    for (const QString& part : {first, mid, fam})
        if (!part.isEmpty())
            full << part;
    card.add(QStringLiteral("FN"), escape(full.isEmpty() ? org : full.join(QLatin1Char(' '))));
    if (!org.isEmpty() || !dept.isEmpty())
        card.add(QStringLiteral("ORG"),
                 escape(org) + (dept.isEmpty() ? QString() : QLatin1Char(';') + escape(dept)));
    for (const Plain& p : kPlain) {
        const QString v = take(p.column);
        if (!v.isEmpty())
            card.add(QLatin1String(p.property) + eol(v), escape(v));
    }
    placed.insert(QStringLiteral("BITHDAY"));
    const QDate birthday = contact.values().value(QStringLiteral("BITHDAY")).toDate();
    if (birthday.isValid())
        card.add(QStringLiteral("BDAY"),
                 birthday.toString(version == Version::V30 ? QStringLiteral("yyyy-MM-dd")
                                                           : QStringLiteral("yyyyMMdd")));

    const QString country = take("COUNTRY");
    bool countryWritten = false;
    for (const Address& a : kAddresses) {
        const QStringList parts{take(a.street), take(a.city), take(a.region), take(a.zip)};
        if (parts.join(QString()).isEmpty())
            continue;
        card.add(QStringLiteral("ADR") + card.types(QLatin1String(a.types)) + field(a.key),
                 QStringList{QString(), QString(), escape(parts[0]), escape(parts[1]),
                             escape(parts[2]), escape(parts[3]), escape(country)}
                     .join(QLatin1Char(';')));
        countryWritten = true;
    }
    if (countryWritten)
        placed.insert(QStringLiteral("COUNTRY"));

    for (const Typed& t : kTyped) {
        const QString v = take(t.column);
        if (v.isEmpty())
            continue;
        const QString property = QLatin1String(t.property);
        const char* extra = property == QLatin1String("EMAIL") ? "INTERNET" : nullptr;
        QString types = QLatin1String(t.types);
        if (property == QLatin1String("TEL") && !types.contains(QLatin1String("fax")) &&
            (types == QLatin1String("work") || types == QLatin1String("home")))
            types += QLatin1String(",voice");
        card.add(property + card.types(types, extra) + field(t.column), escape(v));
    }

    if (!contact.group.isEmpty())
        card.add(QStringLiteral("CATEGORIES"), escape(contact.group));

    // The picture: the record's own, or the file FOTOLINK names.
    QByteArray photo = contact.photo;
    QString photoType = contact.photoType;
    const QString link = take("FOTOLINK");
    if (photo.isEmpty() && !link.isEmpty()) {
        QFile file(link);
        if (file.open(QIODevice::ReadOnly)) {
            photo = file.readAll();
            photoType = QFileInfo(link).suffix();
        }
        if (photo.isEmpty())
            placed.remove(QStringLiteral("FOTOLINK"));
    }
    if (!photo.isEmpty()) {
        const QString type = imageType(photoType);
        if (version == Version::V30)
            card.addRaw("PHOTO;ENCODING=b;TYPE=" + type.toUpper().toLatin1() + ':' +
                        photo.toBase64());
        else
            card.addRaw("PHOTO:data:image/" + type.toLatin1() + ";base64," + photo.toBase64());
    }

    // Every other value, so that nothing is lost on the way back.
    for (auto it = contact.values().cbegin(); it != contact.values().cend(); ++it) {
        if (placed.contains(it.key()) || it.key() == QLatin1String("NUM_MAIN") ||
            it.key() == QLatin1String("GR_NUM") || it.key() == QLatin1String("MARKED"))
            continue;
        const QString v = it.value().typeId() == QMetaType::QDate
                              ? it.value().toDate().toString(Qt::ISODate)
                              : it.value().toString();
        if (!v.isEmpty())
            card.add(kOwnPrefix + it.key() + eol(v), escape(v));
    }
    card.addRaw("END:VCARD");
    return card.take();
}

} // namespace VCardWriter
