/*
 * Deducts an earlier deposit invoice from the draft being edited. The rules in DepositRules only
 * compute or query and show no window; the class applies them to the open draft. selectDeposit
 * checks the customer, works out how much the draft can absorb, lets a chooser pick deposit and
 * amount, and hands the choice to addDeductionLine. That turns it into a line of quantity -1,
 * stores it by SQL, then refreshes the open line dataset and recomputes the totals. The DEPOSITID
 * on the stored line is what keeps the same deposit from being offered twice on one draft.
 */
#include "invoicedepositdeduction.h"

#include "invoiceeditorenvironment.h"
#include "invoicenumbering.h"
#include "invoicetotals.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/invoicesums.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/numberinput.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Used both as the product of the inserted line and as the key its name is looked up by, so the
// two must stay the same.
constexpr int DepositProductId = -1;

// Amounts are compared at this precision, so the noise of binary fractions doesn't decide whether
// one fits its limit.
double fourDecimals(double value)
{
    return std::round(value * 10000) / 10000;
}

const QString AamInformation =
    u"A kiválasztott előleg nem támogatott áfakóddal szerepel (\"0%\", \"Mentes\") ezért a "
    "program automatikusan AAM kóddal fogja a számlára vezetni. Amennyiben másik mentes kódot "
    "szeretne beállítani, úgy kattintson duplán az előleg mező áfa oszlopába, vagy ugyanitt "
    "nyomjon egy [Enter]-t."_s;

} // namespace

QString UsableDeposit::fullNumber() const
{
    return InvoiceNumbering::numberText(prefix, serial, year);
}

