#include "output/GridOutput.h"

#include "lang/Texts.h"
#include "output/GridExport.h"
#include "output/GridPrinter.h"
#include "output/LongWork.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

// Asks where to write; empty when cancelled. A name typed without a suffix
// takes the one of the chosen file type.
QString askFile(const QString& filter, const QString& defaultSuffix)
{
    Prompt::FileRequest r;
    r.mode = Prompt::FileRequest::Mode::Save;
    r.filter = filter;
    if (!Prompt::file(r) || r.path.isEmpty())
        return {};
    QString path = r.path;
    if (QFileInfo(path).suffix().isEmpty()) {
        const bool xlsx = r.selectedFilter.contains(QLatin1String("*.xlsx"));
        path += QLatin1Char('.') + (xlsx ? QStringLiteral("xlsx") : defaultSuffix);
    }
    return path;
}

void exportTo(TDBGridEh* grid, QWidget* parent, const QString& path, GridExport::Format format)
{
    if (!grid || path.isEmpty())
        return;
    LongWork work(parent,
                  GetMiscText(QStringLiteral("Записано строк: %1"), QStringLiteral("M1101")));
    if (!GridExport::writeFile(grid, path, format, [&work](int n) { return work.step(n); }))
        return; // cancelled: the earlier file stays as it was
    Prompt::show(GetMiscText(QStringLiteral("M003"), QStringLiteral("M003")),
                 Prompt::Icon::Information);
}

} // namespace

namespace GridOutput {

void printPreview(TDBGridEh* grid, QWidget* parent)
{
    if (!grid)
        return;
    // The page chosen in a preview stays for the rest of the run.
    static QPageLayout pageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout);
    printer.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);

    GridPrinter list(grid);
    list.setFooterText(GridPrinter::dateTimeLine(Clock::now()));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&list, parent](QPrinter* p) {
                         LongWork work(parent, GetMiscText(QStringLiteral("Подготовлено строк: %1"),
                                                           QStringLiteral("M1102")));
                         list.print(p, [&work](int n) { return work.step(n); });
                     });
    Prompt::exec(&dialog);
    pageLayout = printer.pageLayout();
}

void exportToExcel(TDBGridEh* grid, QWidget* parent)
{
    const QString path = askFile(QStringLiteral("MS Excel files (*.xls);;Excel workbook (*.xlsx)"),
                                 QStringLiteral("xls"));
    if (path.isEmpty())
        return;
    exportTo(grid, parent, path,
             GridExport::formatOf(path) == GridExport::Format::Xlsx ? GridExport::Format::Xlsx
                                                                    : GridExport::Format::Xls);
}

void exportToHtml(TDBGridEh* grid, QWidget* parent)
{
    const QString path = askFile(QStringLiteral("HTML files (*.html)"), QStringLiteral("html"));
    exportTo(grid, parent, path, GridExport::Format::Html);
}

} // namespace GridOutput
