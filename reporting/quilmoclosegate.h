#pragma once

#include <QString>

class Connection;
class QuilmoReporting;
class TQuilmoHandler;

// What the close knows about the draft it is closing, for the reporting checks.
struct QuilmoCloseDraft
{
    int InvoiceID = 0; // the draft's ID in SZLAKIF_TMP
    int InvoiceType = 0; // SZAMLATIP: 0 normal, 1 cancelling, 4 correcting
    int ReferenceID = 0;
    int InvoiceBookID = 0;
    bool OSSBook = false; // a one-stop-shop book: nothing of this is asked
    int PayModeID = 0;
    int CustomerTaxPayerType = -1; // -1 not set, 0 private person, 1 domestic, 2 other
    QString CustomerTaxNumber;      // VEVOADOSZAM
    QString GroupMemberTaxNumber;   // TAXGROUPIDNR
    bool ForeignCurrency = false;   // VALUTAID differs from ALAPVALUTAID
    QString CurrencyCode;
    double EuroMultiplier = 1;      // EUROSZORZO: units of the currency per forint
    QString GrossTotalText;         // as the page shows it
};

// The windows the checks show and the pages they open.
class IQuilmoCloseGateUI
{
public:
    // The information window titled "NAV Online számla figyelmeztetés!" (error: the error icon).
    virtual void Message(const QString &text, bool error) = 0;
    virtual bool Confirm(const QString &text) = 0;
    virtual void ErrorList(const QString &title, const QString &text) = 0;
    // The maintenance page with the entry of its settings tree at this index.
    virtual void OpenMaintenancePage(int settingsIndex) = 0;
    virtual void OpenCustomerSelection() = 0;

protected:
    ~IQuilmoCloseGateUI() = default;
};

// The checks before an invoice that must be reported is closed, in the close's order. Each one
// that stops the close has shown why; the close then ends silently. The checks never write.
class QuilmoCloseGate
{
public:
    QuilmoCloseGate(Connection &connection, TQuilmoHandler &handler, QuilmoReporting &reporting,
                    IQuilmoCloseGateUI &ui);

    // True when the close may go on to its final confirmation. reportingRequired, when given,
    // tells whether the checks found the invoice one to be reported.
    bool Run(const QuilmoCloseDraft &draft, bool checkTaxNumberOnline,
             bool *reportingRequired = nullptr);

    // The single checks (true for "a problem" where the name says so).
    bool QUILMO_CheckProviderDataBeforeClose(int invoiceID, bool fromDepositInvoice);
    bool QUILMO_CheckQUBeforeClose(int invoiceID);
    bool QUILMO_CheckNAVQUBeforeClose(int invoiceID);
    bool QUILMO_CheckNAVPaymentMethodBeforeClose(int payModeID);
    // Shows its message; stop is set when the close must end. True when a forbidden or doubtful
    // rate was found.
    bool QUILMO_CheckVatCodesBeforeClose(int invoiceID, int invoiceBookID, bool &stop);
    // False (after its message) when the customer's type does not fit the VAT codes.
    bool QUILMO_CheckCustomerTaxPayerTypeByVatCodes(int invoiceID, int customerTaxPayerType);
    // False when the rate (forints per unit) lies outside the currency's band.
    static bool CurrencyExchangeRateInBand(const QString &currencyCode, double exchangeRate);
    bool QUILMO_CheckCurrencyExchangeRateLimit(const QString &currencyCode, double exchangeRate);
    bool QUILMO_CheckCustomerGroupmemberTaxNumber(const QString &groupMemberTaxNumber);
    void QUILMO_CheckNegativeSumPrice(const QString &grossTotalText);

private:
    int countOf(const QString &sql, const QVariantList &params);
    int vatKeyIDByCode(const QString &code);

    Connection &m_connection;
    TQuilmoHandler &m_handler;
    QuilmoReporting &m_reporting;
    IQuilmoCloseGateUI &m_ui;
};
