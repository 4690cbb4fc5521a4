#include "GridOutput.h"

namespace GridOutput {

// Placeholders until the printed list and the workbook writer land.
void printPreview(TDBGridEh*, QWidget*) {}

void exportToExcel(TDBGridEh*, QWidget*) {}

} // namespace GridOutput
