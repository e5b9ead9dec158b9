#pragma once

#include <QString>

class QTabWidget;
class QWidget;

// Tab sheets are the pages of a QTabWidget, named by their object names; they may nest, a page
// control on a tab sheet of another.
namespace TabSheets {

// The page control whose page the widget is; null when it is no tab sheet.
QTabWidget *pageControlOf(QWidget *widget);
// Depth-first search below the control for a tab sheet of that name; a later match overwrites
// an earlier one.
void RecursiveSearch(QWidget *control, const QString &tabSheetName, QWidget *&foundTabSheet);
// Makes the tab sheet the active page of its page control, and every enclosing tab sheet the
// active page of its own, up to the top (or up to, not including, stopAt).
void bringForward(QWidget *tabSheet, const QWidget *stopAt = nullptr);
// Shows (and brings forward) or hides the tab sheet of that name below the root; nothing when no
// tab sheet bears the name. A hidden tab sheet keeps its position among the tabs. With
// withinRoot, the tab sheets above the root are not brought forward.
void TabSheetHandler(QWidget *root, bool showPage, const QString &tabSheetName,
                     bool withinRoot = false);
// Whether the tab of the tab sheet is visible.
bool isTabVisible(QWidget *tabSheet);

} // namespace TabSheets
