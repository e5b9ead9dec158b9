// The invoice page's cancellation of the list's current invoice (the checks, the invoice view
// in cancelling mode and, behind its storno button, the cancellation itself), and the register's
// side lists of the query tree.
#include "invoice/editor/ui/tinvoiceframe.h"

#include "invoice/editor/invoiceclose.h"
#include "invoice/editor/invoiceprinting.h"
#include "invoice/editor/invoicedraftlifecycle.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/invoicequilmoreporting.h"
#include "invoice/einvoice/invoiceoutput.h"
#include "invoice/einvoice/tremoteprintcommand.h"
#include "invoice/editor/invoicereporting.h"
#include "invoice/register/invoicelistrows.h"
#include "invoice/register/invoicestorno.h"
#include "invoice/register/ui/registerlistpanels.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/register/ui/tinvoiceviewform.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/uienvironment.h"
#include "printing/engine/printers.h"

using namespace Qt::StringLiterals;

// Cancels the list's current invoice and fills the side nodes of the query tree. The cancellation
// copies the current row, lets InvoiceStorno check whether it may start, and then hands the same
// storno object and row to the view window, from which the cancellation is carried out. The side
// panels share one services struct and are attached to m_queryPage, so the page has to exist
// first. Both parts take printing, reporting and delivery from the invoice editor.
void TInvoiceFrame::StornoListedInvoice()
{
    const DataSet &list = m_services.data.SzlalistQ;
    if (!list.isActive() || list.isEmpty() || !m_queryPage)
        return;
    const InvoiceListRow listed = InvoiceListRow::fromDataSet(list);
    // The values are copied out of the dataset, so the row keeps naming the chosen invoice even if
    // refreshList reloads the list while the window is open.
    InvoiceStornoRow row;
    row.id = listed.id;
    row.listedType = listed.szamlaTip;
    row.fullNumber = listed.fullSorszam;
    row.customerId = rowInt(list, u"VEVOAZO"_s);
    // Only the day is kept; the time of the recording is dropped.
    row.issued = list.fieldByName(u"ROGZDAT"_s).asDateTime().date();
    row.note = listed.megjegyzes;
    row.bookId = rowInt(list, u"INVOICEBOOKID"_s);
    row.currencyId = rowInt(list, u"VALUTAID"_s);

    InvoiceStornoServices services{m_editor->environment()};
    services.delivery = m_editor->close().delivery();
    services.printing = m_editor->printing();
    // Reporting is asked for at each use, while the delivery and printing pointers above are taken
    // once for this cancellation.
    services.reporting = [this] { return &m_editor->reporting(); };
    services.takesPartInReporting = [this](int invoiceId) {
        return m_editor->reporting().AffectedByReporting(invoiceId);
    };
    services.hasPrinter = [] { return !installedPrinterNames().isEmpty(); };
    services.printerUsable = [](const QString &name) { return PrinterIsOkByName(name); };
    // True as soon as the search for open drafts answers anything but None, whatever kind of
    // leftover it found.
    services.unfinishedDraft = [this] {
        return m_editor->lifecycle().findOpenInvoices(true) !=
               InvoiceDraftLifecycle::LeftoverResult::None;
    };
    services.refreshList = [this] { m_queryPage->BuRefreshInvoiceListClick(); };
    // The button is looked up by its object name, so renaming BuStorno would leave the balloon
    // with a null control. Without a balloon service the message is dropped.
    services.balloon = [this](const QString &title, const QString &text) {
        if (m_services.balloon)
            m_services.balloon(title, text, m_queryPage->findChild<QWidget *>(u"BuStorno"_s),
                               itWarning);
    };
    InvoiceStorno storno(std::move(services));
    // A refusal ends here, before any window is opened and without reloading the list.
    if (!storno.mayStart(row))
        return;

    const QStringList sums = m_queryPage->footerTexts();
    const InvoiceViewArgs args =
        invoiceViewArgsOfRow(list, sums.value(0), sums.value(1), sums.value(2));
    {
        // The inner block destroys the window before the list is reloaded. The storno object is
        // declared outside it because the window works with it until it closes.
        TInvoiceViewForm view(m_services.data, m_services.dialogs, listedViewSettings(), this);
        view.setStornoMode(storno, row);
        view.InitInvoiceView(args);
        view.exec();
    }
    // Runs however the window was closed, since its result is not looked at.
    m_queryPage->BuRefreshInvoiceListClick();
}

void TInvoiceFrame::buildRegisterListPanels()
{
    if (!m_queryPage)
        return;
    // The four panels below are built from this one struct, so every callback has to be set before
    // the first of them is made.
    RegisterListPanelServices services{m_services.data, m_services.dialogs, *Provider(),
                                       m_services.config};
    services.saveFileName = m_services.saveFileName;
    services.select = [this](int kind, const QString &search) {
        return m_queryPage->pickRecord(kind, search);
    };
    // Left empty when the page has no balloon service. These messages are shown as information,
    // those of the cancellation as warnings.
    if (m_services.balloon)
        services.balloon = [this](const QString &title, const QString &text, QWidget *control) {
            m_services.balloon(title, text, control, itInformation);
        };
    services.previewReport = [this](std::function<PreparedReport(TReportForm &)> build) {
        if (InvoicePrinting *printing = m_editor->printing())
            printing->PreviewListReport(build);
    };
    // The reporting object may be of another kind; the cast then fails and the panel gets null
    // instead of the operations.
    services.reporting = [this]() -> QuilmoReporting * {
        auto *quilmo = dynamic_cast<InvoiceQuilmoReporting *>(&m_editor->reporting());
        return quilmo ? &quilmo->operations() : nullptr;
    };
    // The cast also gives null when there is no delivery at all. In both cases remoteCommand and
    // reSend stay empty; otherwise they keep the raw pointer, so the output object has to outlive
    // the panels.
    if (auto *outputs = dynamic_cast<TInvoiceOutput *>(m_editor->close().delivery())) {
        services.remoteCommand = [outputs] { return outputs->newRemoteCommand(); };
        services.reSend = [outputs](int invoiceId, int deliveryId) {
            return outputs->RemoteRePrint(invoiceId, deliveryId);
        };
    }
    // Returns a callback that holds the panel pointer by value, so it stays usable after this
    // method has ended.
    const auto release = [](RegisterListPanel *panel) {
        return [panel] { panel->releaseDataModule(); };
    };
    auto *remote = new TRemoteDeliveryListPanel(services);
    m_queryPage->setNodePanel(TInvoiceQueryPage::RemoteDeliveryNode, remote,
                              [remote] { remote->CheckRemotePrintStatusOnOpen(); },
                              release(remote));
    auto *reporting = new TReportingListPanel(services);
    m_queryPage->setNodePanel(TInvoiceQueryPage::ReportingListNode, reporting,
                              [reporting] { reporting->nodeChosen(); }, release(reporting));
    auto *fees = new TFeeListPanel(services);
    m_queryPage->setNodePanel(TInvoiceQueryPage::FeeListNode, fees, {}, release(fees));
    auto *reverse = new TReverseChargeListPanel(services);
    m_queryPage->setNodePanel(
        TInvoiceQueryPage::ReverseChargeNode, reverse,
        [this, reverse] {
            // Loads the list only while its query is closed, so coming back to the node keeps the
            // rows already loaded.
            if (!m_services.data.ConverseVatPayListQ.isActive())
                reverse->refresh();
        },
        release(reverse));
}
