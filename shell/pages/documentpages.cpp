// The documents work area in the main window: the delivery-note page, the goods-receipt page,
// and the quotations and the till receipts, empty pages with their own pages' tab sheets until
// they are built.
#include "shell/pages/pagewiring.h"
#include "shell/pages/receiptpage.h"
#include "shell/pages/conversionwiring.h"
#include "shell/pages/goodsreceiptwiring.h"
#include "shell/pages/customerdocumentwiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/pages/cashvoucherwiring.h"
#include "shell/pages/documentsettingspages.h"
#include "shell/pages/duelistwiring.h"
#include "shell/pages/listprintwiring.h"
#include "shell/pages/taxnumbercheck.h"
#include "shell/placeholderpageframe.h"
#include "shell/tmainform.h"

#include "salesdocs/delivery/ui/tdeliveryframe.h"
#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"
#include "salesdocs/quotations/ui/tquotationframe.h"
#include "printing/documents/documentprint.h"
#include "webshop/commands/wsstocksender.h"
#include "printing/documents/ui/documentpreview.h"
#include "printing/engine/printers.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "printing/invoice/treportform.h"
#include "printing/lists/documentlistreports.h"
#include "stock/tstockdataform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// What every document page with a draft editor gets from the main window and the application:
// the modules, the user, the settings, the locks, the printer, the balloon and the tab switch.
DocumentPageServices documentPageServices(TMainForm &main, LedgoraApplication &app)
{
    // The data module is dereferenced here without a test, so it has to exist before a document
    // page is made. The settings come through a function that asks the main window at each call,
    // so the page does not hold on to one TConfig object.
    DocumentPageServices services{
        DocumentServices{.user = main.LoginedUser(),
                         .config = [&main]() -> TConfig & { return *main.config(); },
                         .data = *app.DataForm(),
                         .webshop = app.WSDataForm(),
                         .dialogs = app.Dialogs(),
                         .rounding = main,
                         .users = app.UserServices(),
                         .lockOwner = main.GetLockName()}};
    services.balloon = [&main](const QString &title, const QString &text, QWidget *control,
                               TInformationType icon) {
        // The balloon takes its icon as a number: itWarning becomes 1, itError becomes 2, and
        // other types become 0.
        main.ShowInformationBalloon(title, text, control,
                                    icon == itWarning ? 1 : (icon == itError ? 2 : 0));
    };
    services.showMainTab = [&main](const QString &sheet) {
        main.tabSheetHandler(true, sheet, true);
    };
    return services;
}

// The print language chosen in the print question while a document is built, and with the
// bilingual template the second language of the settings loaded; the program's own language
// again afterwards.
class PrintLanguage
{
public:
    // The constructor and the destructor form a pair around one print, preview or PDF. The object
    // must therefore be a named local: a temporary would be destroyed at the end of its own
    // statement, and the document would be built in the program's language again.
    PrintLanguage(TMainForm &main, bool secondLanguage)
        : m_main(main)
    {
        m_main.SetPrinterLanguage(false);
        if (secondLanguage)
            m_main.InitSecondLanguage(m_main.config()->GetSecondLanguage());
    }
    // Runs on an early return and on an exception too, so a print that fails half way does not
    // leave the print language switched on.
    ~PrintLanguage() { m_main.ResetPrinterLanguage(); }
    // A copy would reset the language a second time when it is destroyed, possibly while the first
    // object's document is still being built.
    PrintLanguage(const PrintLanguage &) = delete;
    PrintLanguage &operator=(const PrintLanguage &) = delete;

private:
    TMainForm &m_main;
};

// The preview and the PDF file of a stored document over its print; and what a print that
// could not be made offers at once: the PDF file.
class StoredDocumentFiles
{
public:
    using MakePrint = std::function<std::shared_ptr<DocumentPrint>()>;

    // source and bilingualTemplate: as the preview of the kind takes them.
    StoredDocumentFiles(TMainForm &main, LedgoraApplication &app, MakePrint make, int source,
                        bool bilingualTemplate)
        : m_main(main)
        , m_app(app)
        , m_make(std::move(make))
        , m_source(source)
        , m_bilingualTemplate(bilingualTemplate)
    {}

