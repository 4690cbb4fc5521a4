#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <stdexcept>

// A cell of a written table: empty, a number or a text.
struct OutputCell
{
    enum class Kind
    {
        Empty,
        Number,
        Text
    };
    Kind kind = Kind::Empty;
    double number = 0;
    QString text; // a number's text as the grid shows it

    void setEmpty() { kind = Kind::Empty; }
    void setNumber(double n, const QString& shown)
    {
        kind = Kind::Number, number = n, text = shown;
    }
    void setText(const QString& t) { kind = Kind::Text, text = t; }
};

// A file that cannot be written or a table it cannot hold.
class OutputError : public std::runtime_error
{
public:
    explicit OutputError(const QString& text)
        : std::runtime_error(text.toLocal8Bit().toStdString()), text_(text)
    {
    }
    const QString& text() const { return text_; }

private:
    QString text_;
};

// Writes a table, row by row, to a file format: the titles first, then each
// row of cells, then finish(). Rows go out as they come; nothing is kept for
// the whole table. Failures throw OutputError.
class TableWriter
{
public:
    virtual ~TableWriter() = default;
    virtual void begin(const QStringList& titles) = 0;
    virtual void writeRow(const QVector<OutputCell>& cells) = 0;
    virtual void finish() = 0;
};
