/*
 * Turns rows of an invoice list into plain values for accounting exports and supplies the number,
 * text and file helpers those exports need. walkInvoices() moves through the list and calls back
 * on each row to take; Source::invoice() reads the current row, and Source::items() and
 * vatGroups() add the lines, fees and VAT totals from the database. Source keeps the currencies,
 * VAT keys and payment modes it has looked up, so a long export asks for each just once. Failures
 * that must stop an export are thrown as ExportError, carrying a message key and its arguments.
 */
#include "exchange/accounting/accountingframe.h"

#include "exchange/exportfiles/exportfile.h"

#include "data/datamodule/currencydata.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/masterdatarecords.h"
#include "data/datamodule/tdataform.h"
#include "data/lists/listdatasets.h"
#include "foundation/dataset/dataset.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounding.h"
#include "foundation/text/addressjoin.h"
#include "printing/invoice/invoiceprinthelpers.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace Accounting {

// The base class is initialised before the members, so the key is copied into what() before it is
// moved from.
ExportError::ExportError(QString messageKey, QStringList messageArgs)
    : std::runtime_error(messageKey.toStdString())
    , key(std::move(messageKey))
    , args(std::move(messageArgs))
{}

Progress::~Progress() = default;

namespace {

// Null, unreadable and zero dates all become an invalid QDate. 30 December 1899 is day zero of the
// Delphi date type, so it counts as empty, while the day after is kept.
QDate listDate(const DataSet &list, const QString &name)
{
    const QVariant value = rowValue(list, name);
    if (value.isNull())
        return {};
    const QDate date = value.toDate();
    return date.isValid() && date > QDate(1899, 12, 30) ? date : QDate();
}

QString listText(const DataSet &list, const QString &name)
{
    return rowText(list, name).trimmed();
}

} // namespace

QString Invoice::joinedStreet() const
{
    return concateAddress(street, streetType, houseNumber, lotNumber, district, building, stairway,
                          floor, door, true);
}

// Does not check the factors itself; call converted() first, as vatGroups() does.
double Invoice::inForint(double amount) const
{
    return GetPriceInHuf(amount, hufMultiplier, currencyFactor);
}

// False means the amounts are already in forint and no factor is looked at. True means both
// factors are positive, because a missing one throws with the invoice number in the message.
bool Invoice::converted() const
{
    if (forint)
        return false;
    requireCurrencyFactor();
    if (hufMultiplier <= 0)
        throw ExportError(u"ExportNoForintFactorMessage"_s, {fullNumber});
    return true;
}

void Invoice::requireCurrencyFactor() const
{
    if (currencyFactor <= 0)
        throw ExportError(u"ExportNoCurrencyFactorMessage"_s, {fullNumber});
}

// Each fee's net already includes the item's quantity, so the sum must not be multiplied by it
// again.
double Item::feeNet() const
{
    double sum = 0;
    for (const Fee &fee : fees)
        sum += fee.net;
    return sum;
}

double Item::feeVat() const
{
    double sum = 0;
    for (const Fee &fee : fees)
        sum += fee.vat();
    return sum;
}

Source::Source(TDataForm &data)
    : m_data(data)
{}

