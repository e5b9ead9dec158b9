// The print preview window offscreen: opening by orientation, paging, regeneration in the
// chosen languages, and the invoice states refusing export and printing.

#include "printing/engine/ui/tprintpreviewform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

PreparedReport pages(int count, const QString &text)
{
    PreparedReport report;
    report.name = text;
    for (int i = 0; i < count; ++i) {
        PreparedPage page;
        ReportObject object;
        object.name = u"MText"_s;
        object.rect = QRectF(10, 10, 100, 10);
        object.text = text;
        page.objects.append(object);
        report.pages.append(page);
    }
    return report;
}

class PreviewWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.showInformation = [this](const QString &m) { messages.append(m); };
        form.chooseFile = [this](const QString &) {
            ++fileAsks;
            return dir.filePath(u"out.pdf"_s);
        };
    }
    void open(int source, bool portrait)
    {
        form.InitialPreview(
            source, true, portrait,
            [this](bool bilingual, int language) {
                generated.append(
                    u"%1 %2"_s.arg(bilingual ? u"bilingual"_s : u"primary"_s).arg(language));
                return pages(2, bilingual ? u"two languages"_s : u"one language"_s);
            },
            true, {u"Magyar"_s, u"English"_s}, 0, 0);
        form.ShowReport(pages(2, u"first"_s));
    }
    template <typename T>
    T *child(const QString &name)
    {
        return form.findChild<T *>(name);
    }

    TPrintPreviewForm form;
    QTemporaryDir dir;
    QStringList messages;
    QStringList generated;
    int fileAsks = 0;
};

} // namespace

TEST_F(PreviewWindow, PortraitOpensAtFullSizeAndLandscapeAsAWholePage)
{
    open(0, true);
    EXPECT_EQ(child<QSlider>(u"TbZoom"_s)->value(), 50);
    EXPECT_EQ(child<QLabel>(u"PaPercent"_s)->text(), u"100%"_s);
    open(0, false);
    EXPECT_EQ(child<QSlider>(u"TbZoom"_s)->value(), 44);
    child<QSlider>(u"TbZoom"_s)->setValue(53);
    EXPECT_EQ(child<QLabel>(u"PaPercent"_s)->text(), u"130%"_s);
    form.MenuZoomClick(50);
    EXPECT_EQ(child<QLabel>(u"PaPercent"_s)->text(), u"50%"_s);
    EXPECT_DOUBLE_EQ(form.ZoomRate(), 0.5);
}

// A landscape list opens as a whole page fitted to the window it opens in (the window gets its
// size only as it shows), follows the window's size, and keeps a zoom the user chose.
TEST_F(PreviewWindow, AWholePageFitsTheWindowItOpensInUntilTheUserZooms)
{
    open(0, false);
    QApplication::processEvents();
    const auto *viewport = child<QScrollArea>(u"Preview"_s)->viewport();
    const double pageHeight = 297 / 25.4 * 96; // pixels of an A4 page at 96 dpi
    ASSERT_GT(viewport->height(), 300);
    EXPECT_NEAR(form.ZoomRate(), (viewport->height() - 10) / pageHeight, 0.001);
    EXPECT_NE(child<QLabel>(u"PaPercent"_s)->text(), u"10%"_s);

    form.showNormal();
    form.resize(900, 500);
    QApplication::processEvents();
    EXPECT_NEAR(form.ZoomRate(), qMax(100, viewport->height() - 10) / pageHeight, 0.001);

    form.MenuZoomClick(75);
    form.resize(1000, 700);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(form.ZoomRate(), 0.75);
}

