/*
 * Turns a list layout into a report template and fills it while the engine walks the dataset.
 * buildTemplate() lays out the bands and names the text objects by prefix; prepare() hands the
 * template to the engine with this object as its handler. For a row, beforePrintBand() has to run
 * before beforePrint(): it adds the row to the running sums and settles whether the row is struck,
 * and the objects then read those results. Sums become text on the rows themselves, so a group
 * footer prints what the last row of its group left behind.
 */
#include "listreport.h"

#include "data/datamodule/datasetrules.h"
#include "foundation/dataset/dataset.h"
#include "printing/engine/datasetsource.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double LineHeight = 5;
const QString Rows = u"rows"_s;

ReportObject textObject(const QString &name, const QRectF &rect, double size = 8,
                        bool bold = false, Qt::Alignment align = Qt::AlignLeft)
{
    ReportObject o;
    o.name = name;
    o.rect = rect;
    o.fontSize = size;
    o.bold = bold;
    // Texts print literally, so square brackets in a customer's name are not taken for an
    // expression; the page number object turns this on for itself.
    o.expressions = false;
    o.wordWrap = false;
    o.alignment = int(align | Qt::AlignVCenter);
    return o;
}

} // namespace

ColumnListReport::ColumnListReport(DataSet &rows, ListLayout layout)
    : m_rows(rows)
    , m_layout(std::move(layout))
{}

