/*
 * Builds the page as UTF-8 bytes in a buffer and passes them to the device in large pieces. The
 * calls must come in the order begin, writeRow for each record, finish, since each adds its part
 * of the markup to the same buffer.
 */
#include "output/HtmlWriter.h"

#include <QIODevice>

namespace {
// A threshold, not a limit: it is compared after a whole row, so the buffer can grow past 65536
// bytes.
constexpr int kChunk = 1 << 16;
}

// The device is not owned; it has to stay open until finish() has returned.
HtmlWriter::HtmlWriter(QIODevice* out, QString pageTitle)
    : out_(out), pageTitle_(std::move(pageTitle))
{
}

QString HtmlWriter::escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // One pass over the input, so the ampersand of a reference just written is not escaped again.
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

void HtmlWriter::begin(const QStringList& titles)
{
    QString head = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<title>%1</title>\n</head>\n<body>\n"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n"
                                  "<thead>\n<tr>")
                       .arg(escape(pageTitle_));
    // Each title fills its own template, so a "%1" within a title is not taken for a place marker.
    for (const QString& t : titles)
        head += QStringLiteral("<th>%1</th>").arg(escape(t));
    head += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    buf_ += head.toUtf8();
}

void HtmlWriter::writeRow(const QVector<OutputCell>& cells)
{
    buf_ += "<tr>";
    for (const OutputCell& c : cells) {
        switch (c.kind) {
        case OutputCell::Kind::Empty:
            buf_ += "<td></td>";
            break;
        case OutputCell::Kind::Number:
            buf_ += "<td align=\"right\">";
            // The displayed text is preferred; without one, 15 significant digits hide binary
            // rounding, so 0.1 + 0.2 shows as 0.3.
            buf_ +=
                c.text.isEmpty() ? QByteArray::number(c.number, 'g', 15) : escape(c.text).toUtf8();
            buf_ += "</td>";
            break;
        case OutputCell::Kind::Text:
            buf_ += "<td>";
            buf_ += escape(c.text).toUtf8();
            buf_ += "</td>";
            break;
        }
    }
    buf_ += "</tr>\n";
    if (buf_.size() >= kChunk)
        flush();
}

void HtmlWriter::finish()
{
    // Rows below the threshold are still in the buffer here and would be lost without this last
    // flush.
    buf_ += "</tbody>\n</table>\n</body>\n</html>\n";
    flush();
}

void HtmlWriter::flush()
{
    // A short write counts as a failure, just like the -1 of an error.
    if (out_->write(buf_) != buf_.size())
        throw OutputError(out_->errorString());
    buf_.clear();
}
