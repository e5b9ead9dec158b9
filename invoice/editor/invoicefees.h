#pragma once

#include <QString>

struct InvoiceEditorEnvironment;

// The environmental product fee on the invoice draft: which fee controls show by the settings,
// copying the products' fee codes into the draft lines, each line's fee per unit, the per-line
// fee panel and its details, and the total weight.
//
// The fee per unit (ENVFEEPRICE) is what the totals and the close add to a line's unit price, so
// it is set only in fee mode 1 (the fee is added to the price); in mode 0 the product's price
// already holds the fee and ENVFEEPRICE stays 0.
class InvoiceFees
{
public:
    explicit InvoiceFees(InvoiceEditorEnvironment &env);

    // What SetEnvFeeDisplay shows and where.
    struct Display
    {
        bool feePanel = false;       // PaEnvFee, grid column 4, the product fee button
        bool feePriceColumns = false; // grid columns 11 and 12, the fee shares of the totals
        bool itemPanelAllowed = false; // PaEnvFeeForItem may show
        int sumPanelsLeft = 48;       // PaSumNetto, PaSumAfa, PaSumBrutto
        int sumPanelWidth = 202;      // PaInvoiceSum: the left plus 154
        int itemButtonsWidth = 185;   // PaInvoiceItemButtons
    };
    static Display display(bool handleEnabled, int feeFunction);
    Display display() const;
    bool feeAddedToPrice() const; // handling on and fee mode 1

    // Copies every product line's fee codes into its fee lines (the old ones go); with an
    // invoiceId of 1 or more only the codes that stored invoice had on a line of the same
    // product. Negative quantities for a negative (cancelling) draft. Answers the lines done.
    int fillEnvFeeData(int invoiceId, bool negativeQuantity);
    // The stored invoice carried the fee code on a line of the product.
    bool envFeeUsedOnInvoiceItem(int invoiceId, int productId, int envFeeId) const;
    // Every product line's fee price from its fee lines; subtractFromUnitPrice takes the fee out
    // of a unit price that held it (mode 1 only: in mode 0 the price keeps holding the fee).
    void refreshEnvFeePrices(bool subtractFromUnitPrice);
    // The current line's ENVFEEPRICE from its fee lines (0 in mode 0).
    void refreshEnvFeePriceForItem();
    // The show-fee box clicked by the user: ENVFEE_ENABLED follows it, ticked rebuilds every
    // product line's fee lines, unticked sets every fee price to 0.
    void presenceClicked(bool ticked);

    // The per-line panel of the current line.
    struct ItemPanel
    {
        bool visible = false;
        QString counter; // "#" and the number of fee lines
    };
    ItemPanel itemPanel() const;
    // The details balloon of the current line.
    struct Details
    {
        QString title;
        QString text;
    };
    Details details(bool presenceTicked) const;
    // The total weight of the draft's products in kg.
    double sumWeight() const;

    // The fee shares of the totals: their panels show in fee mode 1; they count the draft's fee
    // lines only while the draft shows its fee (ENVFEE_ENABLED), else they are 0. lineWeight is
    // the fee weight of the line lineId (its quantity times its fee lines' weight per unit).
    struct Sums
    {
        bool panelsVisible = false;
        double net = 0;
        double vat = 0;
        double lineWeight = 0;
    };
    Sums sums(int lineId) const;
    // The line's fee weight as its label shows it (decimal comma): two decimals up to 99, one
    // up to 999, else none.
    static QString weightText(double weight);
    // The total weight as its label shows it: one decimal and " kg", the decimal separator of the
    // program's language.
    static QString sumWeightText(double weight);

    // Rebuilds every draft line's fee lines from its product's current fee codes, the charges in
    // the draft's currency, and sets the lines' fee count and, in fee mode 1, their fee price.
    // Answers the lines done (0 for a draft without lines).
    int refreshEnvFeeLinesFromProducts();

    // The draft shows and handles its fee (ENVFEE_ENABLED): the weight editor may change it.
    bool feeShownOnDraft() const;
    // The current line's fee lines were changed by the fee picker or the weight editor: its fee
    // count and its fee price follow them and the line is stored.
    void currentLineFeesEdited();

private:
    int draftId() const;

    InvoiceEditorEnvironment &m_env;
};