// The language boxes show every language's name whole ("Deutsch", not "De...ch").
TEST_F(PreviewWindow, TheLanguageBoxesShowEveryNameWhole)
{
    form.InitialPreview(
        0, true, true, [](bool, int) { return pages(1, u"x"_s); }, true,
        {u"Magyar"_s, u"English"_s, u"Deutsch"_s, u"Français"_s}, 2, 0);
    QApplication::processEvents();
    for (const QString &name : {u"CobLanguage"_s, u"CobSecondLanguage"_s}) {
        SCOPED_TRACE(name.toStdString());
        auto *box = child<QComboBox>(name);
        QStyleOptionComboBox option;
        option.initFrom(box);
        const QRect place = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, box);
        for (int index = 0; index < box->count(); ++index)
            EXPECT_GE(place.width(), box->fontMetrics().horizontalAdvance(box->itemText(index)))
                << box->itemText(index).toStdString();
    }
}

TEST_F(PreviewWindow, PagesThroughTheReport)
{
    open(0, true);
    EXPECT_EQ(child<QLabel>(u"PaPageCounter"_s)->text(), u"page: 1/2"_s);
    child<QPushButton>(u"BuNext"_s)->click();
    EXPECT_EQ(form.CurrentPage(), 1);
    EXPECT_EQ(child<QLabel>(u"PaPageCounter"_s)->text(), u"page: 2/2"_s);
    child<QPushButton>(u"BuNext"_s)->click();
    EXPECT_EQ(form.CurrentPage(), 1);
    child<QPushButton>(u"BuFirst"_s)->click();
    EXPECT_EQ(form.CurrentPage(), 0);
}

TEST_F(PreviewWindow, RegeneratesBilinguallyOnlyForTwoDifferentLanguages)
{
    open(0, true);
    child<QCheckBox>(u"ChbSecondLanguage"_s)->setChecked(true);
    EXPECT_TRUE(child<QComboBox>(u"CobSecondLanguage"_s)->isEnabled());
    child<QPushButton>(u"BuRefreshLanguage"_s)->click();
    child<QComboBox>(u"CobSecondLanguage"_s)->setCurrentIndex(1);
    child<QPushButton>(u"BuRefreshLanguage"_s)->click();
    EXPECT_EQ(generated, (QStringList{u"primary 0"_s, u"bilingual 0"_s}));
    EXPECT_EQ(form.Report().name, u"two languages"_s);
}

TEST_F(PreviewWindow, InvoiceExportNeedsItsStateOtherDocumentsExport)
{
    open(1, true);
    form.InvoicePrintState = ipsInvoiceInProgress;
    child<QPushButton>(u"BuPDFExport"_s)->click();
    EXPECT_EQ(messages, QStringList{u"Exporting is not permitted!"_s});
    EXPECT_EQ(fileAsks, 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"out.pdf"_s)));

    open(0, true);
    child<QPushButton>(u"BuPDFExport"_s)->click();
    EXPECT_EQ(fileAsks, 1);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"out.pdf"_s)));
}

TEST_F(PreviewWindow, PrintingADraftInvoiceAsksToCloseItFirst)
{
    open(1, true);
    form.InvoicePrintState = ipsInvoiceInProgress;
    bool printed = false;
    form.onPrintInvoice = [&printed] { printed = true; };
    child<QPushButton>(u"BuPrint"_s)->click();
    // With or without a printer: a draft is neither printed nor kept as a PDF file.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), u"A bizonylatot le kell zárni nyomtatás előtt!"_s);
    EXPECT_FALSE(printed);
}

// On a machine without a printer an issued invoice's Print and PDF buttons both keep it as a
// PDF file (there is no paper print to wait for); nothing is printed.
TEST_F(PreviewWindow, WithoutAPrinterPrintAndPdfKeepTheIssuedInvoiceAsAPdfFile)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    bool printed = false;
    for (const char *button : {"BuPrint", "BuPDFExport"}) {
        SCOPED_TRACE(button);
        QFile::remove(dir.filePath(u"out.pdf"_s));
        open(1, true);
        form.InvoicePrintState = ipsEnableInvoicePrint;
        form.onPrintInvoice = [&printed] { printed = true; };
        child<QPushButton>(QString::fromLatin1(button))->click();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u" | "_s).toStdString();
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"out.pdf"_s)));
    }
    EXPECT_EQ(fileAsks, 2);
    EXPECT_FALSE(printed);
}