    // Does nothing, and shows no message, when the report window or the preview window does not
    // exist.
    void preview(int documentId, bool secondLanguage) const
    {
        TReportForm *reports = m_app.ReportForm();
        TPrintPreviewForm *preview = m_app.PrintPreviewForm();
        if (!reports || !preview)
            return;
        const PrintLanguage language(m_main, secondLanguage);
        // The false says that the stored document is shown and not a draft; the pages' own preview
        // services pass their draft flag in the same place.
        ShowDocumentPreview(*preview, *reports, m_make(), documentId, false, m_source,
                            m_bilingualTemplate);
    }

    // False stands both for a user who chose no file and for a file that could not be made. In the
    // second case the message has already been shown here, so a caller need not explain it again.
    bool savePdf(int documentId, bool secondLanguage) const
    {
        const std::shared_ptr<DocumentPrint> print = m_make();
        QString name = print->documentNumber(documentId);
        // Document numbers may hold characters that file names cannot, so each of them becomes an
        // underscore. A number such as 12/2024 is offered as 12_2024.pdf; with the slash left in,
        // filePath would point into a folder named 12.
        name.replace(QRegularExpression(u"[\\\\/:*?\"<>|]"_s), u"_"_s);
        const QString file = m_app.ChoosePdfFile(
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                .filePath(name + u".pdf"_s));
        if (file.isEmpty())
            return false;
        // Only ReportError is turned into a message. Other exceptions pass on to the caller, after
        // the language has been set back.
        try {
            const PrintLanguage language(m_main, secondLanguage);
            print->writePdf(documentId, secondLanguage, file);
        } catch (const ReportError &e) {
            m_app.Dialogs().Information(
                QString::fromUtf8(e.what()) + u'\r' +
                    text(u"DocumentPdfNotMadeError"_s, u"The document's PDF file was not made."_s),
                false, itError);
            return false;
        }
        return true;
    }

    // Why the print was not made, and the PDF file offered in its place.
    void notPrinted(int documentId, bool secondLanguage, const QString &reason) const
    {
        // The question joins the reason, a blank line and the text with the document's number in
        // place of %1. The number is read through a newly made print, because the one that failed
        // belongs to the caller's run function.
        ConfirmationRequest offer;
        offer.confirmationType = ctWarning;
        offer.text = reason + u"\r\r"_s +
                     text(u"DocumentNotPrintedConfirmation"_s,
                          u"Document %1 is not printed. You can save it to a PDF file now and "
                          "print that file on any printer. Save it to a PDF file now?"_s)
                         .arg(m_make()->documentNumber(documentId));
        // The result of savePdf is dropped on purpose of the contract of print: a saved PDF file
        // does not count as a printed document.
        if (m_app.Dialogs().Confirmation(offer) == crYes)
            savePdf(documentId, secondLanguage);
    }

    // Runs a print; one that cannot be made (no printer, a template that cannot be read) is
    // explained and its PDF file offered. True when printed.
    bool print(int documentId, bool secondLanguage, const std::function<bool()> &run) const
    {
        try {
            // The language object lives inside the try block, so it is destroyed before a handler
            // starts. The messages and the PDF offer below therefore begin with the print language
            // reset, and savePdf switches it on again for itself.
            const PrintLanguage language(m_main, secondLanguage);
            return run();
        } catch (const PrinterNotAvailable &e) {
            // With a printer name in the exception the second line of the message is that name;
            // with an empty name it is the text that no printer is installed.
            notPrinted(documentId, secondLanguage,
                       m_main.Provider()->GetValue(u"PrinterNotAvailableWarning"_s) + u'\r' +
                           (e.printerName().isEmpty()
                                ? m_main.Provider()->GetValue(u"PrinterIsNotInstalledInformation"_s)
                                : e.printerName()));
        } catch (const ReportError &e) {
            notPrinted(documentId, secondLanguage, QString::fromUtf8(e.what()));
        }
        // Reached after either handler, also when the user accepted the offer and the PDF file was
        // written.
        return false;
    }

private:
    QString text(const QString &key, const QString &fallback) const
    {
        // An empty value from the provider counts as a missing translation, and the English
        // fallback is shown.
        const QString value = m_main.Provider()->GetValue(key);
        return value.isEmpty() ? fallback : value;
    }

