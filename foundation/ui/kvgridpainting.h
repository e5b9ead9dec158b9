#pragma once

#include "foundation/dataset/dataset.h"
#include "foundation/ui/colorscheme.h"

#include <QList>

#include <optional>

// The rules by which the scheme-coloured grid sizes its stretched column and colours its cells.

struct KvGridColumnLayout
{
    int width = 0;
    bool visible = true;
};

// The width the stretched column takes so that the columns fill the client width: client width
// less every other visible column, one pixel per visible column for the column lines and 11 for
// the indicator. nullopt when the index names no column.
std::optional<int> stretchedColumnWidth(const QList<KvGridColumnLayout> &columns,
                                        int stretchedIndex, int clientWidth, bool columnLines,
                                        bool indicator);

// The width in characters of a column for which neither the grid nor the field sets one: a text
// column as wide as its field's size (3 to 40), a number, date or mark column as wide as such a
// value; never narrower than its caption (up to 40).
int defaultColumnCharacters(FieldType type, int size, int captionLength);

// How one cell is drawn.
struct KvGridCellState
{
    int recNo = 0;         // record number of the painted row (1-based)
    bool selected = false; // the current cell, or any cell of the current row in row selection
    bool focused = false;  // the current cell of the focused grid
    bool marked = false;   // the row is marked in the multi-selection
    bool alwaysShowEditor = false;
};
struct KvGridCellColors
{
    TColor background = 0;
    TColor font = 0;
};
KvGridCellColors kvGridCellColors(const ColorScheme &scheme, const KvGridCellState &state);

// The text's left offset inside the cell; 0 for the cell being edited.
int kvGridTextOffset(Qt::Alignment alignment, int cellWidth, int textWidth, bool editingCell);
