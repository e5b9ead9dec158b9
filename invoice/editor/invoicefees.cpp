/*
 * Keeps the fee rows of the invoice draft's lines, derives each line's ENVFEEADDED (number of
 * rows) and ENVFEEPRICE (amount) from them, and works out what the page shows of them. Some
 * methods write the draft's tables by SQL, others edit the open line dataset. A pending edit is
 * therefore posted before the SQL runs, and the dataset is refreshed after it. ENVFEEPRICE gets an
 * amount only when fee handling is enabled and the fee function is 1; otherwise these methods
 * write 0.
 */
#include "invoicefees.h"

#include "invoiceeditorenvironment.h"

#include "data/datamodule/documentcopies.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

#include <QList>
#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// True while the dataset holds a row not yet posted, which SQL on the table would not see.
bool feeLineEditing(const DataSet &lines)
{
    return lines.state() == DataSetState::Edit || lines.state() == DataSetState::Insert;
}

// A product line of the draft, read into memory so that the cursor is closed before the loop
// writes to the same table.
struct FeeDraftLine
{
    int id = 0;
    int product = 0;
    double vat = 0;
    int vatKey = 0;
};

} // namespace

InvoiceFees::InvoiceFees(InvoiceEditorEnvironment &env)
    : m_env(env)
{}

// The sum panels move right to make room for the price columns. Enabled with function 1 gives left
// 155, width 155 + 154 = 309 and buttons 231; enabled with another function gives 48, 202 and 231;
// disabled gives 48, 202 and 185.
InvoiceFees::Display InvoiceFees::display(bool handleEnabled, int feeFunction)
{
    Display shown;
    shown.feePanel = handleEnabled;
    shown.feePriceColumns = handleEnabled && feeFunction == 1;
    shown.itemPanelAllowed = handleEnabled;
    shown.sumPanelsLeft = shown.feePriceColumns ? 155 : 48;
    shown.sumPanelWidth = shown.sumPanelsLeft + 154;
    shown.itemButtonsWidth = handleEnabled ? 231 : 185;
    return shown;
}

InvoiceFees::Display InvoiceFees::display() const
{
    TConfig &config = m_env.config();
    return display(config.GetEnvFeeHandleEnabled(), config.GetEnvFeeFunction());
}

// Decides in one place whether the fee is a separate amount on the line; the price calculations
// and the sum panels all follow it.
bool InvoiceFees::feeAddedToPrice() const
{
    return display().feePriceColumns;
}

// Answers 0 when no header is open or it has no row; the callers take 0 as "no draft" and stop.
int InvoiceFees::draftId() const
{
    const DataSet &header = m_env.data.SzlakifT_TMP;
    if (!header.isActive() || header.isEmpty())
        return 0;
    return int(header.fieldByName(u"ID"_s).asInteger());
}

// Looks at all lines of the stored invoice with this product: one of them carrying the fee is
// enough.
bool InvoiceFees::envFeeUsedOnInvoiceItem(int invoiceId, int productId, int envFeeId) const
{
    return m_env.data.DataBase
               .scalar(u"SELECT FIRST 1 ENVFEEID FROM SZLAKIT_ENVFEE WHERE (ENVFEEID=?) AND "
                       "(SZLAKITID IN (SELECT ID FROM SZLAKIT WHERE (SZAMLAAZO=?) AND "
                       "(CIKKAZO=?)));"_s,
                       {envFeeId, invoiceId, productId})
               .toInt() > 0;
}

