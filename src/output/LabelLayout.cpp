/*
 * Prints address labels on A4. russian() and other() give the two ready sheets; paint() walks the
 * dataset, turns the page whenever one is full and hands each row's texts to paintLabel().
 * Measures stay in millimetres until paintLabel() scales them to the painter's dots. setUp() has
 * to run on the printer before paint(), because positions count from the paper's corner and
 * labelRect() adds the margins itself.
 */
#include "output/LabelLayout.h"

#include "dataaccess/Dataset.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <QTextLayout>

// Four labels of 71.7 mm and two margins of 5 mm take 296.8 of the 297 mm across, so no label can
// grow wider.
LabelLayout LabelLayout::russian()
{
    LabelLayout l;
    l.name = QStringLiteral("QRLabelForm");
    l.orientation = QPageLayout::Landscape;
    l.margins = QMarginsF(5, 5, 5, 5);
    l.columns = 4;
    l.rows = 6;
    l.label = QSizeF(71.7, 32.0);
    l.boxes = {{QStringLiteral("ADDR"), QRectF(2.1, 1.6, 66.9, 9.0)},
               {QStringLiteral("DOLGN"), QRectF(2.1, 12.7, 66.9, 9.0)},
               {QStringLiteral("NAM"), QRectF(2.1, 24.9, 66.9, 4.5)}};
    return l;
}

LabelLayout LabelLayout::other()
{
    LabelLayout l;
    l.name = QStringLiteral("QRLabelForm2");
    l.orientation = QPageLayout::Portrait;
    l.margins = QMarginsF(8, 21, 8, 21);
    l.columns = 2;
    l.rows = 6;
    l.label = QSizeF(97.1, 42.3);
    l.boxes = {{QStringLiteral("NAM"), QRectF(3.2, 3.2, 91.3, 4.5)},
               {QStringLiteral("JOB_ORG"), QRectF(3.2, 10.6, 91.3, 9.0)},
               {QStringLiteral("JOB_ST"), QRectF(3.2, 22.2, 91.3, 9.0)},
               {QStringLiteral("CIT"), QRectF(3.2, 33.9, 91.3, 4.5)}};
    return l;
}

// The index runs down a column before moving right: with six rows, index 7 is column 1, row 1, on
// the Russian sheet 76.7 mm across and 37 mm down.
QRectF LabelLayout::labelRect(int indexOnPage) const
{
    const int column = indexOnPage / rows;
    const int row = indexOnPage % rows;
    return QRectF(margins.left() + column * label.width(), margins.top() + row * label.height(),
                  label.width(), label.height());
}

void LabelLayout::setUp(QPrinter* printer) const
{
    printer->setFullPage(true);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0),
                                       QPageLayout::Millimeter));
}

QPen LabelLayout::framePen(double dotsPerInch)
{
    return QPen(Qt::black, 0.25 * dotsPerInch / 25.4, Qt::DotLine);
}

void LabelLayout::paintLabel(QPainter& painter, int indexOnPage, const QStringList& texts) const
{
    // Millimetres from the paper's top left corner (the printer prints the
    // full page) to device pixels.
    const double dpi = painter.device()->logicalDpiX();
    const double scale = dpi / 25.4;
    auto device = [scale](const QRectF& mm) {
        return QRectF(mm.x() * scale, mm.y() * scale, mm.width() * scale, mm.height() * scale);
    };
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(10);
    // Ties the font to the device, so that 10 points are measured at its resolution, not the
    // screen's.
    font = QFont(font, painter.device());
    const QFontMetricsF fm(font, painter.device());

    const QRectF cell = labelRect(indexOnPage);
    painter.setPen(framePen(dpi));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(device(cell));
    painter.setPen(Qt::black);
    painter.setFont(font);
    for (std::size_t b = 0; b < boxes.size() && b < std::size_t(texts.size()); ++b) {
        const QRectF box = device(boxes[b].rect.translated(cell.topLeft()));
        QString text = texts[int(b)];
        // QTextLayout breaks at a line separator, not at a newline. The pair goes first, or its
        // carriage return would stay in the text.
        text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(text, font, painter.device());
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        // Only whole lines; the last that fits ends in an ellipsis when more follows.
        int whole = 0;
        // The 0.01 absorbs rounding for a line that ends right at the box's edge. When not even
        // the first line fits, nothing is drawn.
        while (whole < layout.lineCount() &&
               layout.lineAt(whole).rect().bottom() <= box.height() + 0.01)
            ++whole;
        for (int i = 0; i < whole; ++i) {
            const QTextLine line = layout.lineAt(i);
            if (i == whole - 1 && whole < layout.lineCount()) {
                // Takes all the text from this line's start, so that the elision sees what
                // follows; simplified() turns the breaks into spaces.
                const QString rest = text.mid(line.textStart()).simplified();
                painter.drawText(QPointF(box.left(), box.top() + line.y() + line.ascent()),
                                 fm.elidedText(rest, Qt::ElideRight, box.width()));
            } else {
                line.draw(&painter, box.topLeft());
            }
        }
    }
}

void LabelLayout::paint(QPrinter* printer, dac::Dataset& labels) const
{
    QPainter painter;
    if (!painter.begin(printer))
        return;
    std::vector<int> fields;
    for (const Box& b : boxes)
        fields.push_back(labels.active() ? labels.fieldByName(b.field)->index() : -1);
    for (int i = 0; labels.active(); ++i) {
        // Rows are fetched in blocks as the loop passes the loaded ones; it ends when none come.
        if (i >= labels.recordCount() && (!labels.canFetchMore() || labels.fetchMore(256) == 0))
            break;
        // Turning the page before a label, not after, leaves no blank page at the end: with 24 to
        // a page, row 24 opens the second.
        if (i > 0 && i % perPage() == 0)
            printer->newPage();
        QStringList texts;
        for (const int field : fields)
            texts << labels.valueAt(i, field).toString();
        paintLabel(painter, i % perPage(), texts);
    }
}