namespace DepositRules {

// One entry per deposit invoice, VAT rate, VAT key and note: an invoice with lines at two rates
// comes back as two entries with the same id. An invoice drops out entirely once some line of this
// draft names it in DEPOSITID. Entries with nothing left to use aren't filtered out here;
// amountState turns down any amount against them.
QList<UsableDeposit> usableDeposits(TDataForm &data, int customerId, int currencyId, int draftId)
{
    QList<UsableDeposit> deposits;
    // The columns are read by position below, so a change in the select list must be followed
    // there. The gross sum applies each line's own rate to what is left of its net price.
    Cursor rows = data.DataBase.openCursor(
        u"SELECT SZLAKIF.ID, ELOTAG, SORSZAM, UTOTAG, ROGZDAT, LEFTSYMBOL, RIGHTSYMBOL, "
        "SZLAKIT.AFA, SZLAKIT.AFAAZO, SZLAKIT.MEGJEGYZES, "
        "SUM(MENNYISEG*FELHASZNALHATO) SUMFELHASZNALHATO_NE, "
        "SUM(MENNYISEG*FELHASZNALHATO*(SZLAKIT.AFA/100+1)) SUMFELHASZNALHATO_BR, "
        "(SELECT NAME FROM TAX WHERE TAX.ID=SZLAKIT.AFAAZO) "
        "FROM SZLAKIF, SZLAKIT WHERE (SZLAKIT.SZAMLAAZO=SZLAKIF.ID) AND (INVOICECAST=?) AND "
        "(SZLAKIF.ACTIVE_INVOICE=?) AND (VEVOAZO=?) AND (VALUTAID=?) AND (SZAMLATIP=?) AND "
        "NOT EXISTS (SELECT 1 FROM SZLAKIT_TMP U WHERE U.SZAMLAAZO=? AND U.DEPOSITID=SZLAKIF.ID) "
        "GROUP BY SZLAKIF.ID, ROGZDAT, ELOTAG, SORSZAM, UTOTAG, LEFTSYMBOL, RIGHTSYMBOL, "
        "SZLAKIT.AFA, SZLAKIT.AFAAZO, SZLAKIT.MEGJEGYZES ORDER BY UTOTAG, ELOTAG, SORSZAM"_s,
        {2, 1, customerId, currencyId, 0, draftId});
    while (rows.next()) {
        UsableDeposit deposit;
        deposit.id = rows.toInt(0);
        deposit.prefix = rows.toString(1);
        deposit.serial = rows.toInt(2);
        deposit.year = rows.toInt(3);
        deposit.issued = rows.isNull(4) ? QDate() : rows.toDateTime(4).date();
        deposit.leftSymbol = rows.toString(5);
        deposit.rightSymbol = rows.toString(6);
        deposit.vatRate = rows.toDouble(7);
        deposit.vatId = rows.toInt(8);
        deposit.note = rows.toString(9);
        deposit.usableNet = rows.toDouble(10);
        deposit.usableGross = rows.toDouble(11);
        deposit.vatName = rows.toString(12);
        deposits.append(deposit);
    }
    return deposits;
}

// The smaller of the two gross limits: with room for 50000 on the draft and 30000 left on the
// deposit, 30000 is proposed.
double proposedAmount(double maxGross, double usableGross)
{
    return std::min(maxGross, usableGross);
}

// Unreadable means there is no finite number, Invalid that the number is out of range. Both limits
// are inclusive after rounding: against a limit of 100, 100.00004 becomes 100 and passes, while
// 100.00006 becomes 100.0001 and is Invalid.
AmountState amountState(std::optional<double> amount, double maxGross, double usableGross)
{
    if (!amount || !std::isfinite(*amount))
        return AmountState::Unreadable;
    const double value = fourDecimals(*amount);
    if (value <= 0 || value > fourDecimals(maxGross) || value > fourDecimals(usableGross))
        return AmountState::Invalid;
    return AmountState::Valid;
}

std::optional<double> typedAmount(const QString &text)
{
    return readTypedNumber(text).number();
}

DeductionLine deductionLine(const UsableDeposit &deposit, double amount,
                            const DeductionContext &context)
{
    DeductionLine line;
    const bool withoutVat = context.reverseCharge || context.exportInvoice;
    // The amount is normally gross, so 12700 at 27% gives a net price of 10000. With reverse
    // charge or export it is taken as net unchanged, even when the deposit's VAT code is
    // inherited. The result isn't rounded here.
    line.netPrice = withoutVat ? amount : amount / (1 + deposit.vatRate / 100);
    line.vatId = deposit.vatId;
    line.vatRate = deposit.vatRate;
    if (withoutVat && !context.inheritedVatCode) {
        if (context.reverseCharge) {
            line.vatId = -100;
            line.vatRate = 0;
        }
        // Checked after reverse charge, so the export key wins when the draft has both flags.
        if (context.exportInvoice) {
            line.vatId = context.exportVatKeyId;
            line.vatRate = 0;
        }
    } else {
        // Reached by ordinary drafts and by those inheriting the deposit's code. Upper-casing lets
        // "Mentes" match; the rate must be zero as well, so a key merely named so keeps its own
        // code.
        const QString name = deposit.vatName.trimmed().toUpper();
        if ((name == u"0%"_s || name == u"MENTES"_s) && deposit.vatRate == 0 &&
            context.reportingOn) {
            line.vatId = context.aamVatKeyId;
            line.vatRate = 0;
            line.aamInformation = true;
        }
    }
    line.note = context.depositCaption + u": "_s + deposit.fullNumber();
    if (!deposit.note.isEmpty())
        line.note += u", "_s + deposit.note;
    return line;
}

// Zero stands for a cancelled window and for unreadable text alike. The typed number's range isn't
// checked here.
double depositInputResult(bool accepted, bool fullPriceTicked, double fullPrice,
                          const QString &typed)
{
    if (!accepted)
        return 0;
    if (fullPriceTicked)
        return fullPrice;
    return typedAmount(typed).value_or(0);
}

// An empty field counts as zero, other unreadable text doesn't. For a total of 1000, 300 and 700
// are accepted, while -300 and 800 add up to 1100 and exceed it.
RetentionCheck checkRetention(const QString &performance, const QString &warranty,
                              double grossTotal)
{
    const std::optional<double> p = typedAmount(performance.isEmpty() ? u"0"_s : performance);
    const std::optional<double> w = typedAmount(warranty.isEmpty() ? u"0"_s : warranty);
    if (!p || !w)
        return RetentionCheck::Unreadable;
    // The amounts are withheld whatever their sign.
    if (std::abs(*p) + std::abs(*w) > grossTotal)
        return RetentionCheck::ExceedsTotal;
    return RetentionCheck::Ok;
}

// The default is 365 days, not a calendar year: from 1 January 2024 it gives 31 December 2024.
QDate retentionStartDate(const QDate &stored, const QDate &today)
{
    return stored.isValid() ? stored : today.addDays(365);
}

} // namespace DepositRules

