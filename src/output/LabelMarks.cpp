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

    // The reset clears the marks behind the dataset: the rows that showed
    // one are read again, so that neither the grid nor the lost-update check
    // of the marking below takes this program's own reset for another's.
    const int markedField = ds->fieldByName(MainCol::name(MainCol::MARKED))->index();
    std::vector<int> shownMarked;
    for (int row = 0; row < ds->recordCount(); ++row)
        if (ds->valueAt(row, markedField).toInt() == 1)
            shownMarked.push_back(row);
    dm.IBQueryMarked0.execSQL();
    ds->rereadRows(shownMarked);
    int marked = 0;
    for (int row : rows) {
        ds->setRecNo(row);
        ds->edit();
        ds->field(markedField)->setValue(1);
        ds->post(); // each mark is saved at once
        ++marked;
    }
    if (marked == 0 && dm.IBTrMain.inTransaction())
        dm.IBTrMain.commitRetaining(); // the reset alone
    return marked;
}

} // namespace LabelMarks
