#pragma once

#include "formats/TableWriter.h"

#include <QByteArray>

class QIODevice;

// A UTF-8 web page holding one table: a header row of the titles, then a row
// per record. Every text is escaped, so it shows exactly as typed.
class HtmlWriter : public TableWriter
{
public:
    explicit HtmlWriter(QIODevice* out, QString pageTitle = QString());

    void begin(const QStringList& titles) override;
    void writeRow(const QVector<OutputCell>& cells) override;
    void finish() override;

    // The text with &, <, >, " and ' written as character references.
    static QString escape(const QString& text);

private:
    void flush();

    QIODevice* out_;
    QString pageTitle_;
    QByteArray buf_;
};
