#include "foundation/ui/columntitlewidth.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/fieldvalue.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QWidget>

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

int cellTextRoom(const QWidget &view, const QStringList &texts)
{
    if (texts.isEmpty())
        return 0;
    QFont bold = view.font();
    bold.setBold(true);
    const QFontMetrics plainMetrics(view.font());
    const QFontMetrics boldMetrics(bold);
    int widest = 0;
    for (const QString &text : texts)
        widest = std::max({widest, plainMetrics.horizontalAdvance(text),
                           boldMetrics.horizontalAdvance(text)});
    // The item's margin on either side of its text.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return widest + 2 * margin;
}

QStringList fieldSampleTexts(const Field &field)
{
    // Two-digit days, months and hours: as wide as a date or a time gets where the digits are
    // of one width.
    const QDateTime late(QDate(2000, 12, 28), QTime(23, 58, 58));
    switch (field.type()) {
    case FieldType::Date:
        return {FieldValue::displayText(QVariant(late.date()), FieldType::Date,
                                        field.displayFormat())};
    case FieldType::DateTime:
        // Shown as dates where they hold no time of day.
        return {FieldValue::displayText(QVariant(QDateTime(late.date(), QTime(0, 0))),
                                        FieldType::DateTime, field.displayFormat())};
    case FieldType::Time:
        return {FieldValue::displayText(QVariant(late.time()), FieldType::Time,
                                        field.displayFormat())};
    default:
        return {};
    }
}
