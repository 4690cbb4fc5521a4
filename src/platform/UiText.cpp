/*
 * Looks a text up through a replaceable function, falling back to the Russian one when none is set
 * or its answer is empty.
 */
#include "platform/UiText.h"

namespace UiText {

namespace {

Lookup& lookup()
{
    static Lookup current;
    return current;
}

} // namespace

void setLookup(Lookup l)
{
    lookup() = std::move(l);
}

QString get(const QString& key, const QString& russian)
{
    if (!lookup())
        return russian;
    const QString text = lookup()(key, russian);
    return text.isEmpty() ? russian : text;
}

} // namespace UiText
