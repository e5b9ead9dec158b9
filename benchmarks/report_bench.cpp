// A 100-line invoice to PDF: the report engine building the invoice template from its rows and
// writing the PDF, against the direct form: the growing texts measured (as any layout must) and
// QPdfWriter drawing the same objects (texts in their fonts, lines, boxes) at the same places.
// docs/PERFORMANCE.md has the figures.

#include "benchmarks/reportstrings.h"
#include "printing/engine/reportoutput.h"
#include "printing/engine/textmeasure.h"
#include "printing/invoice/treportform.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

constexpr int LineCount = 100;

// The invoice's items as a data source of 100 rows.
class ItemRows : public ReportDataSource
{
public:
    void first() override { m_row = 0; }
    bool eof() const override { return m_row >= LineCount; }
    void next() override { ++m_row; }
    QVariant value(const QString &column) const override
    {
        if (column.compare(u"ME"_s, Qt::CaseInsensitive) == 0)
            return u"db"_s;
        if (column.compare(u"MENNYISEG"_s, Qt::CaseInsensitive) == 0)
            return double(m_row % 7 + 1);
        return {};
    }
    int row() const { return m_row; }

private:
    int m_row = 0;
};

// Fills the objects an invoice fills for each line and a few of the header and summary.
class ItemTexts : public ReportHandlers
{
public:
    explicit ItemTexts(const ItemRows &rows)
        : m_rows(rows)
    {}
    void beforePrint(ReportObject &object) override
    {
        const QString n = object.name;
        if (n == u"Mcikknev")
            object.text = u"Termék %1, hosszabb megnevezéssel"_s.arg(m_rows.row() + 1);
        else if (n == u"Megysegar" || n == u"Mnetto" || n == u"Mafaertek" || n == u"Mbruttoertek")
            object.text = u"12 345 Ft"_s;
        else if (n == u"Mafa")
            object.text = u"27"_s;
        else if (n == u"Mtitle")
            object.text = u"Számla"_s;
        else if (n == u"Mszallitoadat" || n == u"Mvevoadat")
            object.text = u"Ledgora Kft.\r1111 Budapest, Fő utca 1.\r\rAdószám: 12345678-2-42"_s;
        else if (n == u"MePayable")
            object.text = u"1 234 567 Ft"_s;
    }

private:
    const ItemRows &m_rows;
};

PreparedReport buildInvoice()
{
    ItemRows rows;
    ItemTexts texts(rows);
    ReportEngine engine(TReportForm::LoadReportTemplate(TReportForm::FRszamla), texts);
    ItemRows header;
    engine.addDataSource(u"FRszamla_tetel_DS"_s, &rows);
    engine.addDataSource(u"FRszamla_fej_DS"_s, &header);
    return engine.prepare();
}

void BM_EngineToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        const PreparedReport report = buildInvoice();
        writeReportPdf(report, dir.filePath(u"engine.pdf"_s), u"Invoice"_s, u"Ledgora"_s);
    }
}

void BM_DirectToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const PreparedReport report = buildInvoice(); // only to know what goes where
    for (auto _ : state) {
        QPdfWriter writer(dir.filePath(u"direct.pdf"_s));
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        const double k = 300 / 25.4;
        for (int page = 0; page < report.pages.size(); ++page) {
            if (page > 0)
                writer.newPage();
            measureGrowingTexts(report.pages[page]);
            drawReportObjects(painter, report.pages[page], k);
        }
    }
}

BENCHMARK(BM_EngineToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
