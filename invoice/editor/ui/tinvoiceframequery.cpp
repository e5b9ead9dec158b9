// The invoice page's "Queries" tab: the register's query page with what it needs of the page
// and the shell, and the actions on the list's current invoice: its view window, previews,
// prints, uploads and re-deliveries, the copies, and the receivables node.
#include "invoice/editor/ui/tinvoiceframe.h"

#include "invoice/editor/invoiceclose.h"
#include "invoice/editor/invoiceprinting.h"
#include "invoice/register/invoicelistprinting.h"
#include "invoice/register/ui/tdepositinvoiceviewform.h"
#include "invoice/register/ui/tinvoiceviewform.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/register/ui/tpayhandlerform.h"
#include "invoice/register/ui/tsentreminderspanel.h"
#include "invoice/register/ui/treceivablespanel.h"
#include "printing/documents/reminderletterprint.h"
#include "printing/engine/reportoutput.h"
#include "printing/lists/registerreports.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "webshop/wsdataform.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QLayout>

using namespace Qt::StringLiterals;

// Wires the register's query page and its side panels to the invoice page through structs of
// callbacks, and opens the view window of a listed invoice. The shared state is SzlalistQ: the
// view window and the settlement work on its current row, so an action that starts from an invoice
// id first has to find that invoice in the list. Each services struct is filled completely and
// then moved into its owner. m_queryPage is assigned before the two panel builders run, because
// they attach their panels to it. Printing objects are fetched inside the callbacks, when an
// action is chosen.
void TInvoiceFrame::buildQueryPage()
{
    InvoiceQueryPageServices services{m_services.data, m_services.webshop, *Provider(),
                                      m_services.config};
    services.rounding = &m_services.rounding;
    services.balloon = m_services.balloon;
    services.closeBalloon = m_services.closeBalloon;
    services.details = [this] { ShowListedInvoice(); };
    services.preview = [this] { listPrinting().BuPrintPreviewClick(); };
    services.print = [this] { listPrinting().BuPrintClick(); };
    services.listPrint = [this] { listPrinting().BuInvoiceListClick(); };
    services.eInvoice = [this] { listPrinting().BuEInvoiceClick(); };
    services.remotePrint = [this] { listPrinting().BuRemotePrintClick(); };
    services.copy = [this](bool correcting) { CopyInvoiceClick(correcting); };
    services.envelopes = m_services.invoiceListEnvelopes;
    services.previewReport = [this](std::function<PreparedReport(TReportForm &)> build) {
        if (InvoicePrinting *printing = m_editor->printing())
            printing->PreviewListReport(build);
    };
    services.storno = [this] { StornoListedInvoice(); };
    // The list is reloaded only when the settlement reports success. m_queryPage is tested when
    // the callback runs, since the page does not exist yet while this struct is being filled.
    services.settle = [this] {
        if (settleListedInvoice(payHandlerServices(), this, true) && m_queryPage)
            m_queryPage->BuRefreshInvoiceListClick();
    };
    // Has to stay between the assignments above and the move below: once the struct is moved into
    // the page, a change to it here would no longer reach the page.
    if (m_services.queryActions)
        m_services.queryActions(services);
    m_queryPage = new TInvoiceQueryPage(std::move(services), ui.MTsInvoiceQuery);
    ui.MTsInvoiceQuery->layout()->addWidget(m_queryPage);
    // Returns early when there are no list services, so the query page can exist without a
    // receivables panel.
    buildReceivablesPanel();
    buildRegisterListPanels();
    if (m_services.addQueryExports)
        m_services.addQueryExports(*m_queryPage, m_texts);
}

