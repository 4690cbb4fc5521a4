#include "output/LabelMarks.h"

#include "contact/MainColumns.h"
#include "data/DMUnit.h"
#include "ui/DBGrid.h"

#include <QItemSelectionModel>

#include <algorithm>

namespace LabelMarks {

int mark(TDM& dm, TDBGridEh* grid)
{
    dac::Dataset* ds = grid->dataset();
    // The rows first: moving through them changes the grid's selection.
    std::vector<int> rows;
    for (const QModelIndex& i : grid->selectionModel()->selectedRows())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    if (rows.empty() && ds->recNo() >= 0 && !ds->isEmpty())
        rows.push_back(ds->recNo());

    dm.IBQueryMarked0.execSQL();
    int marked = 0;
    for (int row : rows) {
        ds->setRecNo(row);
        ds->edit();
        ds->fieldByName(MainCol::name(MainCol::MARKED))->setValue(1);
        ds->post();
        ++marked;
    }
    return marked;
}

} // namespace LabelMarks
