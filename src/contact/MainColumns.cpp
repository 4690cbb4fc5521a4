/*
 * Answers lookups on kTable, the table of contact columns: by id, by name and by kind. Lookup by
 * id is plain indexing, which is right only while each row stands at the place of its id, so that
 * order is checked at compile time. Lookup by name uses a hash built at the first call.
 */
#include "contact/MainColumns.h"

#include <QHash>
#include <QStringList>

#include <array>

namespace MainCol {

namespace {

// The table checks itself: each row stands at the place of its own id.
constexpr bool inOrder()
{
    for (int i = 0; i < kCount; ++i)
        if (kTable[i].id != i)
            return false;
    return true;
}
static_assert(inOrder(), "each row at the place of its id");

} // namespace

const QString& name(Id id)
{
    static const std::array<QString, kCount> names = [] {
        std::array<QString, kCount> n;
        for (int i = 0; i < kCount; ++i)
            n[std::size_t(i)] = QLatin1String(kTable[i].name);
        return n;
    }();
    // The id must be below kCount, which is itself an Id but has no row.
    return names[std::size_t(column(id).id)];
}

const Column* find(const QString& name)
{
    // The hash holds pointers into kTable, which lasts for the whole run, so a returned pointer
    // stays valid.
    static const QHash<QString, const Column*> byName = [] {
        QHash<QString, const Column*> h;
        for (const Column& c : kTable)
            h.insert(QLatin1String(c.name), &c);
        return h;
    }();
    return byName.value(name, nullptr);
}

int acceptedLength(Id id)
{
    const Column& c = column(id);
    // FAM has 50 in the table and 30 on the card, giving 30; JOB_ORG has no card length, giving
    // 80.
    return c.cardLength > 0 ? c.cardLength : c.length;
}

std::vector<Id> ofKind(Kind kind)
{
    std::vector<Id> out;
    for (const Column& c : kTable)
        if (c.kind == kind)
            out.push_back(c.id);
    return out;
}

QStringList names(const std::vector<Id>& ids)
{
    QStringList out;
    for (Id id : ids)
        out << name(id);
    return out;
}

bool isOwn(Id id)
{
    const Kind kind = column(id).kind;
    return kind == Kind::Key || kind == Kind::Group || kind == Kind::Mark;
}

bool isOwn(const QString& name)
{
    const Column* c = find(name);
    // A name that is no column, GROUP_NAME among them, gives false.
    return c && isOwn(c->id);
}

QString groupName()
{
    return QStringLiteral("GROUP_NAME");
}

} // namespace MainCol
