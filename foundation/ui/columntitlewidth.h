#pragma once

#include <QStringList>

class QHeaderView;
class QTableView;

// The width a header section needs to show its title whole: the title measured with the font
// the header draws in, plus the margins and padding its style (or style sheet) puts around it;
// never less than the header's own size hint. 0 for an empty title.
int columnTitleWidth(const QHeaderView *header, int section);

// Every column of the table at least as wide as its title needs (a new language's titles are
// longer): narrower columns widened, none narrowed; a stretched column is left to its header.
void widenColumnsToTitles(QTableView *table);

class Field;
class QWidget;

// The width a column of the item view needs to show each text whole: the widest text, drawn
// plain or bold in the view's font, and the item's margins on either side. 0 without texts.
int cellTextRoom(const QWidget &view, const QStringList &texts);

// The texts a column of the field shows whole whatever its rows hold: a date in the program's
// date format (with its time for a time field); none for other fields.
QStringList fieldSampleTexts(const Field &field);
