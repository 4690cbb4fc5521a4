#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

class QIODevice;

// Reads a comma-separated file record by record, never holding more than a
// chunk of it: the text encoding is chosen or found from the first bytes
// (a byte-order mark, else valid UTF-8, else Windows-1251), the separator is
// chosen or found from the first records (comma, semicolon or tab). Fields
// may be quoted; a quoted field holds separators, doubled quotes and line
// breaks. Lines end with CR LF, LF or CR.
class CsvReader
{
public:
    enum class Encoding
    {
        Auto,
        Utf8,
        Cp1251,
        Utf16LE,
        Utf16BE
    };

    // Reads from `device`, which stays the caller's and must be open. With
    // Auto the encoding and separator (a null QChar) are found from the
    // start of the file.
    explicit CsvReader(QIODevice* device, Encoding encoding = Encoding::Auto,
                       QChar separator = QChar());

    Encoding encoding() const { return encoding_; }
    QChar separator() const { return separator_; }

    // The next record's fields; false at the end of the file.
    bool readRecord(QStringList& fields);
    // Bytes of the file consumed so far, for progress.
    qint64 bytesRead() const { return bytesRead_; }

    // The encoding that the first bytes of a file suggest.
    static Encoding detectEncoding(const QByteArray& head);
    // The separator that the start of a file's text suggests.
    static QChar detectSeparator(const QString& head);
    // A name for an encoding (for lists and settings), and back.
    static QString encodingName(Encoding encoding);
    static Encoding encodingFromName(const QString& name);

private:
    // Appends the next decoded chunk to the buffer; false at the end.
    bool fill();

    QIODevice* device_;
    Encoding encoding_;
    QChar separator_;
    QStringDecoder decoder_;
    // Bytes read and not yet decoded: the start of the file, then the end of
    // a chunk that may cut a character.
    QByteArray held_;
    bool started_ = false;
    QString buf_;
    int pos_ = 0;
    qint64 bytesRead_ = 0;
    bool atEnd_ = false;
};
