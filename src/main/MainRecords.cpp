// The main window's record commands and the letter search.

#include "main/Main.h"

#include "card/Edit.h"
#include "data/DMUnit.h"
#include "dataaccess/Reader.h"
#include "lang/Texts.h"
#include "main/FilterStrip.h"
#include "main/LetterBar.h"
#include "platform/AppInfo.h"
#include "platform/Prompt.h"
#include "search/Search2.h"
#include "search/SearchConditions.h"

void TFormMain::addContact()
{
    dac::Table& t = dm_.TabMain;
    if (!t.active())
        t.open();
    t.insert(); // its key and the tree's chosen group come with the new row
    if (FormEdit)
        Prompt::exec(FormEdit);
}

void TFormMain::deleteContact()
{
    const QString caption = ContactStore::caption(dm_.TabMain);
    const QString question =
        caption.isEmpty()
            ? GetMiscText(QStringLiteral("M002"), QStringLiteral("M002"))
            : GetMiscText(QStringLiteral("Удалить контакт «%1»?"), QStringLiteral("M1767"))
                  .arg(caption);
    if (Prompt::question(AppInfo::title(), question, Prompt::Yes | Prompt::No) == Prompt::Yes)
        dm_.TabMain.deleteRecord();
}

void TFormMain::deleteContactUnasked()
{
    try {
        dac::Table& t = dm_.TabMain;
        if (!t.active())
            t.open();
        t.deleteRecord();
    } catch (...) {
    }
}

void TFormMain::showAllContacts()
{
    try {
        dac::Table& t = dm_.TabMain;
        dac::Reader::TableView view = dac::Reader::viewOf(t);
        view.filtered = false;
        dac::Reader::reread(t, view);
    } catch (...) {
    }
}

void TFormMain::showSearch()
{
    if (!FormSearch)
        return;
    connect(FormSearch, &TFormSearch::searched, filterStrip, &FilterStrip::setSearch,
            Qt::UniqueConnection);
    Prompt::exec(FormSearch);
}

void TFormMain::searchByLetter()
{
    // Read away from the window's thread; a new letter replaces a reading
    // still running. Every failure is swallowed and leaves the list as it was.
    try {
        const QString caption = letterBar->downCaption();
        dac::Table& t = dm_.TabMain;
        dac::Reader::TableView view = dac::Reader::viewOf(t);
        view.filtered = caption.size() <= 1;
        view.filter = view.filtered ? SearchConditions::letterCondition(caption) : QString();
        dac::Reader::reread(t, view);
    } catch (...) {
    }
}
