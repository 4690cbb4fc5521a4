#include "output/LabelLayout.h"

#include "dataaccess/Dataset.h"

#include <QPainter>
#include <QPrinter>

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

void LabelLayout::paint(QPrinter* printer, dac::Dataset& labels) const
{
    QPainter painter;
    if (!painter.begin(printer))
        return;
    // Millimetres from the paper's top left corner (the printer prints the
    // full page) to device pixels.
    const double scale = printer->resolution() / 25.4;
    auto device = [scale](const QRectF& mm) {
        return QRectF(mm.x() * scale, mm.y() * scale, mm.width() * scale, mm.height() * scale);
    };
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(10);
    painter.setFont(QFont(font, printer));
    QPen frame(Qt::black, 0, Qt::DotLine);

    std::vector<int> fields;
    for (const Box& b : boxes)
        fields.push_back(labels.active() ? labels.fieldByName(b.field)->index() : -1);
    for (int i = 0; labels.active(); ++i) {
        if (i >= labels.recordCount() && (!labels.canFetchMore() || labels.fetchMore(256) == 0))
            break;
        if (i > 0 && i % perPage() == 0)
            printer->newPage();
        const QRectF cell = labelRect(i % perPage());
        painter.setClipping(false);
        painter.setPen(frame);
        painter.drawRect(device(cell));
        painter.setPen(Qt::black);
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            const QRectF box = device(boxes[b].rect.translated(cell.topLeft()));
            painter.setClipRect(box);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                             labels.valueAt(i, fields[b]).toString());
        }
    }
}
