#pragma once

class QTableView;

// Every column of the table at least as wide as its title needs (a new language's titles are
// longer): narrower columns widened, none narrowed; a stretched column is left to its header.
void widenColumnsToTitles(QTableView *table);
