// The main window's vCard items: export of the selected contacts, the current
// group or all contacts, and import of a file.

#include "main/Main.h"

#include "contact/MainColumns.h"
#include "data/DMUnit.h"
#include "exchange/VCardExchange.h"
#include "ui/DBGrid.h"

#include <QItemSelectionModel>

void TFormMain::exportSelectedVCards()
{
    exportVCards(int(VCardExchange::Selection::Scope::Selected));
}

void TFormMain::exportGroupVCards()
{
    exportVCards(int(VCardExchange::Selection::Scope::Group));
}

void TFormMain::exportAllVCards()
{
    exportVCards(int(VCardExchange::Selection::Scope::All));
}

void TFormMain::exportVCards(int scope)
{
    VCardExchange::Selection selection;
    selection.scope = VCardExchange::Selection::Scope(scope);
    selection.group = dm_.CurrentGroup > 0 ? dm_.CurrentGroup : 1;
    if (selection.scope == VCardExchange::Selection::Scope::Selected) {
        // The rows selected in the list shown, or its current row.
        followActivePage();
        dac::Dataset* rows = currentGrid_ ? currentGrid_->dataset() : nullptr;
        const dac::Field* key = rows ? rows->findField(MainCol::name(MainCol::NUM_MAIN)) : nullptr;
        if (!key)
            return;
        QList<int> picked;
        if (currentGrid_->selectionModel())
            for (const QModelIndex& i : currentGrid_->selectionModel()->selectedRows())
                picked << i.row();
        if (picked.isEmpty() && rows->recNo() >= 0)
            picked << rows->recNo();
        for (int row : picked)
            if (row >= 0 && row < rows->recordCount())
                selection.keys.insert(rows->valueAt(row, key->index()).toInt());
        if (selection.keys.isEmpty())
            return;
    }
    VCardExchange::exportContacts(dm_, selection, this);
}

void TFormMain::importVCards()
{
    if (VCardExchange::importContacts(dm_, this))
        rereadContacts(); // the new contacts and groups shown
}