InvoiceDepositDeduction::InvoiceDepositDeduction(InvoiceEditorEnvironment &env,
                                                 InvoiceTotals &totals,
                                                 std::function<void()> linePrices)
    : m_env(env)
    , m_totals(totals)
    , m_linePrices(std::move(linePrices))
{}

QString InvoiceDepositDeduction::textOr(const QString &key, const QString &fallback) const
{
    const QString text = m_env.text(key);
    return text.isEmpty() ? fallback : text;
}

// Returns true only when a deduction line was added; a refusal, a cancelled choice and a missing
// chooser all give false.
bool InvoiceDepositDeduction::selectDeposit(const QString &customerNameShown, int exportVatKeyId,
                                            const Chooser &chooser,
                                            const std::function<void()> &hideButton)
{
    TDataForm &data = m_env.data;
    DataSet &header = data.SzlakifT_TMP;
    DataSet &lines = data.SzlakitT_TMP;
    if (!header.isActive() || header.isEmpty())
        return false;
    // A line still being edited is posted first, because the steps below count the draft's stored
    // lines.
    if (lines.isActive() &&
        (lines.state() == DataSetState::Edit || lines.state() == DataSetState::Insert))
        lines.post();
    const int draftId = int(header.fieldByName(u"ID"_s).asInteger());
    const int customerId = int(header.fieldByName(u"VEVOAZO"_s).asInteger());
    const QString storedName =
        data.DataBase.scalar(u"SELECT NAME FROM CUSTOMER WHERE ID=?"_s, {customerId}).toString();
    // The name on screen must equal the stored one exactly: a customer whose name was typed over
    // may no longer be the one the deposits belong to.
    if (customerId <= 0 || !data.GetCustomerDeposit(customerId) || storedName.isEmpty() ||
        storedName != customerNameShown) {
        m_env.dialogs.Information(textOr(
            u"CustomerHasNoDepositInformation"_s,
            u"Az adott vevőhöz nem tartozik előleg, vagy a kivalasztott vevő neve módosítva "
            "lett! Valassza ki újra a kivánt vevőt!"_s));
        if (hideButton)
            hideButton();
        return false;
    }
    ChoiceRequest request;
    request.customerId = customerId;
    request.customerName = header.fieldByName(u"VEVONEV"_s).asString();
    request.currencyId = int(header.fieldByName(u"VALUTAID"_s).asInteger());
    request.exportVatKeyId = exportVatKeyId;
    request.amountFormat =
        roundDataInCurrency(m_env.rounding.RoundData(ctInvoice),
                            currencyDecimals(data.DataBase, request.currencyId))
            .TotalData.FormatString;
    // Product fees are added to both limits, so a deposit can cover them too.
    const TItemPriceSum fees = data.GetItemEnvFeeSum(1, draftId, true);
    double net = 0;
    request.maxGross = data.GetMaxDepositThisInvoice(draftId, net) + fees.SumBrutto;
    request.maxNet = net + fees.SumNetto;
    if (request.maxGross <= 0) {
        m_env.dialogs.Information(textOr(
            u"UnknownInvoicePriceForDepositInformation"_s,
            u"Nincs még tétel felvéve, amihez az előleget kapcsolni lehetne, vagy a számlaérték "
            "nem megfelelő!"_s));
        return false;
    }
    const QList<UsableDeposit> deposits =
        DepositRules::usableDeposits(data, customerId, request.currencyId, draftId);
    if (!chooser)
        return false;
    const std::optional<Choice> choice = chooser(request, deposits);
    if (!choice)
        return false;
    // The window lets only a valid amount through; the rule holds here as well.
    if (DepositRules::amountState(choice->amount, request.maxGross,
                                  choice->deposit.usableGross) != DepositRules::AmountState::Valid)
        return false;
    return addDeductionLine(*choice, exportVatKeyId);
}

