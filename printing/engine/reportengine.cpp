/*
 * Lays a report template out into finished pages. ReportEngine::prepare() runs an Impl over a copy
 * of the template: handlers may adjust it first, then the bands print in template order, master
 * bands once per row of their data source. A band's objects are copied, filled with values,
 * measured and placed at the running position y, with a new page when the band does not fit. The
 * total page count is known only at the end, so its marker stays in the texts until then. Progress
 * listeners are found through a per-thread pointer and can stop the run.
 */
#include "reportengine.h"
#include "textmeasure.h"

#include "foundation/numbers/numberformat.h"
#include "foundation/dataset/displayformat.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

ReportDataSource::~ReportDataSource() = default;
ReportHandlers::~ReportHandlers() = default;

// The first match wins; the pointer leads into this page's list and is valid only while that list
// is unchanged.
const ReportObject *PreparedPage::find(const QString &name) const
{
    for (const ReportObject &object : objects)
        if (object.name.compare(name, Qt::CaseInsensitive) == 0)
            return &object;
    return nullptr;
}

QList<const ReportObject *> PreparedPage::findAll(const QString &name) const
{
    QList<const ReportObject *> result;
    for (const ReportObject &object : objects)
        if (object.name.compare(name, Qt::CaseInsensitive) == 0)
            result.append(&object);
    return result;
}

QString PreparedReport::pageText(int page) const
{
    QStringList texts;
    for (const ReportObject &object : pages.at(page).objects)
        if (object.kind == ObjectKind::Text && object.visible && !object.text.isEmpty())
            texts.append(plainReportText(object.text));
    return texts.join(u'\n');
}

namespace {

const QString TotalPagesMarker = u"[TotalPages#]"_s;

// Numbers follow the display format when there is one; dates ignore it, and a date with a time
// prints only its date. An invalid value gives an empty text.
QString valueText(const QVariant &value, const QString &displayFormat)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (!displayFormat.isEmpty())
            return formatFloat(displayFormat, value.toDouble(), NumberFormat());
        return generalFloatText(value.toDouble(), NumberFormat());
    case QMetaType::QDate:
        return DisplayFormat::printDate(value.toDate());
    case QMetaType::QDateTime:
        return DisplayFormat::printDate(value.toDateTime().date());
    default:
        return value.toString();
    }
}

} // namespace

// Replaces each [name] by what resolve returns; without a value the brackets stay as written.
// Replaced text is not searched again, so brackets inside a value are not expanded. On page 3,
// "[Page#]/[TotalPages#]" becomes "3/[TotalPages#]".
QString expandExpressions(const QString &text,
                          const std::function<std::optional<QVariant>(const QString &)> &resolve,
                          const QString &displayFormat)
{
    static const QRegularExpression expression(u"\\[([^\\[\\]]+)\\]"_s);
    QString result;
    qsizetype last = 0;
    auto it = expression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const std::optional<QVariant> value = resolve(match.captured(1).trimmed());
        result += value ? valueText(*value, displayFormat) : match.captured(0);
    }
    result += text.mid(last);
    return result;
}

struct ReportEngine::Impl
{
    ReportEngine &engine;
    ReportTemplate &report;
    PreparedReport result;
    // Where the next band starts, measured from the top edge of the page, margin included.
    double y = 0;
    int pageNumber = 0;
    bool pageOpen = false;
    bool inPageFrame = false;
    // The next free column, and below it the tallest band so far in the current row of columns.
    int column = 0;
    double columnRowHeight = 0;

    double top() const { return report.margins.top(); }
    double bottom() const { return report.pageSize.height() - report.margins.bottom(); }
    double contentWidth() const
    {
        return report.pageSize.width() - report.margins.left() - report.margins.right();
    }

    Band *bandsOf(BandKind kind)
    {
        for (Band &band : report.bands)
            if (band.kind == kind)
                return &band;
        return nullptr;
    }

