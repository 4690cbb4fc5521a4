// The main window's vCard items: export of the selected contacts, the current
// group or all contacts, and import of a file.

#include "main/Main.h"

#include "data/DMUnit.h"
#include "exchange/VCardExchange.h"
#include "ui/DBGrid.h"

#include <QItemSelectionModel>
#include <QMenu>

void TFormMain::createVCardItems()
{
    auto item = [](QMenu* menu, const char* name, const QString& text) {
        auto* a = new QAction(text, menu);
        a->setObjectName(QString::fromLatin1(name));
        menu->addAction(a);
        return a;
    };
    mmData->addSeparator();
    mmVCardExport = new QMenu(QStringLiteral("Экспорт в vCard"), this);
    mmVCardExport->setObjectName(QStringLiteral("mmVCardExport"));
    mmData->addMenu(mmVCardExport);
    mmVCardSelected = item(mmVCardExport, "mmVCardSelected", QStringLiteral("Выбранные контакты"));
    mmVCardGroup = item(mmVCardExport, "mmVCardGroup", QStringLiteral("Текущая группа"));
    mmVCardAll = item(mmVCardExport, "mmVCardAll", QStringLiteral("Все контакты"));
    mmVCardImport = item(mmData, "mmVCardImport", QStringLiteral("Загрузить из vCard"));
    using Scope = VCardExchange::Selection::Scope;
    connect(mmVCardSelected, &QAction::triggered, this,
            [this] { vCardExportClick(int(Scope::Selected)); });
    connect(mmVCardGroup, &QAction::triggered, this,
            [this] { vCardExportClick(int(Scope::Group)); });
    connect(mmVCardAll, &QAction::triggered, this, [this] { vCardExportClick(int(Scope::All)); });
    connect(mmVCardImport, &QAction::triggered, this, &TFormMain::vCardImportClick);
}

void TFormMain::vCardExportClick(int scope)
{
    if (!DM)
        return;
    VCardExchange::Selection selection;
    selection.scope = VCardExchange::Selection::Scope(scope);
    selection.group = DM->CurrentGroup > 0 ? DM->CurrentGroup : 1;
    if (selection.scope == VCardExchange::Selection::Scope::Selected) {
        // The rows selected in the list shown, or its current row.
        GetActiveGrid();
        dac::Dataset* rows = CurrentGrid ? CurrentGrid->dataset() : nullptr;
        const dac::Field* key = rows ? rows->findField(QStringLiteral("NUM_MAIN")) : nullptr;
        if (!key)
            return;
        QList<int> picked;
        if (CurrentGrid->selectionModel())
            for (const QModelIndex& i : CurrentGrid->selectionModel()->selectedRows())
                picked << i.row();
        if (picked.isEmpty() && rows->recNo() >= 0)
            picked << rows->recNo();
        for (int row : picked)
            if (row >= 0 && row < rows->recordCount())
                selection.keys.insert(rows->valueAt(row, key->index()).toInt());
        if (selection.keys.isEmpty())
            return;
    }
    VCardExchange::exportContacts(*DM, selection, this);
}

void TFormMain::vCardImportClick()
{
    if (DM && VCardExchange::importContacts(*DM, this))
        tlButtonUpdatesClick(); // the new contacts and groups shown
}