// Takes the amount as given; selectDeposit has checked it against both limits before calling.
bool InvoiceDepositDeduction::addDeductionLine(const Choice &choice, int exportVatKeyId)
{
    TDataForm &data = m_env.data;
    DataSet &header = data.SzlakifT_TMP;
    if (!header.isActive() || header.isEmpty())
        return false;
    const int draftId = int(header.fieldByName(u"ID"_s).asInteger());
    DeductionContext context;
    context.reverseCharge = header.fieldByName(u"CONVERSEVATPAY"_s).asInteger() == 1;
    context.exportInvoice = header.fieldByName(u"EXPORTSZAMLA"_s).asInteger() == 1;
    context.exportVatKeyId = exportVatKeyId;
    context.inheritedVatCode = m_env.config().GetInheritedDepositVatCode();
    // Fixed on, so for a draft without reverse charge or export the switch to the AAM key depends
    // only on the deposit's VAT name and rate.
    context.reportingOn = true;
    TVatData aam;
    data.GetVatDataByCode(u"AAM"_s, aam);
    context.aamVatKeyId = aam.ID;
    context.depositCaption = textOr(u"DepositInvoiceCaption"_s, u"Előlegszámla"_s);
    const DeductionLine line = DepositRules::deductionLine(choice.deposit, choice.amount, context);

    const QString productName =
        data.DataBase
            .scalar(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=? ORDER BY LOCALE"_s,
                    {DepositProductId})
            .toString();
    // The price stays positive and the quantity of -1 makes the line a deduction: a net price of
    // 10000 lowers the net total by 10000. The deposit invoice's own usable amount isn't touched
    // here.
    const int lineId = data.GetNewID();
    // No product fee rides on a deduction: its fee price is 0, which the draft's print adds to
    // the unit price.
    data.DataBase.execute(
        u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MEID, MENNYISEG, EGYSEGAR, "
        "AFA, AFAAZO, MEGJEGYZES, DEPOSITID, FELHASZNALHATO, KEDVEZMENY, ENVFEEADDED, "
        "ENVFEEPRICE, ROWNR) VALUES (?, ?, ?, ?, 'X', -1, -1, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?)"_s,
        {lineId, draftId, DepositProductId, productName.left(160), line.netPrice, line.vatRate,
         line.vatId, line.note.left(250), choice.deposit.id,
         data.GetNewRowNr(ctInvoice, draftId, true)});
    // The insert went past the dataset, so it must be read again before the shown prices are
    // worked out.
    if (data.SzlakitT_TMP.isActive()) {
        data.SzlakitT_TMP.refresh();
        // The deduction's shown price and value, as the close will count them.
        if (m_linePrices)
            m_linePrices();
    }
    if (line.aamInformation)
        m_env.dialogs.Information(textOr(u"AttentionCaption"_s, u"Figyelem!"_s),
                                  textOr(u"DepositAamCodeInformation"_s, AamInformation), false,
                                  itInformation, iobtDisabled);
    // Comes after the insert, so that the totals include the new negative line.
    m_totals.recompute(0, -1);
    return true;
}
