/*
 * Builds the invoice page's controllers over one shared environment, connects them through
 * callbacks and answers the data module's calls for that page. Page-dependent questions get an
 * empty or false answer for another page, and page-dependent commands do nothing there. Two flags
 * shared by OsszegSzamolas and TotalsHeld hold back the totals while a copy fills the draft, so
 * that one computation over the whole draft replaces one per line.
 */
#include "invoiceeditor.h"

#include "invoicedeposit.h"
#include "invoicepageview.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"

#include <QtGlobal>

#include <exception>

using namespace Qt::StringLiterals;

// Members are built in the header's declaration order, not in the order of this list. The
// environment must stay declared first, because controllers keep references to it, and
// m_lifecycle, m_currency and m_vatKeys must follow the controllers they are given.
InvoiceEditor::InvoiceEditor(InvoiceEditorEnvironment env, std::function<TPageType()> actualPage)
    : m_env(std::move(env))
    , m_actualPage(std::move(actualPage))
    , m_header(m_env)
    , m_customer(m_env)
    , m_totals(m_env)
    , m_lines(m_env)
    , m_close(m_env)
    , m_lifecycle(m_env, m_header, m_totals, m_customer)
    , m_grid(m_env)
    , m_fees(m_env)
    , m_currency(m_env, m_header, m_totals)
    , m_vatKeys(m_env, m_header, m_lines, m_currency, m_totals)
    , m_reporting(std::make_unique<NotYetReportedHandler>(&m_env.texts))
    , m_lineAmounts(
          m_env.data.SzlakitT_TMP,
          {u"Egysegar_Origin"_s, u"Egysegar_Kedv"_s, u"EnvFeePrice_Brutto"_s, u"Egysegar_Calc"_s},
          {u"NettoErtek"_s, u"Ertek"_s}, m_env.data.SzlakifT_TMP, m_env.data.DataBase,
          [this] { return m_env.rounding.RoundData(ctInvoice); })
    , m_depositLineAmounts(m_env.data.Elo_SzlakitT_TMP, {u"Egysegar_Calc"_s}, {u"Ertek"_s},
                           m_env.data.Elo_SzlakifT_TMP, m_env.data.DataBase,
                           [this] { return m_env.rounding.RoundData(ctInvoice); })
{
    // The handler is looked up at each call, so one set later through setReporting reaches the
    // close as well.
    m_close.setReporting([this] { return m_reporting.get(); });
    // The flag lives in the lifecycle: once the close reports the pay mode as confirmed, it reads
    // false until something sets it again.
    m_close.confirmPayMode = [this] { return m_lifecycle.confirmFizmod(); };
    m_close.payModeConfirmed = [this] { m_lifecycle.setConfirmFizmod(false); };
    m_close.priceLimitInCashExceeded = [this] { return m_currency.priceLimitInCashExceeded(); };
    m_close.currencyFactorContradicts = [this] { return m_currency.baseCurrencyFactorWrong(); };
    m_close.showLinePrices = [this] { m_currency.refreshPrice(); };
    m_lifecycle.showLinePrices = [this](int editor) {
        if (editor == 0)
            m_currency.refreshPrice();
        else
            InvoiceDeposit::RefreshPrice_DepInv(m_env);
    };
}

InvoiceEditor::~InvoiceEditor() = default;

void InvoiceEditor::setReporting(std::unique_ptr<InvoiceReportingHandler> handler)
{
    m_reporting = handler ? std::move(handler) : std::make_unique<NotYetReportedHandler>(&m_env.texts);
}

TPageType InvoiceEditor::ActualPage() const
{
    // Without a callback for the active page, the invoice page is assumed.
    return m_actualPage ? m_actualPage() : pgInvoice;
}

QString InvoiceEditor::NewDocumentCurrencyTitle(TPageType Page) const
{
    return Page == pgInvoice ? m_env.view.currencyTitle(0) : QString();
}

bool InvoiceEditor::ExportTicked(TPageType Page) const
{
    return Page == pgInvoice && m_env.view.exportTicked(0);
}

bool InvoiceEditor::ReverseChargeTicked(TPageType Page) const
{
    return Page == pgInvoice && m_env.view.reverseChargeTicked(0);
}

int InvoiceEditor::ExportVatKeyID() const
{
    return m_env.view.exportVatKeyId();
}

bool InvoiceEditor::EnvFeeTicked() const
{
    return m_env.view.envFeeTicked();
}

bool InvoiceEditor::EnvFeeEnabled() const
{
    return m_env.config().GetEnvFeeHandleEnabled();
}

