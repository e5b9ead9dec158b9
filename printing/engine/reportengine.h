#pragma once

#include "printing/engine/reporttemplate.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The rows a master band walks: a cursor over named columns.
class ReportDataSource
{
public:
    virtual ~ReportDataSource();
    virtual void first() = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;
    // The current row's value of the column (case-insensitive); invalid when there is none.
    virtual QVariant value(const QString &column) const = 0;
};

// The program's side of a report: the code that fills the objects by name. Every call runs
// while the report is being built, on the current rows of the data sources.
class ReportHandlers
{
public:
    virtual ~ReportHandlers();
    // Once, before anything is laid out (fonts of the whole template).
    virtual void beginDoc(ReportTemplate &report) { Q_UNUSED(report) }
    // Once, after beginDoc: applies the variables to the layout (margins, colours, lines).
    virtual void startReport(ReportTemplate &report) { Q_UNUSED(report) }
    // Before a band prints (for each row for a data band); may hide it.
    virtual void beforePrintBand(Band &band) { Q_UNUSED(band) }
    // Before an object prints; the object is a copy of the template's object.
    virtual void beforePrint(ReportObject &object) { Q_UNUSED(object) }
    // A variable in square brackets that no data source answers; nothing: left unanswered.
    virtual std::optional<QVariant> getValue(const QString &name)
    {
        Q_UNUSED(name)
        return std::nullopt;
    }
};

// One laid-out page: its objects with their geometry on the page and their final texts.
struct PreparedPage
{
    QList<ReportObject> objects;

    // The first object of that name (case-insensitive); nullptr when none.
    const ReportObject *find(const QString &name) const;
    QList<const ReportObject *> findAll(const QString &name) const;
};

// The pages of a built report, ready for the preview, the printer and the exports.
struct PreparedReport
{
    QString name;
    QSizeF pageSize{210, 297};
    QMarginsF margins;
    bool pageFrame = false;
    double pageFrameWidth = 1;
    QColor pageFrameColor = Qt::black;
    QList<PreparedPage> pages;

    // Every visible text of the page, in layout order, joined by line breaks.
    QString pageText(int page) const;
};

// Builds the pages of a template: the report title on page 1; the page header on every page
// (from page 2 when printOnFirstPage is off); the master header, then the master data band once
// per row of its data source with group headers and footers around changes of the group
// column; the master footer and the summary; the page footer at the bottom of every page. A
// band's child prints right after it. Text objects are filled by the handlers, then their
// [expressions] are expanded: [Page#] and [TotalPages#], [source."COLUMN"] and variables; a
// text that shrinks to fit then gets the type size its box holds.
class ReportEngine
{
public:
    ReportEngine(ReportTemplate report, ReportHandlers &handlers);

    void addDataSource(const QString &name, ReportDataSource *source);
    // Set from another thread or a progress handler: building stops before the next page.
    void terminate() { m_terminated = true; }

    // Throws ReportError for a data band whose source was not added.
    PreparedReport prepare();

    const ReportTemplate &reportTemplate() const { return m_template; }

private:
    struct Impl;
    ReportTemplate m_template;
    ReportHandlers &m_handlers;
    QHash<QString, ReportDataSource *> m_sources;
    bool m_terminated = false;
};

// While one lives, every report built on this thread tells the listener the number of each
// page it starts; a listener that answers false stops the build there (ReportError), as the
// preview's abort button does. The second listener, when given, is handed the pages made so far
// each time a page is finished, so that they can be shown while the rest are built; on those
// pages [TotalPages#] is not put in yet (fillTotalPages). Scopes nest; the innermost listens.
class ReportProgressScope
{
public:
    explicit ReportProgressScope(std::function<bool(int page)> onPage,
                                 std::function<void(const PreparedReport &made)> onPageMade = {});
    ~ReportProgressScope();
    ReportProgressScope(const ReportProgressScope &) = delete;
    ReportProgressScope &operator=(const ReportProgressScope &) = delete;

    // Whether the build may start the page (true without a listener).
    static bool pageStarts(int page);
    // A page of the report was finished: the listener sees the pages made so far.
    static void pageMade(const PreparedReport &made);

private:
    std::function<bool(int)> m_onPage;
    std::function<void(const PreparedReport &)> m_onPageMade;
    ReportProgressScope *m_previous;
};

// Puts the total page count into the page's [TotalPages#] expressions.
void fillTotalPages(PreparedPage &page, const QString &total);

// The text of an expression-enabled text with the square-bracket expressions put in;
// exposed for the handlers that build texts with expressions of their own.
QString expandExpressions(const QString &text,
                          const std::function<std::optional<QVariant>(const QString &)> &resolve,
                          const QString &displayFormat);