// Reads the row the list stands on and does not move it. Prefix, suffix, payment mode and note are
// taken untrimmed, unlike the customer texts, so their spaces survive.
Invoice Source::invoice(DataSet &list)
{
    Invoice inv;
    inv.id = rowInt(list, u"ID"_s);
    inv.bookId = rowInt(list, u"INVOICEBOOKID"_s);
    inv.issued = listDate(list, u"ROGZDAT"_s);
    inv.fulfilled = listDate(list, u"TELJDAT"_s);
    inv.deadline = listDate(list, u"FIZHATIDO"_s);
    inv.paid = rowInt(list, u"FIZETVE"_s) == 1;
    inv.paidOn = listDate(list, u"FIZETVEDATUM"_s);
    inv.prefix = rowText(list, u"ELOTAG"_s);
    inv.serial = rowInt(list, u"SORSZAM"_s);
    inv.suffix = rowText(list, u"UTOTAG"_s);
    inv.fullNumber = ListDataSets::FullNumber(inv.prefix, inv.serial, inv.suffix, false);
    inv.kind = rowInt(list, u"SZAMLATIP"_s);
    inv.cast = rowInt(list, u"INVOICECAST"_s);
    inv.referenceId = rowInt(list, u"REFERENCEID"_s);
    inv.exportInvoice = rowInt(list, u"EXPORTSZAMLA"_s) == 1;
    inv.customerId = rowInt(list, u"VEVOAZO"_s);
    inv.customerName = listText(list, u"VEVONEV"_s);
    inv.postcode = listText(list, u"VEVOIRSZ"_s);
    inv.town = listText(list, u"VEVOVAROS"_s);
    inv.street = listText(list, u"VEVOCIM"_s);
    inv.country = listText(list, u"VEVOORSZAG"_s);
    inv.streetType = listText(list, u"C_ADDRTYPE"_s);
    inv.houseNumber = listText(list, u"C_HOUSENR"_s);
    inv.lotNumber = listText(list, u"C_LOTNUMBER"_s);
    inv.district = listText(list, u"C_DIST"_s);
    inv.building = listText(list, u"C_BUILDING"_s);
    inv.stairway = listText(list, u"C_STAIRWAY"_s);
    inv.floor = listText(list, u"C_FLOOR"_s);
    inv.door = listText(list, u"C_DOORNR"_s);
    inv.countryCode = listText(list, u"C_COUNTRYCODE"_s);
    inv.taxNumber = listText(list, u"VEVOADOSZAM"_s);
    inv.euTaxNumber = listText(list, u"VEVOKOZADOSZAM"_s);
    inv.bankAccount = listText(list, u"VEVOBANK"_s);
    inv.issuerTaxNumber = listText(list, u"SZALLITOADOSZAM"_s);
    inv.payMode = rowText(list, u"FIZMOD"_s);
    inv.payModeId = rowInt(list, u"FIZMODID"_s);
    inv.currencyId = rowInt(list, u"VALUTAID"_s);
    inv.baseCurrencyId = rowInt(list, u"ALAPVALUTAID"_s);
    inv.currencyCode = currency(inv.currencyId).Code.trimmed();
    inv.forint = IsHUFCurrency(currency(inv.currencyId));
    // An id of 0 means no base currency is recorded and counts as forint.
    inv.baseForint = inv.baseCurrencyId == 0 || IsHUFCurrency(currency(inv.baseCurrencyId));
    // A missing factor becomes 0 here without an error; converted() rejects it only when a
    // conversion is really needed.
    inv.currencyFactor = floatOrZero(list, u"EUROSZORZO"_s);
    inv.hufMultiplier = floatOrZero(list, u"HUFMULTIPLIER"_s);
    inv.net = floatOrZero(list, u"SUMNETTO"_s);
    inv.vat = floatOrZero(list, u"SUMAFA"_s);
    inv.feeInPrice = rowInt(list, u"ENVFEEINPRODUCTPRICE"_s) == 1;
    inv.note = rowText(list, u"MEGJEGYZES"_s);
    inv.inCash = inCash(inv.payMode);
    return inv;
}

// Reads the lines first and the fees in a second query, then attaches each fee to its line in
// memory. An invoice without lines gives an empty list.
QList<Item> Source::items(int invoiceId)
{
    QList<Item> result;
    // Holds positions rather than pointers, since appending to the list can move its elements.
    std::map<int, qsizetype> byId;
    Connection &db = m_data.DataBase;
    Cursor rows = db.openCursor(u"SELECT ID, CIKKAZO, MENNYISEG, EGYSEGAR, AFA, AFAAZO, MEGJEGYZES "
                                "FROM SZLAKIT WHERE SZAMLAAZO=? ORDER BY ID"_s,
                                {invoiceId});
    while (rows.next()) {
        Item item;
        item.id = int(rows.toInt(0));
        item.productId = rows.isNull(1) ? 0 : int(rows.toInt(1));
        item.quantity = rows.isNull(2) ? 0 : rows.toDouble(2);
        item.unitPrice = rows.isNull(3) ? 0 : rows.toDouble(3);
        item.vatPercent = rows.isNull(4) ? 0 : rows.toDouble(4);
        item.vatKeyId = rows.isNull(5) ? 0 : int(rows.toInt(5));
        item.note = rows.isNull(6) ? QString() : rows.toString(6);
        byId[item.id] = result.size();
        result.append(item);
    }
    Cursor fees = db.openCursor(
        u"SELECT F.SZLAKITID, F.QUANTITY, F.CHARGES, F.TAX, F.TAXID FROM SZLAKIT_ENVFEE F "
        "JOIN SZLAKIT K ON K.ID=F.SZLAKITID WHERE K.SZAMLAAZO=? ORDER BY F.SZLAKITID, F.ENVFEEID"_s,
        {invoiceId});
    while (fees.next()) {
        const auto at = byId.find(int(fees.toInt(0)));
        if (at == byId.end())
            continue;
        Item &item = result[at->second];
        Item::Fee fee;
        // Fee quantity times charge is for one unit of the product: 2 at 50 on a line of 3 pieces
        // gives 300.
        fee.net = (fees.isNull(1) ? 0 : fees.toDouble(1)) *
                  (fees.isNull(2) ? 0 : fees.toDouble(2)) * item.quantity;
        fee.vatPercent = fees.isNull(3) ? 0 : fees.toDouble(3);
        fee.vatKeyId = fees.isNull(4) ? 0 : int(fees.toInt(4));
        item.fees.append(fee);
    }
    return result;
}

