#include "Search2.h"

#include "DMUnit.h"
#include "SearchConditions.h"

#include <QLineEdit>

TFormSearch* FormSearch = nullptr;

TFormSearch::TFormSearch(QWidget* parent) : TSearchDialog(QStringLiteral("FormSearch"), parent) {}

TFormSearch::~TFormSearch()
{
    if (FormSearch == this)
        FormSearch = nullptr;
}

void TFormSearch::FormShow()
{
    TSearchDialog::FormShow();
    EditSchStr->setFocus();
}

void TFormSearch::BitBtn3Click()
{
    dac::Table& t = DM->TabMain;
    const QString condition = SearchConditions::contactCondition(t, EditSchStr->text());
    t.applyFilter(condition);
}