// Columns are placed side by side as given, so their widths have to fit the page: landscape leaves
// 297 - 10.58 - 15.875 = 270.545 mm, portrait 183.545 mm.
ReportTemplate ColumnListReport::buildTemplate(const ListLayout &layout)
{
    ReportTemplate t;
    t.name = layout.name;
    t.pageSize = layout.portrait ? QSizeF(210, 297) : QSizeF(297, 210);
    t.margins = QMarginsF(10.58, 10.58, 15.875, 10.58);
    const double width = t.pageSize.width() - t.margins.left() - t.margins.right();

    // The headings are made once at height 0, then copied into the title band and the page header,
    // each copy placed for its own band.
    QList<ReportObject> headings;
    double x = 0;
    for (const ListColumn &column : layout.columns) {
        headings.append(textObject(u"H_"_s + column.field, {x, 0, column.width, LineHeight}, 8,
                                   true, column.align));
        headings.last().text = column.heading;
        // A heading wider than its column takes two lines or smaller type.
        headings.last().wordWrap = true;
        headings.last().shrinkToFit = true;
        x += column.width;
    }
    ReportObject rule;
    rule.name = u"LiHeading"_s;
    rule.kind = ObjectKind::Line;
    rule.rect = QRectF(0, LineHeight, width, 0);

    Band title;
    title.name = u"ReportTitle"_s;
    title.kind = BandKind::ReportTitle;
    title.objects.append(textObject(u"Mtitle"_s, {0, 0, width, 8}, 14, true));
    title.objects.last().text = layout.title;
    ReportObject filter = textObject(u"Mfilter"_s, {0, 9, width, LineHeight});
    filter.text = layout.filter;
    filter.wordWrap = true;
    filter.canGrow = true;
    filter.html = layout.filterHtml;
    title.objects.append(filter);
    // With two header lines y goes from 14 to 24, then 25 after the gap: the headings stand at 25,
    // the rule at 30, and the band is 31 high.
    double y = 9 + LineHeight;
    for (int i = 0; i < layout.headerLines.size(); ++i) {
        title.objects.append(textObject(u"MHeaderLine%1"_s.arg(i), {0, y, width, LineHeight}));
        title.objects.last().text = layout.headerLines.at(i);
        y += LineHeight;
    }
    y += 1;
    for (ReportObject heading : headings) {
        heading.rect.translate(0, y);
        title.objects.append(heading);
    }
    rule.rect.translate(0, y);
    title.objects.append(rule);
    title.height = y + LineHeight + 1;
    t.bands.append(title);

    Band header;
    header.name = u"PageHeader"_s;
    header.kind = BandKind::PageHeader;
    header.printOnFirstPage = false;
    for (ReportObject heading : headings) {
        // H_Mnetto becomes H1_Mnetto, which keeps the names distinct between the two bands.
        // beforePrint() handles neither prefix, so the heading text stays.
        heading.name.replace(0, 2, u"H1_"_s);
        header.objects.append(heading);
    }
    header.objects.append(rule);
    // The rule was shifted for the title band, so its copy is moved back to just under the
    // headings.
    header.objects.last().rect.moveTop(LineHeight);
    header.height = LineHeight + 1;
    t.bands.append(header);

    if (!layout.groupColumn.isEmpty()) {
        Band group;
        group.name = u"GroupHeader"_s;
        group.kind = BandKind::GroupHeader;
        group.dataSource = Rows;
        group.groupCondition = layout.groupColumn;
        group.startNewPage = layout.groupNewPage;
        group.objects.append(textObject(u"Mgrouptitle"_s, {0, 1, width, LineHeight}, 9, true));
        group.height = LineHeight + 2;
        t.bands.append(group);
    }

    Band data;
    data.name = u"MasterData"_s;
    data.kind = BandKind::MasterData;
    data.dataSource = Rows;
    x = 0;
    for (const ListColumn &column : layout.columns) {
        data.objects.append(textObject(u"C_"_s + column.field, {x, 0, column.width, LineHeight},
                                       8, false, column.align));
        x += column.width;
    }
    data.height = LineHeight;
    t.bands.append(data);

    // The footer depends on a summed column: sum lines alone do not create it, since they borrow
    // the position of the first summed column.
    bool summed = false;
    for (const ListColumn &column : layout.columns)
        summed = summed || bool(column.sum);
    if (summed) {
        Band footer;
        footer.name = u"GroupFooter"_s;
        footer.kind = BandKind::GroupFooter;
        footer.dataSource = Rows;
        // The sum lines first, then the summed columns' line.
        const double top = 1 + layout.sumLines.size() * LineHeight;
        x = 0;
        // The caption may spread over the columns before the first summed one; unsummed columns
        // after it do not count. Widths of 30, 20 and 62 ahead of the first sum give 112.
        double captionWidth = 0;
        QRectF firstSum;
        for (const ListColumn &column : layout.columns) {
            if (column.sum) {
                if (firstSum.isNull())
                    firstSum = QRectF(x, 1, column.width, LineHeight);
                footer.objects.append(textObject(u"S_"_s + column.field,
                                                 {x, top, column.width, LineHeight}, 8, true,
                                                 column.align));
            } else if (footer.objects.isEmpty()) {
                captionWidth = x + column.width;
            }
            x += column.width;
        }
        footer.objects.prepend(
            textObject(u"Msumcaption"_s, {0, top, captionWidth, LineHeight}, 8, true));
        footer.objects.first().text = layout.sumCaption;
        QList<ReportObject> lines; // read before the columns' line, as they print
        for (int i = 0; i < layout.sumLines.size(); ++i) {
            const ListSumLine &line = layout.sumLines.at(i);
            const double y = 1 + i * LineHeight;
            // beforePrint() looks for S_, which SC_ does not match, so the caption set here is
            // kept.
            lines.append(textObject(u"SC_"_s + line.name, {0, y, captionWidth, LineHeight}, 8,
                                    true));
            lines.last().text = line.caption;
            lines.append(textObject(u"S_"_s + line.name, firstSum.translated(0, y - 1), 8, true,
                                    Qt::AlignRight));
        }
        footer.objects = lines + footer.objects;
        footer.height = top + LineHeight + 2;
        t.bands.append(footer);
    }

    Band summary;
    summary.name = u"Summary"_s;
    summary.kind = BandKind::Summary;
    ReportObject closing = textObject(u"MClosing"_s, {0, 2, width, LineHeight}, 8, true);
    closing.wordWrap = true;
    closing.canGrow = true;
    summary.objects.append(closing);
    summary.height = LineHeight + 2;
    t.bands.append(summary);

    Band pageFooter;
    pageFooter.name = u"PageFooter"_s;
    pageFooter.kind = BandKind::PageFooter;
    pageFooter.objects.append(textObject(u"Mfooterlabel"_s, {0, 1, width - 30, 4}, 7));
    pageFooter.objects.last().text = layout.footer;
    ReportObject page = textObject(u"Mpagecount"_s, {width - 30, 1, 30, 4}, 7, false,
                                   Qt::AlignRight);
    page.expressions = true;
    page.text = (layout.pageCaption.isEmpty() ? QString() : layout.pageCaption + u' ') +
                u"[Page#]."_s;
    pageFooter.objects.append(page);
    pageFooter.height = 6;
    t.bands.append(pageFooter);
    return t;
}

PreparedReport ColumnListReport::prepare()
{
    m_sums.clear();
    m_groupSums.clear();
    // Declared first so that it is destroyed last, once the engine and the data source are done
    // with the rows.
    QuietListWalk quiet(m_rows);
    ReportEngine engine(buildTemplate(m_layout), *this);
    DataSetSource rows(m_rows);
    // The bands refer to their rows by this name, so it has to equal their dataSource.
    engine.addDataSource(Rows, &rows);
    return engine.prepare();
}

