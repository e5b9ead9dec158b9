#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class TDataForm;
class InvoiceTotals;
struct InvoiceEditorEnvironment;

// One deposit invoice of the customer that the invoice draft may still settle: one row per
// deposit invoice, VAT rate and line note.
struct UsableDeposit
{
    int id = 0;
    QString prefix;
    int serial = 0;
    int year = 0;
    QDate issued;
    double usableNet = 0;
    double usableGross = 0;
    QString note;
    int vatId = 0;
    double vatRate = 0;
    QString vatName;
    QString leftSymbol;
    QString rightSymbol;

    // Prefix, six-digit serial, "/", four-digit year.
    QString fullNumber() const;
};

// What the invoice draft is when a deposit is deducted on it.
struct DeductionContext
{
    bool reverseCharge = false;    // CONVERSEVATPAY
    bool exportInvoice = false;    // EXPORTSZAMLA
    int exportVatKeyId = 0;        // the export VAT key in use
    bool inheritedVatCode = false; // the setting InheritedDepositVatCode
    bool reportingOn = false;      // online reporting is in use
    int aamVatKeyId = 0;           // the VAT key of the code "AAM"
    QString depositCaption;        // the text "DepositInvoiceCaption"
};

// The deduction line a chosen deposit and amount give.
struct DeductionLine
{
    double netPrice = 0; // EGYSEGAR; the quantity is -1
    int vatId = 0;
    double vatRate = 0;
    QString note;
    bool aamInformation = false; // the user is told that "AAM" stands for the deposit's key
};

// The rules of deducting deposits on an invoice, of the deposit amount asked for a quotation and
// of the retention amounts; the windows only show and forward.
namespace DepositRules {

// The usable deposits of the customer in the currency that the draft does not yet deduct:
// active, not cancelled deposit invoices.
QList<UsableDeposit> usableDeposits(TDataForm &data, int customerId, int currencyId, int draftId);

// The amount proposed when a deposit row is chosen: the smaller of the two.
double proposedAmount(double maxGross, double usableGross);

enum class AmountState { Valid, Invalid, Unreadable };
// With every value rounded to 4 decimals: 0 or below, above what the draft takes or above the
// deposit's usable gross is invalid.
AmountState amountState(std::optional<double> amount, double maxGross, double usableGross);

// A typed amount, read as every typed number is (readTypedNumber); none for anything else, and
// none for text that could be two amounts ("1,500").
std::optional<double> typedAmount(const QString &text);

// The line: the net of the gross amount at the deposit's rate (the gross itself on a reverse
// charge or export invoice), with the VAT key the invoice needs.
DeductionLine deductionLine(const UsableDeposit &deposit, double amount,
                            const DeductionContext &context);

// The deposit amount of a quotation (TDepositInputForm): the full price when ticked, else the
// typed amount; 0 when cancelled or unreadable.
double depositInputResult(bool accepted, bool fullPriceTicked, double fullPrice,
                          const QString &typed);

enum class RetentionCheck { Ok, Unreadable, ExceedsTotal };
// The two retention amounts against the gross total of the invoice.
RetentionCheck checkRetention(const QString &performance, const QString &warranty,
                              double grossTotal);
// The retention date the dialog starts with: the stored one, else a year from now.
QDate retentionStartDate(const QDate &stored, const QDate &today);

} // namespace DepositRules

// The deposit button of the invoice tab (BuSelectDepositClick): the checks before the choice,
// the maxima, and the deduction line added to the invoice draft after the choice.
class InvoiceDepositDeduction
{
public:
    // linePrices shows the prices of the draft's lines as read (the shown unit prices and the
    // line values that are not stored): run after the deduction line is read in.
    InvoiceDepositDeduction(InvoiceEditorEnvironment &env, InvoiceTotals &totals,
                            std::function<void()> linePrices = {});

    // What the deposit choice window is opened with.
    struct ChoiceRequest
    {
        int customerId = 0;
        QString customerName;
        int currencyId = 0;
        int exportVatKeyId = 0;
        double maxGross = 0;
        double maxNet = 0;
        // The display pattern of the amounts (the invoice's totals in its currency).
        QString amountFormat;
    };
    struct Choice
    {
        UsableDeposit deposit;
        double amount = 0; // gross
    };
    // Opens the window; none when cancelled.
    using Chooser = std::function<std::optional<Choice>(const ChoiceRequest &request,
                                                         const QList<UsableDeposit> &deposits)>;

    // The checks, the window and the line; true when a line was added. customerNameShown is
    // the text of the invoice's customer name field; hideButton hides the deposit button.
    bool selectDeposit(const QString &customerNameShown, int exportVatKeyId,
                       const Chooser &chooser, const std::function<void()> &hideButton);
    // Adds the deduction line of the choice to the invoice draft and recomputes the totals.
    bool addDeductionLine(const Choice &choice, int exportVatKeyId);

private:
    QString textOr(const QString &key, const QString &fallback) const;

    InvoiceEditorEnvironment &m_env;
    InvoiceTotals &m_totals;
    std::function<void()> m_linePrices;
};