TEST_F(PreviewWindow, ExportWithoutTheInkSavingFontRegeneratesAroundIt)
{
    QStringList ecofont;
    form.setEcofont = [&ecofont](bool on) { ecofont.append(on ? u"on"_s : u"off"_s); };
    form.EcofontSupport = true;
    form.EcofontOnPrintExport = false;
    open(0, true);
    child<QPushButton>(u"BuPDFExport"_s)->click();
    EXPECT_EQ(ecofont, (QStringList{u"off"_s, u"on"_s}));
    EXPECT_EQ(generated, (QStringList{u"primary 0"_s, u"primary 0"_s}));

    ecofont.clear();
    generated.clear();
    form.EcofontOnPrintExport = true; // the export keeps the ink-saving font
    child<QPushButton>(u"BuPDFExport"_s)->click();
    EXPECT_TRUE(ecofont.isEmpty());
    EXPECT_TRUE(generated.isEmpty());
}

namespace {
// Rows that run a hook as the build reaches a row.
class WatchedRows : public ReportDataSource
{
public:
    WatchedRows(int count, std::function<void(int)> onRow)
        : m_count(count)
        , m_onRow(std::move(onRow))
    {}
    void first() override { m_index = 0; }
    bool eof() const override { return m_index >= m_count; }
    void next() override
    {
        ++m_index;
        m_onRow(m_index);
    }
    QVariant value(const QString &) const override { return QString::number(m_index); }

private:
    int m_count;
    qsizetype m_index = 0;
    std::function<void(int)> m_onRow;
};

// Ten rows of 50 mm a page or so: 100 rows make about twenty pages.
ReportTemplate tallTemplate()
{
    ReportTemplate report;
    report.name = u"tall"_s;
    Band band;
    band.name = u"Rows"_s;
    band.kind = BandKind::MasterData;
    band.dataSource = u"rows"_s;
    band.height = 50;
    ReportObject text;
    text.name = u"MRow"_s;
    text.rect = QRectF(0, 0, 100, 5);
    text.text = u"[rows.\"N\"]"_s;
    band.objects.append(text);
    report.bands.append(band);
    return report;
}

PreparedReport tallReport(ReportDataSource &rows)
{
    ReportHandlers handlers;
    ReportEngine engine(tallTemplate(), handlers);
    engine.addDataSource(u"rows"_s, &rows);
    return engine.prepare();
}
} // namespace

// A long report shows its progress against the last page count; the abort button stops the
// build before the next page and closes the window.
TEST_F(PreviewWindow, ProgressCountsPagesAndAbortStopsTheBuild)
{
    QStringList counters;
    int abortAtRow = -1;
    form.InitialPreview(
        0, true, true,
        [&](bool, int) {
            WatchedRows rows(100, [&](int row) {
                if (row == 60)
                    counters.append(child<QLabel>(u"PaPageCounter"_s)->text());
                if (row == abortAtRow)
                    child<QPushButton>(u"BuAbort"_s)->click();
            });
            return tallReport(rows);
        },
        false);
    form.ShowReport(form.Generate(false, 0));
    const int pages = int(form.Report().pages.size());
    ASSERT_GE(pages, 10);
    EXPECT_EQ(form.MaxPageCount(), pages);
    // The first build of a document has no total yet.
    EXPECT_FALSE(counters.at(0).contains(u" / "_s)) << counters.at(0).toStdString();
    child<QPushButton>(u"BuRefreshLanguage"_s)->click();
    EXPECT_TRUE(counters.at(1).endsWith(u" / %1"_s.arg(pages))) << counters.at(1).toStdString();
    EXPECT_FALSE(child<QWidget>(u"PaAbort"_s)->isVisible());

    abortAtRow = 30;
    EXPECT_THROW(form.Generate(false, 0), ReportError);
    EXPECT_TRUE(form.AbortRequested());
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(child<QWidget>(u"PaAbort"_s)->isVisible());
}