    // Page numbers come first, then "source.column" from a data source, then the handlers. The
    // column may stand in double quotes. A dotted name whose source is unknown also goes to the
    // handlers.
    std::optional<QVariant> resolve(const QString &name)
    {
        if (name.compare(u"Page#"_s, Qt::CaseInsensitive) == 0)
            return QVariant(pageNumber);
        if (name.compare(u"TotalPages#"_s, Qt::CaseInsensitive) == 0)
            return std::nullopt; // put in once every page is built
        const qsizetype dot = name.indexOf(u'.');
        if (dot > 0) {
            const QString sourceName = name.left(dot).trimmed();
            QString column = name.mid(dot + 1).trimmed();
            if (column.startsWith(u'"') && column.endsWith(u'"') && column.size() >= 2)
                column = column.mid(1, column.size() - 2);
            for (auto it = engine.m_sources.begin(); it != engine.m_sources.end(); ++it)
                if (it.key().compare(sourceName, Qt::CaseInsensitive) == 0) {
                    const QVariant value = it.value()->value(column);
                    return value.isValid() ? value : QVariant(QString());
                }
        }
        return engine.m_handlers.getValue(name);
    }

    // The band's objects filled and measured; the height the band takes.
    double fill(Band &band, QList<ReportObject> &objects)
    {
        double height = band.height;
        for (const ReportObject &templateObject : band.objects) {
            // The handler runs before expansion, so a text it sets can hold expressions. Shrinking
            // comes before growing, so the height is measured at the final font size. Hidden
            // objects still go to the page but add no height.
            ReportObject object = templateObject;
            engine.m_handlers.beforePrint(object);
            if (object.expressions &&
                (object.kind == ObjectKind::Text || object.kind == ObjectKind::Picture ||
                 object.kind == ObjectKind::Barcode))
                object.text = expandExpressions(
                    object.text, [this](const QString &n) { return resolve(n); },
                    object.displayFormat);
            if (object.kind == ObjectKind::Text && object.shrinkToFit && object.visible &&
                !object.text.isEmpty()) {
                // The page count, put in once every page is built, measured as two digits.
                ReportObject measured = object;
                measured.text.replace(TotalPagesMarker, u"99"_s, Qt::CaseInsensitive);
                fitTextToBox(measured);
                object.fontSize = measured.fontSize;
            }
            // An empty growing text takes no room: its band shrinks to the other objects.
            const bool collapsed =
                object.kind == ObjectKind::Text && object.canGrow && object.text.isEmpty();
            if (object.kind == ObjectKind::Text && object.canGrow && object.visible && !collapsed) {
                const double needed = measureTextHeight(object) + 0.5;
                if (needed > object.rect.height())
                    object.rect.setHeight(needed);
            }
            if (object.visible && !collapsed)
                height = qMax(height, object.rect.bottom());
            objects.append(object);
        }
        return height;
    }

    // Objects come in measured from the band's corner and leave in page coordinates; a page must
    // have been opened.
    void place(QList<ReportObject> &objects, double left, double at)
    {
        for (ReportObject &object : objects) {
            object.rect.translate(left, at);
            result.pages.last().objects.append(object);
        }
    }

    // Takes the footer's template height, since its real height is known only when closePage()
    // fills it.
    double footerReserve()
    {
        const Band *footer = bandsOf(BandKind::PageFooter);
        return footer && footer->visible ? footer->height : 0;
    }

    // y and column are reset before the header prints, because printBand() places it at y and
    // moves y on for the first band. A stopped run leaves by exception, so prepare() returns no
    // partial report.
    void openPage()
    {
        if (engine.m_terminated || !ReportProgressScope::pageStarts(pageNumber + 1))
            throw ReportError(u"The report %1 was stopped."_s.arg(report.name));
        result.pages.append(PreparedPage());
        ++pageNumber;
        pageOpen = true;
        y = top();
        column = 0;
        if (Band *header = bandsOf(BandKind::PageHeader))
            if (pageNumber > 1 || header->printOnFirstPage)
                printBand(*header);
    }

