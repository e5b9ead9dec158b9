/*
 * Finds tab sheets by object name in nested page controls and shows, hides or activates them.
 * TabSheetHandler joins the steps: search below the root, make the tab visible, activate it and
 * its enclosing sheets, then hide it again if asked.
 */
#include "shell/navigation/ui/tabsheets.h"

#include <QStackedWidget>
#include <QTabWidget>

namespace TabSheets {

QTabWidget *pageControlOf(QWidget *widget)
{
    if (!widget)
        return nullptr;
    // QTabWidget keeps its pages in an inner QStackedWidget, so the page control is the
    // grandparent of a tab sheet.
    auto *stack = qobject_cast<QStackedWidget *>(widget->parentWidget());
    if (!stack)
        return nullptr;
    auto *pageControl = qobject_cast<QTabWidget *>(stack->parentWidget());
    return pageControl && pageControl->indexOf(widget) >= 0 ? pageControl : nullptr;
}

void RecursiveSearch(QWidget *control, const QString &tabSheetName, QWidget *&foundTabSheet)
{
    if (!control)
        return;
    // Requiring a page control skips other widgets that bear the same name.
    if (control->objectName() == tabSheetName && pageControlOf(control))
        foundTabSheet = control;
    if (foundTabSheet)
        return;
    for (QObject *child : control->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            RecursiveSearch(widget, tabSheetName, foundTabSheet);
    }
}

void bringForward(QWidget *tabSheet, const QWidget *stopAt)
{
    for (QWidget *sheet = tabSheet; sheet && sheet != stopAt; sheet = sheet->parentWidget()) {
        if (QTabWidget *pageControl = pageControlOf(sheet))
            pageControl->setCurrentWidget(sheet);
    }
}

void TabSheetHandler(QWidget *root, bool showPage, const QString &tabSheetName, bool withinRoot)
{
    QWidget *tabSheet = nullptr;
    RecursiveSearch(root, tabSheetName, tabSheet);
    if (!tabSheet)
        return;
    QTabWidget *pageControl = pageControlOf(tabSheet);
    const int index = pageControl->indexOf(tabSheet);
    pageControl->setTabVisible(index, true);
    bringForward(tabSheet, withinRoot ? root : nullptr);
    // Hiding comes after bringForward, so the enclosing sheets are activated in this case too; the
    // page control then picks another visible tab.
    if (!showPage)
        pageControl->setTabVisible(index, false);
}

bool isTabVisible(QWidget *tabSheet)
{
    QTabWidget *pageControl = pageControlOf(tabSheet);
    return pageControl && pageControl->isTabVisible(pageControl->indexOf(tabSheet));
}

} // namespace TabSheets
