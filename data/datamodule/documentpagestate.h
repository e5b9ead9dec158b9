#pragma once

#include "foundation/shared/dialogservice.h"
#include "foundation/shared/mainparams.h"

#include <QString>

// What the line and customer rules of the data module read from the document pages and the main
// window, and what they tell them: the active page, the copy-in-progress flags, the rounding of
// each document kind, the ticked boxes and chosen lists of the pages, and the displays that follow
// a chosen customer. The shell implements it over its pages; until it is set the data module asks
// this class itself, whose answers are those of an idle invoice page with every box unticked.
class DocumentPageState
{
public:
    virtual ~DocumentPageState();

    // The main window's active page (TMainForm.ActualPage).
    virtual TPageType ActualPage() const { return pgInvoice; }

    // The copy-in-progress flags of the main window: a cancelling invoice is being built, an
    // invoice is copied into a new one, a quotation or a delivery note is turned into another
    // document. While one is set the price rules keep the copied values as they are.
    virtual bool StornoSemafor() const { return false; }
    virtual bool SzamlaToSzamlaSemafor() const { return false; }
    virtual bool QuotationToCertSemafor() const { return false; }
    virtual bool DeliveryToCertSemafor() const { return false; }

    // The rounding settings of a document kind (fRDS_Delivery, fRDS_Quotation,
    // fRDS_IncomingCert; invoices and the base set come with the master-data neighbours).
    virtual TRoundDataStorage RoundData(TMainCertificateType CertificateType) const
    {
        Q_UNUSED(CertificateType)
        return {};
    }

    // The TITLE chosen in the page's new-document currency list (CbCurrencyList_NewInvoice and
    // its siblings); empty leaves the currency dataset where it is.
    virtual QString NewDocumentCurrencyTitle(TPageType Page) const
    {
        Q_UNUSED(Page)
        return {};
    }
    // The page's export box and reverse-charge box.
    virtual bool ExportTicked(TPageType Page) const
    {
        Q_UNUSED(Page)
        return false;
    }
    virtual bool ReverseChargeTicked(TPageType Page) const
    {
        Q_UNUSED(Page)
        return false;
    }
    // The VAT key the invoice page's export-VAT-key button holds (BuSelectExportVatKey.Tag).
    virtual int ExportVatKeyID() const { return 0; }
    // The invoice page's fee box (ChbEnvFeePresence).
    virtual bool EnvFeeTicked() const { return false; }
    // Fee handling and deposit-return handling are switched on (TMainForm.GetEnvFeeEnabled,
    // TMainForm.GetDRSEnabled).
    virtual bool EnvFeeEnabled() const { return false; }
    virtual bool DRSEnabled() const { return false; }

    // The stock data module's minimum and negative stock check of a quantity of a product
    // (TStockDataForm.GetNegativOrMinKeszlet): 0 fine, 1 below the minimum, 2 below zero.
    virtual int GetNegativOrMinKeszlet(int ProductID, double Quantity)
    {
        Q_UNUSED(ProductID)
        Q_UNUSED(Quantity)
        return 0;
    }

    // The main window's balloon.
    virtual void ShowBalloon(const QString &Title, const QString &Text, TInformationType Icon)
    {
        Q_UNUSED(Title)
        Q_UNUSED(Text)
        Q_UNUSED(Icon)
    }
    // The page recomputes its sums after a change of the line (OsszegSzamolas).
    virtual void OsszegSzamolas(TPageType Page, int LineID)
    {
        Q_UNUSED(Page)
        Q_UNUSED(LineID)
    }
    // The invoice page's own after-scroll handler of its line grid.
    virtual void InvoiceLineScrolled() {}
    // Selects the column of the field in the page's line grid when it has one; Deposit picks the
    // deposit-invoice line grid of the invoice page.
    virtual void SelectLineGridColumn(TPageType Page, bool Deposit, const QString &FieldName)
    {
        Q_UNUSED(Page)
        Q_UNUSED(Deposit)
        Q_UNUSED(FieldName)
    }
    // Adds a line to the invoice page's note memo.
    virtual void AddInvoiceNoteLine(const QString &Line) { Q_UNUSED(Line) }

    // What a page shows of a customer just put into its header.
    struct CustomerChoice
    {
        int CustomerID = 0;
        int TaxPayerType = -1;
        int Reliability = 10;
        int PaymentID = 0;
        int PaymentDeadline = 0;
    };
    // The customer was put into a header of the page; HeaderKind on the invoice page is 0 for
    // the invoice draft and 1 for the deposit-invoice draft (the page sets its deposit button,
    // tax-payer display, print preference, customer group, continuous fulfilment, reliability
    // and payment mode; the other pages what they show of a customer).
    virtual void CustomerChosen(TPageType Page, int HeaderKind, const CustomerChoice &Customer)
    {
        Q_UNUSED(Page)
        Q_UNUSED(HeaderKind)
        Q_UNUSED(Customer)
    }
    // A typed name replaced the customer of an invoice (0) or deposit-invoice (1) draft: the
    // invoice page resets its customer displays (reliability 10, no print preference, no group
    // data, no continuous-fulfilment data).
    virtual void InvoiceCustomerCleared(int HeaderKind) { Q_UNUSED(HeaderKind) }
};