    void closePage()
    {
        if (!pageOpen)
            return;
        if (Band *footer = bandsOf(BandKind::PageFooter)) {
            Band copy = *footer;
            engine.m_handlers.beforePrintBand(copy);
            if (copy.visible) {
                QList<ReportObject> objects;
                const double height = fill(copy, objects);
                place(objects, report.margins.left(), bottom() - height);
            }
        }
        pageOpen = false;
        // The listener sees the report so far, with the page count marker still in its texts.
        ReportProgressScope::pageMade(result);
    }

    void ensurePage()
    {
        if (!pageOpen)
            openPage();
    }

    // Prints the band (a copy the handlers may change) and its chain of children.
    void printBand(const Band &templateBand, bool inColumns = false)
    {
        Band band = templateBand;
        engine.m_handlers.beforePrintBand(band);
        if (band.visible) {
            QList<ReportObject> objects;
            const double height = fill(band, objects);
            const bool pageBand =
                band.kind == BandKind::PageHeader || band.kind == BandKind::PageFooter;
            if (inColumns && report.columns > 1) {
                const double width = contentWidth() / report.columns;
                // Only the first column tests for room, so a row of columns is not split over two
                // pages.
                if (column == 0 && y + height > bottom() - footerReserve()) {
                    closePage();
                    openPage();
                }
                place(objects, report.margins.left() + column * width, y);
                columnRowHeight = qMax(columnRowHeight, height);
                // A full row advances by its tallest cell: heights 10 and 14 in two columns move y
                // by 14.
                if (++column == report.columns) {
                    y += columnRowHeight;
                    column = 0;
                    columnRowHeight = 0;
                }
            } else {
                finishColumns();
                // With the bottom at 280, a footer of 15 and y at 250, a band of 20 moves to a new
                // page, since 270 is over 265. The test runs once, so a band taller than a page
                // prints there and runs over. Page bands are left out, as opening a page itself
                // prints the header.
                if (!pageBand && y + height > bottom() - footerReserve() && y > top() + 0.01 &&
                    !(result.pages.last().objects.isEmpty())) {
                    closePage();
                    openPage();
                }
                place(objects, report.margins.left(), y);
                y += height;
            }
        }
        // Children follow even when a handler hid their parent. A band naming itself is skipped; a
        // longer chain has to end.
        if (!band.child.isEmpty())
            if (const Band *child = report.findBand(band.child))
                if (child != &templateBand)
                    printBand(*child, inColumns);
    }

    // Moves y past a partly filled row of columns, so that a full-width band after it does not
    // print over it.
    void finishColumns()
    {
        if (column > 0) {
            y += columnRowHeight;
            column = 0;
            columnRowHeight = 0;
        }
    }

    Band *groupBand(BandKind kind, const QString &source)
    {
        for (Band &band : report.bands)
            if (band.kind == kind && (band.dataSource.isEmpty() ||
                                      band.dataSource.compare(source, Qt::CaseInsensitive) == 0))
                return &band;
        return nullptr;
    }

    // Group bands follow changes between neighbouring rows, so the source must be sorted by the
    // group column: A, A, B gives header, two rows, footer, header, row, footer. Without rows
    // nothing prints, group bands included.
    void printMaster(const Band &master)
    {
        ReportDataSource *source = nullptr;
        for (auto it = engine.m_sources.begin(); it != engine.m_sources.end(); ++it)
            if (it.key().compare(master.dataSource, Qt::CaseInsensitive) == 0)
                source = it.value();
        if (!source)
            throw ReportError(u"The report %1 has no data source %2 for its band %3."_s.arg(
                report.name, master.dataSource, master.name));
        Band *groupHeader = groupBand(BandKind::GroupHeader, master.dataSource);
        Band *groupFooter = groupBand(BandKind::GroupFooter, master.dataSource);
        QVariant groupValue;
        bool first = true;
        for (source->first(); !source->eof(); source->next()) {
            if (groupHeader && !groupHeader->groupCondition.isEmpty()) {
                const QVariant value = source->value(groupHeader->groupCondition);
                // The first row is tested apart, because an invalid value there would equal the
                // empty groupValue and get no header.
                if (first || value != groupValue) {
                    if (!first) {
                        // The source already stands on the next group's first row here, so a
                        // handler reading it for the footer sees that row.
                        if (groupFooter)
                            printBand(*groupFooter);
                        if (groupHeader->startNewPage) {
                            closePage();
                            openPage();
                        }
                    }
                    groupValue = value;
                    printBand(*groupHeader);
                }
            }
            first = false;
            printBand(master, true);
        }
        finishColumns();
        if (groupFooter && !first)
            printBand(*groupFooter);
    }

