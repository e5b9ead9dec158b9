// The report engine: bands laid out into pages, page headers and footers, groups, expressions
// and the handlers' changes, and templates read from files.

#include "tests/printing/engine/reporttesting.h"

#include "printing/engine/reportengine.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Answers WHO, gives the note of the second row three lines and hides nothing.
class ListHandlers : public ReportHandlers
{
public:
    // The same source the engine steps through, so a value read in beforePrint belongs to the row
    // being printed. It isn't owned and must be set before prepare.
    RowsSource *rows = nullptr;
    QString note;
    QStringList seen;

    void beforePrint(ReportObject &object) override
    {
        seen.append(object.name);
        // Names are compared without regard to case, as the object appears as MNote on the page.
        // Rows other than the second get an empty text.
        if (object.name.compare(u"mnote"_s, Qt::CaseInsensitive) == 0)
            object.text = rows->value(u"AMOUNT"_s).toInt() == 2 ? note : QString();
    }
    std::optional<QVariant> getValue(const QString &name) override
    {
        if (name == u"WHO")
            return QVariant(u"the shop"_s);
        // No value means the handler doesn't know the name, and the engine goes on: a column is
        // looked up, and [Free] is printed as it stands.
        return std::nullopt;
    }
};

struct Built
{
    PreparedReport report;
    // Counts over all pages, so a row lost or printed twice at a page break changes the number.
    int count(const QString &name) const
    {
        int n = 0;
        for (const PreparedPage &page : report.pages)
            n += int(page.findAll(name).size());
        return n;
    }
};

// Makes one row for each currency given, prints them through the list template and returns the
// finished report by value, as the folder, rows, handlers and engine end with this function. The
// note goes to the second row only, so tests without that row or without a note see plain lines.
Built build(const QStringList &currencies, const QString &note = {})
{
    TemplateFolder folder;
    RowsSource rows(currencyRows(currencies));
    ListHandlers handlers;
    handlers.rows = &rows;
    handlers.note = note;
    ReportEngine engine(loadTemplate(folder.write(u"list"_s, listTemplateJson())), handlers);
    engine.addDataSource(u"rows"_s, &rows);
    return {engine.prepare()};
}

} // namespace

TEST(ReportEngine, LongListBreaksIntoPagesWithHeaderFromPageTwoAndFooterOnEvery)
{
    const Built built = build(QStringList(60, u"HUF"_s));
    const PreparedReport &report = built.report;
    ASSERT_EQ(report.pages.size(), 2);
    EXPECT_EQ(built.count(u"MName"_s), 60);
    EXPECT_TRUE(report.pages[0].find(u"MTitle"_s));
    // Page 1 has the title instead; the page header starts with page 2.
    EXPECT_FALSE(report.pages[0].find(u"MHeader"_s));
    ASSERT_TRUE(report.pages[1].find(u"MHeader"_s));
    // Positions count from the edge of the paper, so the header begins 10 mm down, below the
    // margin.
    EXPECT_DOUBLE_EQ(report.pages[1].find(u"MHeader"_s)->rect.top(), 10);
    // Page 1: 20 title + 10 columns + 8 group = 38 mm, then lines of 5 mm down to 277 - 10.
    EXPECT_EQ(report.pages[0].findAll(u"MName"_s).size(), 45);
    for (int page = 0; page < 2; ++page) {
        const ReportObject *footer = report.pages[page].find(u"MPage"_s);
        ASSERT_TRUE(footer);
        // The total is printed on page 1 as well, so it has to be right there although page 2 is
        // laid out later.
        EXPECT_EQ(footer->text, u"%1/2"_s.arg(page + 1));
        EXPECT_DOUBLE_EQ(footer->rect.bottom(), 287);
        // The 267 mm limit reckoned from the margin is 277 from the paper's edge; the small excess
        // allows for rounding.
        for (const ReportObject *line : report.pages[page].findAll(u"MName"_s))
            EXPECT_LE(line->rect.bottom(), 277.0001);
    }
    EXPECT_TRUE(report.pages[1].find(u"MSum"_s));
}

TEST(ReportEngine, EveryCurrencyGroupAfterTheFirstStartsAPage)
{
    // Three rows would fit on one page easily, so the second page can only come from the change of
    // currency.
    const Built built = build({u"HUF"_s, u"HUF"_s, u"EUR"_s});
    ASSERT_EQ(built.report.pages.size(), 2);
    EXPECT_EQ(built.report.pages[0].find(u"MGroup"_s)->text, u"Currency HUF"_s);
    EXPECT_EQ(built.report.pages[1].find(u"MGroup"_s)->text, u"Currency EUR"_s);
    // Both groups get their closing band, also the last one, which no change of currency follows.
    EXPECT_EQ(built.count(u"MGroupEnd"_s), 2);
    EXPECT_EQ(built.report.pages[0].findAll(u"MName"_s).size(), 2);
}