// Queries the lines again; a caller that already has them should use the other overload.
QList<VatGroup> Source::vatGroups(const Invoice &invoice)
{
    return vatGroups(invoice, items(invoice.id));
}

// Adds up lines and separate fees by VAT key. Lines of 1000 and 500 under key 5 with a fee of 30
// under the same key give one group with net 1530.
QList<VatGroup> Source::vatGroups(const Invoice &invoice, const QList<Item> &items)
{
    std::map<int, VatGroup> groups;
    for (const Item &item : items) {
        VatGroup &group = groups[item.vatKeyId];
        group.vatKeyId = item.vatKeyId;
        group.net += item.net();
        group.vat += item.vat();
        group.rate = std::max(group.rate, item.vatPercent);
    }
    // When the product price already contains the fees, adding them here would count them twice.
    if (!invoice.feeInPrice) {
        for (const Item &item : items) {
            for (const Item::Fee &fee : item.fees) {
                // Checked before operator[] creates the entry. A group made only by fees takes the
                // first fee's rate, while one that has lines keeps the rate of its lines.
                const bool known = groups.count(fee.vatKeyId) != 0;
                VatGroup &group = groups[fee.vatKeyId];
                if (!known) {
                    group.vatKeyId = fee.vatKeyId;
                    group.rate = fee.vatPercent;
                }
                group.net += fee.net;
                group.vat += fee.vat();
            }
        }
    }
    // Throws for a foreign invoice without usable factors, before any group is returned.
    const bool convert = invoice.converted();
    QList<VatGroup> result;
    // The map yields the groups in ascending key order. The sums are converted once per group, not
    // line by line, and the amounts in the invoice's own currency are kept beside them.
    for (auto &[key, group] : groups) {
        group.currencyNet = group.net;
        group.currencyVat = group.vat;
        if (convert) {
            group.net = invoice.inForint(group.net);
            group.vat = invoice.inForint(group.vat);
        }
        result.append(group);
    }
    return result;
}

// Gives a type only if all matching lines agree: types 1 and 1 give 1, but 1 and 2 give 0. No
// matching product and a failed query also give 0, so the caller can't tell these cases apart.
int Source::productType(int invoiceId, int vatKeyId)
{
    try {
        Cursor rows = m_data.DataBase.openCursor(
            u"SELECT DISTINCT P.PRODUCTTYPE FROM SZLAKIT K JOIN PRODUCT P ON P.ID=K.CIKKAZO "
            "WHERE K.SZAMLAAZO=? AND K.AFAAZO=?"_s,
            {invoiceId, vatKeyId});
        int type = 0;
        int count = 0;
        while (rows.next()) {
            type = rows.isNull(0) ? 0 : int(rows.toInt(0));
            ++count;
        }
        return count == 1 ? type : 0;
    } catch (const std::exception &) {
        return 0;
    }
}

QString Source::vatName(int vatKeyId)
{
    return vat(vatKeyId).Title;
}

double Source::vatRate(int vatKeyId)
{
    return vat(vatKeyId).Value;
}

// The result is kept even if the lookup found nothing, so a currency changed during the export is
// not noticed by this Source.
const TCurrencyData &Source::currency(int id)
{
    auto at = m_currencies.find(id);
    if (at == m_currencies.end()) {
        TCurrencyData data;
        m_data.GetCurrencyDataByID(id, data);
        at = m_currencies.insert(id, data);
    }
    return *at;
}

const TVatData &Source::vat(int id)
{
    auto at = m_vats.find(id);
    if (at == m_vats.end()) {
        TVatData data;
        m_data.GetVatDataByID(id, data);
        at = m_vats.insert(id, data);
    }
    return *at;
}

bool Source::inCash(const QString &payMode)
{
    auto at = m_inCash.find(payMode);
    if (at == m_inCash.end())
        at = m_inCash.insert(payMode, m_data.PaymodeInCash(payMode));
    return *at;
}

