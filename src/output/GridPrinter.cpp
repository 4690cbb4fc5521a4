#include "output/GridPrinter.h"

#include "dataaccess/Dataset.h"
#include "ui/DBGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

namespace {

constexpr int kFetchBatch = 1024;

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
    int width = 0; // device pixels
};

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

bool GridPrinter::print(QPrinter* printer, const Progress& progress) const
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
        c.width = tfm.horizontalAdvance(c.title);
        columns.push_back(c);
    }
    int rows = 0;
    for (; ds->active(); ++rows) {
        if (rows >= ds->recordCount() && (!ds->canFetchMore() || ds->fetchMore(kFetchBatch) == 0))
            break;
        for (Column& c : columns)
            if (c.field >= 0)
                c.width = qMax(c.width, fm.horizontalAdvance(
                                            DatasetModel::displayText(ds->valueAt(rows, c.field))));
        if (progress && !progress(rows + 1))
            return false;
    }
    for (Column& c : columns)
        c.width += 2 * pad;

    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const int width = page.width(), height = page.height();
    const int rowHeight = fm.height() + pad;
    const int titleHeight = tfm.height() + pad;
    const int footerHeight = ffm.height() + 2 * pad;
    // The empty title line stands above the list on the first page.
    const int firstTop = fm.height();

    // Bands of columns that fit the page's width side by side.
    std::vector<std::pair<std::size_t, std::size_t>> bands;
    for (std::size_t i = 0; i < columns.size();) {
        std::size_t j = i;
        int used = 0;
        while (j < columns.size() && (j == i || used + columns[j].width <= width))
            used += columns[j++].width;
        bands.emplace_back(i, j);
        i = j;
    }
    if (bands.empty())
        bands.emplace_back(0, 0);

    bool firstPage = true;
    auto footer = [&] {
        const int y = height - footerHeight;
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLine(0, y, width, y);
        painter.setFont(footerFont);
        painter.drawText(QRect(0, y + pad, width, ffm.height()), Qt::AlignRight | Qt::AlignVCenter,
                         footer_);
    };
    for (const auto& band : bands) {
        int row = 0;
        do {
            if (!firstPage)
                printer->newPage();
            int y = firstPage ? firstTop : 0;
            firstPage = false;
            // The title row.
            painter.setFont(titleFont);
            int x = 0;
            for (std::size_t c = band.first; c < band.second; ++c) {
                const QRect cell(x, y, columns[c].width, titleHeight);
                painter.drawRect(cell);
                painter.drawText(cell.adjusted(pad, 0, -pad, 0), Qt::AlignCenter, columns[c].title);
                x += columns[c].width;
            }
            y += titleHeight;
            painter.setFont(font);
            const int bottom = height - footerHeight;
            // At least one row a page, however small the page.
            for (const int pageFirst = row;
                 row < rows && (y + rowHeight <= bottom || row == pageFirst);
                 ++row, y += rowHeight) {
                x = 0;
                for (std::size_t c = band.first; c < band.second; ++c) {
                    const QRect cell(x, y, columns[c].width, rowHeight);
                    painter.drawRect(cell);
                    if (columns[c].field >= 0)
                        painter.drawText(
                            cell.adjusted(pad, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter,
                            DatasetModel::displayText(ds->valueAt(row, columns[c].field)));
                    x += columns[c].width;
                }
            }
            footer();
        } while (row < rows);
    }
    return true;
}