TEST(ReportEngine, ExpressionsTakeVariablesColumnsAndFormatsAndLeaveTheUnknownAlone)
{
    const Built built = build({u"HUF"_s});
    const PreparedPage &page = built.report.pages[0];
    // The shop's name comes from the handler's WHO, while the name and amount below come from the
    // columns of the current row.
    EXPECT_EQ(page.find(u"MTitle"_s)->text, u"List of the shop"_s);
    EXPECT_EQ(page.find(u"MName"_s)->text, u"Line 1"_s);
    EXPECT_EQ(page.find(u"MAmount"_s)->text, u"1,00"_s);
    EXPECT_EQ(page.find(u"MSum"_s)->text, u"[Free] stays"_s);
}

TEST(ReportEngine, GrowingChildPushesTheFollowingRowsDown)
{
    const Built plain = build({u"HUF"_s, u"HUF"_s, u"HUF"_s});
    // Both reports have the same three rows and differ only in the note, so any shift between them
    // is due to it.
    const Built noted = build({u"HUF"_s, u"HUF"_s, u"HUF"_s}, u"one\rtwo\rthree"_s);
    const auto third = [](const Built &b) { return b.report.pages[0].findAll(u"MName"_s)[2]; };
    const ReportObject *note = noted.report.pages[0].findAll(u"MNote"_s)[1];
    EXPECT_EQ(note->text, u"one\rtwo\rthree"_s);
    EXPECT_GT(note->rect.height(), 6.0); // three lines of 8 points
    // The third row moves by the full height of the note, which also means that the empty note in
    // the plain report takes no room.
    EXPECT_NEAR(third(noted)->rect.top() - third(plain)->rect.top(), note->rect.height(), 0.01);
}

TEST(ReportEngine, TextWithExpressionsSwitchedOffPrintsItsBrackets)
{
    TemplateFolder folder;
    const QString path = folder.write(u"free"_s, R"({"bands": [{"name": "T", "kind": "ReportTitle",
        "height": 10, "objects": [{"name": "MFree", "rect": [0,0,100,10], "expressions": false},
                                  {"name": "MEval", "rect": [0,0,100,10]}]}]})");
    struct Handlers : ReportHandlers
    {
        // Both objects get the same text, so only their expressions setting can make the results
        // differ. It also shows that brackets put in by a handler are still evaluated, since
        // beforePrint runs first.
        void beforePrint(ReportObject &object) override { object.text = u"[WHO] [Page#]"_s; }
        std::optional<QVariant> getValue(const QString &) override { return QVariant(u"x"_s); }
    } handlers;
    ReportEngine engine(loadTemplate(path), handlers);
    const PreparedReport report = engine.prepare();
    EXPECT_EQ(report.pages[0].find(u"MFree"_s)->text, u"[WHO] [Page#]"_s);
    // The handler answers x to every name it is asked, yet Page# prints 1: the engine's own page
    // number isn't taken from the handler.
    EXPECT_EQ(report.pages[0].find(u"MEval"_s)->text, u"x 1"_s);
}

TEST(ReportEngine, LabelsFillTheColumnsOfARowFirst)
{
    TemplateFolder folder;
    const QString path = folder.write(u"labels"_s, R"({"page": {"width": 210, "height": 297,
        "margins": [0, 0, 0, 0], "columns": 3}, "bands": [{"name": "L", "kind": "MasterData",
        "height": 30, "dataSource": "rows", "objects": [{"name": "MLabel", "rect": [0,0,70,30],
        "text": "[rows.\"NAME\"]"}]}]})");
    // Seven labels in three columns of 70 mm make two full rows and one label in a third.
    RowsSource rows(currencyRows(QStringList(7, u"HUF"_s)));
    ReportHandlers handlers;
    ReportEngine engine(loadTemplate(path), handlers);
    engine.addDataSource(u"rows"_s, &rows);
    const QList<const ReportObject *> labels = engine.prepare().pages[0].findAll(u"MLabel"_s);
    ASSERT_EQ(labels.size(), 7);
    EXPECT_DOUBLE_EQ(labels[1]->rect.left(), 70);
    EXPECT_DOUBLE_EQ(labels[2]->rect.left(), 140);
    // The fourth label goes back to the left edge, one label height of 30 mm lower. Filling by
    // columns would have put it under the third of its own column instead.
    EXPECT_DOUBLE_EQ(labels[3]->rect.left(), 0);
    EXPECT_DOUBLE_EQ(labels[3]->rect.top(), 30);
    EXPECT_DOUBLE_EQ(labels[6]->rect.top(), 60);
}

