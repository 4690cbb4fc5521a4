#include "formats/VCardReader.h"

#include "formats/VCardFields.h"
#include "lang/Texts.h"
#include "platform/Cp1251.h"

#include <QDate>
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

class Placer
{
public:
    explicit Placer(Contact& r) : r_(r) {}

    bool isFree(const QString& column) const { return !r_.values().contains(column); }

    // Puts the value into the first free column of `columns`; false when all
    // are taken.
    bool place(const QStringList& columns, const QString& value)
    {
        for (const QString& c : columns) {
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
        if (isFree(QStringLiteral("OTHER_COMMUN")))
            r_.set(QStringLiteral("OTHER_COMMUN"), line);
        else
            r_.set(QStringLiteral("NOTES"),
                   joined({r_.text(QStringLiteral("NOTES")), line}, QStringLiteral("\n")));
    }

private:
    Contact& r_;
};

QStringList columns(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QLatin1String(n);
    return out;
}

void placeTelephone(Placer& placer, const Property& p, QString value)
{
    if (value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        value = value.mid(4);
    const QStringList all = columns({"JOB_TEL1", "JOB_TEL2", "JOB_TEL3", "JOB_TEL4", "HOME_TEL1",
                                     "HOME_TEL2", "CELLULAR", "JOB_FAX", "HOME_FAX", "PAGER"});
    QStringList wanted;
    const auto has = [&p](const char* t) { return p.types.contains(QLatin1String(t)); };
    if (has("fax"))
        wanted = has("home") ? columns({"HOME_FAX", "JOB_FAX"}) : columns({"JOB_FAX", "HOME_FAX"});
    else if (has("cell"))
        wanted = columns({"CELLULAR"});
    else if (has("pager"))
        wanted = columns({"PAGER"});
    else if (has("home"))
        wanted = columns({"HOME_TEL1", "HOME_TEL2"});
    else
        wanted = columns({"JOB_TEL1", "JOB_TEL2", "JOB_TEL3", "JOB_TEL4"});
    if (!placer.place(wanted, value) && !placer.place(all, value))
        placer.overflow(QStringLiteral("TEL"), value);
}

} // namespace

Contact VCardReader::parse(const QByteArray& card)
{
    using namespace VCardFields;
    Contact r;
    Placer placer(r);
    struct Pending
    {
        const Property* p;
        QString column;
    };
    const std::vector<Property> props = properties(card);
    // The properties this program wrote name their columns; those go first so
    // that the others never take their places.
    std::vector<const Property*> order;
    for (const Property& p : props)
        if (!p.field.isEmpty())
            order.push_back(&p);
    for (const Property& p : props)
        if (p.field.isEmpty())
            order.push_back(&p);

    QString fullName;
    QString country;
    for (const Property* pp : order) {
        const Property& p = *pp;
        const QString value = p.values.value(0);
        const QString& n = p.name;
        if (n == QLatin1String("N")) {
            r.set(QStringLiteral("FAM"), p.values.value(0).trimmed());
            r.set(QStringLiteral("FIRST_NAME"), p.values.value(1).trimmed());
            r.set(QStringLiteral("MID_NAME"), p.values.value(2).trimmed());
        } else if (n == QLatin1String("FN")) {
            fullName = p.values.join(QLatin1Char(';')).trimmed();
        } else if (n == QLatin1String("ORG")) {
            r.set(QStringLiteral("JOB_ORG"), value.trimmed());
            r.set(QStringLiteral("DEPARTAMENT"), joined(p.values.mid(1), QStringLiteral(", ")));
        } else if (n == QLatin1String("BDAY")) {
            r.set(QStringLiteral("BITHDAY"), birthday(value));
        } else if (n == QLatin1String("CATEGORIES")) {
            if (r.group.isEmpty())
                r.group = value.trimmed();
        } else if (n == QLatin1String("ADR")) {
            const QString street = joined(p.values.mid(0, 3), QStringLiteral(", "));
            const QStringList parts{street, p.values.value(3).trimmed(),
                                    p.values.value(4).trimmed(), p.values.value(5).trimmed()};
            if (country.isEmpty())
                country = p.values.value(6).trimmed();
            const Address* target = nullptr;
            const auto freeAddress = [&r](const Address& a) {
                for (const char* c : {a.street, a.city, a.region, a.zip})
                    if (r.values().contains(QLatin1String(c)))
                        return false;
                return true;
            };
            const auto byKey = [](const char* key) {
                for (const Address& a : kAddresses)
                    if (qstrcmp(a.key, key) == 0)
                        return &a;
                return &kAddresses[0];
            };
            QList<const Address*> candidates;
            if (!p.field.isEmpty())
                candidates << byKey(p.field.toLatin1().constData());
            if (p.types.contains(QLatin1String("home")))
                candidates << byKey("HOME");
            else if (p.types.contains(QLatin1String("work")))
                candidates << byKey("JOB");
            candidates << byKey("OTHER") << byKey("JOB") << byKey("HOME");
            for (const Address* a : candidates) {
                if (freeAddress(*a)) {
                    target = a;
                    break;
                }
            }
            if (!target) {
                placer.overflow(QStringLiteral("ADR"), joined(parts, QStringLiteral(", ")));
                continue;
            }
            r.set(QLatin1String(target->street), parts[0]);
            r.set(QLatin1String(target->city), parts[1]);
            r.set(QLatin1String(target->region), parts[2]);
            r.set(QLatin1String(target->zip), parts[3]);
        } else if (n == QLatin1String("TEL")) {
            const QString number = p.values.join(QLatin1Char(';')).trimmed();
            if (!p.field.isEmpty() && placer.isFree(p.field))
                r.set(p.field, number);
            else
                placeTelephone(placer, p, number);
        } else if (n == QLatin1String("EMAIL") || n == QLatin1String("URL") ||
                   n == QLatin1String("X-ICQ") || n == QLatin1String("IMPP")) {
            QString v = p.values.join(QLatin1Char(';')).trimmed();
            QString kind = n;
            if (n == QLatin1String("IMPP")) {
                if (!v.startsWith(QLatin1String("icq:"), Qt::CaseInsensitive))
                    continue;
                v = v.mid(4);
                kind = QStringLiteral("X-ICQ");
            }
            const QString stem = kind == QLatin1String("EMAIL") ? QStringLiteral("EMAIL")
                                 : kind == QLatin1String("URL") ? QStringLiteral("WWW")
                                                                : QStringLiteral("ICQ");
            const QString job = QStringLiteral("JOB_") + stem;
            const QString home = QStringLiteral("HOME_") + stem;
            if (!p.field.isEmpty() && placer.isFree(p.field)) {
                r.set(p.field, v);
                continue;
            }
            const QStringList wanted = p.types.contains(QLatin1String("home"))
                                           ? QStringList{home, job}
                                           : QStringList{job, home};
            if (!placer.place(wanted, v))
                placer.overflow(n, v);
        } else if (n == QLatin1String("PHOTO")) {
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
        } else if (n.startsWith(kOwnPrefix)) {
            r.set(n.mid(kOwnPrefix.size()), p.values.join(QLatin1Char(';')));
        } else {
            for (const Plain& pl : kPlain) {
                if (n == QLatin1String(pl.property)) {
                    // A note keeps its spaces and line breaks as they are.
                    const bool note = n == QLatin1String("NOTE");
                    QString v = p.values.join(QStringLiteral(", "));
                    if (!note)
                        v = v.trimmed();
                    const QString column = QLatin1String(pl.column);
                    const QString before = r.text(column);
                    if (!before.isEmpty())
                        v = before + (note ? QStringLiteral("\n") : QStringLiteral(", ")) + v;
                    r.set(column, v);
                }
            }
        }
    }
    if (!country.isEmpty() && placer.isFree(QStringLiteral("COUNTRY")))
        r.set(QStringLiteral("COUNTRY"), country);
    // A card without a structured name keeps its formatted name as surname.
    if (!r.values().contains(QStringLiteral("FAM")) &&
        !r.values().contains(QStringLiteral("FIRST_NAME")) &&
        !r.values().contains(QStringLiteral("MID_NAME")) &&
        fullName != r.text(QStringLiteral("JOB_ORG")))
        r.set(QStringLiteral("FAM"), fullName);
    // The birthday kept as text by another column would be a date again.
    if (r.values().value(QStringLiteral("BITHDAY")).typeId() == QMetaType::QString)
        r.set(QStringLiteral("BITHDAY"), birthday(r.text(QStringLiteral("BITHDAY"))));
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
            // Cards of older phones may hold raw Windows-1251 text.
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString decoded = utf8(card);
            if (utf8.hasError())
                card = Cp1251::decode(card).toUtf8();
            Contact r = parse(card);
            if (originText_.isEmpty())
                originText_ = GetMiscText(QStringLiteral("карточка %1"), QStringLiteral("M1619"));
            r.origin = originText_.arg(count_);
            return r;
        }
    }
    return std::nullopt;
}
