#pragma once

#include "search/SearchDialog.h"

// The contact search: the typed text in any text field, in any letter case.
class TFormSearch : public TSearchDialog
{
    Q_OBJECT
public:
    explicit TFormSearch(QWidget* parent = nullptr);
    ~TFormSearch() override;

private:
    void search() override;
    void prepareShow() override;
};

extern TFormSearch* FormSearch;
