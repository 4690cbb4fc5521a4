#include "formats/VCardReader.h"

#include "formats/VCardFields.h"
#include "lang/Texts.h"
#include "platform/Cp1251.h"

#include <QDate>
#include <QHash>
#include <QIODevice>
#include <QStringDecoder>

// Qt's "signals" keyword would clash with a field name in GLib's headers.
#pragma push_macro("signals")
#undef signals
#include <libebook-contacts/libebook-contacts.h>
#pragma pop_macro("signals")

#include <memory>

namespace {

QString text(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// A parsed property: its name, its parameters' values in lower case by
// parameter name, and its values.
struct Property
{
    QString name;
    QStringList types;
    QString field; // X-TELVARI-FIELD
    QString encoding;
    bool crlf = false; // the value's lines end with CR LF
    QStringList values;
    QByteArray binary; // the decoded value of an ENCODING=b property
};

std::vector<Property> properties(const QByteArray& card)
{
    std::vector<Property> out;
    std::unique_ptr<EVCard, void (*)(gpointer)> vc(e_vcard_new_from_string(card.constData()),
                                                   g_object_unref);
    for (GList* a = e_vcard_get_attributes(vc.get()); a; a = a->next) {
        auto* attr = static_cast<EVCardAttribute*>(a->data);
        Property p;
        p.name = text(e_vcard_attribute_get_name(attr)).toUpper();
        for (GList* pl = e_vcard_attribute_get_params(attr); pl; pl = pl->next) {
            auto* param = static_cast<EVCardAttributeParam*>(pl->data);
            const QString name = text(e_vcard_attribute_param_get_name(param)).toUpper();
            for (GList* v = e_vcard_attribute_param_get_values(param); v; v = v->next) {
                const QString value = text(static_cast<const char*>(v->data));
                if (name == QLatin1String("TYPE"))
                    p.types << value.toLower().split(QLatin1Char(','), Qt::SkipEmptyParts);
                else if (name == VCardFields::kFieldParam)
                    p.field = value.toUpper();
                else if (name == QLatin1String("ENCODING"))
                    p.encoding = value.toLower();
                else if (name == VCardFields::kEolParam)
                    p.crlf = value.compare(QLatin1String("CRLF"), Qt::CaseInsensitive) == 0;
            }
        }
        if (p.encoding == QLatin1String("b") || p.encoding == QLatin1String("base64")) {
            GList* decoded = e_vcard_attribute_get_values_decoded(attr);
            if (decoded) {
                auto* s = static_cast<GString*>(decoded->data);
                p.binary = QByteArray(s->str, qsizetype(s->len));
            }
        } else {
            for (GList* v = e_vcard_attribute_get_values(attr); v; v = v->next) {
                QString value = text(static_cast<const char*>(v->data));
                if (p.crlf) {
                    value.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                    value.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
                }
                p.values << value;
            }
        }
        out.push_back(std::move(p));
    }
    return out;
}

QString joined(const QStringList& values, const QString& separator)
{
    QStringList parts;
    for (const QString& v : values)
        if (!v.trimmed().isEmpty())
            parts << v.trimmed();
    return parts.join(separator);
}

QDate birthday(const QString& value)
{
    const QString v = value.trimmed().left(10);
    for (const char* format : {"yyyy-MM-dd", "yyyyMMdd"}) {
        const QDate d =
            QDate::fromString(v.left(QLatin1String(format).size()), QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

using MainCol::Id;

class Placer
{
public:
    explicit Placer(Contact& r) : r_(r) {}

    bool isFree(const QString& column) const { return !r_.has(column); }
    bool isFree(Id column) const { return !r_.has(column); }

    // Puts the value into the first free column of `columns`; false when all
    // are taken.
    bool place(std::initializer_list<Id> columns, const QString& value)
    {
        for (Id c : columns) {
            if (isFree(c)) {
                r_.set(c, value);
                return true;
            }
        }
        return false;
    }
    // A value with no free place of its kind: it is added to the other
    // ways of contact, else to the notes.
    void overflow(const QString& label, const QString& value)
    {
        const QString line = label + QStringLiteral(": ") + value;
        if (isFree(MainCol::OTHER_COMMUN))
            r_.set(MainCol::OTHER_COMMUN, line);
        else
            r_.set(MainCol::NOTES, joined({r_.text(MainCol::NOTES), line}, QStringLiteral("\n")));
    }

private:
    Contact& r_;
};

// What the properties of one card have given so far.
struct Card
{
    explicit Card(Contact& contact) : r(contact), placer(contact) {}

    Contact& r;
    Placer placer;
    QString fullName;
    QString country;
};

bool hasType(const Property& p, const char* type)
{
    return p.types.contains(QLatin1String(type));
}

void placeName(Card& c, const Property& p)
{
    c.r.setName(
        {p.values.value(0).trimmed(), p.values.value(1).trimmed(), p.values.value(2).trimmed()});
}

void placeFullName(Card& c, const Property& p)
{
    c.fullName = p.values.join(QLatin1Char(';')).trimmed();
}

void placeOrganisation(Card& c, const Property& p)
{
    c.r.set(MainCol::JOB_ORG, p.values.value(0).trimmed());
    c.r.set(MainCol::DEPARTAMENT, joined(p.values.mid(1), QStringLiteral(", ")));
}

void placeBirthday(Card& c, const Property& p)
{
    c.r.set(MainCol::BITHDAY, birthday(p.values.value(0)));
}

void placeCategory(Card& c, const Property& p)
{
    if (c.r.group.isEmpty())
        c.r.group = p.values.value(0).trimmed();
}

// The address a card's ADR goes to: the one it names, the one of its type,
// then the first free one.
const VCardFields::Address* addressFor(const Card& c, const Property& p)
{
    using VCardFields::Address;
    using VCardFields::kAddresses;
    const auto byKey = [](const char* key) {
        for (const Address& a : kAddresses)
            if (qstrcmp(a.key, key) == 0)
                return &a;
        return &kAddresses[0];
    };
    QList<const Address*> candidates;
    if (!p.field.isEmpty())
        candidates << byKey(p.field.toLatin1().constData());
    if (hasType(p, "home"))
        candidates << byKey("HOME");
    else if (hasType(p, "work"))
        candidates << byKey("JOB");
    candidates << byKey("OTHER") << byKey("JOB") << byKey("HOME");
    for (const Address* a : candidates)
        if (c.r.address(a->place).isEmpty())
            return a;
    return nullptr;
}

void placeAddress(Card& c, const Property& p)
{
    const PostalAddress address{joined(p.values.mid(0, 3), QStringLiteral(", ")),
                                p.values.value(3).trimmed(), p.values.value(4).trimmed(),
                                p.values.value(5).trimmed()};
    if (c.country.isEmpty())
        c.country = p.values.value(6).trimmed();
    const VCardFields::Address* target = addressFor(c, p);
    if (!target) {
        c.placer.overflow(QStringLiteral("ADR"),
                          joined({address.street, address.city, address.region, address.zip},
                                 QStringLiteral(", ")));
        return;
    }
    c.r.setAddress(target->place, address);
}

void placeTelephone(Card& c, const Property& p)
{
    QString value = p.values.join(QLatin1Char(';')).trimmed();
    if (!p.field.isEmpty() && c.placer.isFree(p.field)) {
        c.r.set(p.field, value);
        return;
    }
    if (value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        value = value.mid(4);
    using namespace MainCol;
    Placer& placer = c.placer;
    bool placed = false;
    if (hasType(p, "fax"))
        placed = hasType(p, "home") ? placer.place({HOME_FAX, JOB_FAX}, value)
                                    : placer.place({JOB_FAX, HOME_FAX}, value);
    else if (hasType(p, "cell"))
        placed = placer.place({CELLULAR}, value);
    else if (hasType(p, "pager"))
        placed = placer.place({PAGER}, value);
    else if (hasType(p, "home"))
        placed = placer.place({HOME_TEL1, HOME_TEL2}, value);
    else
        placed = placer.place({JOB_TEL1, JOB_TEL2, JOB_TEL3, JOB_TEL4}, value);
    if (!placed && !placer.place({JOB_TEL1, JOB_TEL2, JOB_TEL3, JOB_TEL4, HOME_TEL1, HOME_TEL2,
                                  CELLULAR, JOB_FAX, HOME_FAX, PAGER},
                                 value))
        placer.overflow(QStringLiteral("TEL"), value);
}

// An e-mail, web or ICQ address: the column it names, else the work or home
// one its type suggests.
void placeAddressOfKind(Card& c, const Property& p, const QString& value, Id work, Id home)
{
    if (!p.field.isEmpty() && c.placer.isFree(p.field)) {
        c.r.set(p.field, value);
        return;
    }
    const bool placed = hasType(p, "home") ? c.placer.place({home, work}, value)
                                           : c.placer.place({work, home}, value);
    if (!placed)
        c.placer.overflow(p.name, value);
}

void placeMail(Card& c, const Property& p)
{
    placeAddressOfKind(c, p, p.values.join(QLatin1Char(';')).trimmed(), MainCol::JOB_EMAIL,
                       MainCol::HOME_EMAIL);
}

void placeWeb(Card& c, const Property& p)
{
    placeAddressOfKind(c, p, p.values.join(QLatin1Char(';')).trimmed(), MainCol::JOB_WWW,
                       MainCol::HOME_WWW);
}

void placeIcq(Card& c, const Property& p)
{
    placeAddressOfKind(c, p, p.values.join(QLatin1Char(';')).trimmed(), MainCol::JOB_ICQ,
                       MainCol::HOME_ICQ);
}

// A messenger address of vCard 4.0: only ICQ has a place.
void placeMessenger(Card& c, const Property& p)
{
    const QString v = p.values.join(QLatin1Char(';')).trimmed();
    if (!v.startsWith(QLatin1String("icq:"), Qt::CaseInsensitive))
        return;
    placeAddressOfKind(c, p, v.mid(4), MainCol::JOB_ICQ, MainCol::HOME_ICQ);
}

void placePhoto(Card& c, const Property& p)
{
    Contact& r = c.r;
    if (!p.binary.isEmpty()) {
        r.photo = p.binary;
        QString type = p.types.value(0);
        if (type.startsWith(QLatin1String("image/")))
            type = type.mid(6);
        r.photoType = type;
    } else {
        // A data URL: "data:image/png;base64,...".
        const QString v = p.values.join(QLatin1Char(';'));
        const int comma = v.indexOf(QLatin1Char(','));
        if (v.startsWith(QLatin1String("data:image/"), Qt::CaseInsensitive) && comma > 0 &&
            v.left(comma).contains(QLatin1String("base64"))) {
            r.photo = QByteArray::fromBase64(v.mid(comma + 1).toLatin1());
            r.photoType = v.mid(11, v.indexOf(QLatin1Char(';')) - 11).toLower();
        }
    }
    if (r.photoType == QLatin1String("jpeg") || r.photoType.isEmpty())
        r.photoType = QStringLiteral("jpg");
}

// A property with a column of its own (NICKNAME, TITLE, ROLE, NOTE); a
// second one is added to the first.
void placePlain(Card& c, const Property& p)
{
    for (const VCardFields::Plain& pl : VCardFields::kPlain) {
        if (p.name != QLatin1String(pl.property))
            continue;
        // A note keeps its spaces and line breaks as they are.
        const bool note = pl.column == MainCol::NOTES;
        QString v = p.values.join(QStringLiteral(", "));
        if (!note)
            v = v.trimmed();
        const QString before = c.r.text(pl.column);
        if (!before.isEmpty())
            v = before + (note ? QStringLiteral("\n") : QStringLiteral(", ")) + v;
        c.r.set(pl.column, v);
    }
}

// A column this program wrote under its own prefix.
void placeOwn(Card& c, const Property& p)
{
    c.r.set(p.name.mid(VCardFields::kOwnPrefix.size()), p.values.join(QLatin1Char(';')));
}

using PlaceFn = void (*)(Card&, const Property&);

// Where each vCard property goes; a property not named here is skipped
// unless it carries this program's own prefix.
struct Rule
{
    const char* property;
    PlaceFn place;
};

constexpr Rule kRules[] = {
    {"N", placeName},         {"FN", placeFullName},         {"ORG", placeOrganisation},
    {"BDAY", placeBirthday},  {"CATEGORIES", placeCategory}, {"ADR", placeAddress},
    {"TEL", placeTelephone},  {"EMAIL", placeMail},          {"URL", placeWeb},
    {"X-ICQ", placeIcq},      {"IMPP", placeMessenger},      {"PHOTO", placePhoto},
    {"NICKNAME", placePlain}, {"TITLE", placePlain},         {"ROLE", placePlain},
    {"NOTE", placePlain},
};

PlaceFn placeFor(const QString& property)
{
    static const QHash<QString, PlaceFn> byName = [] {
        QHash<QString, PlaceFn> h;
        for (const Rule& r : kRules)
            h.insert(QLatin1String(r.property), r.place);
        return h;
    }();
    if (PlaceFn f = byName.value(property, nullptr))
        return f;
    return property.startsWith(VCardFields::kOwnPrefix) ? placeOwn : nullptr;
}

// What the whole card gives once every property is placed.
void finish(Card& c)
{
    Contact& r = c.r;
    if (!c.country.isEmpty() && c.placer.isFree(MainCol::COUNTRY))
        r.set(MainCol::COUNTRY, c.country);
    // A card without a structured name keeps its formatted name as surname.
    if (!r.has(MainCol::FAM) && !r.has(MainCol::FIRST_NAME) && !r.has(MainCol::MID_NAME) &&
        c.fullName != r.text(MainCol::JOB_ORG))
        r.set(MainCol::FAM, c.fullName);
    // The birthday kept as text by another column would be a date again.
    if (r.value(MainCol::BITHDAY).typeId() == QMetaType::QString)
        r.set(MainCol::BITHDAY, birthday(r.text(MainCol::BITHDAY)));
}

} // namespace

Contact VCardReader::parse(const QByteArray& card)
{
    Contact r;
    Card c(r);
    // Cards of older phones may hold raw Windows-1251 text.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(card);
    QByteArray text = utf8.hasError() ? Cp1251::decode(card).toUtf8() : card;
    // EVCard reads the text as a C string, and where the string ends inside a
    // value (just after a quoted-printable "=" or an escaping backslash) it
    // reads on past its end. So it never gets a NUL byte, which is no text and
    // would end the string early, and the text always ends with an END:VCARD
    // line of its own: EVCard stops at the first.
    text.removeIf([](char byte) { return byte == '\0'; });
    if (!text.endsWith('\n'))
        text += "\r\n";
    text += "END:VCARD\r\n";
    const std::vector<Property> props = properties(text);
    // The properties this program wrote name their columns; those go first so
    // that the others never take their places.
    std::vector<const Property*> order;
    for (const Property& p : props)
        if (!p.field.isEmpty())
            order.push_back(&p);
    for (const Property& p : props)
        if (p.field.isEmpty())
            order.push_back(&p);
    for (const Property* p : order)
        if (PlaceFn place = placeFor(p->name))
            place(c, *p);
    finish(c);
    return r;
}

std::optional<Contact> VCardReader::next()
{
    QByteArray card;
    int depth = 0;
    while (!in_->atEnd()) {
        QByteArray line = in_->readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        const QByteArray upper = line.trimmed().toUpper();
        if (depth == 0) {
            if (upper == "BEGIN:VCARD") {
                depth = 1;
                card = "BEGIN:VCARD\r\n";
            }
            continue;
        }
        // A quoted-printable value broken by a soft line break goes on.
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).toUpper().contains("QUOTED-PRINTABLE")) {
            while (line.endsWith('=') && !in_->atEnd()) {
                QByteArray more = in_->readLine();
                while (more.endsWith('\n') || more.endsWith('\r'))
                    more.chop(1);
                line.chop(1);
                line += more;
            }
        }
        card += line;
        card += "\r\n";
        if (upper == "BEGIN:VCARD")
            ++depth;
        else if (upper == "END:VCARD" && --depth == 0) {
            ++count_;
            Contact r = parse(card);
            if (originText_.isEmpty())
                originText_ = GetMiscText(QStringLiteral("карточка %1"), QStringLiteral("M1619"));
            r.origin = originText_.arg(count_);
            return r;
        }
    }
    return std::nullopt;
}
