#pragma once

class QWidget;
class TDBGridEh;
class TDM;

// Address labels for the contacts chosen in a grid.
namespace LabelPrint {

// Marks the grid's selected contacts (or its current one), picks the layout by
// the stored language ("CU", in any case, or none: the Russian layout; any
// other: the second one), shows the labels of the marked contacts in a print
// preview and goes back to the contact that was current.
void run(TDM& dm, TDBGridEh* grid, QWidget* parent);

// True when the stored language asks for the Russian layout.
bool russianLayout();

} // namespace LabelPrint
