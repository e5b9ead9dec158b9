#pragma once

#include <QString>

#include <functional>

class QWidget;

// Runs open and, once a shown window of that object or class name ("UserDataEditForm",
// "TConfirmationForm") is up, work on it: from the event loop of a modal window that open runs,
// else after open returns (a window shown without blocking). Nothing keeps watching after this
// returns. False when no such window was shown.
bool whenWindowShown(const QString &window, const std::function<void()> &open,
                     const std::function<void(QWidget &)> &work);

// Closes a window as its close box does (a dialog is rejected).
void closeWindow(QWidget &window);
