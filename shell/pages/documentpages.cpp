// The documents work area in the main window: the delivery-note page, and the quotations and
// the till receipts, empty pages with their own pages' tab sheets until they are built.
#include "shell/pages/pagewiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/placeholderpageframe.h"
#include "shell/tmainform.h"

#include "documents/delivery/ui/tdeliveryframe.h"
#include "printing/documents/documentprint.h"
#include "printing/documents/ui/documentpreview.h"
#include "printing/invoice/treportform.h"
#include "stock/tstockdataform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

namespace {

// The print of a stored delivery note: the report window gets the note's print datasets (the
// data module's Qprintszlev_fej and Qprintszlev_tetel, filled before) and its copy counters,
// and the hook of the printing work area prints each copy with the delivery-note template.
class DeliveryReportPrinting : public DeliveryPrinting
{
public:
    DeliveryReportPrinting(TMainForm &main, TReportForm &reports)
        : m_main(main)
        , m_reports(reports)
    {}

    bool PrintDeliveryNote(int noteId, int copies, bool secondLanguage) override
    {
        const DeliveryPrintHook &print = deliveryPrintHook();
        if (!print)
            return false;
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
        m_reports.ALL_OsszPeldanySzam = copies;
        for (int copy = 1; copy <= copies; ++copy) {
            m_reports.ALL_ActPeldanyszam = copy;
            printed = print(m_reports, noteId, copy, secondLanguage) && printed;
        }
        return printed;
    }

private:
    TMainForm &m_main;
    TReportForm &m_reports;
};

// The print of one copy of a stored delivery note with its templates: the print run's copies
// are built (the first coloured, each numbered), the one asked for goes to the report window's
// printer. The page marks the note printed once every copy went out.
bool printDeliveryCopy(TReportForm &reports, int noteId, int copy, bool secondLanguage)
{
    DeliveryNotePrint print(reports);
    const QList<PreparedReport> copies = print.printCopies(noteId, secondLanguage);
    if (copy < 1 || copy > copies.size())
        return false;
    printDocumentRun(reports.PrinterName, [&] { return QList<PreparedReport>{copies[copy - 1]}; });
    return true;
}

TBaseFrame *makeDeliveryPage(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    DeliveryFrameServices services{
        .data = *app.DataForm(),
        .webshop = app.WSDataForm(),
        .dialogs = app.Dialogs(),
        .user = main.LoginedUser(),
        .config = [&main]() -> TConfig & { return *main.config(); },
        .rounding = main,
        .users = app.UserServices(),
        .lockOwner = main.GetLockName(),
        .printerFound = [&app] { return app.PrinterInstalled; },
        .negativeOrMinimumStock = {},
        .balloon =
            [&main](const QString &title, const QString &text, QWidget *control,
                    TInformationType icon) {
                main.ShowInformationBalloon(title, text, control,
                                            icon == itWarning ? 1 : (icon == itError ? 2 : 0));
            },
        .showMainTab = [&main](const QString &sheet) { main.tabSheetHandler(true, sheet, true); }};
    if (TStockDataForm *stock = app.StockDataForm())
        services.negativeOrMinimumStock = [stock](int productId, double quantity) {
            return stock->GetNegativOrMinKeszlet(productId, quantity);
        };
    if (!deliveryPrintHook())
        deliveryPrintHook() = printDeliveryCopy;
    if (app.ReportForm() && app.PrintPreviewForm())
        services.preview = [&app](int noteId, bool draft) {
            ShowDocumentPreview(*app.PrintPreviewForm(), *app.ReportForm(),
                                std::make_shared<DeliveryNotePrint>(*app.ReportForm()), noteId,
                                draft, 2, true);
        };
    auto *frame = new TDeliveryFrame(std::move(services));
    if (TReportForm *reports = app.ReportForm())
        frame->Editor().setPrinting(
            &wiring.keep(std::make_unique<DeliveryReportPrinting>(main, *reports)));
    frame->Init();
    frame->UserTiltHandler();
    frame->FindOpenDelivery();
    return frame;
}

void releaseDocuments(TMainForm &main)
{
    if (auto *delivery = qobject_cast<TDeliveryFrame *>(main.DeliveryFrame))
        delivery->ReleaseDataModule();
}

void findOpenDocumentDrafts(TMainForm &main)
{
    // The page is made for a user who left a delivery note (its making loads it).
    if (auto *delivery = qobject_cast<TDeliveryFrame *>(main.DeliveryFrame)) {
        delivery->FindOpenDelivery();
        return;
    }
    TDataForm *data = main.Application().DataForm();
    if (data && data->DataBase
                        .scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP WHERE USERID=?"_s,
                                {main.LoginedUser().UserId})
                        .toInt() > 0)
        main.PageOf(u"MTsDelivery"_s);
}

void applyDocumentRights(TMainForm &main)
{
    if (auto *delivery = qobject_cast<TDeliveryFrame *>(main.DeliveryFrame))
        delivery->UserTiltHandler();
}

TBaseFrame *makeQuotationPage(PageWiring &)
{
    return placeholderPage(
        u"QuotationFrame"_s, u"PcQuotation"_s,
        {{u"MTsNewQuotation", u"NewQuotationCaption"}, {u"MTsQuotationQuery", u"QueryCaption"}});
}

TBaseFrame *makeReceiptPage(PageWiring &)
{
    return placeholderPage(u"ReceiptFrame"_s);
}

} // namespace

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
                     {.position = 4,
                      .sheetName = u"MTsReceipt"_s,
                      .captionKeys = {u"ECRReceiptCaption"_s},
                      .sheet = &TMainForm::MTsReceipt,
                      .frame = &TMainForm::ReceiptFrame,
                      .make = makeReceiptPage}},
            .release = releaseDocuments,
            .applyUserRights = applyDocumentRights,
            .findOpenDrafts = findOpenDocumentDrafts};
}

DeliveryPrintHook &deliveryPrintHook()
{
    static DeliveryPrintHook hook;
    return hook;
}