    TMainForm &m_main;
    LedgoraApplication &m_app;
    MakePrint m_make;
    // Here 2 goes with delivery notes, 3 with quotations and 4 with goods receipts. The preview
    // services of the pages pass the same number for the same kind, so a change has to be made in
    // both places.
    int m_source;
    bool m_bilingualTemplate;
};

// The print of a stored delivery note: the report window gets the note's print datasets (the
// data module's Qprintszlev_fej and Qprintszlev_tetel, filled before) and its copy counters,
// and the hook of the printing work area prints each copy with the delivery-note template.
class DeliveryReportPrinting : public DeliveryPrinting
{
public:
    // The report window is captured by reference in the print maker, so it must outlive this
    // object. Each preview, PDF file or document number asked for gets a new DeliveryNotePrint.
    DeliveryReportPrinting(TMainForm &main, LedgoraApplication &app, TReportForm &reports)
        : m_main(main)
        , m_reports(reports)
        , m_files(
              main, app, [&reports] { return std::make_shared<DeliveryNotePrint>(reports); }, 2,
              true)
    {}

    bool PrintDeliveryNote(int noteId, int copies, bool secondLanguage) override
    {
        // The copies run inside StoredDocumentFiles::print, so an exception thrown by the hook for
        // one copy ends the remaining copies and leads to the PDF offer for the whole note.
        return m_files.print(noteId, secondLanguage,
                             [&] { return printCopies(noteId, copies, secondLanguage); });
    }
    void PreviewStored(int noteId, bool secondLanguage) override
    {
        m_files.preview(noteId, secondLanguage);
    }
    bool SaveStoredPdf(int noteId, bool secondLanguage) override
    {
        return m_files.savePdf(noteId, secondLanguage);
    }

private:
    bool printCopies(int noteId, int copies, bool secondLanguage)
    {
        // Without a hook the result is false and no message appears, since no exception reaches
        // StoredDocumentFiles::print. makeDeliveryPage fills the hook when it is still empty.
        const DeliveryPrintHook &print = deliveryPrintHook();
        if (!print)
            return false;
        // Holds PrintingInProgress at true for the run and sets it to false at the end, also when
        // a copy throws. Because this happens inside the run function, the flag is already down
        // when the PDF question appears.
        struct Printing
        {
            bool &flag;
            explicit Printing(bool &f)
                : flag(f)
            {
                flag = true;
            }
            ~Printing() { flag = false; }
        } printing(m_main.PrintingInProgress);
        bool printed = true;
        // The total stays fixed while the current number moves: with copies 3, ALL_OsszPeldanySzam
        // is 3 throughout and ALL_ActPeldanyszam goes 1, 2, 3. Both are set before the hook is
        // called for a copy.
        m_reports.ALL_OsszPeldanySzam = copies;
        for (int copy = 1; copy <= copies; ++copy) {
            m_reports.ALL_ActPeldanyszam = copy;
            // The hook call stands first so that a later copy is still tried after one returned
            // false; the other way round, && would skip it. If copies 1, 2 and 3 give true, false,
            // true, the result is false.
            printed = print(m_reports, noteId, copy, secondLanguage) && printed;
        }
        return printed;
    }

    TMainForm &m_main;
    TReportForm &m_reports;
    StoredDocumentFiles m_files;
};

// The print of one copy of a stored delivery note with its templates: only the copy asked for
// is built (the first coloured, each numbered) and goes to the report window's printer. The
// page marks the note printed once every copy went out.
bool printDeliveryCopy(TReportForm &reports, int noteId, int copy, bool secondLanguage)
{
    DeliveryNotePrint print(reports);
    // The copy is built before printDocumentRun is called, so a template error comes up before the
    // printer run starts.
    const PreparedReport built = print.printCopy(noteId, copy, secondLanguage);
    printDocumentRun(reports.PrinterName, [&] { return QList<PreparedReport>{built}; });
    // This function has no false result: a failure can leave it only as an exception, which
    // StoredDocumentFiles::print handles.
    return true;
}

