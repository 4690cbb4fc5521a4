#include "search/SSearch2.h"

#include "dataaccess/DbError.h"
#include "dataaccess/Reader.h"
#include "dataaccess/Table.h"
#include "search/SearchConditions.h"
#include "ui/TApplication.h"

#include <QLineEdit>

TFormSchSearch* FormSchSearch = nullptr;

TFormSchSearch::TFormSchSearch(dac::Table& tasks, QWidget* parent)
    : TSearchDialog(QStringLiteral("FormSchSearch"), parent), tasks_(tasks)
{
}

TFormSchSearch::~TFormSchSearch()
{
    if (FormSchSearch == this)
        FormSchSearch = nullptr;
}

void TFormSchSearch::search()
{
    dac::Table& t = tasks_;
    const QString condition = SearchConditions::taskCondition(t, textBox()->text());
    // Read away from the window's thread; the dialog closes at once and a
    // condition the database refuses is reported when the answer comes.
    dac::Reader::TableView view = dac::Reader::viewOf(t);
    view.filter = condition;
    view.filtered = true;
    dac::Reader::reread(t, view, [](const dac::DbError& e) {
        TApplication::reportException(std::make_exception_ptr(e));
    });
}
