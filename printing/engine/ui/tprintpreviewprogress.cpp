// The preview window's progress panel with its abort button, and its export menu.

#include "tprintpreviewform.h"

#include "printing/engine/reportoutput.h"
#include "printing/engine/reporttextexport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
// Drives a report build with its progress display, and the exports of the report shown. Generate
// disables the buttons through progressStart, then runs the generator while two callbacks report
// back: progressPage updates the counters and answers whether to go on, pageMade copies new pages
// into m_report. progressStop ends the display on success and failure alike. m_abort carries the
// abort click into the running build, and m_livePages tells whether m_report holds pages of that
// build. For exports, one table of formats supplies the menu items, their texts and the file
// filter.
struct ExportFormat
{
    TPrintPreviewForm::ExportKind kind;
    const char *imageFormat;  // nullptr: a text export
    const char16_t *labelKey; // the menu item's text; nullptr: the filter names the item
    const char16_t *filter;
};
// The row order is the menu order. An image format must be spelled as Qt lists it, in lower case,
// or availableExports drops the kind.
const ExportFormat Formats[] = {
    {TPrintPreviewForm::ExportKind::Text, nullptr, u"PreviewTextExportCaption", u"Text (*.txt)"},
    {TPrintPreviewForm::ExportKind::Csv, nullptr, u"PreviewCsvExportCaption", u"CSV (*.csv)"},
    {TPrintPreviewForm::ExportKind::Png, "png", nullptr, u"PNG (*.png)"},
    {TPrintPreviewForm::ExportKind::Bmp, "bmp", nullptr, u"BMP (*.bmp)"},
    {TPrintPreviewForm::ExportKind::Jpeg, "jpg", nullptr, u"JPEG (*.jpg)"},
    {TPrintPreviewForm::ExportKind::Tiff, "tiff", nullptr, u"TIFF (*.tif)"},
};

const ExportFormat &formatOf(TPrintPreviewForm::ExportKind kind)
{
    for (const ExportFormat &format : Formats)
        if (format.kind == kind)
            return format;
    // Each kind has a row above, so this only keeps the returned reference valid should a new kind
    // lack one.
    return Formats[0];
}
} // namespace

QList<TPrintPreviewForm::ExportKind> TPrintPreviewForm::availableExports()
{
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    QList<ExportKind> kinds;
    for (const ExportFormat &format : Formats)
        if (!format.imageFormat || writable.contains(QByteArray(format.imageFormat)))
            kinds.append(format.kind);
    return kinds;
}

void TPrintPreviewForm::buildProgressUi()
{
    ui.PaProgress = new QLabel(this);
    ui.PaProgress->setObjectName(u"PaProgress"_s);
    ui.PaProgress->setAlignment(Qt::AlignCenter);
    ui.PbPreview = new QProgressBar(this);
    ui.PbPreview->setObjectName(u"PbPreview"_s);
    ui.PaAbort = new QWidget(this);
    ui.PaAbort->setObjectName(u"PaAbort"_s);
    ui.BuAbort = new QPushButton(ui.PaAbort);
    ui.BuAbort->setObjectName(u"BuAbort"_s);
    auto *abortLayout = new QHBoxLayout(ui.PaAbort);
    abortLayout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the bar a child of PaAbort, so showing or hiding PaAbort takes the bar with
    // it.
    abortLayout->addWidget(ui.PbPreview, 1);
    abortLayout->addWidget(ui.BuAbort);
    if (auto *layout = qobject_cast<QVBoxLayout *>(this->layout())) {
        layout->insertWidget(1, ui.PaProgress);
        layout->addWidget(ui.PaAbort);
    }
    ui.PaProgress->hide();
    ui.PaAbort->hide();
    connect(ui.BuAbort, &QPushButton::clicked, this, [this] { BuAbortClick(); });

    ui.PmExport = new QMenu(this);
    ui.PmExport->setObjectName(u"PmExport"_s);
    // The items' texts follow the program's language when the menu opens.
    connect(ui.PmExport, &QMenu::aboutToShow, this, [this] {
        // Without this the items would pile up each time the menu opens.
        ui.PmExport->clear();
        for (const ExportKind kind : availableExports()) {
            const ExportFormat &format = formatOf(kind);
            const QString filter = QString::fromUtf16(format.filter);
            const QString label =
                format.labelKey ? caption(QString::fromUtf16(format.labelKey), filter) : filter;
            ui.PmExport->addAction(label, this, [this, kind] { ExportTo(kind); });
        }
    });
}

void TPrintPreviewForm::progressStart()
{
    m_abort = false;
    ui.BuAbort->setText(caption(u"AbortCaption"_s, u"Abort"_s));
    ui.PaProgress->setText(
        caption(u"GeneratingInProgressCaption"_s, u"Generating in progress..."_s));
    ui.PaProgress->show();
    ui.PaAbort->show();
    // The last finished build's page count is the estimate for this one; 100 stands in before
    // there is any, since a range of 0 to 0 would show a busy bar.
    ui.PbPreview->setRange(0, m_maxPageCount > 0 ? m_maxPageCount : 100);
    ui.PbPreview->setValue(0);
    // progressPage lets clicks through in the middle of a build, so these are disabled to keep a
    // second build, a print or an export from starting inside it.
    for (QPushButton *b :
         {ui.BuPrint, ui.BuPDFExport, ui.BuExport, ui.BuRefreshLanguage, ui.BuClose1})
        b->setEnabled(false);
}

