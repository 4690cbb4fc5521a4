#pragma once

class QWidget;
class TDBGridEh;

// What a grid of the program can be turned into: a printed list and an Excel
// workbook. The main window's grids and the scheduler's task grid share them.
namespace GridOutput {

// Shows the print preview of the grid: its visible columns in their order with
// their titles, every row of its dataset, and a footer with the date and time.
void printPreview(TDBGridEh* grid, QWidget* parent);

// Asks for a file name and writes every row of the grid's dataset to an Excel
// workbook, title row first; reports when the file has been written.
void exportToExcel(TDBGridEh* grid, QWidget* parent);

// The same as a web page.
void exportToHtml(TDBGridEh* grid, QWidget* parent);

} // namespace GridOutput