namespace {
// Calls onPaint for each paint event of the watched widget.
class PaintWatch : public QObject
{
public:
    std::function<void()> onPaint;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && onPaint)
            onPaint();
        return false;
    }
};
} // namespace

// A long report's window is first painted with its first page on it, never empty before it,
// whether it opens in its own size or over the whole page.
TEST_F(PreviewWindow, TheWindowIsFirstPaintedWithTheFirstPage)
{
    for (const bool portrait : {true, false}) {
        TPrintPreviewForm window;
        PaintWatch watch;
        int paints = 0, emptyPaints = 0;
        watch.onPaint = [&] {
            ++paints;
            if (window.Report().pages.isEmpty())
                ++emptyPaints;
        };
        window.installEventFilter(&watch);
        window.InitialPreview(
            0, true, portrait,
            [](bool, int) {
                WatchedRows rows(100, [](int) {});
                return tallReport(rows);
            },
            false);
        window.ShowReport(window.Generate(false, 0));
        QApplication::processEvents();
        ASSERT_GE(window.Report().pages.size(), 10) << portrait;
        EXPECT_GT(paints, 0) << portrait;
        EXPECT_EQ(emptyPaints, 0) << portrait;
        EXPECT_FALSE(window.findChild<QLabel *>(u"PageImage"_s)->pixmap().isNull()) << portrait;
        window.removeEventFilter(&watch);
    }
}

// Text and CSV exports write the rows of each page as they are; image exports write one file a
// page in the format asked for.
TEST_F(PreviewWindow, TextCsvAndImageExports)
{
    PreparedReport report;
    PreparedPage page;
    auto add = [&page](const QString &name, double x, double y, const QString &text) {
        ReportObject object;
        object.name = name;
        object.rect = QRectF(x, y, 40, 5);
        object.text = text;
        page.objects.append(object);
    };
    add(u"B"_s, 60, 10.5, u"Körte; érett"_s);
    add(u"A"_s, 10, 10, u"Alma"_s);
    add(u"C"_s, 10, 20, u"Szilva \"kék\""_s);
    add(u"Empty"_s, 10, 30, QString());
    report.pages = {page, page};
    QStringList ecofont;
    form.setEcofont = [&ecofont](bool on) { ecofont.append(on ? u"on"_s : u"off"_s); };
    form.EcofontSupport = true;
    form.InitialPreview(0, true, true, [&](bool, int) { return report; }, false);
    form.ShowReport(report);

    QString asked;
    form.chooseFile = [&](const QString &filter) {
        asked = filter;
        return dir.filePath(filter.startsWith(u"CSV"_s) ? u"out.csv"_s : u"out.txt"_s);
    };
    form.ExportTo(TPrintPreviewForm::ExportKind::Csv);
    QFile csv(dir.filePath(u"out.csv"_s));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString row = u"Alma;\"Körte; érett\"\r\n\"Szilva \"\"kék\"\"\"\r\n"_s;
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), row + row);
    form.ExportTo(TPrintPreviewForm::ExportKind::Text);
    QFile text(dir.filePath(u"out.txt"_s));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(text.readAll()),
              u"Alma  Körte; érett\r\nSzilva \"kék\"\r\nAlma  Körte; érett\r\nSzilva \"kék\"\r\n"_s);
    // Text exports keep the font as it is.
    EXPECT_TRUE(ecofont.isEmpty());

    ASSERT_TRUE(TPrintPreviewForm::availableExports().contains(TPrintPreviewForm::ExportKind::Bmp));
    form.chooseFile = [&](const QString &) { return dir.filePath(u"page.bmp"_s); };
    form.ExportTo(TPrintPreviewForm::ExportKind::Bmp);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"page_1.bmp"_s)));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"page_2.bmp"_s)));
    EXPECT_EQ(ecofont, (QStringList{u"off"_s, u"on"_s}));
    EXPECT_EQ(QImage(dir.filePath(u"page_1.bmp"_s)).isNull(), false);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u"; "_s).toStdString();
}

