/*
 * Holds a settings file in memory as a list of lines and answers lookups by scanning it, so
 * comments, blank lines and order survive a rewrite. load() runs once, in the constructor, and
 * notes the encoding and line ending that save() uses later. Lookups go through findSection() and
 * findKey(). Writes change lines_, save at once, and put the old lines back when saving fails, so
 * memory does not run ahead of the disk.
 */
#include "platform/IniFile.h"

#include "platform/Cp1251.h"
#include "platform/Prompt.h"
#include "platform/UiText.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Files larger than this are not settings files; they read as empty.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

// A file that begins with the UTF-8 byte order mark is UTF-8 text.
const QByteArray kUtf8Bom = QByteArrayLiteral("\xef\xbb\xbf");

// Text after the bracket is ignored: "[Main] x" names the section Main. A line with "[" but no "]"
// is no header and stays part of the section above it.
bool isSectionHeader(const QString& line, QString* name = nullptr)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

// The key of a "key=value" line, or empty for comments and other lines.
QString keyOf(const QString& line)
{
    // The first "=" splits the line, so a value may hold more of them: "a=b=c" has the key a and
    // the value b=c.
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return {};
    const QString key = line.left(eq).trimmed();
    if (key.startsWith(QLatin1Char(';')))
        return {};
    return key;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

// Why a section, key and value cannot be written without changing the file's
// structure, or empty when they can: a line break would start a line of its
// own (a section header or a key of the writer's choosing), a "]" would end
// the section name early, an "=" would end the key early, and a key that
// begins as a header or a comment would not read back as a key.
QString structureProblem(const QString& section, const QString& key, const QString& value)
{
    // Most checks use the trimmed key, as keyOf() trims on reading, but line breaks are sought in
    // the key as given, since trimming would hide one at either end.
    const QString k = key.trimmed();
    if (hasLineBreak(section) || section.contains(QLatin1Char(']')))
        return QStringLiteral("the section name %1 holds a line break or \"]\"")
            .arg(section.simplified());
    if (k.isEmpty() || hasLineBreak(key) || k.contains(QLatin1Char('=')) ||
        k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';')))
        return QStringLiteral("the key name %1 cannot stand in a settings file")
            .arg(key.simplified());
    if (hasLineBreak(value))
        return QStringLiteral("the value of %1 holds a line break").arg(k);
    return {};
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path))
{
    load();
}

void IniFile::load()
{
    lines_.clear();
    readError_.clear();
    utf8_ = false;
    QFile f(path_);
    // A missing file is no error: the list stays empty and the first write creates the file.
    if (!f.exists())
        return;
    if (f.size() > kMaxFileSize) {
        readError_ = UiText::get(QStringLiteral("M1834"), QStringLiteral("он больше %1 байт"))
                         .arg(kMaxFileSize);
        return;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        readError_ = f.errorString();
        return;
    }
    QByteArray bytes = f.readAll();
    if (bytes.contains('\0')) {
        readError_ = UiText::get(QStringLiteral("M1835"),
                                 QStringLiteral("в нём двоичные данные, а не текст"));
        return;
    }
    QString text;
    if (bytes.startsWith(kUtf8Bom)) {
        utf8_ = true;
        text =
            QString::fromUtf8(bytes.constData() + kUtf8Bom.size(), bytes.size() - kUtf8Bom.size());
    } else {
        text = Cp1251::decode(bytes);
    }
    if (text.isEmpty())
        return;
    // One CRLF anywhere selects CRLF for the whole file, and so does a text without line breaks;
    // LF is kept only when no CRLF occurs.
    eol_ = text.contains(QLatin1String("\r\n")) || !text.contains(QLatin1Char('\n'))
               ? QStringLiteral("\r\n")
               : QStringLiteral("\n");
    finalEol_ = text.endsWith(QLatin1Char('\n'));
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines_ = normal.split(QLatin1Char('\n'));
    // Splitting "a\nb\n" gives "a", "b" and an empty string. The last is dropped because save()
    // adds the final line ending itself.
    if (finalEol_)
        lines_.removeLast();
}

bool IniFile::save()
{
    QString text = lines_.join(eol_);
    if (finalEol_ || !lines_.isEmpty())
        text += eol_;
    QString bad;
    // Encoding comes before the file is opened, so a character without a cp1251 byte fails with
    // the disk untouched. UTF-8 text gets its mark back, by which the next load() recognises it.
    const std::optional<QByteArray> bytes =
        utf8_ ? std::optional<QByteArray>(kUtf8Bom + text.toUtf8()) : Cp1251::encode(text, &bad);
    if (!bytes) {
        error_ = QStringLiteral("The text \"%1\" cannot be written to %2 in Windows-1251.")
                     .arg(bad, path_);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the real one at commit(), so a failed
    // write leaves the old contents in place.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly) || f.write(*bytes) != bytes->size() || !f.commit()) {
        error_ = f.errorString();
        return false;
    }
    finalEol_ = true;
    error_.clear();
    return true;
}