// Fills the callbacks first and creates the panel near the end. The callbacks capture the frame
// and read m_receivablesPanel and m_queryPage when they are called, which is why they can refer to
// a panel that is not made yet.
void TInvoiceFrame::buildReceivablesPanel()
{
    // Leaves out the sent reminders panel as well, since it is made at the end of this same
    // method.
    if (!m_services.lists)
        return;
    ReceivablesPanelServices services{
        m_services.data,    *m_services.lists,
        m_services.dialogs, m_services.rounding,
        *Provider(),        [this]() -> TConfig * { return &m_services.config(); }};
    services.printList = [this] {
        if (InvoicePrinting *printing = m_editor->printing())
            printing->PreviewListReport([this](TReportForm &form) {
                return printReceivables(form, m_services.data.IncomingListT,
                                        m_services.data.IncomingSumByCurrencyT);
            });
    };
    // The invoice's preview and details through the invoice list, which must hold it.
    const auto throughList = [this](int invoiceId, const std::function<void()> &action) {
        // The actions take the list's current row and not an id, so a failed find has to stop
        // here; otherwise the action would work on whichever invoice happens to be current. False
        // tells the caller that nothing was run.
        if (!m_receivablesPanel || !m_receivablesPanel->list().findInInvoiceList(invoiceId))
            return false;
        action();
        return true;
    };
    // throughList is captured by value because it is a local of this method, while the callbacks
    // live on in the panel.
    services.preview = [this, throughList](int invoiceId) {
        return throughList(invoiceId, [this] { listPrinting().BuPrintPreviewClick(); });
    };
    services.details = [this, throughList](int invoiceId) {
        return throughList(invoiceId, [this] { ShowListedInvoice(); });
    };
    services.envelopes = m_services.receivablesEnvelopes;
    services.settle = [this, throughList](int invoiceId) {
        return throughList(invoiceId, [this] {
            // This return leaves only the inner action. throughList still answers true, so the
            // panel's result means that the invoice was found, not that it was settled.
            if (!settleListedInvoice(payHandlerServices(), this, false))
                return;
            // A settlement changes what both lists show, so the invoice list and the credit list
            // are each rebuilt.
            if (m_queryPage)
                m_queryPage->BuRefreshInvoiceListClick();
            if (m_receivablesPanel)
                m_receivablesPanel->CreateCreditList();
        });
    };
    // The reminder letters without a printer: in the preview window, or in one PDF file.
    // Made in the preview's language: the texts answer in it while the preview builds.
    services.letterFiles.preview = [this](const ReceivablesReminders::LetterBuild &build) {
        // The builder handed on holds its own copy of build, because the parameter is only a
        // reference to the caller's object.
        if (InvoicePrinting *printing = m_editor->printing()) {
            const TKorvProvider *texts = Provider();
            printing->PreviewListReport([build, texts](TReportForm &) {
                return reminderLettersReport(
                    build([texts](const QString &key) { return texts->GetValue(key); }));
            });
        }
    };
    services.letterFiles.choosePdfFile = [this] {
        // An empty name comes back when there is no printing object. Otherwise the proposed name
        // is the caption, an underscore and today's date as yyyy-MM-dd; the extension is added
        // after exportFileStem, so that function sees only the stem.
        InvoicePrinting *printing = m_editor->printing();
        return printing ? printing->ChoosePdfFile(
                              exportFileStem(Provider()->GetValue(u"InvRegLetterButtonCaption"_s) +
                                             u'_' + QDate::currentDate().toString(Qt::ISODate)) +
                              u".pdf"_s)
                        : QString();
    };
    services.letterFiles.writePdf = [](const QList<ReminderLetterContent> &letters,
                                       const QString &file) {
        // completeBaseName cuts only the last suffix: "letters.v2.pdf" is passed on as
        // "letters.v2".
        writeReportPdf(reminderLettersReport(letters), file, QFileInfo(file).completeBaseName(),
                       QCoreApplication::applicationName());
    };
    services.previewReport = [this](std::function<PreparedReport(TReportForm &)> build) {
        if (InvoicePrinting *printing = m_editor->printing())
            printing->PreviewListReport(build);
    };
    // The page's customer-group filter: the receivables' box and menu are the page's.
    services.groupFilterSwitched = [this](bool on) {
        if (m_queryPage)
            m_queryPage->ApplyListCustomerGroupFilter(on);
    };
    services.groupMenu = [this](const QPoint &at) {
        if (m_queryPage)
            m_queryPage->popupCustomerGroupFilterMenu(at);
    };
    // From here on m_queryPage is used without a test, so this method may run only after the page
    // has been assigned.
    m_receivablesPanel = new TReceivablesPanel(std::move(services), m_queryPage);
    m_queryPage->setReceivablesPanel(m_receivablesPanel);
    TReceivablesPanel *receivables = m_receivablesPanel;
    // Two callbacks for the page's group filter: the first passes the chosen group on to the
    // panel, the second marks the credit list as needing a refresh without rebuilding it here.
    m_queryPage->addGroupFilterList(
        [receivables](bool on, const CustomerGroupChoice &group) {
            receivables->ShowGroupFilter(on, group.id, group.name, group.color);
        },
        [receivables] { receivables->SetCreditListNeedRefresh(true); });

    SentRemindersPanelServices sent{m_services.data, m_services.dialogs, *Provider(),
                                    [this]() -> TConfig * { return &m_services.config(); }};
    sent.details = [this](int invoiceId) {
        // Moves the list to the invoice itself, without the receivables panel. A closed list, or
        // one that does not hold the id, answers false and leaves the window unopened; after a
        // successful locate, ShowListedInvoice reads the row just found.
        DataSet &invoices = m_services.data.SzlalistQ;
        if (!invoices.isActive() || !invoices.locate(u"ID"_s, invoiceId))
            return false;
        ShowListedInvoice();
        return true;
    };
    sent.select = [this](int kind, const QString &search) {
        return m_queryPage->pickRecord(kind, search);
    };
    auto *sentPanel = new TSentRemindersPanel(std::move(sent), m_queryPage);
    m_queryPage->setNodePanel(TInvoiceQueryPage::SentRemindersNode, sentPanel, {},
                              [sentPanel] { sentPanel->ReleaseDataModule(); });
}

