/*
 * Shows a built report one page at a time, with zoom, printing, export and rebuilding in another
 * language. InitialPreview sets up the window and keeps the generator, ShowReport hands over the
 * pages, and a language refresh builds a new report and passes it to ShowReport again. Drawing
 * happens in showPage, from m_report, m_page and m_zoomRate. m_fit tells whether the zoom follows
 * the size of the window, and m_sliderByMode marks slider moves made by the code, so that they do
 * not end a fit or draw the page twice.
 */
#include "tprintpreviewform.h"

#include "printing/engine/reportoutput.h"

#include "foundation/ui/choicewidth.h"
#include "foundation/ui/uienvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

TPrintPreviewForm::TPrintPreviewForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"TPrintPreviewForm"_s);
    // Must come before followLanguage below, whose callback nameControls works on the controls
    // created here.
    buildUi();
    // The handlers show messages and ask for file names through these two members, not through the
    // dialogs directly. A cancelled file dialog gives an empty string, which the PDF export takes
    // as "do nothing".
    showInformation = [this](const QString &message) {
        QMessageBox::information(this, windowTitle(), message);
    };
    chooseFile = [this](const QString &filter) {
        return QFileDialog::getSaveFileName(this, QString(), QString(), filter);
    };
    // The window's controls speak the program's language: named again whenever its texts change,
    // and at last when a print built in another language gives the texts back.
    followLanguage(*this, [this] { nameControls(); });
}

// Looks the key up in one source only: the window's own text function when it is set, else
// mainText. An empty answer gives the fallback; an own text function that lacks a key does not
// lead on to mainText.
QString TPrintPreviewForm::caption(const QString &key, const QString &fallback) const
{
    // Without texts of its own the window speaks the main window's language.
    const QString value = text ? text(key) : mainText(key);
    return value.isEmpty() ? fallback : value;
}

