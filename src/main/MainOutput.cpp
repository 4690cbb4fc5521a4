// The main window's output commands: printing the list, address labels and
// the exports of the active grid.

#include "main/Main.h"

#include "data/DMUnit.h"
#include "output/ExportU.h"
#include "output/GridOutput.h"
#include "output/LabelPrint.h"
#include "platform/Prompt.h"

void TFormMain::acToExcelExecute()
{
    GetActiveGrid();
    GridOutput::exportToExcel(CurrentGrid, this);
}

void TFormMain::acToHTMLExecute()
{
    GetActiveGrid();
    GridOutput::exportToHtml(CurrentGrid, this);
}

void TFormMain::acPrintExecute()
{
    GetActiveGrid();
    GridOutput::printPreview(CurrentGrid, this);
}

void TFormMain::N26Click()
{
    GetActiveGrid();
    if (DM)
        LabelPrint::run(*DM, CurrentGrid, this);
}

void TFormMain::acExportExecute()
{
    if (FormExport)
        Prompt::exec(FormExport);
}
