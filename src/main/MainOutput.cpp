// The main window's output commands: printing the list, address labels and
// the exports of the active grid.

#include "Main.h"

#include "GridOutput.h"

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

void TFormMain::N26Click() {}
