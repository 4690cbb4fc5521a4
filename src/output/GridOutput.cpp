/*
 * Runs the user's print and export commands for a grid. An export goes from askFile through
 * exportTo to GridExport::writeFile, with a LongWork object receiving the row count and able to
 * cancel. The preview keeps one GridPrinter for as long as its dialog is open: the dialog's paint
 * requests print through it, and the fit action changes its setting and asks for a repaint. The
 * fit choice is kept in an ini file between previews, the page layout in a static variable.
 */
#include "output/GridOutput.h"

#include "lang/Texts.h"
#include "output/GridExport.h"
#include "output/GridPrinter.h"
#include "output/LongWork.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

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
        // The HTML filter never contains "*.xlsx", so it ends at the default suffix. For Excel,
        // "list" becomes "list.xlsx" or "list.xls" by the file type chosen.
        const bool xlsx = r.selectedFilter.contains(QLatin1String("*.xlsx"));
        path += QLatin1Char('.') + (xlsx ? QStringLiteral("xlsx") : defaultSuffix);
    }
    return path;
}

void exportTo(TDBGridEh* grid, QWidget* parent, const QString& path, GridExport::Format format)
{
    // An empty path means the file dialog was cancelled; exportToHtml relies on this check.
    if (!grid || path.isEmpty())
        return;
    LongWork work(parent,
                  GetMiscText(QStringLiteral("Записано строк: %1"), QStringLiteral("M1101")));
    // An OutputError is not caught here: it passes to the caller and skips the message of success
    // below.
    if (!GridExport::writeFile(grid, path, format, [&work](int n) { return work.step(n); }))
        return; // cancelled: the earlier file stays as it was
    Prompt::show(GetMiscText(QStringLiteral("M003"), QStringLiteral("M003")),
                 Prompt::Icon::Information);
}

const QString kPrintSection = QStringLiteral("Print");
const QString kFitKey = QStringLiteral("FitPageWidth");

QString settingsFile()
{
    // No separator is added, so the folder has to end in one.
    return AppInfo::settingsFolder() + QStringLiteral("Phones.ini");
}

// The user's last choice of "fit to page width"; Auto until there is one.
GridPrinter::Fit storedFit()
{
    // The value is read as a string first to tell a missing key, which means Auto, from a stored
    // "no", which means Natural.
    const IniFile ini(settingsFile());
    const QString value = ini.readString(kPrintSection, kFitKey, QString());
    if (value.isEmpty())
        return GridPrinter::Fit::Auto;
    return ini.readBool(kPrintSection, kFitKey, true) ? GridPrinter::Fit::PageWidth
                                                      : GridPrinter::Fit::Natural;
}

void storeFit(bool fit)
{
    IniFile ini(settingsFile());
    if (!ini.writeBool(kPrintSection, kFitKey, fit))
        IniFile::reportWriteFailure(ini);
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
    // Set after the layout, so the size and orientation of the previous preview are kept while the
    // margins start at 2 mm again.
    printer.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);

    // Declared before the dialog, and so destroyed after it: the dialog's connections hold a
    // reference to this object.
    GridPrinter list(grid);
    // The time is taken once, so repaints of the same preview carry the same footer.
    list.setFooterText(GridPrinter::dateTimeLine(Clock::now()));
    list.setFit(storedFit());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintPreview"));

    // "Fit to page width" on the preview's tool bar: it shows whether the list
    // was fitted, and a change is kept as the user's choice.
    auto* fit = new QAction(
        GetMiscText(QStringLiteral("По ширине страницы"), QStringLiteral("M1880")), &dialog);
    fit->setObjectName(QStringLiteral("FitPageWidth"));
    fit->setCheckable(true);
    fit->setToolTip(
        GetMiscText(QStringLiteral("Уместить столбцы в ширину страницы"), QStringLiteral("M1881")));
    if (auto* bar = dialog.findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addAction(fit);
    } else {
        dialog.addAction(fit);
    }
    QObject::connect(fit, &QAction::toggled, &dialog, [&list, &dialog](bool on) {
        // The new fit must be set before updatePreview(), which makes the dialog request painting
        // again.
        list.setFit(on ? GridPrinter::Fit::PageWidth : GridPrinter::Fit::Natural);
        storeFit(on);
        if (auto* view = dialog.findChild<QPrintPreviewWidget*>())
            view->updatePreview();
    });
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&list, fit, parent](QPrinter* p) {
                         LongWork work(parent, GetMiscText(QStringLiteral("Подготовлено строк: %1"),
                                                           QStringLiteral("M1102")));
                         // A cancel during measuring returns before the fit is worked out, so
                         // fitted() then still tells the result of the print before.
                         list.print(p, [&work](int n) { return work.step(n); });
                         // Without the blocker, setChecked() would run the toggled handler: it
                         // would store an automatic result as the user's choice and start another
                         // repaint from within this one. With Auto and columns too wide for the
                         // page, the mark just turns on.
                         const QSignalBlocker quiet(fit);
                         fit->setChecked(list.fitted());
                     });
    Prompt::exec(&dialog);
    // Takes over the page as it was left in the dialog, for the next preview.
    pageLayout = printer.pageLayout();
}

void exportToExcel(TDBGridEh* grid, QWidget* parent)
{
    const QString path = askFile(QStringLiteral("MS Excel files (*.xls);;Excel workbook (*.xlsx)"),
                                 QStringLiteral("xls"));
    if (path.isEmpty())
        return;
    // formatOf can also answer Html, for a typed "list.html"; this command then still writes the
    // classic workbook.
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