int InvoiceEditor::GetNegativOrMinKeszlet(int ProductID, double Quantity)
{
    // Without the stock data module no stock is kept: never below the minimum or zero.
    return m_env.negativeOrMinimumStock ? m_env.negativeOrMinimumStock(ProductID, Quantity) : 0;
}

void InvoiceEditor::ShowBalloon(const QString &Title, const QString &Text, TInformationType Icon)
{
    m_env.view.balloon(QString(), Title, Text, Icon);
}

void InvoiceEditor::OsszegSzamolas(TPageType Page, int LineID)
{
    if (Page != pgInvoice)
        return;
    // Only the fact that a call came is kept, not its LineID: the later computation runs with -1,
    // over every line.
    if (m_totalsHeld) {
        m_totalsMissed = true;
        return;
    }
    m_totals.recompute(0, LineID);
}

InvoiceEditor::TotalsHeld::TotalsHeld(InvoiceEditor &editor)
    : m_editor(editor)
{
    // The flags are plain booleans, so only one hold may exist at a time: the end of an inner one
    // would release the outer one too.
    m_editor.m_totalsHeld = true;
    m_editor.m_totalsMissed = false;
}

InvoiceEditor::TotalsHeld::~TotalsHeld()
{
    m_editor.m_totalsHeld = false;
    if (m_done || !m_editor.m_totalsMissed)
        return;
    // An exception leaving a destructor would end the program, and this one may run while another
    // error unwinds the stack; so the failure is only logged.
    try {
        m_editor.m_totals.recompute(0, -1);
    } catch (const std::exception &e) {
        qWarning("The invoice draft's totals were not computed after a failed copy: %s", e.what());
    }
}

void InvoiceEditor::TotalsHeld::finishFill()
{
    m_editor.m_totalsHeld = false;
    // Set before the computation: if that throws, the destructor does not try it a second time.
    m_done = true;
    m_editor.m_totals.recompute(0, -1);
}

DataSet &InvoiceEditor::keptDataSet(const QString &name)
{
    // The first use of a name inserts an empty pointer, which is filled below. The returned
    // reference stays valid when other names are added, because the map holds pointers.
    std::unique_ptr<DataSet> &kept = m_keptDataSets[name];
    if (!kept)
        kept = std::make_unique<DataSet>();
    return *kept;
}

void InvoiceEditor::SelectLineGridColumn(TPageType Page, bool Deposit, const QString &FieldName)
{
    if (Page == pgInvoice && onSelectLineColumn)
        onSelectLineColumn(Deposit, FieldName);
}

void InvoiceEditor::AddInvoiceNoteLine(const QString &Line)
{
    DataSet &header = m_env.data.SzlakifT_TMP;
    if (!header.isActive() || header.isEmpty())
        return;
    // A header already being edited keeps its pending values. The note is left unposted for
    // whoever posts the header next.
    if (header.state() != DataSetState::Edit && header.state() != DataSetState::Insert)
        header.edit();
    Field &note = header.fieldByName(u"MEGJEGYZES"_s);
    const QString text = note.asString();
    // With "A" stored and "B" added the note becomes "A", a line break, "B"; an empty note gets no
    // leading break.
    note.setAsString(text.isEmpty() ? Line : text + u"\r\n"_s + Line);
}

void InvoiceEditor::CustomerChosen(TPageType Page, int HeaderKind, const CustomerChoice &Customer)
{
    if (Page != pgInvoice)
        return;
    m_customer.showCustomer(HeaderKind, Customer.CustomerID);
    m_customer.setContinuousFulfilmentData(HeaderKind, Customer.CustomerID);
    m_customer.setCustomerPaymode(HeaderKind, Customer.PaymentID, Customer.PaymentDeadline);
}

void InvoiceEditor::InvoiceCustomerCleared(int HeaderKind)
{
    m_customer.showCustomer(HeaderKind, -1);
}

void InvoiceEditor::CancelOpenDraft(TMainCertificateType CertificateType)
{
    // The test looks at the draft open in editor 0, but the discard then covers all the user's
    // invoice drafts.
    if (CertificateType == ctInvoice && m_header.draftOpen(0))
        m_lifecycle.getCancelSzamla();
}

void InvoiceEditor::StoredDocumentsDeleted(TMainCertificateType CertificateType)
{
    if (CertificateType != ctInvoice)
        return;
    m_env.view.showTab(0);
    if (onStoredInvoicesDeleted)
        onStoredInvoicesDeleted();
}
