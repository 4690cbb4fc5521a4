#include "formats/Duplicates.h"

#include "contact/MainColumns.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace Duplicates {

namespace {

const QString kNotes = MainCol::name(MainCol::NOTES);

// Fields that hold values of one kind: a value of the other contact that
// the kept one lacks goes to an empty field of its kind.
const QList<QStringList>& kinds()
{
    using MainCol::Kind;
    static const QList<QStringList> k{
        MainCol::names(MainCol::ofKind(Kind::Phone)), MainCol::names(MainCol::ofKind(Kind::Fax)),
        MainCol::names(MainCol::ofKind(Kind::Mail)), MainCol::names(MainCol::ofKind(Kind::Web)),
        MainCol::names(MainCol::ofKind(Kind::Messenger))};
    return k;
}

// Fields whose differing value is not worth a note: the kept contact's
// group and label mark stay.
bool quietField(const QString& f)
{
    const MainCol::Column* c = MainCol::find(f);
    return c ? c->kind == MainCol::Kind::Group || c->kind == MainCol::Kind::Mark
             : f == MainCol::groupName();
}

QString normalWord(QString w)
{
    w = w.toLower();
    w.replace(QChar(0x0451), QChar(0x0435)); // ё -> е
    return w;
}

QString words(const QStringList& parts)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList out;
    for (const QString& p : parts)
        for (const QString& w : p.split(blanks, Qt::SkipEmptyParts))
            out << normalWord(w);
    std::sort(out.begin(), out.end());
    return out.join(QLatin1Char(' '));
}

// Whether two values of a field are the same.
bool sameValue(const QString& field, const QString& a, const QString& b)
{
    if (phoneFields().contains(field))
        return phoneKey(a) == phoneKey(b) && !phoneKey(a).isEmpty();
    // Letter case and "ё" for "е" make no different value.
    return normalWord(a.trimmed()) == normalWord(b.trimmed());
}

// The value a merge takes over: a text trimmed, a date or number as it is.
QVariant taken(const QVariant& value, const QString& trimmed)
{
    return value.typeId() == QMetaType::QString ? QVariant(trimmed) : value;
}

// Union-find over the members of one name.
int root(std::vector<int>& parent, int i)
{
    while (parent[std::size_t(i)] != i) {
        parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
        i = parent[std::size_t(i)];
    }
    return i;
}

} // namespace

const QStringList& phoneFields()
{
    static const QStringList f = [] {
        QStringList l;
        for (const MainCol::Column& c : MainCol::kTable)
            if (c.kind == MainCol::Kind::Phone || c.kind == MainCol::Kind::Fax)
                l << QLatin1String(c.name);
        return l;
    }();
    return f;
}

const QStringList& mailFields()
{
    static const QStringList f = MainCol::names(MainCol::ofKind(MainCol::Kind::Mail));
    return f;
}

QString nameKey(const Contact& c)
{
    const PersonName n = c.name();
    const QString person = words({n.family, n.given, n.middle});
    if (!person.isEmpty())
        return person;
    const QString org = words({c.text(MainCol::JOB_ORG)});
    return org.isEmpty() ? QString() : QStringLiteral("#") + org;
}

QString phoneKey(const QString& number)
{
    QString digits;
    digits.reserve(number.size());
    for (const QChar ch : number)
        if (ch.isDigit())
            digits += ch;
    // Fewer digits than an extension are no number to compare.
    if (digits.size() < 5)
        return {};
    if (digits.size() == 11 && digits.at(0) == QLatin1Char('8'))
        digits[0] = QLatin1Char('7');
    return digits;
}

QString mailKey(const QString& address)
{
    const QString a = address.trimmed().toLower();
    return a.contains(QLatin1Char('@')) ? a : QString();
}

