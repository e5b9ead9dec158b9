#pragma once

class QHeaderView;
class QTableView;

// The width a header section needs to show its title whole: the title measured with the font
// the header draws in, plus the margins and padding its style (or style sheet) puts around it;
// never less than the header's own size hint. 0 for an empty title.
int columnTitleWidth(const QHeaderView *header, int section);

// Every column of the table at least as wide as its title needs (a new language's titles are
// longer): narrower columns widened, none narrowed; a stretched column is left to its header.
void widenColumnsToTitles(QTableView *table);
