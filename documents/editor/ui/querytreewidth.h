#pragma once

#include <functional>

class QSplitter;

// The width of a list tab's query tree (the splitter's first part), as every document page keeps
// it: the stored width (its setting, 120 by default) at the first showing; 46 pixels or less
// shows the tree folded away, and pulling it open again gives it 150; every move of the splitter
// stores the width, at least 46. A caption wider than the tree shows whole as its item's hint.
namespace QueryTreeWidth {

constexpr int Least = 46;
constexpr int Restored = 150;

void keep(QSplitter *splitter, std::function<int()> stored, std::function<void(int width)> store);
// The stored width applied again (the main window's first activation).
void restore(QSplitter *splitter, int width);

} // namespace QueryTreeWidth
