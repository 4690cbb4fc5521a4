#include "output/GridPrinter.h"

#include "dataaccess/Dataset.h"
#include "ui/DBGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr int kFetchBatch = 1024;
// Fitted to the page's width, the list is printed down to this size before
// its columns are narrowed further.
constexpr double kLeastScale = 0.75;

// The time separator of the user's short time format, ":" when it has none.
QString timeSeparator()
{
    const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    const int h = format.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    for (int i = h; h >= 0 && i < format.size(); ++i)
        if (!format[i].isLetter())
            return format[i] == QLatin1Char('\'') || format[i].isSpace() ? QString()
                                                                         : QString(format[i]);
    return QStringLiteral(":");
}

struct Column
{
    int field;
    QString title;
    int natural = 0; // pixels, padding included
    int least = 0;   // the narrowest it is fitted to
    int width = 0;
};

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// A value's line breaks as the text layout takes them.
QString withLineSeparators(QString text)
{
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// The advance of a text's widest line.
int widestLine(const QFontMetrics& fm, const QString& text)
{
    if (!hasLineBreak(text))
        return fm.horizontalAdvance(text);
    int widest = 0;
    for (const QString& line : withLineSeparators(text).split(QChar::LineSeparator))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

// A text broken into lines no wider than a width: at word boundaries where it
// can, anywhere where a word alone is wider, and at its own line breaks.
class Lines
{
public:
    Lines(const QString& text, const QFont& font, QPaintDevice* device, qreal width,
          Qt::Alignment alignment)
        : layout_(withLineSeparators(text), font, device)
    {
        QTextOption option(alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_.setTextOption(option);
        layout_.beginLayout();
        for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height_));
            height_ += line.height();
        }
        layout_.endLayout();
    }

    int height() const { return qCeil(height_); }

    // Draws the lines that fit whole within `maxHeight` below `topLeft`.
    void draw(QPainter& painter, const QPointF& topLeft, qreal maxHeight) const
    {
        for (int i = 0; i < layout_.lineCount(); ++i) {
            const QTextLine line = layout_.lineAt(i);
            if (line.y() + line.height() > maxHeight + 0.01)
                break;
            line.draw(&painter, topLeft);
        }
    }

private:
    QTextLayout layout_;
    qreal height_ = 0;
};

// A value of a row: drawn as it is when it fits one line, else broken into
// lines.
struct Cell
{
    QString text;
    std::unique_ptr<Lines> lines;
};

// Shares `across` out among the columns: the narrow ones keep their width and
// the wide ones share what is left evenly, none narrower than its least.
void shareWidth(std::vector<Column>& columns, int across)
{
    std::vector<std::size_t> order(columns.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&columns](std::size_t a, std::size_t b) {
        return columns[a].natural < columns[b].natural;
    });
    int left = across;
    for (std::size_t k = 0; k < order.size(); ++k) {
        Column& c = columns[order[k]];
        const int share = left / int(order.size() - k);
        c.width = qMin(c.width, qMax(share, c.least));
        left -= c.width;
    }
}

} // namespace

QString GridPrinter::dateTimeLine(const QDateTime& at)
{
    const QLocale locale = QLocale::system();
    const QString sep = timeSeparator();
    return locale.toString(at.date(), locale.dateFormat(QLocale::LongFormat)) + QLatin1Char(' ') +
           QStringLiteral("%1%2%3")
               .arg(at.time().hour(), 2, 10, QLatin1Char('0'))
               .arg(sep.isEmpty() ? QStringLiteral(":") : sep)
               .arg(at.time().minute(), 2, 10, QLatin1Char('0'));
}