void ColumnListReport::beforePrintBand(Band &band)
{
    switch (band.kind) {
    case BandKind::GroupHeader:
        m_sums.fill(0, m_layout.columns.size());
        m_lineSums.fill(0, m_layout.sumLines.size());
        break;
    case BandKind::MasterData: {
        // A list without a group column has no group header band, so its first row sizes the sums
        // here; later rows find the size right and keep adding.
        if (m_sums.size() != m_layout.columns.size())
            m_sums.fill(0, m_layout.columns.size());
        if (m_lineSums.size() != m_layout.sumLines.size())
            m_lineSums.fill(0, m_layout.sumLines.size());
        for (int i = 0; i < m_layout.columns.size(); ++i)
            if (m_layout.columns.at(i).sum)
                m_sums[i] += m_layout.columns.at(i).sum(m_rows);
        // Written again for each row with the running total: rows of 100 and 250 leave first 100,
        // then 350, and the last text is what the footer prints.
        m_lineSumTexts.clear();
        for (int i = 0; i < m_layout.sumLines.size(); ++i) {
            m_lineSums[i] += m_layout.sumLines.at(i).value(m_rows);
            m_lineSumTexts.append(m_layout.sumText
                                      ? m_layout.sumText(double(m_lineSums.at(i)), m_rows)
                                      : QString());
        }
        // One column saying so marks the row, but beforePrint() greys only the columns that have a
        // struck function of their own.
        m_struck = false;
        for (const ListColumn &column : std::as_const(m_layout.columns))
            if (column.struck && column.struck(m_rows))
                m_struck = true;
        // The group's sums are written now, while its own row is current.
        m_groupSumTexts.clear();
        for (int i = 0; i < m_layout.columns.size(); ++i)
            m_groupSumTexts.append(m_layout.columns.at(i).sum && m_layout.sumText
                                       ? m_layout.sumText(double(m_sums.at(i)), m_rows)
                                       : QString());
        break;
    }
    case BandKind::GroupFooter: {
        // Unsummed columns hold an empty text so that indexes match the columns; those are skipped
        // here. This line is for groupSums(); the printed footer objects are filled in
        // beforePrint().
        QStringList sums;
        for (const QString &sum : std::as_const(m_groupSumTexts))
            if (!sum.isEmpty())
                sums.append(sum);
        QStringList line;
        for (int i = 0; i < m_layout.sumLines.size(); ++i)
            line.append(m_layout.sumLines.at(i).caption + u' ' + m_lineSumTexts.value(i));
        line.append(m_layout.sumCaption + u' ' + sums.join(u"  "_s));
        m_groupSums.append(line.join(u"  "_s));
        break;
    }
    default:
        break;
    }
}

void ColumnListReport::beforePrint(ReportObject &object)
{
    const QString &name = object.name;
    if (name.startsWith(u"C_"_s)) {
        const QString field = name.mid(2);
        for (const ListColumn &column : std::as_const(m_layout.columns))
            if (column.field == field) {
                object.text = column.cell ? column.cell(m_rows) : QString();
                // m_struck was set for this row in beforePrintBand(). The text is switched to HTML
                // for the strike-through tag.
                if (m_struck && column.struck) {
                    object.textColor = Qt::gray;
                    object.html = true;
                    object.text = u"<s>"_s + object.text + u"</s>"_s;
                }
            }
    } else if (name.startsWith(u"S_"_s)) {
        const QString field = name.mid(2);
        // A sum line's name has to differ from the fields of the summed columns: the second loop
        // would replace the column's sum with the line's.
        for (int i = 0; i < m_layout.columns.size(); ++i)
            if (m_layout.columns.at(i).field == field)
                object.text = m_groupSumTexts.value(i);
        for (int i = 0; i < m_layout.sumLines.size(); ++i)
            if (m_layout.sumLines.at(i).name == field)
                object.text = m_lineSumTexts.value(i);
    } else if (name == u"Mgrouptitle"_s) {
        object.text = m_layout.groupTitle ? m_layout.groupTitle(m_rows) : QString();
    } else if (name == u"MClosing"_s) {
        // The function is called only when this object prints, so it can read its data that late;
        // without one the object is empty.
        object.text = m_layout.closingLines ? m_layout.closingLines().join(u'\r') : QString();
    }
}
