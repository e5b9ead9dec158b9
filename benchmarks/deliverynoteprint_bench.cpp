// The delivery note's print, each beside its direct form, in one run, interleaved:
//   to PDF:  a stored 100-line delivery note written to PDF by DeliveryNotePrint::writePdf (the
//            page's PDF export: the print data loaded, FRszlev built by the report engine, the
//            print run written), beside the direct form: the note's header with its sums and its
//            lines read with one statement each, the growing texts measured, and QPdfWriter
//            drawing the same objects (texts in their fonts, lines, boxes) at the same places;
//   preview: a stored 1,000-line note shown in the preview window (TPrintPreviewForm, as the
//            page opens it: the report built through the window's progress), timed until the
//            window is first painted with its first page (while the rest are built), beside the
//            header and the first page's lines read, its growing texts measured and its objects
//            drawn by QPainter (with the preview's render hints) into a pixmap of the preview's
//            page size, shown in a scroll area over the whole screen and painted.
// Prints the median of each and the ratio. docs/PERFORMANCE.md has the figures.
//   deliverynoteprint_bench [runs]   (default 5)

#include "benchmarks/benchratio.h"
#include "benchmarks/reportstrings.h"
#include "tests/printing/invoice/invoicetesting.h"

#include "printing/documents/documentprint.h"
#include "printing/engine/reportoutput.h"
#include "printing/engine/textmeasure.h"
#include "printing/engine/ui/tprintpreviewform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QScrollArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using BenchRatio::median;
using BenchRatio::report;

int s_runs = 5;

// The page's preview of the note, as the page opens it: the report built through the window's
// progress, then shown whole.
[[gnu::noinline]] void openPreview(TPrintPreviewForm &window, TReportForm &form, int noteId)
{
    window.InitialPreview(
        0, true, true,
        [&form, noteId](bool bilingual, int) {
            return DeliveryNotePrint(form).preview(noteId, false, bilingual);
        },
        false);
    window.ShowReport(window.Generate(false, 0));
    QApplication::processEvents();
}

// What a direct program reads to print a note: its header with the lines' sums (one statement)
// and its lines (one statement; the first `lines` of them for a first page, 0: all), every value
// turned into text as a print shows it. Returns the characters read, so that nothing is left out.
[[gnu::noinline]] qsizetype readNoteDirect(Connection &db, int noteId, int lines)
{
    qsizetype read = 0;
    const auto take = [&read](Cursor &row) {
        for (int i = 0; i < row.columnCount(); ++i)
            if (!row.isNull(i))
                read += row.toString(i).size();
    };
    Cursor header = db.openCursor(
        u"SELECT H.ELOTAG, H.SORSZAM, H.UTOTAG, H.SZALLITONEV, H.SZALLITOIRSZ, H.SZALLITOVAROS, "
        "H.SZALLITOCIM, H.SZALLITOADOSZAM, H.VEVONEV, H.VEVOIRSZ, H.VEVOVAROS, H.VEVOCIM, "
        "H.VEVOADOSZAM, H.ROGZDAT, H.TELJDAT, H.RENDELESSZAM, H.MEGJEGYZES, H.EGYEBSZOVEG, "
        "H.SZAMLATIP, H.EXPORTSZAMLA, H.RIGHTSYMBOL, S.NETTO, S.AFA, S.KEDVEZMENY FROM SZLEVF H "
        "CROSS JOIN (SELECT SUM(MENNYISEG*EGYSEGAR) NETTO, SUM(MENNYISEG*EGYSEGAR*AFA/100) AFA, "
        "SUM(KEDVEZMENY) KEDVEZMENY FROM SZLEVT WHERE SZAMLAAZO=?) S WHERE H.ID=?"_s,
        {noteId, noteId});
    while (header.next())
        take(header);
    Cursor line = db.openCursor(
        u"SELECT %1CIKKNEV, SZJ, ME, MENNYISEG, EGYSEGAR, AFA, KEDVEZMENY, MEGJEGYZES, "
        "MENNYISEG*EGYSEGAR FROM SZLEVT WHERE SZAMLAAZO=? ORDER BY ID"_s.arg(
            lines > 0 ? u"FIRST %1 "_s.arg(lines) : QString()),
        {noteId});
    while (line.next())
        take(line);
    return read;
}

