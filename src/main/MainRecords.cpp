// The main window's record commands and the letter search.

#include "Main.h"

#include "AppInfo.h"
#include "DMUnit.h"
#include "Edit.h"
#include "IniLang.h"
#include "LetterBar.h"
#include "Prompt.h"
#include "Search2.h"
#include "SearchConditions.h"

void TFormMain::acAddExecute()
{
    dac::Table& t = DM->TabMain;
    if (!t.active())
        t.open();
    t.insert(); // its key and the tree's chosen group come with the new row
    if (FormEdit)
        Prompt::exec(FormEdit);
}

void TFormMain::acDeleteExecute()
{
    if (Prompt::question(AppInfo::title(),
                         GetMiscText(QStringLiteral("M002"), QStringLiteral("M002")),
                         Prompt::Yes | Prompt::No) == Prompt::Yes)
        DM->TabMain.deleteRecord();
}

void TFormMain::acDelExecute()
{
    try {
        dac::Table& t = DM->TabMain;
        if (!t.active())
            t.open();
        t.deleteRecord();
    } catch (...) {
    }
}

void TFormMain::acShowAllExecute()
{
    try {
        DM->TabMain.setFiltered(false);
    } catch (...) {
    }
}

void TFormMain::acSearchExecute()
{
    if (FormSearch)
        Prompt::exec(FormSearch);
}

void TFormMain::acFastSearchExecute()
{
    // Every failure is swallowed; after a failed "ВСЁ" the list stays empty
    // until a command opens the table again.
    try {
        const QString caption = dfsToolBar3->downCaption();
        dac::Table& t = DM->TabMain;
        if (caption.size() <= 1) {
            t.applyFilter(SearchConditions::letterCondition(caption));
            return;
        }
        t.close();
        t.setFiltered(false);
        t.setFilter(QString());
        t.open();
    } catch (...) {
    }
}
