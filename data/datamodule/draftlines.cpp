// DraftLines: its links to the data module, the unit price arithmetic and the prices the
// invoice's price refresh gives a line, the completeness check of a line and the checks the pages
// run before closing a document.

#include "draftlines.h"

#include "draftlinesupport.h"
#include "fieldreaders.h"
#include "tdataform.h"

#include "foundation/dataset/fieldvalue.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"

#include <cmath>

using namespace Qt::StringLiterals;
using draftline::MaxAmount;
using draftline::NegativePriceProductType;
using draftline::pageTexts;

// Carries the shared arithmetic of the draft lines and the checks made on them, reaching settings,
// page state and rounding through the data module. The price functions turn list price, discount
// and discounted price into one another, and the change rules and the price refresh both build on
// them. For the refresh, the new prices are worked out without touching the line and compared with
// the stored ones, so a caller can tell whether writing is needed. The remaining methods look for
// missing fields or zero values, clear discounts and notes with SQL, or write product data into
// the lines again.
DraftLines::DraftLines(TDataForm &data)
    : m_data(data)
    , m_dialogs(data.m_dialogs)
    , m_shell(data.m_shell)
{}

// Defined here and not in the header, where DataLink is only declared: destroying the unique_ptr
// elements of m_links needs the complete type.
DraftLines::~DraftLines() = default;

DocumentPageState &DraftLines::pageState() const
{
    return m_data.pageState();
}

WebshopDataModule &DraftLines::webshopModule() const
{
    return m_data.webshopModule();
}

MasterDataNeighbours &DraftLines::neighbours() const
{
    return m_data.neighbours();
}

TConfig &DraftLines::currentConfig() const
{
    return m_data.currentConfig();
}

QString DraftLines::text(const QString &key) const
{
    return m_data.text(key);
}

NumberFormat DraftLines::programNumberFormat() const
{
    return m_data.programNumberFormat();
}

TRoundDataStorage DraftLines::baseRounding() const
{
    return m_data.rounding().BaseRoundData();
}

TRoundDataStorage DraftLines::roundDataFor(TMainCertificateType CertificateType) const
{
    return m_data.rounding().RoundData(CertificateType);
}

// True means the field is already cleared and the user told, so a caller holding the old value
// must not use it. The product type is looked up only for a price below 0; 0 and MaxAmount itself
// pass.
bool DraftLines::priceRefused(Field &field)
{
    const double price = field.asFloat();
    const char *error = nullptr;
    if (price < 0 && m_data.GetProductTypeByID(fieldInt(field.dataSet(), u"CIKKAZO"_s)) !=
                         NegativePriceProductType)
        error = "ValueNegativeError";
    else if (price > MaxAmount)
        error = "WrongNumberError";
    if (!error)
        return false;
    field.clear();
    m_dialogs.Information(text(QString::fromLatin1(error)));
    return true;
}

// A price of 200 with a discount of 15 gives 200 - 30 = 170 before rounding. Infinite or NaN
// results become 0 and never reach the line.
double DraftLines::discountedPrice(double sensitivity, double discount, double price)
{
    const double discounted = price - price * discount / 100;
    return std::isfinite(discounted) ? KvRoundLongFrac(discounted, sensitivity) : 0;
}

double DraftLines::discountFrom(double sensitivity, double origin, double price)
{
    if (origin == 0)
        return 0;
    // The sign is lost: 750 and 1250 against a list price of 1000 both give 25. A caller that must
    // tell a discount from a surcharge compares the two prices first.
    const double discount = std::fabs(100 - price * 100 / origin);
    return std::isfinite(discount) ? KvRoundLongFrac(discount, sensitivity) : 0;
}

double DraftLines::GetEgysegarByKedv(const TRoundDataStorage &RoundData, double Valutaszorzo,
                                     double Kedvezmeny, double Egysegar)
{
    Q_UNUSED(RoundData)
    Q_UNUSED(Valutaszorzo)
    return discountedPrice(baseRounding().Sensitivity, Kedvezmeny, Egysegar);
}

double DraftLines::GetKedvByEgysegar(const TRoundDataStorage &RoundData, double Egysegar_Origin,
                                     double Egysegar)
{
    Q_UNUSED(RoundData)
    return discountFrom(baseRounding().Sensitivity, Egysegar_Origin, Egysegar);
}