namespace {
// A long report whose page footer counts "page of pages" while the build records its end.
PreparedReport countedReport(ReportDataSource &rows, bool &built)
{
    ReportTemplate report = tallTemplate();
    Band footer;
    footer.name = u"Footer"_s;
    footer.kind = BandKind::PageFooter;
    footer.height = 10;
    ReportObject counter;
    counter.name = u"MPages"_s;
    counter.rect = QRectF(0, 0, 100, 5);
    counter.text = u"[Page#] / [TotalPages#]"_s;
    footer.objects.append(counter);
    report.bands.append(footer);
    ReportHandlers handlers;
    ReportEngine engine(report, handlers);
    engine.addDataSource(u"rows"_s, &rows);
    PreparedReport result = engine.prepare();
    built = true;
    return result;
}
} // namespace

// The preview draws the first page while the engine is still building the others; the user can
// page to the pages made so far; at the end the finished report stays on the page shown, with
// its page count and totals right. A failed build brings back the report shown before.
TEST_F(PreviewWindow, TheFirstPageIsShownWhileTheRestAreBuilt)
{
    bool built = false;
    int failAtRow = -1;
    struct Drawn
    {
        int page;
        bool built;
        qsizetype pagesMade;
        QString footer;
    };
    QList<Drawn> drawn;
    QObject::connect(&form, &TPrintPreviewForm::pageDrawn, &form, [&](int page) {
        const PreparedPage &shown = form.Report().pages.at(page);
        drawn.append({page, built, form.Report().pages.size(),
                      shown.find(u"MPages"_s) ? shown.find(u"MPages"_s)->text : QString()});
    });
    form.InitialPreview(
        0, true, true,
        [&](bool, int) {
            built = false;
            WatchedRows rows(100, [&](int row) {
                // The user pages on while page 5 is being made.
                if (row == 45)
                    child<QPushButton>(u"BuNext"_s)->click();
                if (row == failAtRow)
                    throw ReportError(u"broken row"_s);
            });
            return countedReport(rows, built);
        },
        false);
    drawn.clear();
    form.ShowReport(form.Generate(false, 0));

    const int pages = int(form.Report().pages.size());
    ASSERT_GE(pages, 10);
    ASSERT_GE(drawn.size(), 3);
    EXPECT_EQ(drawn[0].page, 0);
    EXPECT_FALSE(drawn[0].built);
    EXPECT_EQ(drawn[0].pagesMade, 1);
    EXPECT_EQ(drawn[0].footer, u"1 / …"_s);
    EXPECT_EQ(drawn[1].page, 1);
    EXPECT_FALSE(drawn[1].built);
    EXPECT_LT(drawn[1].pagesMade, pages);
    // The finished report on the page the user went to.
    EXPECT_TRUE(drawn.last().built);
    EXPECT_EQ(drawn.last().page, 1);
    EXPECT_EQ(drawn.last().footer, u"2 / %1"_s.arg(pages));
    EXPECT_EQ(form.CurrentPage(), 1);
    EXPECT_EQ(form.MaxPageCount(), pages);
    EXPECT_EQ(child<QLabel>(u"PaPageCounter"_s)->text(), u"page: 2/%1"_s.arg(pages));

    failAtRow = 70;
    EXPECT_THROW(form.Generate(false, 0), ReportError);
    EXPECT_EQ(form.Report().pages.size(), pages);
    EXPECT_EQ(form.Report().pages.at(0).find(u"MPages"_s)->text, u"1 / %1"_s.arg(pages));
}
