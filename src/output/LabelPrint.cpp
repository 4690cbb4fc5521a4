/*
 * Runs a label print from marking to preview. The marking moves through the grid's rows, so run()
 * notes the current contact's key and the selection first and restores both at the end. The label
 * query is opened after the marking, so that it reads the new marks.
 */
#include "output/LabelPrint.h"

#include "contact/MainColumns.h"
#include "data/DMUnit.h"
#include "output/LabelLayout.h"
#include "output/LabelMarks.h"
#include "platform/AppInfo.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "ui/DBGrid.h"

#include <QItemSelectionModel>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace LabelPrint {

bool russianLayout()
{
    const IniFile ini(AppInfo::settingsFile());
    return ini.readString(QStringLiteral("Language"), QStringLiteral("Autoloadlng"),
                          QStringLiteral("CU"))
               .toUpper() == QLatin1String("CU");
}

void run(TDM& dm, TDBGridEh* grid, QWidget* parent)
{
    if (!grid)
        return;
    dac::Dataset* ds = grid->dataset();
    const dac::Field* key = ds->findField(MainCol::name(MainCol::NUM_MAIN));
    // Stays null when there is no key field or no current row; the return to the contact is then
    // skipped.
    const QVariant current = key && ds->recNo() >= 0 ? key->value() : QVariant();
    const QItemSelection selection = grid->selectionModel()->selection();

    LabelMarks::mark(dm, grid);

    const bool russian = russianLayout();
    const LabelLayout layout = russian ? LabelLayout::russian() : LabelLayout::other();
    dac::Query& labels = russian ? dm.IBQueryLables : dm.IBQueryLables2;
    if (labels.active())
        labels.close();
    labels.open();
    {
        QPrinter printer(QPrinter::HighResolution);
        layout.setUp(&printer);
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setObjectName(layout.name);
        // The preview may ask for the pages more than once, so the query stays open and the layout
        // alive until the dialog has gone.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&layout, &labels](QPrinter* p) { layout.paint(p, labels); });
        try {
            Prompt::exec(&dialog);
        } catch (...) {
            // Closes the query on this path too, before the error goes on to the caller.
            labels.close();
            throw;
        }
    }
    labels.close();

    if (!current.isNull())
        ds->locate(MainCol::name(MainCol::NUM_MAIN), current);
    // Moving through the rows took the selection away; it comes back.
    grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

} // namespace LabelPrint