// Works back from the discounted price: 900 at a discount of 10 is 900 / 90 * 100 = 1000. At 100
// no list price can be derived, and the early return also avoids the division by zero.
double DraftLines::GetEgysegarOriginByKedv(const TRoundDataStorage &RoundData, double Egysegar,
                                           double Kedvezmeny)
{
    Q_UNUSED(RoundData)
    if (Kedvezmeny == 100)
        return 0;
    const double base = baseRounding().Sensitivity;
    const double origin = Egysegar / (100 - Kedvezmeny) * 100;
    return std::isfinite(origin) ? KvRoundLongFrac(origin, base) : 0;
}

// With gross entry, a unit price of 1000, VAT 27 and a shown fee of 100, the discounted price is
// 1270, the fee 127 and the shown price 1397. With net entry the factor is not applied to any of
// them.
DraftLines::RefreshedPrices DraftLines::refreshedPrices(const PriceRefresh &refresh, double price,
                                                        double vatRate, double discount, double fee,
                                                        double feeShown)
{
    const bool gross = m_data.fUnitPriceInBrutto;
    const double factor = 1 + vatRate / 100;
    RefreshedPrices prices;
    prices.discounted = gross ? price * factor : price;
    // The discounted price's rule writes the unit price back from it.
    prices.unitPrice = gross ? prices.discounted / factor : prices.discounted;
    // Rounded twice, first with the base sensitivity inside GetEgysegarOriginByKedv and then with
    // the invoice's own.
    prices.origin =
        KvRoundLongFrac(GetEgysegarOriginByKedv(refresh.invoiceRound, prices.discounted, discount),
                        refresh.invoiceRound.Sensitivity);
    // When the refresh does not show the fee, the line's present gross fee is passed through and
    // still counts in the shown price.
    prices.feeShown = refresh.feeShown ? (gross ? fee * factor : fee) : feeShown;
    prices.shown = prices.discounted + prices.feeShown;
    return prices;
}

// The struct is filled by position and its members share one type, so two swapped entries would
// compile unnoticed; keep the order of the declaration. The pointers belong to the dataset and
// must not outlive its fields.
DraftLines::PriceFields DraftLines::priceFields(const DataSet &lines)
{
    return {&lines.fieldByName(u"EGYSEGAR"_s),        &lines.fieldByName(u"Egysegar_Kedv"_s),
            &lines.fieldByName(u"Egysegar_Origin"_s), &lines.fieldByName(u"EnvFeePrice_Brutto"_s),
            &lines.fieldByName(u"Egysegar_Calc"_s),   &lines.fieldByName(u"AFA"_s),
            &lines.fieldByName(u"KEDVEZMENY"_s),      &lines.fieldByName(u"ENVFEEPRICE"_s)};
}

bool DraftLines::linePriceRefreshChanges(const DataSet &lines, const PriceRefresh &refresh)
{
    return linePriceRefreshChanges(priceFields(lines), refresh);
}

bool DraftLines::linePriceRefreshChanges(const PriceFields &fields, const PriceRefresh &refresh)
{
    // Each field read once: its value tells both whether it is empty and its number.
    const auto number = [](const Field *field) -> std::optional<double> {
        const QVariant value = field->value();
        if (FieldValue::isNull(value))
            return std::nullopt;
        return draftline::variantNumber(value);
    };
    const std::optional<double> price = number(fields.price);
    const std::optional<double> discounted = number(fields.discounted);
    const std::optional<double> origin = number(fields.origin);
    const std::optional<double> feeShown = number(fields.feeShown);
    const std::optional<double> shown = number(fields.shown);
    // An empty price field counts as changed, since the refresh would fill it. An empty gross fee
    // matters only when the fee is shown, and an empty VAT rate, discount or fee is taken as 0.
    if (!price || !discounted || !origin || !shown || (refresh.feeShown && !feeShown))
        return true;
    const RefreshedPrices prices =
        refreshedPrices(refresh, *price, number(fields.vatRate).value_or(0),
                        number(fields.discount).value_or(0), number(fields.fee).value_or(0),
                        feeShown.value_or(0));
    // A price the rules would refuse (and tell the user of) is left to the refresh.
    const auto refusable = [](double value) { return value < 0 || value > MaxAmount; };
    if (refusable(prices.discounted) || refusable(prices.origin))
        return true;
    // Compared exactly, without a tolerance. That is why the unit price goes through the same
    // multiplication and division as in the rule: a difference in the last bits is a change too.
    return prices.unitPrice != *price || prices.discounted != *discounted ||
           prices.origin != *origin || prices.shown != *shown ||
           (refresh.feeShown && prices.feeShown != *feeShown);
}