// Rebuilds the fee rows of every product line from the product's own fees. With an invoiceId of 1
// or more, only the fees that invoice already carried for the same product are taken; 0 takes them
// all. Answers the number of product lines handled, not of fees, and 0 without a draft.
int InvoiceFees::fillEnvFeeData(int invoiceId, bool negativeQuantity)
{
    TDataForm &data = m_env.data;
    const int draft = draftId();
    if (draft == 0)
        return 0;
    DataSet &lines = data.SzlakitT_TMP;
    // The statements below read the table, so a line still being edited must be stored first.
    if (lines.isActive() && feeLineEditing(lines))
        lines.post();
    Connection &db = data.DataBase;
    QList<FeeDraftLine> draftLines;
    {
        Cursor cursor = db.openCursor(u"SELECT ID, CIKKAZO, COALESCE(AFA,0), COALESCE(AFAAZO,0) "
                                      "FROM SZLAKIT_TMP WHERE SZAMLAAZO=? AND CIKKAZO>0 "
                                      "ORDER BY ROWNR, ID"_s,
                                      {draft});
        while (cursor.next())
            draftLines.append({int(cursor.toInt(0)), int(cursor.toInt(1)), cursor.toDouble(2),
                               int(cursor.toInt(3))});
    }
    const bool addedToPrice = feeAddedToPrice();
    m_env.dialogs.InitProgress(int(draftLines.size()), m_env.text(u"EnvironmentalFeeCaption"_s) +
                                                           u"..."_s);
    // Closes the progress display on every way out, also when a statement throws.
    struct ProgressEnd
    {
        DialogService &dialogs;
        ~ProgressEnd() { dialogs.StopProgress(); }
    } progressEnd{m_env.dialogs};

    for (const FeeDraftLine &line : std::as_const(draftLines)) {
        // The old rows go first, so running the fill again replaces the fees instead of doubling
        // them.
        db.execute(u"DELETE FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=?"_s, {line.id});
        QList<QPair<int, double>> codes;
        {
            Cursor product = db.openCursor(
                u"SELECT ENVFEEID, COALESCE(QUANTITY,0) FROM PRODUCT_ENVFEE WHERE PRODUCTID=?"_s,
                {line.product});
            while (product.next())
                codes.append({int(product.toInt(0)), product.toDouble(1)});
        }
        int taken = 0;
        for (const auto &[feeId, quantity] : std::as_const(codes)) {
            if (invoiceId >= 1 && !envFeeUsedOnInvoiceItem(invoiceId, line.product, feeId))
                continue;
            TEnvFeeData fee;
            data.GetEnvFeeDataByID(feeId, fee);
            // The fee's name, text, code and charge are copied into the row along with the line's
            // VAT. Only the quantity changes sign for a negative document, which makes the summed
            // price negative too.
            db.execute(u"INSERT INTO SZLAKIT_TMP_ENVFEE (SZLAKITID, ENVFEEID, NAME, TEXT, "
                       "ENVFEECODE, QUANTITY, CHARGES, CUSTOMERDEBIT, TAX, TAXID) VALUES "
                       "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                       {line.id, feeId, fee.Name, fee.Text, fee.Code,
                        negativeQuantity ? -quantity : quantity, fee.Charge,
                        fee.CustomerDebit ? 1 : 0, line.vat, line.vatKey});
            ++taken;
        }
        // Summed from the rows just written: quantities 2 and 0.5 with charges 10 and 40 give 20 +
        // 20 = 40. The line's own quantity plays no part, and a line without fees gets 0.
        const double price =
            addedToPrice ? db.scalar(u"SELECT COALESCE(SUM(QUANTITY*CHARGES),0) FROM "
                                     "SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=?"_s,
                                     {line.id})
                               .toDouble()
                         : 0;
        db.execute(u"UPDATE SZLAKIT_TMP SET ENVFEEADDED=?, ENVFEEPRICE=? WHERE ID=?"_s,
                   {taken, price, line.id});
        m_env.dialogs.StepItProgress();
    }
    // The updates went past the open datasets, which would otherwise go on showing the old counts
    // and prices.
    if (lines.isActive())
        data.ForceRefreshTable(lines);
    if (data.SzlakitT_TMP_EnvFee.isActive())
        data.ForceRefreshTable(data.SzlakitT_TMP_EnvFee);
    return int(draftLines.size());
}

// Recomputes ENVFEEPRICE from the fee rows already there, without rebuilding them. With
// subtractFromUnitPrice the fee is also taken out of the unit price: 100 with a fee of 15 becomes
// 85. Each such call subtracts again, so it suits only prices that still contain the fee.
void InvoiceFees::refreshEnvFeePrices(bool subtractFromUnitPrice)
{
    TDataForm &data = m_env.data;
    DataSet &lines = data.SzlakitT_TMP;
    if (draftId() == 0 || !lines.isActive())
        return;
    if (feeLineEditing(lines))
        lines.post();
    const bool addedToPrice = feeAddedToPrice();
    m_env.dialogs.StartStaticProgress(m_env.text(u"EnvFeeShortCaption"_s) + u" - "_s +
                                      m_env.text(u"RefreshCaption"_s).toLower() + u"..."_s);
    struct ProgressEnd
    {
        DialogService &dialogs;
        ~ProgressEnd() { dialogs.StopStaticprogress(); }
    } progressEnd{m_env.dialogs};
    // The loop moves the dataset's own cursor, so the user's current line is remembered and chosen
    // again afterwards.
    const Bookmark current = lines.bookmark();
    for (lines.first(); !lines.eof(); lines.next()) {
        // Lines without a product are passed over and keep their values.
        if (lines.fieldByName(u"CIKKAZO"_s).asInteger() <= 0)
            continue;
        const int lineId = int(lines.fieldByName(u"ID"_s).asInteger());
        const double fee =
            addedToPrice
                ? data.GetEnvFeePriceFromItem(1, lineId, lines.fieldByName(u"AFA"_s).asFloat(), true)
                      .SumNetto
                : 0;
        lines.edit();
        if (subtractFromUnitPrice && addedToPrice) {
            Field &price = lines.fieldByName(u"EGYSEGAR"_s);
            price.setAsFloat(price.asFloat() - fee);
        }
        lines.fieldByName(u"ENVFEEPRICE"_s).setAsFloat(fee);
        lines.post();
    }
    if (current.isValid())
        lines.gotoBookmark(current);
}

