#pragma once

#include "search/SearchDialog.h"

// The task search: the typed text in the task's texts, in the same letter case.
class TFormSchSearch : public TSearchDialog
{
    Q_OBJECT
public:
    explicit TFormSchSearch(QWidget* parent = nullptr);
    ~TFormSchSearch() override;

private:
    void search() override;
};

extern TFormSchSearch* FormSchSearch;
