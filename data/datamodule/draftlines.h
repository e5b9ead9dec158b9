#pragma once

#include "foundation/numbers/numberformat.h"
#include "foundation/shared/mainparams.h"

#include <QString>

#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DataLink;
class DataSet;
class DialogService;
class DocumentPageState;
class Field;
class MasterDataNeighbours;
class ShellServices;
class TConfig;
class TDataForm;
class WebshopDataModule;

// The rules of the document drafts' lines and the entry of products and customers into them:
// the price, discount and VAT rules that keep a line's fields in step (draftlinerules.cpp), the
// current product of the webshop module into the active page's line (draftlineproducts.cpp), the
// current customer into a draft header (draftlinecustomers.cpp), the completeness check of a
// line and the checks the pages run before closing a document (draftlines.cpp).
//
// The price fields of a line form a chain: each change rule writes the others, and the line
// dataset's Tag (1 while a rule writes) and the data module's InvoiceDiscountSemafor stop it from
// running back. The data module owns one; it hooks its rules onto the module's draft line
// datasets for as long as it lives. The draft datasets of a kind of document come from
// draftDataSets (documenttables.h).
class DraftLines
{
public:
    explicit DraftLines(TDataForm &data);
    ~DraftLines();
    DraftLines(const DraftLines &) = delete;
    DraftLines &operator=(const DraftLines &) = delete;

    // The field and dataset rules of the invoice, delivery-note and quotation draft lines; their
    // internal, calculated and look-up fields are added while the datasets are closed.
    void attach();

    // The current product of the webshop module into the current line of the active page.
    void CikkBeir();
    // A line for the current product's linked product, when it has one that can be found.
    void KapcsoltCikkBeir();
    // The line's note with the current product's note added.
    QString FillMegjegyzes(DataSet &DestTable);
    // A typed product name that is no product. Kinds: 1 and 5 invoice, 2 quotation, 3 delivery
    // note, 4 goods receipt line. Errors are swallowed.
    void CikkTorol(int CertID, const QString &CikkNev);
    // The current customer of the webshop module into the header; posted and applied.
    void VevoBeir(DataSet &DestTable);
    // A typed customer name that is no customer. Kinds: 1 invoice, 2 quotation, 3 delivery note,
    // 4 goods receipt (supplier), 5 deposit invoice.
    void VevoTorol(int CertID, const QString &VevoNev);
    // The line has its required fields; else the page's grid shows the first missing one.
    bool TetelKitoltve(DataSet &Table);

    // Unit price arithmetic, snapped to whole numbers within the base sensitivity; 0 when it
    // cannot be computed. The storage and currency factor arguments take no part.
    double GetEgysegarByKedv(const TRoundDataStorage &RoundData, double Valutaszorzo,
                             double Kedvezmeny, double Egysegar);
    double GetKedvByEgysegar(const TRoundDataStorage &RoundData, double Egysegar_Origin,
                             double Egysegar);
    double GetEgysegarOriginByKedv(const TRoundDataStorage &RoundData, double Egysegar,
                                   double Kedvezmeny);

    // The lines of one draft (CertificateID, the header id) with a price or quantity of 0, listed
    // to the user; true when there is any. TableName must be a plain name.
    bool CheckProductPriceIsZero(const QString &TableName, int CertificateID);
    bool CheckProductQuantityIsZero(const QString &TableName, int CertificateID);
    // Discounts and notes of a stored delivery note's or quotation's lines cleared.
    void ClearNoteAndDiscount(TMainCertificateType CertificateType, int CertificateID);
    // Writes the products of every product line of the active page's line dataset again.
    void RefreshProductDataInTable(DataSet &DestTable, bool NeedCikkszam, bool NeedVonalkod);

    // While a copy writes a document's lines, the VAT key each line's rule stores as the last
    // one used (setting LastAfaID) is held, and the last one is stored by store(): one write
    // instead of two for each line, in the copy's transaction. Reads of the setting meanwhile
    // see the key held.
    class LastVatKeyHeld
    {
    public:
        explicit LastVatKeyHeld(DraftLines &lines);
        ~LastVatKeyHeld(); // a hold ended without store() writes nothing
        LastVatKeyHeld(const LastVatKeyHeld &) = delete;
        LastVatKeyHeld &operator=(const LastVatKeyHeld &) = delete;
        void store();

    private:
        DraftLines &m_lines;
        bool m_outermost;
    };
    // The last VAT key used: the one held by a copy, else the setting.
    int lastVatKey() const;

