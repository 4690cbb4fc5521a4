#pragma once

#include "search/SearchDialog.h"

namespace dac {
class Table;
}

// The contact search: the typed text in any text field, in any letter case.
class TFormSearch : public TSearchDialog
{
    Q_OBJECT
public:
    // Searches `contacts`.
    explicit TFormSearch(dac::Table& contacts, QWidget* parent = nullptr);
    ~TFormSearch() override;

signals:
    // A search for `text` asked for the contacts meeting `condition`.
    void searched(const QString& text, const QString& condition);

private:
    dac::Table& contacts_;

    void search() override;
    void prepareShow() override;
};

extern TFormSearch* FormSearch;