// The services are filled completely before they are moved into the frame, since the local object
// must not be used afterwards. What needs the finished frame (printing, party buttons) is attached
// next, ahead of Init. Rights are applied after Init, and the user's open draft is looked for
// last.
TBaseFrame *makeDeliveryPage(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    DeliveryFrameServices services{documentPageServices(main, app)};
    services.secondLanguageChosen = [&main] { return main.NeedSecondLanguage; };
    // The conversions are looked up at each call and not when the page is made, so the answer
    // follows the main window's present state. When there are none, the conversion reports false.
    services.toInvoice = [&main](int noteId) {
        const auto conversions = mainWindowConversions(main);
        return conversions && conversions->toInvoice(ConversionSource::DeliveryNote, noteId);
    };
    services.groupToInvoice = [&main](int masterId, const QString &ids) {
        const auto conversions = mainWindowConversions(main);
        return conversions &&
               conversions->groupToInvoice(ConversionSource::DeliveryNote, masterId, ids);
    };
    services.toNewNote = [&main](int noteId) {
        const auto conversions = mainWindowConversions(main);
        return conversions && conversions->toDeliveryNote(ConversionSource::DeliveryNote, noteId);
    };
    // Without the stock module this service stays an empty function.
    if (TStockDataForm *stock = app.StockDataForm())
        services.negativeOrMinimumStock = [stock](int productId, double quantity) {
            return stock->GetNegativOrMinKeszlet(productId, quantity);
        };
    // A hook that is already set is kept, whether it came from an earlier making of the page or
    // from elsewhere.
    if (!deliveryPrintHook())
        deliveryPrintHook() = printDeliveryCopy;
    // Both windows are tested once, when the page is made, and the service is left empty if either
    // is absent. The function itself dereferences them without a test, so they must stay alive as
    // long as the page.
    if (app.ReportForm() && app.PrintPreviewForm())
        services.preview = [&app](int noteId, bool draft) {
            ShowDocumentPreview(*app.PrintPreviewForm(), *app.ReportForm(),
                                std::make_shared<DeliveryNotePrint>(*app.ReportForm()), noteId,
                                draft, 2, true);
        };
    services.printList = listPrintPreview(app, app.DataForm()->SzlevlistaQ, printDeliveryNoteList);
    auto *frame = new TDeliveryFrame(std::move(services));
    // The wiring owns the printing object and the editor gets a plain pointer to it, so the object
    // must be handed to keep and not to the frame.
    if (TReportForm *reports = app.ReportForm())
        frame->Editor().setPrinting(
            &wiring.keep(std::make_unique<DeliveryReportPrinting>(main, app, *reports)));
    installDocumentPartyEditors(main, app, *frame, dtSzallitolevel);
    frame->Init();
    frame->UserTiltHandler();
    frame->FindOpenDelivery();
    return frame;
}

// The print of a stored goods receipt with its template, in the receipt's copies.
class GoodsReceiptReportPrinting : public GoodsReceiptPrinting
{
public:
    // Two separate prints are in use: m_print does the printing, while m_files makes a new one for
    // each preview, PDF file or document number.
    GoodsReceiptReportPrinting(TMainForm &main, LedgoraApplication &app, TReportForm &reports,
                               TStockDataForm &stock)
        : m_files(
              main, app, [&reports, &stock] { return goodsReceiptPrint(reports, stock); }, 4, false)
        , m_print(goodsReceiptPrint(reports, stock))
    {}

    // Static, so that the maker given to m_files can call it with just the captured report window
    // and stock module. The function passed as the last argument loads the two print datasets for
    // an id, from the draft or the stored receipt.
    static std::shared_ptr<GoodsReceiptPrint> goodsReceiptPrint(TReportForm &reports,
                                                                TStockDataForm &stock)
    {
        return std::make_shared<GoodsReceiptPrint>(
            reports, stock.Qprint_bebiz_fej, stock.Qprint_bebiz_tetel,
            [&stock](int id, bool draft) { stock.GetBebizPrintData(id, draft); });
    }

    // The second argument is ignored: the print gets only the receipt and the language. The result
    // is true unless the print throws.
    bool PrintGoodsReceipt(int receiptId, int, bool secondLanguage) override
    {
        return m_files.print(receiptId, secondLanguage, [&] {
            m_print->print(receiptId, secondLanguage);
            return true;
        });
    }
    void PreviewStored(int receiptId, bool secondLanguage) override
    {
        m_files.preview(receiptId, secondLanguage);
    }
    bool SaveStoredPdf(int receiptId, bool secondLanguage) override
    {
        return m_files.savePdf(receiptId, secondLanguage);
    }

private:
    StoredDocumentFiles m_files;
    std::shared_ptr<GoodsReceiptPrint> m_print;
};