// What windows of the run before left to do (their deletion, memory given back) is done before
// the next one is timed, so that neither side pays for the other.
void settleEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// The direct form of the preview's first page: the note's header and the page's lines read, the
// growing texts measured and the page's objects drawn into a pixmap of the preview's page size,
// shown in a window.
[[gnu::noinline]] void showFirstPageDirect(Connection &db, int noteId, const PreparedPage &page,
                                           int lines, QSize pageSize)
{
    readNoteDirect(db, noteId, lines);
    measureGrowingTexts(page);
    QPixmap pixmap(pageSize);
    pixmap.fill(Qt::white);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        drawReportObjects(painter, page, pageSize.width() / 210.0);
    }
    // A page is taller than the screen: it is shown in a scroll area over the whole screen.
    QScrollArea window;
    auto *label = new QLabel;
    label->setPixmap(pixmap);
    window.setWidget(label);
    window.setAlignment(Qt::AlignHCenter);
    window.showMaximized();
    QApplication::processEvents();
}

// Lets the window's page paint itself the first time it holds a page, then calls onShown: the
// time the user first sees the page.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(TPrintPreviewForm &window, std::function<void()> onShown)
        : m_page(window.findChild<QLabel *>(u"PageImage"_s))
        , m_onShown(std::move(onShown))
    {
        if (m_page)
            m_page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_page || event->type() != QEvent::Paint || m_done ||
            m_page->pixmap().isNull())
            return false;
        static_cast<QObject *>(m_page)->event(event);
        m_done = true;
        m_onShown();
        return true;
    }

private:
    QLabel *m_page;
    std::function<void()> m_onShown;
    bool m_done = false;
};

// The note's print data loaded and its report built until the first page is made: where the
// preview's first page comes from, without the window (the build stops at the second page).
// The direct form of the PDF: the note read, its built pages measured and drawn by QPdfWriter
// (out of line, so that a profile counts it by its function).
[[gnu::noinline]] void writePdfDirect(Connection &db, const PreparedReport &built, double k,
                                      const QString &path)
{
    readNoteDirect(db, 10, 0);
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int page = 0; page < built.pages.size(); ++page) {
        if (page > 0)
            writer.newPage();
        measureGrowingTexts(built.pages[page]);
        drawReportObjects(painter, built.pages[page], k);
    }
}

[[gnu::noinline]] void buildFirstPageOnly(TReportForm &form, int noteId)
{
    ReportProgressScope stop([](int page) { return page < 2; });
    try {
        DeliveryNotePrint(form).preview(noteId, false, false);
    } catch (const ReportError &) {
    }
}

class DeliveryNotePrintBench : public InvoicePrintTest
{
protected:
    void SetUp() override
    {
        InvoicePrintTest::SetUp();
        if (HasFatalFailure())
            return;
        insertBook(u"DELIVERYBOOKS"_s, 601, u"Szállítólevelek"_s, u"SL"_s, 1, 2024);
    }
    void insertNote(int id, int serial, int lines)
    {
        insertDocument(u"SZLEVF"_s, u"DELIVERYBOOKID"_s, id, 601, u"SL"_s, serial, 2024,
                       {{u"SZALLITONEV"_s, u"Stored Supplier Kft."_s},
                        {u"VEVONEV"_s, u"Vevő Bt."_s},
                        {u"VEVOIRSZ"_s, u"6720"_s},
                        {u"VEVOVAROS"_s, u"Szeged"_s},
                        {u"VEVOCIM"_s, u"Kárász utca 2."_s},
                        {u"ROGZDAT"_s, QDate(2024, 3, 5)},
                        {u"TELJDAT"_s, QDate(2024, 3, 4)},
                        {u"NYOMTATVA"_s, 0},
                        {u"PELDANYSZAM"_s, 1},
                        {u"RIGHTSYMBOL"_s, u"Ft"_s},
                        {u"EUROSZORZO"_s, 1}});
        TransactionScope scope(db());
        Statement line = db().prepare(
            u"INSERT INTO SZLEVT (ID, SZAMLAAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA, AFAAZO, ME) "
            "VALUES (?, ?, ?, ?, ?, 27, 901, 'db')"_s);
        for (int i = 0; i < lines; ++i)
            line.execute({id * 10000 + i, id, u"Termék %1, hosszabb megnevezéssel"_s.arg(i + 1),
                          1 + i % 7, 100.0 + i % 900});
        scope.commit();
    }
};