bool GridPrinter::print(QPrinter* printer, const Progress& progress)
{
    dac::Dataset* ds = grid_->dataset();
    DatasetModel* model = grid_->datasetModel();
    const QHeaderView* header = grid_->horizontalHeader();

    QPainter painter;
    if (!painter.begin(printer))
        return true; // nothing to paint on: the preview shows an empty page
    const QFont font(grid_->font(), printer);
    const QFont titleFont = [&] {
        QFont f(font);
        f.setBold(true);
        return f;
    }();
    QFont footerFont(QStringLiteral("MS Sans Serif"));
    footerFont.setStyleHint(QFont::SansSerif);
    footerFont.setPointSize(8);
    footerFont = QFont(footerFont, printer);
    const QFontMetrics fm(font, printer), tfm(titleFont, printer), ffm(footerFont, printer);
    const double mm = printer->resolution() / 25.4;
    const int pad = qMax(1, int(mm * 0.8));

    // The visible columns, each as wide as its widest text.
    std::vector<Column> columns;
    for (int v = 0; v < grid_->columnCount(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!grid_->columnVisible(logical))
            continue;
        Column c{model->fieldIndex(logical), model->headerData(logical, Qt::Horizontal).toString()};
        c.natural = widestLine(tfm, c.title);
        columns.push_back(c);
    }
    int rows = 0;
    for (; ds->active(); ++rows) {
        if (rows >= ds->recordCount() && (!ds->canFetchMore() || ds->fetchMore(kFetchBatch) == 0))
            break;
        for (Column& c : columns)
            if (c.field >= 0)
                c.natural =
                    qMax(c.natural,
                         widestLine(fm, DatasetModel::displayText(ds->valueAt(rows, c.field))));
        if (progress && !progress(rows + 1))
            return false;
    }

    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const int paperWidth = page.width(), paperHeight = page.height();
    int total = 0, leastTotal = 0;
    for (Column& c : columns) {
        // A pixel more, as the measures are rounded to whole pixels.
        c.natural += 2 * pad + 1;
        total += c.natural;
        // Fitted, a column keeps room for its title's longest word (up to
        // fifteen letters) and for five letters of its values.
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        int word = 0;
        for (const QString& w : c.title.split(blanks))
            word = qMax(word, tfm.horizontalAdvance(w));
        c.least = qMin(
            c.natural,
            2 * pad + 1 + qMax(5 * fm.averageCharWidth(), qMin(word, 15 * tfm.averageCharWidth())));
        leastTotal += c.least;
    }
    // The rule on the right of the last column stays on the paper too.
    fitted_ = fit_ == Fit::PageWidth || (fit_ == Fit::Auto && total > paperWidth - 1);
    // Fitted, a list whose columns do not fit even at their narrowest is
    // printed smaller.
    const double scale =
        fitted_ ? qBound(kLeastScale, double(paperWidth - 1) / qMax(1, leastTotal), 1.0) : 1.0;
    painter.scale(scale, scale);
    painter.setPen(QPen(Qt::black, 0));
    // The page in the list's own pixels.
    const int width = int(paperWidth / scale), height = int(paperHeight / scale);
    const int across = width - 1;
    for (Column& c : columns)
        c.width = qMin(c.natural, across);
    if (fitted_)
        shareWidth(columns, across);

    const int lineHeight = fm.height();
    // The footer is printed at its own size whatever the list's.
    const int footerHeight = int(std::ceil((ffm.height() + 2 * pad) / scale));
    const int bottom = height - footerHeight;
    // The empty title line stands above the list on the first page.
    const int firstTop = fm.height();

    // Bands of columns that fit the page's width side by side.
    std::vector<std::pair<std::size_t, std::size_t>> bands;
    for (std::size_t i = 0; i < columns.size();) {
        std::size_t j = i;
        int used = 0;
        while (j < columns.size() && (j == i || used + columns[j].width <= across))
            used += columns[j++].width;
        bands.emplace_back(i, j);
        i = j;
    }
    if (bands.empty())
        bands.emplace_back(0, 0);

    bool firstPage = true;
    auto footer = [&] {
        painter.save();
        painter.resetTransform();
        const int y = paperHeight - ffm.height() - 2 * pad;
        painter.drawLine(0, y, paperWidth - 1, y);
        painter.setFont(footerFont);
        painter.drawText(QRect(0, y + pad, paperWidth, ffm.height()),
                         Qt::AlignRight | Qt::AlignVCenter, footer_);
        painter.restore();
    };
    for (const auto& band : bands) {
        // The titles, wrapped within their columns.
        std::vector<std::unique_ptr<Lines>> titles;
        int titleHeight = tfm.height();
        for (std::size_t c = band.first; c < band.second; ++c) {
            titles.push_back(std::make_unique<Lines>(columns[c].title, titleFont, printer,
                                                     columns[c].width - 2 * pad, Qt::AlignHCenter));
            titleHeight = qMax(titleHeight, titles.back()->height());
        }
        // However long the titles, the rows keep half of the page.
        titleHeight = qMin(titleHeight + pad, (bottom - firstTop) / 2);

        // The values of a row and the height they take.
        std::vector<Cell> cells;
        int laidRow = -1, rowHeight = 0;
        auto layRow = [&](int row) {
            cells.clear();
            rowHeight = lineHeight;
            for (std::size_t c = band.first; c < band.second; ++c) {
                Cell cell;
                if (columns[c].field >= 0)
                    cell.text = DatasetModel::displayText(ds->valueAt(row, columns[c].field));
                const int inner = columns[c].width - 2 * pad;
                if (hasLineBreak(cell.text) || fm.horizontalAdvance(cell.text) > inner) {
                    cell.lines =
                        std::make_unique<Lines>(cell.text, font, printer, inner, Qt::AlignLeft);
                    rowHeight = qMax(rowHeight, cell.lines->height());
                }
                cells.push_back(std::move(cell));
            }
            rowHeight += pad;
            laidRow = row;
        };

        int row = 0;
        do {
            if (!firstPage)
                printer->newPage();
            int y = firstPage ? firstTop : 0;
            firstPage = false;
            // The title row.
            int x = 0;
            for (std::size_t c = band.first; c < band.second; ++c) {
                const Lines& title = *titles[c - band.first];
                painter.drawRect(x, y, columns[c].width, titleHeight);
                const int room = titleHeight - pad;
                title.draw(painter,
                           QPointF(x + pad, y + pad / 2 + qMax(0, room - title.height()) / 2),
                           room);
                x += columns[c].width;
            }
            y += titleHeight;
            painter.setFont(font);
            // At least one row a page, however small the page: one taller than
            // the page shows the lines that fit.
            for (const int pageFirst = row; row < rows; ++row) {
                if (laidRow != row)
                    layRow(row);
                int h = rowHeight;
                if (y + h > bottom) {
                    if (row != pageFirst)
                        break;
                    h = bottom - y;
                }
                x = 0;
                for (std::size_t c = band.first; c < band.second; ++c) {
                    const Cell& cell = cells[c - band.first];
                    painter.drawRect(x, y, columns[c].width, h);
                    if (cell.lines)
                        cell.lines->draw(painter, QPointF(x + pad, y + pad / 2), h - pad);
                    else if (!cell.text.isEmpty() && h - pad >= lineHeight)
                        painter.drawText(QPointF(x + pad, y + pad / 2 + fm.ascent()), cell.text);
                    x += columns[c].width;
                }
                y += h;
            }
            footer();
        } while (row < rows);
    }
    return true;
}
