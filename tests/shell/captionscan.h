#pragma once

#include <QStringList>

class QWidget;

// What a user reads as unfinished on a window, each as "object name: what": a button, check box
// or tab without a caption, a caption, hint or column title that is a text key of the language
// files instead of its text, and a column title that is a field's raw name. Hidden controls and
// the windows the window holds are passed over.
QStringList unfinishedTexts(const QWidget &window);