// Works on the current line only and leaves it in edit state, unposted: the caller or the user's
// own edit stores it. A line just being inserted is accepted although the dataset may still count
// as empty.
void InvoiceFees::refreshEnvFeePriceForItem()
{
    TDataForm &data = m_env.data;
    DataSet &lines = data.SzlakitT_TMP;
    if (!lines.isActive() || (lines.isEmpty() && lines.state() != DataSetState::Insert))
        return;
    const int lineId = int(lines.fieldByName(u"ID"_s).asInteger());
    const double fee =
        feeAddedToPrice()
            ? data.GetEnvFeePriceFromItem(1, lineId, lines.fieldByName(u"AFA"_s).asFloat(), true)
                  .SumNetto
            : 0;
    if (!feeLineEditing(lines))
        lines.edit();
    lines.fieldByName(u"ENVFEEPRICE"_s).setAsFloat(fee);
}

// Stores the tick on the header, then brings the lines in step. Ticking rebuilds all fee rows from
// the products, so changes made to them by hand are lost. Unticking only sets the prices to 0: the
// fee rows and their counts stay.
void InvoiceFees::presenceClicked(bool ticked)
{
    TDataForm &data = m_env.data;
    DataSet &header = data.SzlakifT_TMP;
    if (draftId() == 0)
        return;
    if (!feeLineEditing(header))
        header.edit();
    header.fieldByName(u"ENVFEE_ENABLED"_s).setAsInteger(ticked ? 1 : 0);
    // Posted before the lines are touched, so the tick is stored even when no line dataset is
    // open.
    header.post();
    DataSet &lines = data.SzlakitT_TMP;
    if (!lines.isActive())
        return;
    if (feeLineEditing(lines))
        lines.post();
    if (ticked) {
        fillEnvFeeData(0, false);
        return;
    }
    data.DataBase.execute(u"UPDATE SZLAKIT_TMP SET ENVFEEPRICE=0 WHERE SZAMLAAZO=?"_s, {draftId()});
    data.ForceRefreshTable(lines);
}

// Shows the current line's fee count, such as "#3". A count of 0 hides the panel but still fills
// the text; without a line, or with handling disabled, the default panel is returned.
InvoiceFees::ItemPanel InvoiceFees::itemPanel() const
{
    const DataSet &lines = m_env.data.SzlakitT_TMP;
    ItemPanel panel;
    if (!display().itemPanelAllowed || !lines.isActive() || lines.isEmpty())
        return panel;
    const qint64 count = lines.fieldByName(u"ENVFEEADDED"_s).asInteger();
    panel.visible = count > 0;
    panel.counter = u"#"_s + QString::number(count);
    return panel;
}

InvoiceFees::Details InvoiceFees::details(bool presenceTicked) const
{
    TDataForm &data = m_env.data;
    const DataSet &lines = data.SzlakitT_TMP;
    Details shown;
    const bool line = lines.isActive() && !lines.isEmpty();
    shown.title = m_env.text(u"EnvironmentalFeeCaption"_s) + u" ("_s +
                  (line ? lines.fieldByName(u"CIKKNEV"_s).asString() : QString()) + u")"_s;
    // The stored count decides, not the fee rows themselves, so it has to be kept up to date after
    // each change to them.
    if (!line || lines.fieldByName(u"ENVFEEADDED"_s).asInteger() <= 0) {
        shown.text = m_env.textOr(u"InvEdNoFeeForLineInformation"_s,
                                  u"Nincs termékdíj az aktuális rekordhoz!"_s);
        return shown;
    }
    int width = 0;
    shown.text = data.GetInvoiceItemEnvFeeData(int(lines.fieldByName(u"ID"_s).asInteger()), true,
                                               lines.fieldByName(u"MENNYISEG"_s).asFloat(), width)
                     .trimmed();
    // Unticking keeps the fee rows, so the details can still be listed; the note tells why the
    // invoice does not show them.
    if (!presenceTicked)
        shown.text += u"\n\n"_s + m_env.textOr(u"InvEdFeeDisplayOffNote"_s,
                                                u"(A termékdíj megjelenítés ki van kapcsolva!)"_s);
    return shown;
}

double InvoiceFees::sumWeight() const
{
    const int draft = draftId();
    return draft == 0 ? 0 : m_env.data.GetSumWeight(ctInvoice, draft, true);
}

