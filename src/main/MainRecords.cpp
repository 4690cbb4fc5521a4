// The main window's record commands and the letter search.

#include "Main.h"

#include "AppInfo.h"
#include "DMUnit.h"
#include "Edit.h"
#include "IniLang.h"
#include "LetterBar.h"
#include "Prompt.h"
#include "Reader.h"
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
        dac::Table& t = DM->TabMain;
        dac::Reader::TableView view = dac::Reader::viewOf(t);
        view.filtered = false;
        dac::Reader::reread(t, view);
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
    // Read away from the window's thread; a new letter replaces a reading
    // still running. Every failure is swallowed and leaves the list as it was.
    try {
        const QString caption = dfsToolBar3->downCaption();
        dac::Table& t = DM->TabMain;
        dac::Reader::TableView view = dac::Reader::viewOf(t);
        view.filtered = caption.size() <= 1;
        view.filter = view.filtered ? SearchConditions::letterCondition(caption) : QString();
        dac::Reader::reread(t, view);
    } catch (...) {
    }
}