void TPrintPreviewForm::buildUi()
{
    // A button whose caption has a key is named again each time the window is prepared.
    auto button = [this](QPushButton *&target, const QString &name, const QString &label,
                         const char16_t *key = nullptr) {
        // The target is a reference into ui, so the new button is stored there before it is
        // returned for the layout.
        target = new QPushButton(label, this);
        target->setObjectName(name);
        // The label is kept as the fallback for nameControls. Buttons without a key, such as the
        // page steps and PDF, keep their first label in every language.
        if (key)
            m_captions.append({target, QString::fromUtf16(key), label});
        return target;
    };
    auto *bar = new QHBoxLayout;
    // A typed null: the tuples in the list must all have one type, and a bare nullptr would make
    // its tuple a different one.
    const char16_t *const none = nullptr;
    for (auto [target, name, label, key] :
         {std::tuple{&ui.BuFirst, u"BuFirst"_s, u"|<"_s, none},
          std::tuple{&ui.BuPrevious, u"BuPrevious"_s, u"<"_s, none},
          std::tuple{&ui.BuNext, u"BuNext"_s, u">"_s, none},
          std::tuple{&ui.BuLast, u"BuLast"_s, u">|"_s, none},
          std::tuple{&ui.BuSinglePage, u"BuSinglePage"_s, u"Whole page"_s,
                     u"PreviewWholePageCaption"},
          std::tuple{&ui.BuDoublePage, u"BuDoublePage"_s, u"Two pages"_s,
                     u"PreviewTwoPagesCaption"},
          std::tuple{&ui.BuOriginalSize, u"BuOriginalSize"_s, u"Original size"_s,
                     u"PreviewOriginalSizeCaption"},
          std::tuple{&ui.BuPageWidth, u"BuPageWidth"_s, u"Page width"_s, u"PageWidthCaption"}})
        bar->addWidget(button(*target, name, label, key));
    // The page steps show a sign each: as narrow as their signs, the bar fits a small screen.
    for (QPushButton *step : {ui.BuFirst, ui.BuPrevious, ui.BuNext, ui.BuLast})
        step->setFixedWidth(step->fontMetrics().horizontalAdvance(step->text()) + 24);
    ui.TbZoom = new QSlider(Qt::Horizontal, this);
    ui.TbZoom->setObjectName(u"TbZoom"_s);
    ui.TbZoom->setRange(1, 100);
    // Set before valueChanged is connected below, so building the window draws no page.
    ui.TbZoom->setValue(10);
    ui.PaPercent = new QLabel(this);
    ui.PaPercent->setObjectName(u"PaPercent"_s);
    bar->addWidget(ui.TbZoom);
    bar->addWidget(ui.PaPercent);
    ui.CobLanguage = new QComboBox(this);
    ui.CobLanguage->setObjectName(u"CobLanguage"_s);
    ui.ChbSecondLanguage = new QCheckBox(this);
    ui.ChbSecondLanguage->setObjectName(u"ChbSecondLanguage"_s);
    ui.CobSecondLanguage = new QComboBox(this);
    ui.CobSecondLanguage->setObjectName(u"CobSecondLanguage"_s);
    // The languages' names whole ("Deutsch", not "De...ch"), whatever language the window speaks.
    keepEntriesWhole(ui.CobLanguage);
    keepEntriesWhole(ui.CobSecondLanguage);
    // The outputs, the languages and the close button in a row of their own: the bars fit a
    // small screen.
    auto *languageBar = new QHBoxLayout;
    for (auto [target, name, label, key] :
         {std::tuple{&ui.BuPrint, u"BuPrint"_s, u"Print"_s, u"PrintCaption"},
          std::tuple{&ui.BuPDFExport, u"BuPDFExport"_s, u"PDF"_s, none},
          std::tuple{&ui.BuExport, u"BuExport"_s, u"Image (PNG)"_s, u"PreviewPngImageCaption"}})
        languageBar->addWidget(button(*target, name, label, key));
    languageBar->addWidget(ui.CobLanguage);
    languageBar->addWidget(ui.ChbSecondLanguage);
    languageBar->addWidget(ui.CobSecondLanguage);
    languageBar->addWidget(
        button(ui.BuRefreshLanguage, u"BuRefreshLanguage"_s, u"Refresh"_s, u"RefreshCaption"));
    languageBar->addStretch();
    languageBar->addWidget(
        button(ui.BuClose1, u"BuClose1"_s, u"Close"_s, u"CloseWindowShortCaption"));

    ui.Preview = new QScrollArea(this);
    ui.Preview->setObjectName(u"Preview"_s);
    ui.PageImage = new QLabel;
    ui.PageImage->setObjectName(u"PageImage"_s);
    // The scroll area takes ownership of the label, which is why it is created without a parent.
    // It does not size the label to itself; showPage does that by hand.
    ui.Preview->setWidget(ui.PageImage);
    // Lets eventFilter see the viewport's size change and fit the page again.
    ui.Preview->viewport()->installEventFilter(this);
    ui.Preview->setAlignment(Qt::AlignHCenter);
    ui.PaPageCounter = new QLabel(this);
    ui.PaPageCounter->setObjectName(u"PaPageCounter"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(languageBar);
    layout->addWidget(ui.Preview, 1);
    layout->addWidget(ui.PaPageCounter);
    buildProgressUi();

    connect(ui.TbZoom, &QSlider::valueChanged, this, [this](int p) { TbZoomChange(p); });
    connect(ui.BuFirst, &QPushButton::clicked, this, [this] { showPage(0); });
    // The steps may ask for a page outside the report: on the first page this asks for -1, which
    // showPage brings back to 0.
    connect(ui.BuPrevious, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(ui.BuNext, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(ui.BuLast, &QPushButton::clicked, this,
            [this] { showPage(int(m_report.pages.size()) - 1); });
    connect(ui.BuSinglePage, &QPushButton::clicked, this, [this] { BuSinglePageClick(); });
    connect(ui.BuDoublePage, &QPushButton::clicked, this, [this] { BuDoublePageClick(); });
    connect(ui.BuOriginalSize, &QPushButton::clicked, this, [this] { BuOriginalSizeClick(); });
    connect(ui.BuPageWidth, &QPushButton::clicked, this, [this] { BuPageWidthClick(); });
    connect(ui.BuPrint, &QPushButton::clicked, this, [this] { BuPrintClick(); });
    connect(ui.BuPDFExport, &QPushButton::clicked, this, [this] { BuPDFExportClick(); });
    connect(ui.BuExport, &QPushButton::clicked, this, [this] { BuExportClick(); });
    connect(ui.BuRefreshLanguage, &QPushButton::clicked, this,
            [this] { BuRefreshLanguageClick(); });
    connect(ui.ChbSecondLanguage, &QCheckBox::toggled, ui.CobSecondLanguage,
            &QComboBox::setEnabled);
    connect(ui.BuClose1, &QPushButton::clicked, this, &QWidget::close);
}

// Prepares the window for a document and shows it. The report of the last document is not cleared
// here: its pages stay until ShowReport brings new ones.
void TPrintPreviewForm::InitialPreview(int InitialSource, bool Enableprint, bool Portrait,
                                       Generator generator, bool bilingualAvailable,
                                       const QStringList &languages, int languageIndex,
                                       int secondLanguageIndex)
{
    // Both states start over for each document, so other values have to be set after this call;
    // those set before it are overwritten.
    InvoicePrintState = ipsTiltInvoicePrint;
    InvoicePrintExportState = iesTiltInvoicePrintExport;
    m_source = InitialSource;
    m_maxPageCount = 0;
    m_generator = std::move(generator);
    m_bilingualAvailable = bilingualAvailable;
    m_portrait = Portrait;
    nameControls();
    for (QPushButton *b : {ui.BuPrint, ui.BuPDFExport, ui.BuExport})
        b->setVisible(Enableprint);
    // Without lists of its own the document can be built in any of the program's languages.
    QStringList names = languages;
    // The caller's indexes are replaced together with its empty list, as they would not belong to
    // the program's names. Where current or second is not set, the first language is chosen.
    if (names.isEmpty() && printLanguages.names) {
        names = printLanguages.names();
        languageIndex = printLanguages.current ? printLanguages.current() : 0;
        secondLanguageIndex = printLanguages.second ? printLanguages.second() : 0;
    }
    ui.CobLanguage->clear();
    ui.CobSecondLanguage->clear();
    // Both boxes get the same entries in the same order, so an index means the same language in
    // either. The refresh relies on this when it hands both indexes to useBilingualReport.
    for (int i = 0; i < names.size(); ++i) {
        const QString flag = printLanguages.flagPath ? printLanguages.flagPath(i) : QString();
        const QIcon icon = flag.isEmpty() ? QIcon() : QIcon(flag);
        ui.CobLanguage->addItem(icon, names.at(i));
        ui.CobSecondLanguage->addItem(icon, names.at(i));
    }
    ui.CobLanguage->setCurrentIndex(languageIndex);
    ui.CobSecondLanguage->setCurrentIndex(secondLanguageIndex);
    ui.CobLanguage->setEnabled(true);
    ui.ChbSecondLanguage->setEnabled(bilingualAvailable);
    ui.ChbSecondLanguage->setChecked(false);
    // Needed besides the unchecking: toggled is not emitted when the box was unchecked already,
    // and the connection to this box would then not run.
    ui.CobSecondLanguage->setEnabled(false);
    ui.BuRefreshLanguage->setEnabled(true);
    // The languages are offered when there are any (the caller's or the program's); without them
    // the check box alone turns the second language on, shown where the document has a bilingual
    // form.
    const bool languageChoice = !names.isEmpty();
    ui.CobLanguage->setVisible(languageChoice);
    ui.CobSecondLanguage->setVisible(languageChoice);
    ui.ChbSecondLanguage->setVisible(languageChoice || bilingualAvailable);
    ui.BuRefreshLanguage->setVisible(languageChoice || bilingualAvailable);
    // Without Portrait the page opens fitted whole. The viewport may still have its old size here;
    // when showMaximized changes its height, eventFilter fits the page again.
    if (Portrait)
        BuOriginalSizeClick();
    else
        BuSinglePageClick();
    // Opened from a window that holds the input (a template window), the preview stands above
    // it and takes the input itself until it is closed; else it stays open beside the work.
    if (QWidget *holding = QApplication::activeModalWidget(); holding != this) {
        // Not reached when the preview is itself the active modal window: it then keeps the
        // modality and the holder it already has.
        const Qt::WindowModality modality = holding ? Qt::ApplicationModal : Qt::NonModal;
        if (windowModality() != modality) {
            hide(); // a window's modality changes while it is hidden
            setWindowModality(modality);
        }
        // It goes with the window it was opened over.
        if (m_holder)
            m_holder->removeEventFilter(this);
        // Null when no modal window is active; the preview then closes with no other window.
        // Otherwise the filter lets eventFilter notice when the holder is hidden.
        m_holder = holding;
        if (holding)
            holding->installEventFilter(this);
    }
    showMaximized();
    raise();
    activateWindow();
}

void TPrintPreviewForm::nameControls()
{
    for (const KeyedCaption &keyed : std::as_const(m_captions))
        keyed.button->setText(caption(keyed.key, keyed.fallback));
    setWindowTitle(caption(u"PrintPreviewSzamla"_s, u"Nyomtatási kép"_s));
    ui.ChbSecondLanguage->setText(caption(u"SecondLanguageCaption"_s, u"Second language"_s));
    // The counter contains a translated word as well, so it is written again; without pages there
    // is nothing to count.
    if (!m_report.pages.isEmpty())
        ui.PaPageCounter->setText(pageCounterText());
}

// m_page counts from 0, the text from 1: the first of three pages reads "page: 1/3" with the
// fallback word.
QString TPrintPreviewForm::pageCounterText() const
{
    return caption(u"OldalCaption"_s, u"page"_s) + u": "_s + QString::number(m_page + 1) + u"/"_s +
           QString::number(m_report.pages.size());
}

// An empty box has the current index -1, which is given as 0.
int TPrintPreviewForm::LanguageIndex() const
{
    return qMax(0, ui.CobLanguage->currentIndex());
}

void TPrintPreviewForm::ShowReport(const PreparedReport &report)
{
    // Kept before m_report is replaced, to tell below whether the fit must be worked out again.
    const QSizeF pageWas = m_report.pageSize;
    m_report = report;
    // The flag holds for one report: it is read and cleared in the same step. When it was set the
    // current page stays, otherwise the first page is shown. A kept page beyond the end of a
    // shorter report is brought back by showPage.
    m_page = std::exchange(m_livePages, false) ? m_page : 0;
    // The page fitted to the window before the report came may have another size.
    if (m_fit != Fit::None && pageWas != m_report.pageSize)
        fitZoom();
    else
        showPage(m_page);
}

void TPrintPreviewForm::showPage(int page)
{
    // Without pages the labels are emptied, pageDrawn is not emitted and m_page keeps its value.
    if (m_report.pages.isEmpty()) {
        ui.PageImage->clear();
        ui.PaPageCounter->clear();
        return;
    }
    // Any number is accepted and brought into the report's range: in a report of three pages, 7
    // becomes 2.
    m_page = qBound(0, page, int(m_report.pages.size()) - 1);
    // The page at the zoom on a 96 dpi screen, handed to the pixmap without a copy.
    QImage image = renderReportPage(m_report, m_page, 96 * m_zoomRate);
    // Read now, because the image is moved into the pixmap on the next line.
    const QSize size = image.size();
    ui.PageImage->setPixmap(QPixmap::fromImage(std::move(image)));
    ui.PageImage->resize(size);
    ui.PaPageCounter->setText(pageCounterText());
    emit pageDrawn(m_page);
}

// Runs for the user's moves and for those of moveSlider. A move by the user ends a fit and draws
// the page. A move by the code only sets the rate and its text; the caller then sets the rate it
// wants and draws once.
void TPrintPreviewForm::TbZoomChange(int position)
{
    if (!m_sliderByMode)
        m_fit = Fit::None;
    m_zoomRate = PreviewRules::zoomFactor(position);
    ui.PaPercent->setText(PreviewRules::percentText(m_zoomRate));
    if (!m_sliderByMode)
        showPage(m_page);
}

// valueChanged is emitted inside setValue, so the flag covers exactly that call. Callers set
// m_zoomRate afterwards, since TbZoomChange overwrites it with the factor of the slider's
// position.
void TPrintPreviewForm::moveSlider(int position)
{
    m_sliderByMode = true;
    ui.TbZoom->setValue(position);
    m_sliderByMode = false;
}

void TPrintPreviewForm::BuSinglePageClick()
{
    moveSlider(PreviewRules::singlePagePosition(m_portrait));
    // The slider position above is only a fixed mark for this mode; fitZoom works out the real
    // rate from the window.
    m_fit = Fit::WholePage;
    fitZoom();
}

// Fits the page's height or width to the viewport and draws it. Call it only with m_fit set to a
// fit: whatever is not WholePage is treated as PageWidth. For a viewport 970 pixels high and a
// page of 297 mm, which is about 1122.5 pixels at 96 dpi, the rate is 960 / 1122.5, about 0.86.
// The floor of 100 pixels keeps a very small viewport from giving a zero or negative rate.
void TPrintPreviewForm::fitZoom()
{
    const QSize place = ui.Preview->viewport()->size();
    const double zoom =
        m_fit == Fit::WholePage
            ? qMax(100, place.height() - 10) / (m_report.pageSize.height() / 25.4 * 96)
            : qMax(100, place.width() - 20) / (m_report.pageSize.width() / 25.4 * 96);
    m_zoomRate = qMax(0.1, zoom);
    ui.PaPercent->setText(PreviewRules::percentText(m_zoomRate));
    showPage(m_page);
}

bool TPrintPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    // It goes with the window it was opened over.
    if (watched == m_holder && event->type() == QEvent::Hide && isVisible())
        close();
    // A rate chosen by hand stays as it is when the window is resized; only a fitted page is
    // worked out again.
    if (watched == ui.Preview->viewport() && event->type() == QEvent::Resize &&
        m_fit != Fit::None) {
        const QSize was = static_cast<QResizeEvent *>(event)->oldSize();
        const QSize now = static_cast<QResizeEvent *>(event)->size();
        // A fit to the page's width follows the width only: its scroll bar coming and going
        // changes the height.
        if (m_fit == Fit::WholePage ? was.height() != now.height() : was.width() != now.width())
            fitZoom();
    }
    // The events are only watched: they go on to the viewport and the holder as usual.
    return QWidget::eventFilter(watched, event);
}

void TPrintPreviewForm::BuDoublePageClick()
{
    m_fit = Fit::None;
    moveSlider(PreviewRules::doublePagePosition());
    // Set here as well, because the slider emits nothing when it already stands at this position,
    // and m_zoomRate could then still hold the rate of a fit.
    m_zoomRate = PreviewRules::zoomFactor(PreviewRules::doublePagePosition());
    ui.PaPercent->setText(PreviewRules::percentText(m_zoomRate));
    showPage(m_page);
}

void TPrintPreviewForm::BuOriginalSizeClick()
{
    m_fit = Fit::None;
    moveSlider(PreviewRules::originalSizePosition());
    // Set outright and after moveSlider, so the size is exact whatever factor the slider's
    // position stands for. A page 210 mm wide is drawn about 794 pixels wide.
    m_zoomRate = 1;
    ui.PaPercent->setText(PreviewRules::percentText(m_zoomRate));
    showPage(m_page);
}

void TPrintPreviewForm::BuPageWidthClick()
{
    moveSlider(PreviewRules::pageWidthPosition(m_portrait));
    m_fit = Fit::PageWidth;
    fitZoom();
}

void TPrintPreviewForm::MenuZoomClick(int percent)
{
    m_fit = Fit::None;
    moveSlider(PreviewRules::positionForZoom(percent / 100.0));
    // The exact rate replaces the one of the slider's whole-numbered position: 75 gives 0.75, even
    // where no position matches it.
    m_zoomRate = percent / 100.0;
    ui.PaPercent->setText(PreviewRules::percentText(m_zoomRate));
    showPage(m_page);
}

// Builds the document again with the chosen languages and shows it. Printing an invoice and
// exportAround use it too, to bring the pages up to date; without a generator it does nothing and
// the old pages stay.
void TPrintPreviewForm::BuRefreshLanguageClick()
{
    if (!m_generator)
        return;
    // With entries in the language box the rule weighs the check box, both indexes and whether a
    // bilingual form exists. With an empty box there are no indexes to compare, so the check box
    // and the bilingual form decide alone.
    const bool bilingual =
        ui.CobLanguage->count() > 0
            ? PreviewRules::useBilingualReport(
                  ui.ChbSecondLanguage->isChecked(), ui.CobLanguage->currentIndex(),
                  ui.CobSecondLanguage->currentIndex(), m_bilingualAvailable)
            : m_bilingualAvailable && ui.ChbSecondLanguage->isChecked();
    // The progress counts against the length of the pages shown now.
    m_maxPageCount = int(m_report.pages.size());
    ShowReport(Generate(bilingual, ui.CobLanguage->currentIndex()));
}

void TPrintPreviewForm::BuPrintClick()
{
    const PreviewRules::PrintDecision decision =
        PreviewRules::printDecision(m_source, InvoicePrintState);
    // Without a printer what could be printed is kept as a PDF file instead.
    if (QPrinterInfo::availablePrinterNames().isEmpty() &&
        (decision == PreviewRules::PrintDecision::PrintInvoice ||
         decision == PreviewRules::PrintDecision::PrintPages)) {
        // Only the two printing decisions are turned into an export; the refusals below still show
        // their message when there is no printer.
        BuPDFExportClick();
        return;
    }
    switch (decision) {
    case PreviewRules::PrintDecision::PrintInvoice:
        // The callback is optional. The refresh after it runs either way, so the preview shows the
        // document as it stands after printing.
        if (onPrintInvoice)
            onPrintInvoice();
        BuRefreshLanguageClick();
        break;
    case PreviewRules::PrintDecision::NeedCloseFirst:
        showInformation(caption(u"NeedCloseBeforePrintCaption"_s,
                                u"A bizonylatot le kell zárni nyomtatás előtt!"_s));
        break;
    case PreviewRules::PrintDecision::NotPermitted:
        showInformation(caption(u"PrintNotPermittedCaption"_s, u"Printing is not permitted!"_s));
        break;
    case PreviewRules::PrintDecision::PrintPages: {
        // Prints the pages already in m_report, without building them again; a cancelled dialog
        // prints nothing.
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            printReport(m_report, printer);
        break;
    }
    }
}

void TPrintPreviewForm::BuPDFExportClick()
{
    // An issued invoice is exported once printed on paper; without a printer the file is its
    // output. A draft is never exported.
    const bool withoutPrinter = QPrinterInfo::availablePrinterNames().isEmpty() &&
                                InvoicePrintState == ipsEnableInvoicePrint;
    // The missing printer helps only in the state ipsEnableInvoicePrint; in any other state
    // exportAllowed decides alone.
    if (!PreviewRules::exportAllowed(m_source, InvoicePrintExportState) && !withoutPrinter) {
        showInformation(caption(u"ExportNotPermittedCaption"_s, u"Exporting is not permitted!"_s));
        return;
    }
    const QString file = chooseFile(u"PDF (*.pdf)"_s);
    if (!file.isEmpty())
        exportAround(
            [&] { writeReportPdf(m_report, file, u"Korvana Invoice PDF export"_s, u"Korvana"_s); });
}

void TPrintPreviewForm::BuExportClick()
{
    if (!PreviewRules::exportAllowed(m_source, InvoicePrintExportState)) {
        showInformation(caption(u"ExportNotPermittedCaption"_s, u"Exporting is not permitted!"_s));
        return;
    }
    // The menu opens at the mouse pointer and popup returns at once, so the export itself starts
    // from the menu's entries.
    ui.PmExport->popup(QCursor::pos());
}

// Runs an export, with Ecofont switched off around it where the rules ask for that and setEcofont
// is set; otherwise it exports the pages as they are. The passed function has to read m_report
// when it is called, as the PDF export does, because the report may be replaced before that.
void TPrintPreviewForm::exportAround(const std::function<void()> &exportPages)
{
    if (!PreviewRules::exportWithoutEcofont(EcofontSupport, EcofontOnPrintExport) || !setEcofont) {
        exportPages();
        return;
    }
    setEcofont(false);
    // The pages in m_report were built before the switch, so they are built again for the export
    // to take it up.
    BuRefreshLanguageClick();
    try {
        exportPages();
    } catch (...) {
        // The same two steps as after a successful export, so a failure does not leave Ecofont
        // switched off; the error then goes on to the caller.
        setEcofont(true);
        BuRefreshLanguageClick();
        throw;
    }
    setEcofont(true);
    BuRefreshLanguageClick();
}

#include "moc_tprintpreviewform.cpp"
