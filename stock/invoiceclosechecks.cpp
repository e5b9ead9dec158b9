/*
 * Runs four checks on an invoice draft before it is closed, reading the draft's header and line
 * datasets and, for the deposit check, the temporary table through SQL. The two checks that go
 * through the lines share one loop helper, which puts the cursor back afterwards, and collect
 * their findings into a single dialog. The checks don't call each other and keep no result between
 * calls, so their order is up to the caller. Return values differ in sense: true stops the close
 * in the price check but lets it go on in the one-stop-shop check.
 */
#include "stock/invoiceclosechecks.h"

#include "data/datamodule/currencydata.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "stock/tstockdataform.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

double roundedToFour(double value)
{
    return std::round(value * 10000) / 10000;
}

// Walks the draft's lines with the grids not redrawn meanwhile.
template <typename Visit>
void eachLine(DataSet &lines, Visit visit)
{
    if (!lines.isActive())
        return;
    // The loop moves the dataset's own cursor, so the current row is remembered and restored, as
    // long as its bookmark is still valid.
    const Bookmark where = lines.bookmark();
    lines.disableControls();
    for (lines.first(); !lines.eof(); lines.next())
        visit(lines);
    if (lines.bookmarkValid(where))
        lines.gotoBookmark(where);
    lines.enableControls();
}

} // namespace

InvoiceCloseChecks::InvoiceCloseChecks(TDataForm &data, TStockDataForm &stock,
                                       DialogService &dialogs, TKorvProvider &provider)
    : m_data(data)
    , m_stock(stock)
    , m_dialogs(dialogs)
    , m_provider(provider)
{}

QString InvoiceCloseChecks::text(const QString &key) const
{
    return m_provider.GetValue(key);
}

bool InvoiceCloseChecks::CheckPriceBelowPurchasePrice(const NumberFormat &format)
{
    DataSet &header = m_data.SzlakifT_TMP;
    // A null rate counts as 1, meaning no conversion. A stored 0 stays 0, which makes every
    // converted price 0, and the test below then lists nothing.
    const double factor = rowValue(header, u"EUROSZORZO"_s).isNull()
                              ? 1
                              : floatOrZero(header, u"EUROSZORZO"_s);
    const QString rightSymbol = rowText(header, u"RIGHTSYMBOL"_s);
    TCurrencyData currency;
    m_data.GetDefaultCurrencyData(currency);
    QStringList listed;
    eachLine(m_data.SzlakitT_TMP, [&](DataSet &line) {
        const double purchase = m_data.GetUtbeszarById(rowInt(line, u"CIKKAZO"_s));
        double compared = purchase;
        QString suffix;
        // The purchase price is compared in the invoice's currency. The suffix shows the converted
        // amount beside the original one, and is left out when both are the same.
        if (factor != 1) {
            compared = purchase * factor;
            suffix = u" = "_s + generalFloatText(compared, format) + u' ' + rightSymbol;
        }
        const double price = m_data.fUnitPriceInBrutto ? floatOrZero(line, u"Egysegar_Calc"_s)
                                                        : floatOrZero(line, u"EGYSEGAR"_s);
        // With a purchase price of 1000 and a factor of 0.0025, 2.5 is compared: a line priced 2
        // is listed, one priced 2.5 is not. Lines without a purchase price (0) and deposit lines
        // (non-zero DEPOSITID) are passed over.
        if (compared > price && compared != 0 && rowInt(line, u"DEPOSITID"_s) == 0)
            listed.append(rowText(line, u"CIKKNEV"_s) + u" - ("_s + text(u"UtbeszarCaption"_s) +
                          u": "_s + generalFloatText(purchase, format) + u' ' + currency.Title +
                          suffix + u')');
    });
    if (listed.isEmpty())
        return false;
    // The list window: only its Yes goes on, Enter stops the close.
    return m_dialogs.ListConfirmation(text(u"PriceIsTooSmallQuestion1"_s), listed, ctWarning,
                                      false) != crYes;
}

