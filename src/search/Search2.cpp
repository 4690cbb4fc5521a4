#include "search/Search2.h"

#include "dataaccess/DbError.h"
#include "dataaccess/Reader.h"
#include "dataaccess/Table.h"
#include "search/SearchConditions.h"
#include "ui/TApplication.h"

#include <QLineEdit>

TFormSearch* FormSearch = nullptr;

TFormSearch::TFormSearch(dac::Table& contacts, QWidget* parent)
    : TSearchDialog(QStringLiteral("FormSearch"), parent), contacts_(contacts)
{
}

TFormSearch::~TFormSearch()
{
    if (FormSearch == this)
        FormSearch = nullptr;
}

void TFormSearch::prepareShow()
{
    TSearchDialog::prepareShow();
    textBox()->setFocus();
}

void TFormSearch::search()
{
    dac::Table& t = contacts_;
    const QString condition = SearchConditions::contactCondition(t, textBox()->text());
    // Read away from the window's thread; the dialog closes at once and a
    // condition the database refuses is reported when the answer comes.
    dac::Reader::TableView view = dac::Reader::viewOf(t);
    view.filter = condition;
    view.filtered = true;
    emit searched(textBox()->text().trimmed(), condition);
    dac::Reader::reread(t, view, [](const dac::DbError& e) {
        TApplication::reportException(std::make_exception_ptr(e));
    });
}