// Makes a new struct for each settlement, so the invoice rounding is the one in force when the
// payment is entered, not when the page was built.
PayHandlerServices TInvoiceFrame::payHandlerServices()
{
    PayHandlerServices services{m_services.data, m_services.dialogs, *Provider(), m_services.config,
                                m_services.rounding.RoundData(ctInvoice)};
    services.balloon = m_services.balloon;
    return services;
}

// Makes the list printing on first use and returns the same object afterwards. The printing,
// delivery and shell pointers are taken once, at that first call, whereas the captions are asked
// from the page each time they are needed.
InvoiceListPrinting &TInvoiceFrame::listPrinting()
{
    if (!m_listPrinting) {
        InvoiceListPrintingServices services{
            m_services.data, m_services.dialogs, m_services.config,
            [this](const QString &key) { return Provider()->GetValue(key); }};
        services.printing = m_editor->printing();
        services.delivery = m_editor->close().delivery();
        services.shell = m_services.shell;
        // Without a webshop the callback stays empty. The pointer itself is captured, so the
        // webshop form has to outlive the list printing.
        if (TWSDataForm *webshop = m_services.webshop)
            services.remotePrintDisabled = [webshop](int customerId) {
                return webshop->GetCustomerRemotePrintDisabled(customerId);
            };
        services.rebuildList = [this] {
            if (m_queryPage)
                m_queryPage->BuRefreshInvoiceListClick();
        };
        services.filterCaption = [this] {
            return m_queryPage ? m_queryPage->listFilterCaption() : QString();
        };
        services.bookCaption = [this] {
            return m_queryPage ? m_queryPage->listBookCaption() : QString();
        };
        m_listPrinting = std::make_unique<InvoiceListPrinting>(std::move(services));
    }
    return *m_listPrinting;
}

// The view window of the list's current invoice: an ordinary invoice's or a deposit invoice's.
void TInvoiceFrame::ShowListedInvoice()
{
    if (m_services.closeBalloon)
        m_services.closeBalloon();
    const DataSet &list = m_services.data.SzlalistQ;
    // The window's arguments come from the current row and from the page's footer, so an open list
    // with a row and an existing page are all needed.
    if (!list.isActive() || list.isEmpty() || !m_queryPage)
        return;
    // QStringList::value gives an empty string past the end, so a footer with fewer than three
    // texts still yields valid arguments.
    const QStringList sums = m_queryPage->footerTexts();
    const InvoiceViewArgs args =
        invoiceViewArgsOfRow(list, sums.value(0), sums.value(1), sums.value(2));
    const InvoiceViewSettings settings = listedViewSettings();
    // A cast of 2 opens the deposit invoice's window and ends here; any other value goes on to the
    // ordinary view.
    if (rowInt(list, u"INVOICECAST"_s) == 2) {
        TDepositInvoiceViewForm view(m_services.data, settings, this);
        view.InitInvoiceView(args);
        return;
    }
    TInvoiceViewForm view(m_services.data, m_services.dialogs, settings, this);
    view.InitInvoiceView(args);
    view.exec();
}

// Used both for viewing and for cancelling a listed invoice, so the two windows show it under the
// same rules. The settings are read at each opening, so a changed option applies from the next
// window on.
InvoiceViewSettings TInvoiceFrame::listedViewSettings() const
{
    const TConfig &config = m_services.config();
    InvoiceViewSettings settings;
    settings.rounding = m_services.rounding.RoundData(ctInvoice);
    // Any mode other than 0 counts as enabled, so 1 and 2 both give true.
    settings.envFeeEnabled = config.GetEnvFeeFunction() != 0;
    settings.sumWeightEnabled = config.GetSumWeightCalculateEnabled();
    settings.ownTaxNumberMasked = config.GetMaskedTaxNumber_Szallito();
    settings.partnerTaxNumberMasked = config.GetMaskedTaxNumber_Vevo();
    // Without a delivery object the directory keeps its default value.
    if (InvoiceDelivery *delivery = m_editor->close().delivery())
        settings.eInvoiceDirectory = delivery->EInvoiceDirectory();
    return settings;
}

// The page is made only when its tab is first needed, so a scroll of the list before that is
// simply dropped.
void TInvoiceFrame::InvoiceListScrolled(DataSet &list)
{
    if (m_queryPage)
        m_queryPage->DataForm_SzlalistQAfterScroll(list);
}
