#pragma once

#include "printing/engine/previewrules.h"
#include "printing/engine/reportengine.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSlider;

// The print preview window: shows the pages of a built report, zooms and pages, prints, saves
// PDF and PNG files and regenerates the report in another print language or bilingually. The
// caller hands it a generator that builds the report; the window never builds on first show.
class TPrintPreviewForm : public QWidget
{
    Q_OBJECT
public:
    explicit TPrintPreviewForm(QWidget *parent = nullptr);

    // Builds the report: bilingual or not, in the print language of that index.
    using Generator = std::function<PreparedReport(bool bilingual, int languageIndex)>;

    // Prepares the window for a new document and shows it: the invoice states are reset to
    // refused, the print and export buttons follow Enableprint, portrait opens at 100% and
    // landscape as a whole page. The caller then sets the invoice states and calls ShowReport.
    void InitialPreview(int InitialSource, bool Enableprint, bool Portrait, Generator generator,
                        bool bilingualAvailable, const QStringList &languages = {},
                        int languageIndex = 0, int secondLanguageIndex = 0);
    void ShowReport(const PreparedReport &report);

    // The print languages of the program: their names in the order of the language page's list
    // and their flags, the one the texts are in now and the configured second language; and the
    // switch of the texts to a print language (and of the second language, -1: left alone) for
    // the time a report is built, which answers what switches them back. Unset: the lists hold
    // what InitialPreview is given and the texts stay as they are.
    struct PrintLanguages
    {
        std::function<QStringList()> names;
        std::function<QString(int index)> flagPath;
        std::function<int()> current;
        std::function<int()> second;
        std::function<std::function<void()>(int language, int secondLanguage)> use;
    };
    PrintLanguages printLanguages;
    // The print language the list selects: the one the next build is made in.
    int LanguageIndex() const;

    TInvoicePrintSate InvoicePrintState = ipsTiltInvoicePrint;
    TInvoicePrintExportState InvoicePrintExportState = iesTiltInvoicePrintExport;
    int InitialSource() const { return m_source; }
    double ZoomRate() const { return m_zoomRate; }
    int CurrentPage() const { return m_page; }
    const PreparedReport &Report() const { return m_report; }

    // The invoice page's print of the invoice shown (source 1 with printing allowed).
    std::function<void()> onPrintInvoice;
    // Information for the user ("NeedCloseBeforePrintCaption" …); a message box by default.
    std::function<void(const QString &)> showInformation;
    // The file the user picks for an export; empty: cancelled. A save dialog by default.
    std::function<QString(const QString &filter)> chooseFile;
    // The ink-saving font: with EcofontSupport on and EcofontOnPrintExport off, an export
    // switches it off through setEcofont, regenerates, exports, switches it back on and
    // regenerates again.
    bool EcofontSupport = false;
    bool EcofontOnPrintExport = false;
    std::function<void(bool on)> setEcofont;
    // The texts of the window's controls and messages by key; unset, as the program's previews
    // leave it: the program's own language (the print's language is for the printed page only).
    std::function<QString(const QString &key)> text;

    // Builds the report with the generator while the progress panel counts its pages; the
    // abort button stops it (ReportError) and closes the window. Each page is shown as soon as
    // it is made: the first one at once, the others can be paged to while the rest are built
    // (their total page count shows as "…" until the build ends and ShowReport shows the
    // finished report on the page the user is on).
    PreparedReport Generate(bool bilingual, int languageIndex);
    // The page count of the last finished build; 0 before the first of a document.
    int MaxPageCount() const { return m_maxPageCount; }
    void BuAbortClick();
    bool AbortRequested() const { return m_abort; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A page was drawn in the window (the page's index).
    void pageDrawn(int page);

public:
    // The exports of the export menu: text and CSV as they are, the images around the
    // ink-saving font like the PDF.
    enum class ExportKind { Text, Csv, Png, Bmp, Jpeg, Tiff };
    // The kinds the system can write (an image format without its writer is left out).
    static QList<ExportKind> availableExports();
    void ExportTo(ExportKind kind);

    void BuRefreshLanguageClick();
    void BuPrintClick();
    void BuPDFExportClick();
    void BuExportClick();
    void BuSinglePageClick();
    void BuDoublePageClick();
    void BuOriginalSizeClick();
    void BuPageWidthClick();
    void MenuZoomClick(int percent);

private:
    void buildUi();
    void buildProgressUi();
    void progressStart();
    bool progressPage(int page);
    void pageMade(const PreparedReport &made);
    void progressStop();
    void exportAround(const std::function<void()> &exportPages);
    void TbZoomChange(int position);
    void moveSlider(int position);
    void showPage(int page);
    QString caption(const QString &key, const QString &fallback) const;
    // The window's own controls, its title and the page counter in the texts' language.
    void nameControls();
    QString pageCounterText() const;

    struct
    {
        QSlider *TbZoom = nullptr;
        QLabel *PaPercent = nullptr;
        QLabel *PaPageCounter = nullptr;
        QPushButton *BuFirst = nullptr, *BuPrevious = nullptr, *BuNext = nullptr, *BuLast = nullptr;
        QPushButton *BuSinglePage = nullptr, *BuDoublePage = nullptr, *BuOriginalSize = nullptr,
                    *BuPageWidth = nullptr;
        QPushButton *BuPrint = nullptr, *BuPDFExport = nullptr, *BuExport = nullptr;
        QComboBox *CobLanguage = nullptr, *CobSecondLanguage = nullptr;
        QCheckBox *ChbSecondLanguage = nullptr;
        QPushButton *BuRefreshLanguage = nullptr, *BuClose1 = nullptr;
        QScrollArea *Preview = nullptr;
        QLabel *PageImage = nullptr;
        QLabel *PaProgress = nullptr;
        QProgressBar *PbPreview = nullptr;
        QWidget *PaAbort = nullptr;
        QPushButton *BuAbort = nullptr;
        QMenu *PmExport = nullptr;
    } ui;

    Generator m_generator;
    PreparedReport m_report;
    bool m_bilingualAvailable = false;
    bool m_portrait = true;
    // The buttons named by language keys, with their text while no language answers.
    struct KeyedCaption
    {
        QPushButton *button;
        QString key;
        QString fallback;
    };
    QList<KeyedCaption> m_captions;
    bool m_sliderByMode = false;
    int m_source = 0;
    int m_page = 0;
    double m_zoomRate = 1;
    int m_maxPageCount = 0;
    bool m_abort = false;
    // The pages of the build under way are shown: the finished report keeps the page shown.
    bool m_livePages = false;
    // The window that held the input when the preview opened over it.
    QPointer<QWidget> m_holder;
    // A zoom that fits the page to the window follows the window's size (it opens before the
    // window has its size) and the page's, until the user chooses another zoom.
    enum class Fit { None, WholePage, PageWidth };
    Fit m_fit = Fit::None;
    void fitZoom();
};
