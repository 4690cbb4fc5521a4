#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The build step that makes the shipped language and grid-title files: every
// fragment of a language folder (UTF-8 INI text) is merged section by section
// into one file. A section named in several fragments merges; a key given
// twice in one section is an error.
namespace LangMerge {

struct Section
{
    QString name;
    QList<QPair<QString, QString>> entries; // key, value in fragment order
};

struct Merged
{
    QList<Section> sections; // in the order they first appear

    const Section* section(const QString& name) const;
};

// Adds one fragment's text; false with `error` naming the file and line on a
// duplicate key, a value outside a section or a line that is no INI line.
bool addFragment(Merged& into, const QString& fileName, const QString& utf8Text, QString* error);

// Merges the fragment files in the order given (callers sort them).
bool mergeFiles(const QStringList& files, Merged* out, QString* error);

// The merged text with CRLF line ends: sections separated by a blank line.
QString render(const Merged& merged);

// The bytes of the file in its shipped encoding: "cp1251", or "utf-8" with a
// byte order mark so that readers can tell it from Windows-1251. Empty with
// `error` set when a text has no cp1251 byte.
QByteArray encode(const QString& text, const QString& encoding, QString* error);

// C++ source of the built-in message table: the entries of section Misc.
QString builtinSource(const Merged& merged);

} // namespace LangMerge