TBaseFrame *makeGoodsReceiptPage(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    TStockDataForm *stock = app.StockDataForm();
    // The page cannot work without the stock module, so a placeholder with the two tab sheets
    // takes its place. Everything below relies on this return and dereferences stock freely.
    if (!stock)
        return placeholderPage(u"IncomingCertFrame"_s, u"PcIncomingCert"_s,
                               {{u"MTsNewIncomingCert", u"NewIncomingCertCaption"},
                                {u"MTsIncomingCertQuery", u"QueryCaption"}});
    GoodsReceiptFrameServices services{documentPageServices(main, app), *stock};
    services.webshopLink = [&app] { return app.WebshopEnabled; };
    services.lists = app.ListDataSetsOf();
    // Both webshop functions share one sender, which lives as long as either of them does. Without
    // the webshop module they stay empty, while webshopLink is always set and reads WebshopEnabled
    // at each call.
    if (TWSDataForm *ws = app.WSDataForm()) {
        const auto sender = std::make_shared<WebshopStockSender>(
            *app.DataForm(), *ws, app.Dialogs(), *main.Provider(),
            [&main]() -> TConfig & { return *main.config(); });
        services.webshopUpload = [sender](int receiptId, bool decrease) {
            return sender->sendGoodsReceipt(receiptId, decrease);
        };
        services.webshopQuantities = [sender](const QList<QPair<int, double>> &quantities) {
            return sender->send(quantities);
        };
    }
    services.printerUsable = [](const QString &name) { return PrinterIsOkByName(name); };
    if (app.ReportForm() && app.PrintPreviewForm())
        services.preview = [&app, stock](int receiptId, bool draft) {
            ShowDocumentPreview(
                *app.PrintPreviewForm(), *app.ReportForm(),
                std::make_shared<GoodsReceiptPrint>(
                    *app.ReportForm(), stock->Qprint_bebiz_fej, stock->Qprint_bebiz_tetel,
                    [stock](int id, bool fromDraft) { stock->GetBebizPrintData(id, fromDraft); }),
                receiptId, draft, 4, false);
        };
    services.printList = listPrintPreview(app, stock->BebizlistQ, printGoodsReceiptList);
    services.printSummary = goodsReceiptSummaryPreview(app);
    // dueListPrint may give back an empty function; printDebits is then left empty as well, so
    // that it does not wrap something that cannot be called.
    if (std::function<void(bool)> print = dueListPrint(app))
        services.printDebits = [print] { print(false); };
    services.checkTaxNumber = [&main](const QString &number) { return checkTaxNumber(main, number); };
    services.editSupplier = goodsReceiptSupplierEditor(main, app);
    auto *frame = new TGoodsReceiptFrame(std::move(services));
    if (TReportForm *reports = app.ReportForm())
        frame->Editor().setPrinting(&wiring.keep(
            std::make_unique<GoodsReceiptReportPrinting>(main, app, *reports, *stock)));
    addCashOutVouchers(*frame, wiring);
    frame->setLineEditors(documentLineEditors(main, app, dtBebizonylat));
    frame->Init();
    frame->UserTiltHandler();
    frame->FindOpenIncomingCert();
    return frame;
}

// What the main window's steps over every document page run on a page that is made.
enum class DocumentStep { Release, ApplyRights, FindOpenDraft };

// The frames name their draft search differently, so the method is a template argument. Each
// instance then has the same plain signature, which lets DocumentPage keep it as a function
// pointer.
template <class Frame, void (Frame::*findOpenDraft)()>
bool runDocumentStep(TBaseFrame *page, DocumentStep step)
{
    auto *frame = qobject_cast<Frame *>(page);
    // The cast gives null for a page not made yet and also for a page of another class, such as
    // the goods-receipt placeholder. Both count as not made.
    if (!frame)
        return false;
    switch (step) {
    case DocumentStep::Release:
        frame->ReleaseDataModule();
        break;
    case DocumentStep::ApplyRights:
        frame->UserTiltHandler();
        break;
    case DocumentStep::FindOpenDraft:
        (frame->*findOpenDraft)();
        break;
    }
    // True says that the frame was there and the step ran; it does not say that FindOpenDraft
    // found a draft.
    return true;
}

