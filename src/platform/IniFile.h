#pragma once

#include <QString>
#include <QStringList>

// A Windows-style INI file in Windows-1251 (or UTF-8 when it begins with the
// UTF-8 byte-order mark, and then written back so): "[Section]" lines, then
// "key=value" lines. Section and key names are compared without regard to
// case; blanks around names and values are dropped; a missing or unreadable
// file reads as empty, and readError() tells why a file that is there could
// not be read. Every write goes to the file at once: the value is
// replaced where it stands, or the key is appended at the end of its section
// (creating the section or the file), and every other line stays as it was.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString& fileName() const { return path_; }

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // True for any whole number but 0; anything else that is not a number
    // gives the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    bool valueExists(const QString& section, const QString& key) const;
    bool sectionExists(const QString& section) const;
    // The key names of a section, in file order.
    QStringList sectionKeys(const QString& section) const;
    QStringList sections() const;

    // False, with errorString() set, when the value cannot be written in
    // Windows-1251, when a line break in the section, key or value (or a "]"
    // in the section, an "=" in the key) would change the file's structure, or
    // when the file cannot be written; the file is then unchanged.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    // Removes a key; false when the file cannot be written.
    bool deleteKey(const QString& section, const QString& key);

    QString errorString() const { return error_; }
    // Empty when the file was read or is missing; otherwise why it could not
    // be read (it cannot be opened, is too large, or holds binary bytes).
    QString readError() const { return readError_; }

    // Tells the user that a settings file could not be written, with the
    // reason; only the first failure of a run is shown.
    static void reportWriteFailure(const IniFile& ini);

private:
    void load();
    bool save();
    // Index range of a section's lines: [header, end); -1 when missing.
    int findSection(const QString& section) const;
    int sectionEnd(int header) const;
    int findKey(int header, const QString& key) const;

    QString path_;
    QStringList lines_;
    QString eol_ = QStringLiteral("\r\n");
    bool finalEol_ = true;
    bool utf8_ = false;
    QString error_;
    QString readError_;
};
