/*
 * Merges INI fragments into an ordered list of sections and turns the result into the products of
 * the build. Files are read and parsed one after another into the same structure, so sections and
 * duplicate checks span all of them. From there the text is rendered and then encoded for
 * shipping, or the Misc section is written out as C++ source. Reading, parsing and encoding stop
 * at the first problem and describe it through the error pointer, which must not be null.
 */
#include "lang/LangMerge.h"

#include "platform/Cp1251.h"

#include <QFile>

namespace LangMerge {

namespace {

// Section names and keys are compared without regard to case: "[misc]" continues "[Misc]", and the
// spelling met first is kept.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The pointer leads into the list itself and may be invalid once a section is appended.
Section* findSection(Merged& m, const QString& name)
{
    for (Section& s : m.sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

// A C string literal of the UTF-8 bytes, every byte outside plain ASCII
// written as an octal escape.
QString cLiteral(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const char ch : text.toUtf8()) {
        const auto b = static_cast<unsigned char>(ch);
        // Octal escapes have at most three digits and are padded to three, so a digit that follows
        // in the text cannot be absorbed: the bytes C3 A9 and a "1" give \303\2511. The question
        // mark is escaped as \077 so that no trigraph can form.
        if (b == '"' || b == '\\')
            out += QStringLiteral("\\") + QLatin1Char(ch);
        else if (b >= 0x20 && b < 0x7f && b != '?')
            out += QLatin1Char(ch);
        else
            out += QStringLiteral("\\%1").arg(b, 3, 8, QLatin1Char('0'));
    }
    return out + QLatin1Char('"');
}

} // namespace

const Section* Merged::section(const QString& name) const
{
    for (const Section& s : sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

bool addFragment(Merged& into, const QString& fileName, const QString& utf8Text, QString* error)
{
    QString text = utf8Text;
    // With the mark left in place, the first line would not begin with "[" and would be refused.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Null until the fragment's first section line. Each fragment starts anew, so its values
    // cannot fall into the section the previous file ended with.
    Section* current = nullptr;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        // Returns false so that the caller can return its result directly; lines are counted from
        // 1.
        auto fail = [&](const QString& why) {
            *error = QStringLiteral("%1:%2: %3").arg(fileName).arg(i + 1).arg(why);
            return false;
        };
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return fail(QStringLiteral("a section line must end with \"]\""));
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = findSection(into, name);
            if (!current) {
                into.sections.append({name, {}});
                // Fetched again after the append, which may have moved the list's elements.
                current = &into.sections.last();
            }
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Refuses both a line without "=" (-1) and one with an empty key (0). Only the first "="
        // separates: "a=b=c" gives the key "a" and the value "b=c".
        if (eq <= 0)
            return fail(QStringLiteral("not a \"key=value\" line"));
        if (!current)
            return fail(QStringLiteral("a value before any section"));
        const QString key = line.left(eq).trimmed();
        // The entries searched include those of earlier fragments, so a key repeated in another
        // file is found too. What was added before the failure stays in the structure.
        for (const auto& entry : current->entries)
            if (sameName(entry.first, key))
                return fail(QStringLiteral("the key %1 of section [%2] is given twice")
                                .arg(key, current->name));
        current->entries.append({key, line.mid(eq + 1).trimmed()});
    }
    return true;
}

bool mergeFiles(const QStringList& files, Merged* out, QString* error)
{
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
            return false;
        }
        if (!addFragment(*out, path, QString::fromUtf8(f.readAll()), error))
            return false;
    }
    return true;
}

QString render(const Merged& merged)
{
    QString out;
    for (const Section& s : merged.sections) {
        if (!out.isEmpty())
            out += QStringLiteral("\r\n");
        out += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const auto& [key, value] : s.entries)
            out += key + QLatin1Char('=') + value + QStringLiteral("\r\n");
    }
    return out;
}

QByteArray encode(const QString& text, const QString& encoding, QString* error)
{
    // Any other encoding name is treated as Windows-1251.
    if (encoding == QLatin1String("utf-8"))
        return QByteArray("\xef\xbb\xbf") + text.toUtf8();
    QString bad;
    const std::optional<QByteArray> bytes = Cp1251::encode(text, &bad);
    if (!bytes) {
        *error = QStringLiteral("the character \"%1\" has no Windows-1251 byte").arg(bad);
        return {};
    }
    return *bytes;
}

QString builtinSource(const Merged& merged)
{
    QString out = QStringLiteral("// Made by the build from the Russian language fragments.\n\n"
                                 "#include \"lang/BuiltinTexts.h\"\n\n"
                                 "const QHash<QString, QString>& BuiltinMiscTexts()\n{\n"
                                 "    static const QHash<QString, QString> texts{\n");
    // Keys are stored in capitals because GetMiscText looks them up that way. Both arguments are
    // filled in by one call, so a "%1" inside a message survives for its later use. Without a Misc
    // section the table is empty but still valid source.
    if (const Section* misc = merged.section(QStringLiteral("Misc")))
        for (const auto& [key, value] : misc->entries)
            out += QStringLiteral("        {QStringLiteral(%1), QString::fromUtf8(%2)},\n")
                       .arg(cLiteral(key.toUpper()), cLiteral(value));
    out += QStringLiteral("    };\n    return texts;\n}\n");
    return out;
}

} // namespace LangMerge
