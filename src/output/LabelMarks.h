#pragma once

class TDBGridEh;
class TDM;

// The label marks (MAIN.MARKED = 1) of the contacts to print labels for.
namespace LabelMarks {

// Clears every mark in the database, then marks the grid's selected rows, or
// its current contact when none is selected; an empty grid marks nothing.
// Each mark is a save of the contact with its commit and journal row. A
// database error ends the work, and the marks set so far stay. Returns the
// number of contacts marked.
int mark(TDM& dm, TDBGridEh* grid);

} // namespace LabelMarks