    // What a copied line takes from its product as it is written: its article number, barcode
    // and unit weight; none when the product is not in the product list.
    struct LineProduct
    {
        QVariant articleNr, barcode, unitWeight;
    };
    using LineProducts = std::function<std::optional<LineProduct>(qint64 productId)>;
    // The rows of source appended as lines to the user's invoice draft headId, as appending them
    // one by one to the draft's lines dataset makes them: each takes the new-line defaults, the
    // source's values of the same names (but those in skip), the source's line number when it
    // has one, its unit price (priceColumn) and its product's values, and the lines' price,
    // discount and VAT rules change them as the dataset's rules do. The lines are worked out in
    // the program, written by one prepared INSERT each and then added to the lines' dataset as
    // it would hold them. Runs inside the caller's copy, under its TDataForm::MasterDataHeld.
    // False, with nothing written or noted, when a line would take a way not worked out here (a
    // message to the user, the stock check, a deposit or fee data, a rule switched off): the
    // caller then appends the lines through the dataset. feeRowsCopied: the lines' stored fee
    // rows were to be copied and there are none, so each line's ENVFEEADDED becomes 0.
    // The prices an invoice draft line takes when the invoice's prices are refreshed (after a
    // copy, a change of currency or rounding): the discounted price from the unit price (gross
    // with gross entry), the list price from it rounded as the invoice rounds, the gross fee when
    // the fee is shown, and the shown price; written with the price rules quiet.
    struct PriceRefresh
    {
        TRoundDataStorage invoiceRound;
        bool feeShown = false;
    };
    // Whether the refresh would change any value of the current line of the invoice draft's
    // lines; a line whose prices a rule would refuse counts as changed.
    bool linePriceRefreshChanges(const DataSet &lines, const PriceRefresh &refresh);
    // The fields the refresh reads, found once for a walk over the lines (they read the
    // current line wherever the walk stands).
    struct PriceFields
    {
        const Field *price, *discounted, *origin, *feeShown, *shown, *vatRate, *discount, *fee;
    };
    static PriceFields priceFields(const DataSet &lines);
    bool linePriceRefreshChanges(const PriceFields &fields, const PriceRefresh &refresh);
    // refreshed: the lines take the refreshed prices too as they are written (net entry only:
    // the refresh after the copy then finds them as it leaves them).
    bool appendCopiedInvoiceLines(DataSet &source, int headId, const QStringList &skip,
                                  const QString &priceColumn, const LineProducts &products,
                                  bool feeRowsCopied, const PriceRefresh *refreshed = nullptr);

private:
    // The links of the data module this class reads through.
    DocumentPageState &pageState() const;
    WebshopDataModule &webshopModule() const;
    MasterDataNeighbours &neighbours() const;
    TConfig &currentConfig() const;
    QString text(const QString &key) const;
    NumberFormat programNumberFormat() const;
    TRoundDataStorage baseRounding() const;
    TRoundDataStorage roundDataFor(TMainCertificateType CertificateType) const;

    // A unit price below 0 (allowed only for products of the negative-price type) or above the
    // largest amount is cleared with its message.
    bool priceRefused(Field &field);
    // A quantity beyond the largest amount is cleared with its message; with stockCheck, the
    // stock data module's minimum and negative stock check of the line's product warns.
    void quantityRule(Field &field, bool stockCheck);
    void invoiceLineRules(DataSet &lines);
    // Whether a change of an invoice line's quantity checks the product's stock.
    bool invoiceQuantityChecksStock() const;
    // The invoice lines' change rules, over a line of the dataset (DataSetLine) or a line worked
    // out in the program (CopiedLine).
    class DataSetLine;
    class CopiedLine;
    template <class Line> void discountChanged(Line &line);
    template <class Line> void originChanged(Line &line);
    template <class Line> void discountedPriceChanged(Line &line);
    template <class Line> void unitPriceChanged(Line &line);
    template <class Line> void feePriceChanged(Line &line);
    template <class Line> void vatKeyChanged(Line &line);
    template <class Line> void vatRateChanged(Line &line);
    // The prices the refresh writes, from the line's unit price, VAT rate, discount, fee and
    // the gross fee it shows; unitPrice is what the discounted price's rule writes back.
    struct RefreshedPrices
    {
        double discounted = 0, unitPrice = 0, origin = 0, feeShown = 0, shown = 0;
    };
    // The discounted price and the discount of GetEgysegarByKedv and GetKedvByEgysegar within
    // a sensitivity known beforehand.
    static double discountedPrice(double sensitivity, double discount, double price);
    static double discountFrom(double sensitivity, double origin, double price);
    RefreshedPrices refreshedPrices(const PriceRefresh &refresh, double price, double vatRate,
                                    double discount, double fee, double feeShown);
    void otherLineRules(DataSet &lines, TPageType page);
    void cikkBeirInvoice(DataSet &line, DataSet &header, DataSet &product);
    void cikkBeirOther(DataSet &line, DataSet &header, DataSet &product, TPageType page);
    void cikkBeirIncoming(DataSet &line, DataSet &header, DataSet &product);
    void lineProductName(DataSet &line, DataSet &product);
    void multipleProductAlert(int productId, const QString &headTable, int exceptId,
                              const QString &itemTable);
    bool listZeroLines(const QString &TableName, int CertificateID, const QString &column,
                       const QString &textKey);

    void noteLastVatKey(int key);
    void endVatKeyHold();

    TDataForm &m_data;
    DialogService &m_dialogs;
    ShellServices &m_shell;
    bool m_vatKeyHeld = false;
    std::optional<int> m_heldVatKey;
    // Each unhooks itself from its dataset as it goes.
    std::vector<std::unique_ptr<DataLink>> m_links;
};