// The required fields follow from the active page, not from Table, so the line checked has to
// belong to that page. Other pages accept every line.
bool DraftLines::TetelKitoltve(DataSet &Table)
{
    const TPageType page = pageState().ActualPage();
    if (page != pgInvoice && page != pgAjanlat && page != pgSzallitolevel &&
        page != pgBejovoBizonylat)
        return true;
    // The order of this list decides which missing field the user is taken to first. Delivery
    // notes need the VAT and unit price only when Szallito_BruttoAr is 1.
    QStringList required{u"CikkNev"_s, u"ME"_s, u"Mennyiseg"_s};
    if (page != pgSzallitolevel || currentConfig().GetSzallito_BruttoAr() == 1)
        required << u"Afa"_s << u"EgysegAr"_s;
    for (const QString &name : required) {
        const Field *field = Table.findField(name);
        // A field that the dataset does not have at all counts as missing, just like an empty one.
        if (field && !field->isNull() && !field->asString().isEmpty())
            continue;
        m_shell.tabSheetHandler(true, pageTexts(page).tabSheet, true);
        // Selects the deposit grid on the invoice page when the ordinary lines are closed or the
        // deposit lines are open.
        const bool depositGrid = page == pgInvoice && (!m_data.SzlakifT_TMP.isActive() ||
                                                       m_data.Elo_SzlakifT_TMP.isActive());
        pageState().SelectLineGridColumn(page, depositGrid, name);
        return false;
    }
    return true;
}

// The table name is quoted as an identifier and the id is bound, but column goes into the SQL as
// plain text, so pass only fixed names as the two callers do. A NULL value does not match = 0 and
// is not listed.
bool DraftLines::listZeroLines(const QString &TableName, int CertificateID, const QString &column,
                               const QString &textKey)
{
    // Only the lines of the draft being closed: other drafts in the table (other users', or this
    // user's other documents) are no concern of this one.
    Cursor row = m_data.DataBase.openCursor(
        u"SELECT CIKKNEV FROM %1 WHERE (SZAMLAAZO=?) AND (%2 = 0);"_s.arg(
            SqlLiteral::identifier(TableName), column),
        {CertificateID});
    QStringList names;
    while (row.next())
        names.append(row.toString(0));
    if (names.isEmpty())
        return false;
    m_dialogs.ListInformation(text(textKey), names, litWarning, false);
    return true;
}

bool DraftLines::CheckProductPriceIsZero(const QString &TableName, int CertificateID)
{
    return listZeroLines(TableName, CertificateID, u"EGYSEGAR"_s, u"PriceIsNullInformation"_s);
}

bool DraftLines::CheckProductQuantityIsZero(const QString &TableName, int CertificateID)
{
    return listZeroLines(TableName, CertificateID, u"MENNYISEG"_s,
                         u"ZeroQuantityCheckOnCertificateWarning"_s);
}

// Other certificate types return without touching the database. As plain SQL sets no dataset
// field, no change rule runs and the unit prices stay as they are.
void DraftLines::ClearNoteAndDiscount(TMainCertificateType CertificateType, int CertificateID)
{
    QString table;
    if (CertificateType == ctDelivery)
        table = u"SZLEVT"_s;
    else if (CertificateType == ctQuotation)
        table = u"AJANLT"_s;
    else
        return;
    m_data.ExecuteSQL(u"UPDATE %1 SET KEDVEZMENY=0, MEGJEGYZES='' WHERE SZAMLAAZO=%2;"_s.arg(
                          table, SqlLiteral::integer(CertificateID)),
                      false);
}

// DestTable has to be the active page's line dataset, because CikkBeir writes to that page's
// current line and takes the product that locate has just made current.
void DraftLines::RefreshProductDataInTable(DataSet &DestTable, bool NeedCikkszam, bool NeedVonalkod)
{
    Q_UNUSED(NeedCikkszam)
    Q_UNUSED(NeedVonalkod)
    if (!DestTable.isActive())
        return;
    DataSet &products = webshopModule().ProductT();
    ProgressScope progress(m_dialogs, DestTable.recordCount(), text(u"RefreshDataCaption"_s));
    // Keeps the price rules quiet during the walk. Both ways out reset it to 0, since a Tag left
    // at 1 would keep them off for later edits.
    DestTable.Tag = 1;
    try {
        for (DestTable.first(); !DestTable.eof(); DestTable.next()) {
            const int productId = fieldInt(DestTable, u"CIKKAZO"_s);
            // Lines without a product id are passed over but still move the progress on. If the
            // product is not found, the line is posted with its values as they were.
            if (productId > 0) {
                DestTable.edit();
                if (products.locate(u"ID"_s, productId))
                    CikkBeir();
                DestTable.post();
            }
            m_dialogs.StepItProgress();
        }
    } catch (...) {
        DestTable.Tag = 0;
        throw;
    }
    DestTable.Tag = 0;
}
