#pragma once

#include "invoiceclose.h"
#include "invoicecurrency.h"
#include "invoicecustomer.h"
#include "invoicedraftlifecycle.h"
#include "invoiceeditorenvironment.h"
#include "invoicefees.h"
#include "invoicegrid.h"
#include "invoiceheader.h"
#include "invoicelines.h"
#include "invoicereporting.h"
#include "invoicetotals.h"
#include "invoicevatkeys.h"

#include "documents/editor/documentpageparts.h"

#include "data/datamodule/documentpagestate.h"
#include "data/datamodule/storeddocumentpages.h"

#include <functional>
#include <map>
#include <memory>

class InvoicePrinting;

// The invoice page's logic, split by concern: the draft's life, the header (supplier, book,
// number, pay mode), the customer, the lines, the totals and the close. The frame forwards its
// events to these controllers and implements InvoicePageView for them.
//
// It also answers the data module for the invoice page: DocumentPageState (the page's boxes,
// lists and displays the line rules read and tell) and StoredDocumentPages for invoices. Pages
// that are not the invoice page answer neutrally (no currency chosen, no box ticked); the active
// page comes from the main window.
class InvoiceEditor : public DocumentPageState, public StoredDocumentPages
{
public:
    InvoiceEditor(InvoiceEditorEnvironment env, std::function<TPageType()> actualPage);
    ~InvoiceEditor() override;

    InvoiceEditorEnvironment &environment() { return m_env; }
    InvoiceDraftLifecycle &lifecycle() { return m_lifecycle; }
    InvoiceHeader &header() { return m_header; }
    InvoiceCustomer &customer() { return m_customer; }
    InvoiceLines &lines() { return m_lines; }
    InvoiceTotals &totals() { return m_totals; }
    InvoiceClose &close() { return m_close; }
    InvoiceGrid &grid() { return m_grid; }
    InvoiceFees &fees() { return m_fees; }
    InvoiceCurrency &currency() { return m_currency; }
    InvoiceVatKeys &vatKeys() { return m_vatKeys; }

    // The online reporting handler; a stand-in until reporting is there.
    InvoiceReportingHandler &reporting() { return *m_reporting; }
    void setReporting(std::unique_ptr<InvoiceReportingHandler> handler);
    // Printing, when the printing work area has set it.
    InvoicePrinting *printing() const { return m_printing; }
    void setPrinting(InvoicePrinting *printing)
    {
        m_printing = printing;
        m_close.setPrinting(printing);
    }

    // DocumentPageState
    TPageType ActualPage() const override;
    bool StornoSemafor() const override { return false; }
    bool SzamlaToSzamlaSemafor() const override { return false; }
    bool QuotationToCertSemafor() const override { return false; }
    bool DeliveryToCertSemafor() const override { return false; }
    QString NewDocumentCurrencyTitle(TPageType Page) const override;
    bool ExportTicked(TPageType Page) const override;
    bool ReverseChargeTicked(TPageType Page) const override;
    int ExportVatKeyID() const override;
    bool EnvFeeTicked() const override;
    bool EnvFeeEnabled() const override;
    bool DRSEnabled() const override { return false; }
    int GetNegativOrMinKeszlet(int ProductID, double Quantity) override;
    void ShowBalloon(const QString &Title, const QString &Text, TInformationType Icon) override;
    void OsszegSzamolas(TPageType Page, int LineID) override;
    void InvoiceLineScrolled() override {}
    void SelectLineGridColumn(TPageType Page, bool Deposit, const QString &FieldName) override;
    void AddInvoiceNoteLine(const QString &Line) override;
    void CustomerChosen(TPageType Page, int HeaderKind, const CustomerChoice &Customer) override;
    void InvoiceCustomerCleared(int HeaderKind) override;

    // StoredDocumentPages
    void CancelOpenDraft(TMainCertificateType CertificateType) override;
    void StoredDocumentsDeleted(TMainCertificateType CertificateType) override;
    void RebuildStockList() override {}

    // While a copy fills the invoice draft line by line, the line rules' calls for the totals are
    // held: the filler computes them once when its lines are in (finishFill). A fill that ends
    // without it (an error) computes them when the hold ends, so that they show the rows kept.
    class TotalsHeld
    {
    public:
        explicit TotalsHeld(InvoiceEditor &editor);
        ~TotalsHeld();
        TotalsHeld(const TotalsHeld &) = delete;
        TotalsHeld &operator=(const TotalsHeld &) = delete;
        // The lines are in: the totals are computed once, over every line.
        void finishFill();

    private:
        InvoiceEditor &m_editor;
        bool m_done = false;
    };

    // A dataset the editor keeps under a name for as long as it lives: a conversion reads the
    // document it copies into one, so that the next read of the same statement finds its fields
    // defined. Whoever reads into it closes it when done (no rows stay between uses).
    DataSet &keptDataSet(const QString &name);

    // Set by the frame: the stored invoices are gone (its lists follow).
    std::function<void()> onStoredInvoicesDeleted;
    // Set by the frame: the line grid selects the column of the field.
    std::function<void(bool deposit, const QString &field)> onSelectLineColumn;

private:
    InvoiceEditorEnvironment m_env;
    std::function<TPageType()> m_actualPage;
    InvoiceHeader m_header;
    InvoiceCustomer m_customer;
    InvoiceTotals m_totals;
    InvoiceLines m_lines;
    InvoiceClose m_close;
    InvoiceDraftLifecycle m_lifecycle;
    InvoiceGrid m_grid;
    InvoiceFees m_fees;
    InvoiceCurrency m_currency;
    InvoiceVatKeys m_vatKeys;
    std::unique_ptr<InvoiceReportingHandler> m_reporting;
    // The amounts of the invoice's and the deposit invoice's line grids in their decimals.
    LineAmountTexts m_lineAmounts;
    LineAmountTexts m_depositLineAmounts;
    InvoicePrinting *m_printing = nullptr;
    bool m_totalsHeld = false;
    bool m_totalsMissed = false;
    std::map<QString, std::unique_ptr<DataSet>> m_keptDataSets;
};