// The document pages, in the order their drafts are looked for: the main window's member that
// holds the page, its tab sheet, its draft head table, and the steps on its frame (false when
// the page is not made yet).
struct DocumentPage
{
    // A pointer to a member, so the shared static list holds no window of its own and reads the
    // page through the main window at each step. A page made later is seen without changing the
    // list.
    TBaseFrame *TMainForm::*frame;
    QString sheet;
    QString draftTable;
    bool (*run)(TBaseFrame *page, DocumentStep step);
};

// The order differs from that of the tabs: goods receipts, then delivery notes, then quotations.
// The till receipt page is not in the list, so none of the steps below reach it.
const QList<DocumentPage> &documentPages()
{
    static const QList<DocumentPage> pages{
        {&TMainForm::IncomingCertFrame, u"MTsIncomingCert"_s, u"BEBIZF_TMP"_s,
         runDocumentStep<TGoodsReceiptFrame, &TGoodsReceiptFrame::FindOpenIncomingCert>},
        {&TMainForm::DeliveryFrame, u"MTsDelivery"_s, u"SZLEVF_TMP"_s,
         runDocumentStep<TDeliveryFrame, &TDeliveryFrame::FindOpenDelivery>},
        {&TMainForm::QuotationFrame, u"MTsQuotation"_s, u"AJANLF_TMP"_s,
         runDocumentStep<TQuotationFrame, &TQuotationFrame::FindOpenQuotation>}};
    return pages;
}

void releaseDocuments(TMainForm &main)
{
    for (const DocumentPage &page : documentPages())
        page.run(main.*page.frame, DocumentStep::Release);
}

// Pages already made search for their draft themselves. For the others one count query decides,
// and PageOf is called only when the user has at least one row in the draft table, which spares
// the making of unused pages at this point.
void findOpenDocumentDrafts(TMainForm &main)
{
    TDataForm *data = main.Application().DataForm();
    // A table name cannot be a bound parameter, so it is put into the SQL text and must come from
    // the constant list above; the user's id is bound. Without the data module the answer is no
    // draft.
    const auto leftDraft = [&](const QString &table) {
        return data && data->DataBase
                               .scalar(u"SELECT COUNT(*) FROM %1 WHERE USERID=?"_s.arg(table),
                                       {main.LoginedUser().UserId})
                               .toInt() > 0;
    };
    // A page is made for a user who left a draft on it (its making loads it).
    for (const DocumentPage &page : documentPages())
        if (!page.run(main.*page.frame, DocumentStep::FindOpenDraft) && leftDraft(page.draftTable))
            main.PageOf(page.sheet);
}

// Pages not made yet are passed over without loss, because their makers call UserTiltHandler
// themselves.
void applyDocumentRights(TMainForm &main)
{
    for (const DocumentPage &page : documentPages())
        page.run(main.*page.frame, DocumentStep::ApplyRights);
}

// The page is recognised by comparing it with the main window's members, so its member must
// already point to it when this runs. A page outside the list matches nothing and is left alone.
void applyDocumentPageRights(TMainForm &main, TBaseFrame *made)
{
    for (const DocumentPage &page : documentPages())
        if (main.*page.frame == made)
            page.run(made, DocumentStep::ApplyRights);
}

// The print of a stored quotation in its copies: the quotation or, with the pro forma setting
// on, the pro forma templates (bilingual when asked).
class QuotationReportPrinting : public QuotationPrinting
{
public:
    QuotationReportPrinting(TMainForm &main, LedgoraApplication &app, TReportForm &reports)
        : m_main(main)
        , m_print(reports)
        , m_files(
              main, app, [&reports] { return std::make_shared<QuotationPrint>(reports); }, 3, true)
    {}

