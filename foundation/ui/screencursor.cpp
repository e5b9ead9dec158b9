/*
 * Remembers whether the override cursor is set, so that repeated calls with the same value add or
 * remove no further entry on Qt's cursor stack.
 */
#include "foundation/ui/screencursor.h"

#include <QApplication>

namespace {

bool cursorOverridden = false;

} // namespace

void setBusyCursor(bool busy)
{
    if (busy == cursorOverridden)
        return;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    cursorOverridden = busy;
}

bool busyCursor()
{
    return cursorOverridden;
}