TEST(ReportTemplate, DerivedTemplateAddsAndRemovesObjectsOfItsBase)
{
    TemplateFolder folder;
    // The base is written into the same folder under the name the derived template gives for it,
    // so it can be found from there.
    folder.write(u"List"_s, listTemplateJson());
    const QString path = folder.write(u"derived"_s, R"({"name": "Derived", "base": "List",
        "variables": ["EXTRA"], "removeObjects": ["msum"],
        "addObjects": {"Footer": [{"name": "MExtra", "kind": "barcode", "rect": [0,0,40,10]}]}})");
    ReportTemplate report = loadTemplate(path);
    EXPECT_EQ(report.name, u"Derived"_s);
    // The derived template's variables are added after those of the base, while its name replaces
    // the other.
    EXPECT_EQ(report.variables, (QStringList{u"WHO"_s, u"EXTRA"_s}));
    // The template removes "msum" in small letters, so removal disregards case, as findObject does
    // in the lookups below.
    EXPECT_FALSE(report.findObject(u"MSum"_s));
    ASSERT_TRUE(report.findObject(u"mextra"_s));
    EXPECT_EQ(report.findObject(u"MExtra"_s)->kind, ObjectKind::Barcode);
    EXPECT_TRUE(report.findObject(u"MTITLE"_s));
}

// A template file (unlike a program resource, which cannot change) is read again each time: a
// changed file prints as it is now.
TEST(ReportTemplate, AChangedTemplateFileIsReadAgain)
{
    TemplateFolder folder;
    const QString path = folder.write(u"list"_s, listTemplateJson());
    // The first load has to succeed with the old content; otherwise the second one would prove
    // nothing about reading the file again.
    ASSERT_TRUE(loadTemplate(path).findObject(u"MTitle"_s));
    folder.write(u"list"_s, R"({"name": "Changed", "bands": [{"name": "Title", "kind": "ReportTitle",
        "height": 20, "objects": [{"name": "MNewTitle", "rect": [0,0,100,10]}]}]})");
    ReportTemplate changed = loadTemplate(path);
    EXPECT_EQ(changed.name, u"Changed"_s);
    EXPECT_FALSE(changed.findObject(u"MTitle"_s));
    EXPECT_TRUE(changed.findObject(u"MNewTitle"_s));
}

TEST(ReportTemplate, ATemplateThatCannotBeReadIsAClearError)
{
    TemplateFolder folder;
    struct Case
    {
        const char *what;
        QByteArray json;
        const char *message;
    };
    // Each message is only a part of the expected error text, so the rest of the wording may
    // change freely. The first case is JSON cut off in the middle; the others are valid JSON with
    // content the loader refuses.
    const Case cases[] = {
        {"not JSON", "{\"bands\": [", "is not valid"},
        {"unknown band", R"({"bands": [{"name": "B", "kind": "Sidebar"}]})", "unknown band kind"},
        {"unknown object", R"({"bands": [{"name": "B", "kind": "Summary",
            "objects": [{"name": "X", "kind": "chart"}]}]})",
         "unknown object kind"},
        {"missing base", R"({"base": "Nowhere"})", "cannot be opened"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same file, which works because a template file is read again
        // on each load.
        const QString path = folder.write(u"broken"_s, c.json);
        try {
            loadTemplate(path);
            // ADD_FAILURE records the miss and lets the remaining cases run, where FAIL would end
            // the test.
            ADD_FAILURE() << "no error";
        } catch (const ReportError &error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // Here the requested file itself is absent, not the base it names.
    EXPECT_THROW(loadTemplate(folder.path(u"absent"_s)), ReportError);
}

TEST(ReportEngine, ADataBandWithoutItsSourceIsAnError)
{
    TemplateFolder folder;
    ReportHandlers handlers;
    ReportEngine engine(loadTemplate(folder.write(u"list"_s, listTemplateJson())), handlers);
    // The list template has a data band but addDataSource was never called. The error must come
    // from prepare: one thrown while the engine is built would escape this check and fail the
    // test.
    EXPECT_THROW(engine.prepare(), ReportError);
}