    bool PrintQuotation(int quotationId, bool secondLanguage) override
    {
        // Set outside StoredDocumentFiles::print, so the flag stays true through the PDF question
        // and the saving as well, unlike with delivery notes. At the end it returns to its earlier
        // value.
        const QScopedValueRollback<bool> printing(m_main.PrintingInProgress, true);
        return m_files.print(quotationId, secondLanguage, [&] {
            m_print.print(quotationId, secondLanguage);
            return true;
        });
    }
    void PreviewStored(int quotationId, bool secondLanguage) override
    {
        m_files.preview(quotationId, secondLanguage);
    }
    bool SaveStoredPdf(int quotationId, bool secondLanguage) override
    {
        return m_files.savePdf(quotationId, secondLanguage);
    }

private:
    TMainForm &m_main;
    QuotationPrint m_print;
    StoredDocumentFiles m_files;
};

TBaseFrame *makeQuotationPage(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    QuotationFrameServices services{documentPageServices(main, app)};
    // The two functions work as a pair: the first reads the id waiting in the main window, the
    // second sets it to 0 once it has been used, so that the same id is not read again.
    services.importedInvoiceId = [&main] { return main.ActImportQuotationID; };
    services.importedInvoiceUsed = [&main] { main.ActImportQuotationID = 0; };
    services.secondLanguageChosen = [&main] { return main.NeedSecondLanguage; };
    if (app.ReportForm() && app.PrintPreviewForm())
        services.preview = [&app](int quotationId, bool draft) {
            ShowDocumentPreview(*app.PrintPreviewForm(), *app.ReportForm(),
                                std::make_shared<QuotationPrint>(*app.ReportForm()), quotationId,
                                draft, 3, true);
        };
    services.printList = listPrintPreview(app, app.DataForm()->AjanlatlistaQ, printQuotationList);
    auto *frame = new TQuotationFrame(std::move(services));
    // The conversions need the finished frame, so they are set after it is made; the wiring keeps
    // them and the frame gets a pointer.
    frame->setConversions(&wiring.keep(quotationListConversions(main, *frame)));
    if (TReportForm *reports = app.ReportForm())
        frame->Editor().setPrinting(
            &wiring.keep(std::make_unique<QuotationReportPrinting>(main, app, *reports)));
    installDocumentPartyEditors(main, app, *frame, dtAjanlat);
    frame->Init();
    frame->UserTiltHandler();
    frame->FindOpenQuotation();
    return frame;
}

TBaseFrame *makeReceiptPage(PageWiring &wiring)
{
    return makeTillReceiptPage(wiring);
}

} // namespace

// The sheet names and frame members here have to agree with those in documentPages:
// findOpenDocumentDrafts asks PageOf for a sheet by that name, and the steps read the page from
// that member.
WorkArea documentsArea()
{
    return {.tabs = {{.position = 1,
                      .sheetName = u"MTsDelivery"_s,
                      .captionKeys = {u"DeliveryCaption"_s},
                      .sheet = &TMainForm::MTsDelivery,
                      .frame = &TMainForm::DeliveryFrame,
                      .make = makeDeliveryPage},
                     {.position = 2,
                      .sheetName = u"MTsQuotation"_s,
                      .captionKeys = {u"QuotationCaption"_s, u"ProformaShortCaption"_s},
                      .sheet = &TMainForm::MTsQuotation,
                      .frame = &TMainForm::QuotationFrame,
                      .make = makeQuotationPage},
                     {.position = 3,
                      .sheetName = u"MTsIncomingCert"_s,
                      .captionKeys = {u"PurchaseCaption"_s},
                      .sheet = &TMainForm::MTsIncomingCert,
                      .frame = &TMainForm::IncomingCertFrame,
                      .make = makeGoodsReceiptPage},
                     {.position = 4,
                      .sheetName = u"MTsReceipt"_s,
                      .captionKeys = {u"ECRReceiptCaption"_s},
                      .sheet = &TMainForm::MTsReceipt,
                      .frame = &TMainForm::ReceiptFrame,
                      .make = makeReceiptPage}},
            .wire = wireDocumentSettings,
            .release = releaseDocuments,
            .applyUserRights = applyDocumentRights,
            .applyPageRights = applyDocumentPageRights,
            .findOpenDrafts = findOpenDocumentDrafts};
}

DeliveryPrintHook &deliveryPrintHook()
{
    // Created empty at the first call and shared from then on. The reference returned lets
    // makeDeliveryPage set the same hook that printCopies calls.
    static DeliveryPrintHook hook;
    return hook;
}
