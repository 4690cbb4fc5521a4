// The main window's output commands: printing the list, address labels and
// the exports of the active grid.

#include "Main.h"

#include "DMUnit.h"
#include "ExportU.h"
#include "GridOutput.h"
#include "LabelPrint.h"
#include "Prompt.h"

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
