#include "foundation/ui/columntitlewidth.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

void widenColumnsToTitles(QTableView *table)
{
    QHeaderView *header = table->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        if (header->sectionResizeMode(column) == QHeaderView::Stretch ||
            (header->stretchLastSection() && column == header->count() - 1))
            continue;
        table->setColumnWidth(column,
                              std::max(table->columnWidth(column), header->sectionSizeHint(column)));
    }
}
