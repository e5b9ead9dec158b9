#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

// What a person reads on a window that carries a letter only Hungarian writes, each as
// "object name: text". The windows a window holds (its dialogs) are not part of it.

// Labels, buttons and check boxes, group titles, tab captions and hints.
QStringList hungarianCaptions(const QWidget &window);
// Those, and the window's title, the items of lists and menus, the grey hints of edit fields and
// the column titles of grids.
QStringList hungarianTexts(const QWidget &window);
// The text itself when it carries such a letter.
QStringList hungarianTexts(const QString &text);

// Those texts of the window (as hungarianTexts gathers them) that another language gives and
// this one does not: one of otherTexts not among ownTexts, or, with hungarianLettersToo, a
// caption with a letter only Hungarian writes.
QStringList foreignTexts(const QWidget &window, const QSet<QString> &ownTexts,
                         const QSet<QString> &otherTexts, bool hungarianLettersToo);

// The dates the window shows in another form than the language's own (ownFormats, as
// QDate::toString patterns), each as "object name: date": in labels, boxes, date boxes, the
// items of lists and choices and the cells of grids (their first rows). A date is a day written
// with its year in four digits ("2026.12.17.", "2026. 12. 17.", "17/12/2026", "17.12.2026").
QStringList otherFormDates(const QWidget &window, const QStringList &ownFormats);
// Such dates of a text (a printed page).
QStringList otherFormDates(const QString &text, const QStringList &ownFormats);

// Copies the named files of the program's Language folder into the Language folder of the
// program folder; the names of those that could not be copied.
QStringList copyShippedLanguageFiles(const QString &programFolder, const QStringList &names);
