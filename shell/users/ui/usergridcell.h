#pragma once

#include <Qt>

struct TKvGridDrawCell;

// Draws a cell of the users' grids again: bold for the rows the caller marks, the text 2 pixels
// from the cell's left or right edge (or centred) and 2 pixels below its top; without text for
// the cells that show a picture.
void drawUserGridCell(const TKvGridDrawCell &cell, bool bold, Qt::Alignment alignment,
                      bool drawText = true);