// The first of several sections with the same name wins. The -1 for a missing one may go straight
// to findKey(), which passes it on.
int IniFile::findSection(const QString& section) const
{
    QString name;
    for (int i = 0; i < lines_.size(); ++i)
        if (isSectionHeader(lines_[i], &name) && sameName(name, section))
            return i;
    return -1;
}

// The end is the index of the next header, or the number of lines for the last section.
int IniFile::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < lines_.size() && !isSectionHeader(lines_[i]))
        ++i;
    return i;
}

int IniFile::findKey(int header, const QString& key) const
{
    if (header < 0)
        return -1;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (sameName(keyOf(lines_[i]), key))
            return i;
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const
{
    const int line = findKey(findSection(section), key);
    if (line < 0)
        return defaultValue;
    const QString& text = lines_[line];
    // A key with nothing after "=" yields an empty string, not the default, which stands only for
    // a missing key.
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const QString text = readString(section, key, QString());
    bool ok = false;
    const int value = text.toInt(&ok);
    // Decimal is tried first, then hexadecimal: "0x1F" gives 31. Empty text, "12px" and numbers
    // too large for an int give the default.
    if (!ok && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const int hex = text.mid(2).toInt(&ok, 16);
        return ok ? hex : defaultValue;
    }
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    // The default travels as 1 or 0 and returns unchanged for a missing or non-numeric value, so
    // "yes" gives the default while "2" and "-1" are true.
    const int sentinel = defaultValue ? 1 : 0;
    return readInteger(section, key, sentinel) != 0;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return findKey(findSection(section), key) >= 0;
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(section) >= 0;
}

// A key that occurs twice is listed twice, though readString() sees only the first.
QStringList IniFile::sectionKeys(const QString& section) const
{
    QStringList keys;
    const int header = findSection(section);
    if (header < 0)
        return keys;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const QString k = keyOf(lines_[i]);
        if (!k.isEmpty())
            keys << k;
    }
    return keys;
}

QStringList IniFile::sections() const
{
    QStringList out;
    QString name;
    for (const QString& line : lines_)
        if (isSectionHeader(line, &name))
            out << name;
    return out;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // Outside text (a file's headings, a path a user typed) reaches the
    // settings through here: it is written as one value or not at all.
    if (const QString problem = structureProblem(section, key, value); !problem.isEmpty()) {
        error_ = problem;
        return false;
    }
    const QStringList before = lines_;
    const QString v = value.trimmed();
    int header = findSection(section);
    const int line = findKey(header, key);
    if (line >= 0) {
        const QString& old = lines_[line];
        // The key keeps the spelling it has in the file: writing 5 to "volume" turns "Volume = 3"
        // into "Volume=5".
        lines_[line] = old.left(old.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + v;
    } else {
        if (header < 0) {
            // A blank line sets a new section off from the text above, unless one is already
            // there.
            if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
                lines_ << QString();
            lines_ << QLatin1Char('[') + section + QLatin1Char(']');
            header = lines_.size() - 1;
        }
        // After the section's last line that is not blank.
        int at = sectionEnd(header);
        // With the header at 0, keys at 1 and 2, a blank at 3 and the next header at 4, the index
        // steps back from 4 to 3, so the new key joins the others and the blank line still
        // separates the sections.
        while (at - 1 > header && lines_[at - 1].trimmed().isEmpty())
            --at;
        lines_.insert(at, key + QLatin1Char('=') + v);
    }
    if (!save()) {
        lines_ = before;
        return false;
    }
    return true;
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString& section, const QString& key)
{
    const int line = findKey(findSection(section), key);
    // A key that is not there counts as deleted, and the file is not rewritten.
    if (line < 0)
        return true;
    const QStringList before = lines_;
    lines_.removeAt(line);
    if (!save()) {
        lines_ = before;
        return false;
    }
    return true;
}

void IniFile::reportWriteFailure(const IniFile& ini)
{
    static bool reported = false;
    if (reported)
        return;
    // The flag is shared by all IniFile objects and set before the message, so a failure reported
    // while it is shown adds no second one.
    reported = true;
    Prompt::show(
        UiText::get(QStringLiteral("M1815"), QStringLiteral("Файл настроек %1 не сохранён: %2"))
            .arg(ini.fileName(), ini.errorString()),
        Prompt::Icon::Warning);
}
