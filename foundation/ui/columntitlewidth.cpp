#include "foundation/ui/columntitlewidth.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>

int columnTitleWidth(const QHeaderView *header, int section)
{
    if (!header->model() || section < 0 || section >= header->count())
        return 0;
    const QString title =
        header->model()->headerData(section, header->orientation()).toString();
    if (title.trimmed().isEmpty())
        return 0;
    // The header's own hint measures a bold title; the header draws in its own font, which on
    // some fonts needs a pixel or two more. The wider of the two.
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = title;
    option.section = section;
    option.orientation = header->orientation();
    const int drawn =
        header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
    return std::max({0, drawn, header->sectionSizeHint(section)});
}

void widenColumnsToTitles(QTableView *table)
{
    QHeaderView *header = table->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        if (header->sectionResizeMode(column) == QHeaderView::Stretch ||
            (header->stretchLastSection() && column == header->count() - 1))
            continue;
        table->setColumnWidth(column,
                              std::max(table->columnWidth(column), columnTitleWidth(header, column)));
    }
}
