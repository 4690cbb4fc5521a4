#pragma once

#include <QString>

#include <functional>

// The texts the lower layers show to the user, in the language the program
// speaks: the program hands in its message lookup; until then, and for a
// key the lookup does not know, the Russian text stands.
namespace UiText {

using Lookup = std::function<QString(const QString& key, const QString& russian)>;

// Replaces the lookup; an empty one restores the Russian texts.
void setLookup(Lookup lookup);

// The text of message `key` ("M1810"), `russian` when there is none.
QString get(const QString& key, const QString& russian);

} // namespace UiText