// Reads the rows by number instead of stepping through them, so the list's current row stays where
// it is.
bool anySelected(DataSet &list)
{
    const Field *mark = list.findField(u"SELECTED"_s);
    if (!mark || !list.isActive())
        return false;
    const QStringList names = list.fieldNames();
    int index = 0;
    while (index < names.size() && names[index].compare(u"SELECTED"_s, Qt::CaseInsensitive) != 0)
        ++index;
    for (int row = 0; row < list.recordCount(); ++row)
        if (list.valueAt(row, index).toBool())
            return true;
    return false;
}

// Calls takeCurrent with the list standing on the row and returns how many rows were taken. An
// exception from the callback ends the walk and passes to the caller after the list has been
// restored. A closed list gives 0 and never starts the progress.
int walkInvoices(DataSet &list, bool onlySelected, Progress *progress,
                 const std::function<void()> &takeCurrent)
{
    if (!list.isActive())
        return 0;
    // Put back on every way out: the tag, the page updates, the handler, the row, the progress.
    struct Restore
    {
        DataSet &list;
        Progress *progress;
        DataSet::Event afterScroll;
        Bookmark position;
        int tag;
        ~Restore()
        {
            // The destructor may run while another exception is on its way, and a second one
            // escaping would end the program. A failed return to the old row is therefore
            // swallowed.
            try {
                if (position.isValid() && list.bookmarkValid(position))
                    list.gotoBookmark(position);
            } catch (const std::exception &) {
            }
            // Put back only after the move above, so returning to the old row does not call the
            // handler.
            list.afterScroll = afterScroll;
            list.enableControls();
            list.Tag = tag;
            if (progress)
                progress->finish();
        }
    } restore{list, progress, list.afterScroll, list.bookmark(), list.Tag};
    // From here on the list is changed, so the old values must already be held in restore.
    list.Tag = 1;
    list.disableControls();
    list.afterScroll = nullptr;
    if (progress)
        progress->start(list.recordCount());
    const Field *mark = list.findField(u"SELECTED"_s);
    int taken = 0;
    for (list.first(); !list.eof(); list.next()) {
        // With onlySelected set and no SELECTED field in the list, no row is taken.
        if (!onlySelected || (mark && mark->value().toBool())) {
            takeCurrent();
            ++taken;
        }
        // Steps for skipped rows too, because the total given to start() is the full row count.
        // The row just taken has already been handled when an abort is noticed.
        if (progress && !progress->step())
            throw ExportError(u"ExportAbortedMessage"_s);
    }
    return taken;
}

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QString error;
    if (!ExportFile::write(fileName, bytes, error))
        throw ExportError(u"ExportFileErrorMessage"_s, {fileName, error});
}

namespace {
NumberFormat fileFormat(const QString &decimal)
{
    NumberFormat format;
    format.decimalSeparator = decimal;
    format.thousandSeparator = QString();
    return format;
}
} // namespace

QString plainNumber(double value)
{
    return generalFloatText(value, fileFormat(u","_s));
}

QString patternNumber(const QString &pattern, double value, const QString &decimal)
{
    return formatFloat(pattern, value, fileFormat(decimal));
}

// The number of decimals is held between 0 and 4, so 6 acts as 4 and -1 as 0.
double roundTo(double value, int decimals)
{
    return KvRoundToCurrency(Currency::fromValue(value), quint8(std::clamp(decimals, 0, 4)));
}

// A line break inside a field of a fixed-width record would end the record there.
QString fitLeft(const QString &text, int n)
{
    // Gives exactly n characters by cutting or padding: with n = 5, "Budapest" becomes "Budap" and
    // "Bp" gets three spaces after it.
    return oneLine(text).left(n).leftJustified(n, u' ');
}

// Throws instead of cutting, since 12345 shortened to four places would be a different number. The
// message names the field through what, then gives its text and the allowed width.
QString fitRight(const QString &text, int n, const QString &what)
{
    const QString field = oneLine(text);
    if (field.size() > n)
        throw ExportError(u"ExportFieldTooLongMessage"_s, {what, field, QString::number(n)});
    return field.rightJustified(n, u' ');
}

QString oneLine(const QString &text)
{
    QString result = text;
    // The pair goes first so that it becomes one space; replacing the single characters first
    // would leave two.
    result.replace(u"\r\n"_s, u" "_s);
    result.replace(u'\r', u' ');
    result.replace(u'\n', u' ');
    return result;
}

} // namespace Accounting
