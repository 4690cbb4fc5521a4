#include "SSearch2.h"

#include "DMUnit.h"
#include "SearchConditions.h"

#include <QLineEdit>

TFormSchSearch* FormSchSearch = nullptr;

TFormSchSearch::TFormSchSearch(QWidget* parent)
    : TSearchDialog(QStringLiteral("FormSchSearch"), parent)
{
}

TFormSchSearch::~TFormSchSearch()
{
    if (FormSchSearch == this)
        FormSchSearch = nullptr;
}

void TFormSchSearch::BitBtn3Click()
{
    dac::Table& t = DM->TabScheduler;
    const QString condition = SearchConditions::taskCondition(t, EditSchStr->text());
    t.applyFilter(condition);
}
