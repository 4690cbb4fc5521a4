#pragma once

#include "search/SearchDialog.h"

namespace dac {
class Table;
}

// The task search: the typed text in the task's texts, in the same letter case.
class TFormSchSearch : public TSearchDialog
{
    Q_OBJECT
public:
    // Searches `tasks`.
    explicit TFormSchSearch(dac::Table& tasks, QWidget* parent = nullptr);
    ~TFormSchSearch() override;

private:
    dac::Table& tasks_;

    void search() override;
};

extern TFormSchSearch* FormSchSearch;