    void build()
    {
        // The handlers run before the page settings are copied, so a size or margin they change
        // reaches both the layout and the result.
        engine.m_handlers.beginDoc(report);
        engine.m_handlers.startReport(report);
        result.name = report.name;
        result.pageSize = report.pageSize;
        result.margins = report.margins;
        result.pageFrame = report.pageFrame;
        result.pageFrameWidth = report.pageFrameWidth;
        result.pageFrameColor = report.pageFrameColor;
        openPage();
        for (const Band &band : report.bands) {
            switch (band.kind) {
            case BandKind::ReportTitle:
            case BandKind::MasterHeader:
            case BandKind::MasterFooter:
            case BandKind::Summary:
                printBand(band);
                break;
            case BandKind::MasterData:
                printMaster(band);
                break;
            default:
                break; // page bands, group bands and children print where they belong
            }
        }
        closePage();
        const QString total = QString::number(result.pages.size());
        for (PreparedPage &page : result.pages)
            fillTotalPages(page, total);
    }
};

// Only objects marked for expressions are touched; the marker in a literal text stays.
void fillTotalPages(PreparedPage &page, const QString &total)
{
    for (ReportObject &object : page.objects)
        if (object.expressions)
            object.text.replace(TotalPagesMarker, total, Qt::CaseInsensitive);
}

ReportEngine::ReportEngine(ReportTemplate report, ReportHandlers &handlers)
    : m_template(std::move(report))
    , m_handlers(handlers)
{}

// The pointer itself is kept, so the source must live until prepare() is done. Names are matched
// without case there.
void ReportEngine::addDataSource(const QString &name, ReportDataSource *source)
{
    m_sources.insert(name, source);
}

namespace {
// The innermost scope of each thread; a report tells its progress only to a scope on its own
// thread.
thread_local ReportProgressScope *currentProgress = nullptr;
} // namespace

// Scopes nest: the one created last is heard, and its destructor brings back the one before, so
// they must end in reverse order on the thread that made them.
ReportProgressScope::ReportProgressScope(std::function<bool(int)> onPage,
                                         std::function<void(const PreparedReport &)> onPageMade)
    : m_onPage(std::move(onPage))
    , m_onPageMade(std::move(onPageMade))
    , m_previous(currentProgress)
{
    currentProgress = this;
}

ReportProgressScope::~ReportProgressScope()
{
    currentProgress = m_previous;
}

// Without a scope or a callback the page goes ahead; a callback returning false stops the report
// in openPage().
bool ReportProgressScope::pageStarts(int page)
{
    return !currentProgress || !currentProgress->m_onPage || currentProgress->m_onPage(page);
}

void ReportProgressScope::pageMade(const PreparedReport &made)
{
    if (currentProgress && currentProgress->m_onPageMade)
        currentProgress->m_onPageMade(made);
}

// Clearing m_terminated and working on a copy let the same engine prepare again, after a stop or
// after handlers changed the template.
PreparedReport ReportEngine::prepare()
{
    m_terminated = false;
    ReportTemplate working = m_template;
    Impl impl{*this, working, {}};
    impl.build();
    return impl.result;
}
