#pragma once

#include <functional>

class QSplitter;
class QStackedWidget;
class QString;
class QWidget;

// The width of a list tab's query tree (the splitter's first part), as every document page keeps
// it: the stored width (its setting, 120 by default) at the first showing; 46 pixels or less
// shows the tree folded away, and pulling it open again gives it 150; every move of the splitter
// stores the width, at least 46. The panels beside the tree give way to it: a page too narrow for
// them scrolls them sideways instead of squeezing the tree. A caption wider than the tree wraps
// onto more lines; a tree narrower than its widest word needs (a narrow stored width, long
// words of another language or a wider font) is shown as wide as that word needs, its stored
// width kept (every caption shows whole as its item's hint too).
namespace QueryTreeWidth {

constexpr int Least = 46;
constexpr int Restored = 150;

// The side of the splitter beside the tree: the panels, scrolled sideways when the room left them
// is narrower than they need.
QWidget *besideTree(QWidget *panels);
// The stack of the panels the tree's nodes show, with its object name: it asks for the room of
// the panel it shows, not of the widest it holds, so that only a panel too wide for the page
// scrolls sideways.
QStackedWidget *panelStack(QWidget *parent, const QString &name);
void keep(QSplitter *splitter, std::function<int()> stored, std::function<void(int width)> store);
// The stored width applied again (the main window's first activation).
void restore(QSplitter *splitter, int width);

} // namespace QueryTreeWidth