void InvoiceCloseChecks::CheckStockBeforeClose()
{
    const QString busy = text(u"StockCheckingDecreaseBusy"_s);
    m_dialogs.StartStaticProgress(busy.isEmpty() ? u"Készletcsökkenés ellenőrzése..."_s : busy);
    QStringList findings;
    // The progress display must end on both paths, so an exception stops it first and is then
    // passed on to the caller.
    try {
        eachLine(m_data.SzlakitT_TMP, [&](DataSet &line) {
            const QString name = u' ' + rowText(line, u"CIKKNEV"_s) + u' ';
            // Each line is asked about with its own quantity; nothing is added up here for a
            // product that stands on several lines. Result 1 gives the minimum stock warning, 2
            // the negative stock warning, and any other value no finding.
            switch (m_stock.GetNegativOrMinKeszlet(rowInt(line, u"CIKKAZO"_s),
                                                   floatOrZero(line, u"MENNYISEG"_s))) {
            case 1:
                findings.append(text(u"MinimumKeszletWarning"_s).replace(u"%s"_s, name) +
                                u"   "_s);
                break;
            case 2:
                findings.append(text(u"NegativKeszletWarning"_s)
                                    .replace(u"%s"_s, u' ' + rowText(line, u"CIKKNEV"_s)) +
                                u"   "_s);
                break;
            default:
                break;
            }
        });
    } catch (...) {
        m_dialogs.StopStaticprogress();
        throw;
    }
    m_dialogs.StopStaticprogress();
    if (!findings.isEmpty()) {
        const QString title = text(u"StockDecreaseCheckResultCaption"_s);
        m_dialogs.KVShowMessage(
            title.isEmpty() ? u"Minimum készlet és 0 határ ellenőrzés eredménye"_s : title,
            findings.join(u'\n'), mtCustom);
    }
}

bool InvoiceCloseChecks::DepositExceedsItems()
{
    const int header = rowInt(m_data.SzlakifT_TMP, u"ID"_s);
    Connection &db = m_data.DataBase;
    // The absolute value is taken of the whole sum, not of each row, so deposits deducted as
    // negative amounts compare as a positive total. Without deposit rows SUM gives null, which
    // reads as 0.
    const double deposits = roundedToFour(std::fabs(
        db.scalar(u"SELECT SUM(MENNYISEG*EGYSEGAR) SUMPRICE FROM SZLAKIT_TMP WHERE DEPOSITID>0 "
                  "AND SZAMLAAZO=?"_s,
                  {header})
            .toDouble()));
    // A null fee must become 0, or the whole product would be null and SUM would leave the line
    // out. This sum keeps its sign.
    const double own = roundedToFour(
        db.scalar(u"SELECT SUM(MENNYISEG*(EGYSEGAR+COALESCE(ENVFEEPRICE,0))) SUMPRICE FROM "
                  "SZLAKIT_TMP WHERE DEPOSITID=0 AND SZAMLAAZO=?"_s,
                  {header})
            .toDouble());
    // Equal sums pass: deposits of -5000 against items of 5000 give false, against items of 4999
    // true.
    return deposits > own;
}

bool InvoiceCloseChecks::OSS_CheckSpecificDataBeforeClose()
{
    ConfirmationRequest request;
    request.text = text(u"StockOssBookCloseConfirmation"_s);
    if (request.text.isEmpty())
        request.text = u"Figyelem, az adott számlatömbnél be lett állítva az Egyablakos Rendszer "
                       "(OSS) kezelés, az ebben lezárt számlák NEM lesznek lejelentve a NAV felé! "
                       "Biztosan folytatja?"_s;
    request.confirmationType = ctWarning;
    // Any answer other than Yes counts as a refusal.
    return m_dialogs.Confirmation(request) == crYes;
}
