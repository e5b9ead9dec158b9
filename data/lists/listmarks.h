#pragma once

#include <functional>

class DataSet;

// Row marks of a list dataset with a boolean SELECTED field (the invoice list and the receivables
// list): group actions work on the marked rows. The cursor stays where it was, and the list's Tag
// is 1 while rows are walked, so that its row handlers keep quiet. Only the rows read so far can
// carry a mark, so clearing and counting read no further rows; marking every row reads the rest
// of the list.

// Negates the current row's mark and moves to the next row (the last row stays current).
void toggleMarkAndNext(DataSet &list);
void clearMarks(DataSet &list);
// Runs work on each marked row in turn, the row current while it runs.
void forEachMarkedRow(DataSet &list, const std::function<void()> &work);
void markAll(DataSet &list);
void invertMarks(DataSet &list);
// The current row or the one before it is marked.
bool isSelectionNearCursor(DataSet &list);
int markedCount(DataSet &list);

// The marking keys of the list's grid: Insert marks or unmarks the current row and moves on;
// on the numeric pad "+" marks every row, "*" inverts the marks and "-" clears them. True when
// the key (a Qt key code) was one of them.
bool applyMarkKey(DataSet &list, int key, bool keypad);
