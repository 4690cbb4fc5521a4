// Any bytes as Grid.ini: the layout read back stays a permutation of the
// grid's columns with its numbers in bounds, and saves again.

#include "FuzzFile.h"
#include "platform/IniFile.h"
#include "ui/GridLayout.h"

#include <algorithm>

// Starts from a layout of four known columns, lets restoreGridLayout change it from the input's
// file, and traps on a broken result before saveGridLayout writes it through the same IniFile. The
// columns must be in place before the restore, because the check afterwards compares against
// exactly these names.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = writeFuzzFile(data, size, QStringLiteral("Grid.ini"));
    IniFile ini(path);
    GridLayout g;
    g.gridName = QStringLiteral("DBGridEh1");
    const QStringList fields{QStringLiteral("NUM_MAIN"), QStringLiteral("FAM"),
                             QStringLiteral("FIRST_NAME"), QStringLiteral("JOB_ORG")};
    for (const QString& f : fields) {
        GridColumnLayout c;
        c.fieldName = f;
        g.columns.push_back(c);
    }
    restoreGridLayout(g, ini, QStringLiteral("TFormMain"));
    QStringList seen;
    for (const GridColumnLayout& c : g.columns) {
        seen << c.fieldName;
        if (c.width < 0 || c.width > 4000 || c.sortMarker < 0 || c.sortMarker > 2)
            __builtin_trap();
    }
    // Sorting both lists makes the comparison ignore order but not count: FAM twice with JOB_ORG
    // gone still traps.
    std::sort(seen.begin(), seen.end());
    QStringList expected = fields;
    std::sort(expected.begin(), expected.end());
    if (seen != expected || g.rowHeight < 0 || g.rowHeight > 400)
        __builtin_trap();
    saveGridLayout(g, ini, QStringLiteral("TFormMain"));
    return 0;
}