std::vector<Pair> find(const std::vector<Contact>& contacts, int firstNew)
{
    QHash<QString, std::vector<int>> byName;
    byName.reserve(int(contacts.size()));
    for (int i = 0; i < int(contacts.size()); ++i) {
        const QString key = nameKey(contacts[std::size_t(i)]);
        if (!key.isEmpty())
            byName[key].push_back(i);
    }
    std::vector<Pair> pairs;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        const std::vector<int>& members = it.value();
        if (members.size() < 2 || members.back() < firstNew)
            continue;
        std::vector<int> parent(members.size());
        std::iota(parent.begin(), parent.end(), 0);
        QHash<QString, int> owner;
        for (int m = 0; m < int(members.size()); ++m) {
            const Contact& c = contacts[std::size_t(members[std::size_t(m)])];
            auto link = [&](const QString& key) {
                if (key.isEmpty())
                    return;
                auto o = owner.constFind(key);
                if (o == owner.cend()) {
                    owner.insert(key, m);
                    return;
                }
                const int a = root(parent, o.value()), b = root(parent, m);
                parent[std::size_t(std::max(a, b))] = std::min(a, b);
            };
            for (const QString& f : phoneFields())
                link(phoneKey(c.text(f)));
            for (const QString& f : mailFields())
                link(mailKey(c.text(f)));
        }
        // Each member joins the first member of its group.
        for (int m = 1; m < int(members.size()); ++m) {
            const int r = root(parent, m);
            if (r != m && members[std::size_t(m)] >= firstNew)
                pairs.push_back({members[std::size_t(r)], members[std::size_t(m)]});
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        return a.kept != b.kept ? a.kept < b.kept : a.other < b.other;
    });
    return pairs;
}

QString defaultLabel(const QString& field)
{
    if (field == MainCol::groupName())
        return QStringLiteral("Группа");
    const MainCol::Column* c = MainCol::find(field);
    return c && *c->title ? QString::fromUtf8(c->title) : field;
}

int fieldSize(const QString& field)
{
    const MainCol::Column* c = MainCol::find(field);
    return c ? MainCol::acceptedLength(c->id) : 0;
}

namespace {

// Values of a kind: the other's values the kept contact lacks fill the same
// field when it is empty, else the first empty field of the kind; with no
// empty field left they are noted.
void mergeKind(Contact& out, const Contact& other, const QStringList& kind, const Labeller& label,
               QStringList& notes)
{
    QStringList missing;
    QStringList missingFrom;
    for (const QString& f : kind) {
        const QString v = other.text(f).trimmed();
        if (v.isEmpty())
            continue;
        const bool present = std::any_of(kind.begin(), kind.end(), [&](const QString& g) {
            return !out.text(g).trimmed().isEmpty() && sameValue(f, out.text(g), v);
        });
        if (present)
            continue;
        if (out.text(f).trimmed().isEmpty()) {
            out.set(f, v);
        } else {
            missing << v;
            missingFrom << f;
        }
    }
    for (int i = 0; i < missing.size(); ++i) {
        auto slot = std::find_if(kind.begin(), kind.end(),
                                 [&](const QString& g) { return out.text(g).trimmed().isEmpty(); });
        if (slot != kind.end())
            out.set(*slot, missing[i]);
        else
            notes << label(missingFrom[i]) + QStringLiteral(": ") + missing[i];
    }
}

// Every other field but those `done`: an empty one takes the other's value,
// a different one is noted.
void mergeRest(Contact& out, const Contact& other, const QStringList& done, const Labeller& label,
               QStringList& notes)
{
    const QStringList rest = other.values().keys();
    for (const QString& f : rest) {
        if (done.contains(f) || f == kNotes || f == MainCol::name(MainCol::NUM_MAIN))
            continue;
        const QString v = other.text(f).trimmed();
        if (v.isEmpty())
            continue;
        if (out.text(f).trimmed().isEmpty())
            out.set(f, taken(other.value(f), v));
        else if (!quietField(f) && !sameValue(f, out.text(f), v))
            notes << label(f) + QStringLiteral(": ") + v;
    }
}

} // namespace

Contact merge(const Contact& kept, const Contact& other, QString* error, const Labeller& label)
{
    Contact out = kept;
    QStringList notes;
    QStringList done;
    for (const QStringList& kind : kinds()) {
        mergeKind(out, other, kind, label, notes);
        done += kind;
    }
    mergeRest(out, other, done, label, notes);
    // The notes: the kept ones, the other's, then the values noted above.
    QStringList parts;
    const QString keptNotes = out.text(kNotes).trimmed();
    const QString otherNotes = other.text(kNotes).trimmed();
    if (!keptNotes.isEmpty())
        parts << keptNotes;
    if (!otherNotes.isEmpty() && !keptNotes.contains(otherNotes, Qt::CaseInsensitive))
        parts << otherNotes;
    parts += notes;
    const QString merged = parts.join(QLatin1Char('\n'));
    const int limit = fieldSize(kNotes);
    if (limit > 0 && merged.size() > limit) {
        if (error)
            *error = label(kNotes);
        return {};
    }
    if (!merged.isEmpty())
        out.set(kNotes, merged);
    if (error)
        error->clear();
    return out;
}

} // namespace Duplicates