// Sums stay at their defaults unless the fee is added to the price, a draft is open and its fee
// display is ticked. A lineId of 0 or less leaves out the line's weight.
InvoiceFees::Sums InvoiceFees::sums(int lineId) const
{
    Sums shown;
    shown.panelsVisible = feeAddedToPrice();
    const int draft = draftId();
    if (!shown.panelsVisible || draft == 0 || !feeShownOnDraft())
        return shown;
    TDataForm &data = m_env.data;
    const TItemPriceSum fees = data.GetItemEnvFeeSum(1, draft, true);
    shown.net = fees.SumNetto;
    shown.vat = fees.SumAfa;
    if (lineId <= 0)
        return shown;
    const DataSet &lines = data.SzlakitT_TMP;
    // The line being edited counts with its typed quantity.
    const bool current = lines.isActive() &&
                         (!lines.isEmpty() || lines.state() == DataSetState::Insert) &&
                         lines.fieldByName(u"ID"_s).asInteger() == lineId;
    // For another line than the current one the stored quantity is read. A weight of 0.5 per unit
    // and a quantity of 3 give 1.5.
    const double quantity =
        current ? lines.fieldByName(u"MENNYISEG"_s).asFloat()
                : data.DataBase
                      .scalar(u"SELECT COALESCE(MENNYISEG,0) FROM SZLAKIT_TMP WHERE ID=?"_s,
                              {lineId})
                      .toDouble();
    shown.lineWeight = quantity * data.GetEnvFeeWeightForItem(1, lineId);
    return shown;
}

QString InvoiceFees::weightText(double weight)
{
    const double whole = std::trunc(std::abs(weight));
    const int decimals = whole <= 99 ? 2 : (whole <= 999 ? 1 : 0);
    return QString::number(weight, 'f', decimals)
        .replace(u'.', NumberFormat().decimalSeparator);
}

QString InvoiceFees::sumWeightText(double weight)
{
    return KvFormatFloat(u"0.0"_s, 1, weight, NumberFormat::fromLocale(QLocale())) + u" kg"_s;
}

// Leaves rebuilding the fee rows to the document copies, then corrects the prices for the fee
// mode. Answers the number of rows in the line dataset, not narrowed to product lines as in
// fillEnvFeeData.
int InvoiceFees::refreshEnvFeeLinesFromProducts()
{
    TDataForm &data = m_env.data;
    DataSet &lines = data.SzlakitT_TMP;
    if (draftId() == 0 || !lines.isActive())
        return 0;
    if (feeLineEditing(lines))
        lines.post();
    if (lines.isEmpty())
        return 0;
    // Counted before the refresh, and also the length given to the progress display.
    const int count = lines.recordCount();
    m_env.dialogs.InitProgress(count, m_env.text(u"EnvironmentalFeeCaption"_s) + u"..."_s);
    struct ProgressEnd
    {
        DialogService &dialogs;
        ~ProgressEnd() { dialogs.StopProgress(); }
    } progressEnd{m_env.dialogs};
    data.documentCopies().RefreshInvoiceEnvFeeDataAfterCopy();
    // In fee mode 0 the product's price holds the fee: nothing is added to the line.
    if (!feeAddedToPrice()) {
        // Runs after the refresh, so that any price it left on the lines is cleared.
        data.DataBase.execute(u"UPDATE SZLAKIT_TMP SET ENVFEEPRICE=0 WHERE SZAMLAAZO=?"_s,
                              {draftId()});
        data.ForceRefreshTable(lines);
    }
    return count;
}

bool InvoiceFees::feeShownOnDraft() const
{
    // The draft test comes first because the field can only be read from an open header with a
    // row.
    return draftId() != 0 &&
           m_env.data.SzlakifT_TMP.fieldByName(u"ENVFEE_ENABLED"_s).asInteger() == 1;
}

// Brings the current line in step after its fee rows were changed by hand; the other lines are not
// touched.
void InvoiceFees::currentLineFeesEdited()
{
    TDataForm &data = m_env.data;
    DataSet &lines = data.SzlakitT_TMP;
    if (draftId() == 0 || !lines.isActive() || lines.isEmpty())
        return;
    DataSet &fees = data.SzlakitT_TMP_EnvFee;
    // Posted first, so that the count and the price below include the row just typed.
    if (fees.isActive() && feeLineEditing(fees))
        fees.post();
    const int lineId = int(lines.fieldByName(u"ID"_s).asInteger());
    const int count = data.DataBase
                          .scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=?"_s,
                                  {lineId})
                          .toInt();
    // This call puts the line into edit state, which the count's assignment and the post after it
    // depend on. Price and count are thus stored together.
    refreshEnvFeePriceForItem();
    lines.fieldByName(u"ENVFEEADDED"_s).setAsInteger(count);
    lines.post();
}