TEST_F(DeliveryNotePrintBench, HundredLinesToPdfAndThousandLinesPreview)
{
    insertNote(10, 1, 100);
    insertNote(11, 2, 1000);
    QTemporaryDir dir;
    const double k = 300 / 25.4;
    std::vector<double> pdf, pdfDirect, preview, previewDirect, buildOnly, whole, loadOnly,
        firstOnly;
    int pdfPages = 0, previewPages = 0;
    DeliveryNotePrint(*m_report).writePdf(10, false, dir.filePath(u"warm.pdf"_s));
    for (int run = 0; run < s_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        DeliveryNotePrint(*m_report).writePdf(10, false, dir.filePath(u"note.pdf"_s));
        pdf.push_back(timer.nsecsElapsed() / 1e6);

        const PreparedReport built = DeliveryNotePrint(*m_report).preview(10, false, false);
        pdfPages = int(built.pages.size());
        timer.restart();
        writePdfDirect(db(), built, k, dir.filePath(u"direct.pdf"_s));
        pdfDirect.push_back(timer.nsecsElapsed() / 1e6);

        QSize pageSize;
        settleEvents();
        timer.restart();
        {
            TPrintPreviewForm window;
            double firstShown = -1;
            FirstPaintWatch watch(window, [&] { firstShown = timer.nsecsElapsed() / 1e6; });
            openPreview(window, *m_report, 11);
            ASSERT_GE(firstShown, 0);
            preview.push_back(firstShown);
            whole.push_back(timer.nsecsElapsed() / 1e6);
            previewPages = window.MaxPageCount();
            const QLabel *image = window.findChild<QLabel *>(u"PageImage"_s);
            ASSERT_NE(image, nullptr);
            ASSERT_FALSE(image->pixmap().isNull());
            pageSize = image->pixmap().size();
        }

        // Where the preview's time goes: the note's print data loaded alone, then the same note
        // loaded and built without the window.
        timer.restart();
        m_report->data().GetSzlePrintData(11, false);
        loadOnly.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        buildFirstPageOnly(*m_report, 11);
        firstOnly.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        const PreparedReport long_ = DeliveryNotePrint(*m_report).preview(11, false, false);
        buildOnly.push_back(timer.nsecsElapsed() / 1e6);
        // The page's lines: the line-name objects on it.
        const int firstPageLines = int(long_.pages.first().findAll(u"Mcikknev"_s).size());
        settleEvents();
        timer.restart();
        showFirstPageDirect(db(), 11, long_.pages.first(), firstPageLines, pageSize);
        previewDirect.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("100-line note: %d pages; 1,000-line note: %d pages\n", pdfPages, previewPages);
    report("100-line delivery note to PDF", pdf, pdfDirect);
    report("1,000-line note, preview page 1", preview, previewDirect);
    std::printf("1,000-line note, preview with every page built: %.1f ms (median)\n",
                median(whole));
    std::printf("1,000-line note loaded and built without the window: %.1f ms (median)\n",
                median(buildOnly));
    std::printf("1,000-line note loaded and built to its first page without the window: %.1f ms "
                "(median)\n",
                median(firstOnly));
    std::printf("1,000-line note's print data loaded alone: %.1f ms (median)\n",
                median(loadOnly));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return BenchRatio::run<QApplication>(argc, argv, s_runs);
}