bool TPrintPreviewForm::progressPage(int page)
{
    const QString word = caption(u"OldalCaption"_s, u"page"_s);
    // With 12 pages in the last finished build, page 3 reads "page: 3 / 12"; with no count yet,
    // just "page: 3".
    const QString total =
        m_maxPageCount > 0 ? u" / "_s + QString::number(m_maxPageCount) : QString();
    ui.PaProgress->setText(
        caption(u"GeneratingInProgressCaption"_s, u"Generating in progress..."_s) + u" ("_s + word +
        u": "_s + QString::number(page) + total + u")"_s);
    ui.PaPageCounter->setText(word + u": "_s + QString::number(page) + total);
    // QProgressBar ignores values beyond its maximum, so page 130 on a range of 100 is held at
    // 100.
    ui.PbPreview->setValue(qMin(page, ui.PbPreview->maximum()));
    // The abort button is pressed between pages. The window is first painted once the first
    // page is made, so that it is drawn with that page and not once more without it before.
    if (page > 1)
        QApplication::processEvents();
    // Read after the events are processed, so that an abort click handled just now already stops
    // the build at this page.
    return !m_abort;
}

void TPrintPreviewForm::progressStop()
{
    ui.PaProgress->clear();
    ui.PaProgress->hide();
    ui.PbPreview->setValue(0);
    ui.PaAbort->hide();
    for (QPushButton *b :
         {ui.BuPrint, ui.BuPDFExport, ui.BuExport, ui.BuRefreshLanguage, ui.BuClose1})
        b->setEnabled(true);
}

// The report passed in grows from call to call, and only pages not yet held are appended: with 3
// shown and 4 made, just index 3 is copied. If 3 are shown and 1 is made, the copy starts over.
void TPrintPreviewForm::pageMade(const PreparedReport &made)
{
    // Another report of the same build starts again from its first page.
    const bool restart = !m_livePages || made.pages.size() < m_report.pages.size();
    if (restart) {
        m_report = made;
        m_report.pages.clear();
    }
    // Only the total is still missing from a made page.
    for (qsizetype page = m_report.pages.size(); page < made.pages.size(); ++page) {
        m_report.pages.append(made.pages.at(page));
        // The placeholder goes into the window's copy; the pages of the build itself stay as they
        // are.
        fillTotalPages(m_report.pages.last(), u"…"_s);
    }
    // Later pages are appended without a redraw, which leaves the user on the page being read.
    if (restart) {
        m_livePages = true;
        m_page = 0;
        if (m_fit != Fit::None)
            fitZoom();
        else
            showPage(0);
    }
}

PreparedReport TPrintPreviewForm::Generate(bool bilingual, int languageIndex)
{
    progressStart();
    // pageMade overwrites m_report during the build, so the old report is kept for a failure.
    const PreparedReport shown = m_report;
    m_livePages = false;
    try {
        ReportProgressScope progress([this](int page) { return progressPage(page); },
                                     [this](const PreparedReport &made) { pageMade(made); });
        // Built in the print language chosen, with the second language chosen when bilingual.
        if (bilingual && m_bilingualAvailable && !ui.ChbSecondLanguage->isChecked())
            ui.ChbSecondLanguage->setChecked(true);
        const std::function<void()> restore =
            printLanguages.use
                ? printLanguages.use(languageIndex,
                                     bilingual ? ui.CobSecondLanguage->currentIndex() : -1)
                : std::function<void()>();
        // Runs on success and on an exception, in the latter case before the catch block, so the
        // old page is shown again with the texts switched back. It refers to restore and must be
        // declared after it.
        const auto restored = qScopeGuard([&restore] {
            if (restore)
                restore();
        });
        PreparedReport report = m_generator(bilingual, languageIndex);
        // Set only when the build finishes, so an aborted one leaves the earlier count as the next
        // estimate.
        m_maxPageCount = int(report.pages.size());
        progressStop();
        return report;
    } catch (...) {
        progressStop();
        // The pages of the failed build go; the report shown before comes back.
        if (std::exchange(m_livePages, false)) {
            // Reached only if a page had been made; a build that fails earlier has not touched
            // m_report.
            m_report = shown;
            showPage(0);
        }
        throw;
    }
}

// The click arrives while the generator is still running further up the call stack. The flag only
// asks for the stop, which takes effect when progressPage returns, after the window has been
// closed.
void TPrintPreviewForm::BuAbortClick()
{
    m_abort = true;
    close();
}

void TPrintPreviewForm::ExportTo(ExportKind kind)
{
    if (!PreviewRules::exportAllowed(m_source, InvoicePrintExportState)) {
        showInformation(caption(u"ExportNotPermittedCaption"_s, u"Exporting is not permitted!"_s));
        return;
    }
    const ExportFormat &format = formatOf(kind);
    const QString file = chooseFile(QString::fromUtf16(format.filter));
    if (file.isEmpty())
        return;
    // Images go through exportAround, which may regenerate the report, so the lambda reads
    // m_report when it is called. Only a ReportError becomes a message here; other exceptions pass
    // on to the caller.
    try {
        if (kind == ExportKind::Text)
            writeReportText(m_report, file);
        else if (kind == ExportKind::Csv)
            writeReportCsv(m_report, file);
        else
            exportAround([&] { writeReportImages(m_report, file); });
    } catch (const ReportError &e) {
        showInformation(QString::fromUtf8(e.what()));
    }
}
