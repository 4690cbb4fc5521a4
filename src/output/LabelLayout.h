#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;
class QPrinter;
class QWidget;

namespace dac {
class Dataset;
}

// An address label sheet in millimetres on A4: labels in columns without
// gaps, filled from top to bottom, then the next column to the right, then the
// next page. Each label has a dotted cutting frame and its text boxes, which
// wrap their text (Arial, 10 points, left-aligned) and show the lines that fit
// whole, the last one ending in an ellipsis when more of the text follows.
struct LabelLayout
{
    struct Box
    {
        QString field; // the label query's column
        QRectF rect;   // from the label's top left corner
    };

    QString name; // the report's name
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins;
    int columns = 1;
    int rows = 1;
    QSizeF label;
    std::vector<Box> boxes;

    // Postal code first and the full name last, for the Russian choice.
    static LabelLayout russian();
    // Name first and the city last, for the other languages.
    static LabelLayout other();

    int perPage() const { return columns * rows; }
    // The label's rectangle on its page, from the paper's top left corner.
    QRectF labelRect(int indexOnPage) const;

    // Paints a label for each row of `labels` (read from its first row).
    void paint(QPrinter* printer, dac::Dataset& labels) const;
    // Paints one label on a page: its frame and `texts`, one for each box.
    void paintLabel(QPainter& painter, int indexOnPage, const QStringList& texts) const;
    // The cutting frame's pen: dotted, about a quarter of a millimetre wide
    // on a device of that resolution.
    static QPen framePen(double dotsPerInch);
    // Sets the printer to this layout's paper.
    void setUp(QPrinter* printer) const;
};
