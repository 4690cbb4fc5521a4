#pragma once

#include <QString>

#include <vector>

class IniFile;

// The column layout of a grid as Grid.ini keeps it: one key per column,
// "<grid>.<field>" = "position,width,sort marker,visible,sort index,drop-down
// rows,drop-down width", and one "(Default)" key per section = "row height,row lines".
struct GridColumnLayout
{
    QString fieldName;
    int width = 64;
    int sortMarker = 0; // 0 none, 1 down, 2 up
    bool visible = true;
    int sortIndex = 0;
    int dropDownRows = 7;
    int dropDownWidth = 0;
};

struct GridLayout
{
    QString gridName;
    // In their current order: the index is the column's position.
    std::vector<GridColumnLayout> columns;
    int rowHeight = 0;
    int rowLines = 0;
};

// Writes every column's key and "(Default)"; other keys of the section stay.
// Returns false when the file could not be written.
bool saveGridLayout(const GridLayout& layout, IniFile& ini, const QString& section);

// Reads the layout back: order, widths, sort markers and indexes, visibility,
// row height and lines. Missing or unreadable items keep their current values;
// keys of columns the grid does not have are ignored.
void restoreGridLayout(GridLayout& layout, const IniFile& ini, const QString& section);
