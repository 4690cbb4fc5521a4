// The main window's output commands: printing the list, address labels and
// the exports of the active grid.

#include "main/Main.h"

#include "data/DMUnit.h"
#include "output/ExportU.h"
#include "output/GridOutput.h"
#include "output/LabelPrint.h"
#include "platform/Prompt.h"

void TFormMain::exportToExcel()
{
    followActivePage();
    GridOutput::exportToExcel(currentGrid_, this);
}

void TFormMain::exportToHtml()
{
    followActivePage();
    GridOutput::exportToHtml(currentGrid_, this);
}

void TFormMain::printList()
{
    followActivePage();
    GridOutput::printPreview(currentGrid_, this);
}

void TFormMain::printLabels()
{
    followActivePage();
    LabelPrint::run(dm_, currentGrid_, this);
}

void TFormMain::showExport()
{
    if (FormExport)
        Prompt::exec(FormExport);
}
