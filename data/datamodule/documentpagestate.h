#pragma once

#include "foundation/shared/dialogservice.h"
#include "foundation/shared/mainparams.h"

#include <QString>

// What the line and customer rules of the data module read from the document pages and the main
// window, and what they tell them: the active page, the copy-in-progress flags, the ticked boxes
// and chosen lists of the pages, and the displays that follow a chosen customer. The shell
// implements it over its pages (the rounding of each document kind is DocumentRounding's); a
// rule that needs it while it is not set fails naming the link.
class DocumentPageState
{
public:
    virtual ~DocumentPageState();

    // The main window's active page (TMainForm.ActualPage).
    virtual TPageType ActualPage() const = 0;

    // The copy-in-progress flags of the main window: a cancelling invoice is being built, an
    // invoice is copied into a new one, a quotation or a delivery note is turned into another
    // document. While one is set the price rules keep the copied values as they are.
    virtual bool StornoSemafor() const = 0;
    virtual bool SzamlaToSzamlaSemafor() const = 0;
    virtual bool QuotationToCertSemafor() const = 0;
    virtual bool DeliveryToCertSemafor() const = 0;

    // The TITLE chosen in the page's new-document currency list (CbCurrencyList_NewInvoice and
    // its siblings); empty leaves the currency dataset where it is.
    virtual QString NewDocumentCurrencyTitle(TPageType Page) const = 0;
    // The page's export box and reverse-charge box.
    virtual bool ExportTicked(TPageType Page) const = 0;
    virtual bool ReverseChargeTicked(TPageType Page) const = 0;
    // The VAT key the invoice page's export-VAT-key button holds (BuSelectExportVatKey.Tag).
    virtual int ExportVatKeyID() const = 0;
    // The invoice page's fee box (ChbEnvFeePresence).
    virtual bool EnvFeeTicked() const = 0;
    // Fee handling and deposit-return handling are switched on (TMainForm.GetEnvFeeEnabled,
    // TMainForm.GetDRSEnabled).
    virtual bool EnvFeeEnabled() const = 0;
    virtual bool DRSEnabled() const = 0;

    // The stock data module's minimum and negative stock check of a quantity of a product
    // (TStockDataForm.GetNegativOrMinKeszlet): 0 fine, 1 below the minimum, 2 below zero.
    virtual int GetNegativOrMinKeszlet(int ProductID, double Quantity) = 0;

    // The main window's balloon.
    virtual void ShowBalloon(const QString &Title, const QString &Text, TInformationType Icon) = 0;
    // The page recomputes its sums after a change of the line (OsszegSzamolas).
    virtual void OsszegSzamolas(TPageType Page, int LineID) = 0;
    // The invoice page's own after-scroll handler of its line grid.
    virtual void InvoiceLineScrolled() = 0;
    // Selects the column of the field in the page's line grid when it has one; Deposit picks the
    // deposit-invoice line grid of the invoice page.
    virtual void SelectLineGridColumn(TPageType Page, bool Deposit, const QString &FieldName) = 0;
    // Adds a line to the invoice page's note memo.
    virtual void AddInvoiceNoteLine(const QString &Line) = 0;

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
    virtual void CustomerChosen(TPageType Page, int HeaderKind, const CustomerChoice &Customer) = 0;
    // A typed name replaced the customer of an invoice (0) or deposit-invoice (1) draft: the
    // invoice page resets its customer displays (reliability 10, no print preference, no group
    // data, no continuous-fulfilment data).
    virtual void InvoiceCustomerCleared(int HeaderKind) = 0;
};
