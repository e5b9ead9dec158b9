/*
 * Settles one invoice: it reads the stored payment state, lets payments be added and removed in
 * memory, and writes the outcome in one transaction. InvoiceSettlement keeps two lists, the
 * payments as last read (m_stored) and the payments as edited (m_instalments), and what gets
 * written is the difference between them. load() has to run before editing, because confirm()
 * compares the database with m_stored and refuses to write when they differ. Both confirming
 * methods pass their writes to confirm() as a function, which may run more than once when another
 * workstation is in the way. Amounts are compared as whole cents.
 */
#include "invoice/register/invoicesettlement.h"

#include "data/datamodule/fieldreaders.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <QRandomGenerator>
#include <QThread>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A wait for the invoice's row that ended because the other workstation committed is tried again
// this many times in all.
constexpr int MaxAttempts = 5;

// Rounds to the nearest cent, so sums and comparisons work on integers. 0.1 + 0.2 and 0.3 are
// different doubles, but both give 30 here.
qint64 cents(double amount)
{
    return std::llround(amount * 100);
}

} // namespace

// Equal dates give no warning, and an invalid invoice date skips the first check. Both keys can
// come together: an invoice dated the 10th, paid on the 8th, with today the 5th.
QStringList paidDateWarnings(const QDate &date, const QDate &invoiceDate, const QDate &today,
                             bool warnEarlier, bool warnLater)
{
    QStringList keys;
    if (warnEarlier && invoiceDate.isValid() && date < invoiceDate)
        keys.append(u"PaidDateEarlierThanInvoiceWarning"_s);
    if (warnLater && date > today)
        keys.append(u"PaidDateLaterThanTodayWarning"_s);
    return keys;
}

TPayHandlerData TPayHandlerData::fromInvoiceList(const DataSet &list)
{
    TPayHandlerData data;
    data.PayType = rowInt(list, u"PAYTYPE"_s);
    data.Payed = rowInt(list, u"FIZETVE"_s) == 1;
    data.PayDate = rowValue(list, u"FIZETVEDATUM"_s).toDate();
    data.InvoiceID = rowInt(list, u"ID"_s);
    data.InvoiceNumber = rowText(list, u"Fullsorszam"_s);
    // This amount is added back to the gross, so a gross of 95 with 5 retained gives 100 to pay.
    // RETENTION_W_AMOUNT is not added; it only sets the Retention mark.
    const double performance = floatOrZero(list, u"RETENTION_P_AMOUNT"_s);
    data.PayValue = floatOrZero(list, u"SUMBRUTTO"_s) + performance;
    data.CurrencyName = rowText(list, u"RIGHTSYMBOL"_s);
    data.Retention = performance != 0 || floatOrZero(list, u"RETENTION_W_AMOUNT"_s) != 0;
    data.InvoiceDate = rowValue(list, u"ROGZDAT"_s).toDate();
    data.LeftSymbol = rowText(list, u"LEFTSYMBOL"_s);
    data.Kind = rowInt(list, u"SZAMLATIP"_s);
    return data;
}

InvoiceSettlement::InvoiceSettlement(Connection &db, std::function<int()> newId, int invoiceId,
                                     double payValue)
    : m_db(db)
    , m_newId(std::move(newId))
    , m_invoiceId(invoiceId)
    , m_payValue(payValue)
{}

// Throws std::runtime_error when the invoice has no row. The fixed order by date and id matters,
// because confirm() compares two results of this method and list equality depends on order.
InvoicePayments InvoiceSettlement::read()
{
    InvoicePayments payments;
    {
        Cursor invoice = m_db.openCursor(
            u"SELECT PAYTYPE, FIZETVE, FIZETVEDATUM FROM SZLAKIF WHERE ID=?"_s, {m_invoiceId});
        if (!invoice.next())
            throw std::runtime_error("The invoice to settle is not there.");
        // A null type is read as 0 and a null paid mark as not paid.
        payments.payType = invoice.isNull(0) ? 0 : int(invoice.toInt(0));
        payments.paid = !invoice.isNull(1) && invoice.toInt(1) == 1;
        payments.paidDate = invoice.toDate(2);
    }
    Cursor rows = m_db.openCursor(u"SELECT ID, PAYVALUE, PAYDATE, VOUCHERDATA FROM "
                                  "INSTALMENT_INVOICE WHERE INVOICEID=? ORDER BY PAYDATE, ID"_s,
                                  {m_invoiceId});
    while (rows.next())
        payments.instalments.append({int(rows.toInt(0)), rows.isNull(1) ? 0 : rows.toDouble(1),
                                     rows.toDate(2), rows.toString(3)});
    return payments;
}

// Makes both lists equal, so changed() is false afterwards.
void InvoiceSettlement::load()
{
    m_stored = read();
    m_instalments = m_stored.instalments;
}

// Adds whole cents and converts once at the end, so rounding errors of the doubles do not pile up
// over many payments.
double InvoiceSettlement::paidSum() const
{
    qint64 sum = 0;
    for (const InvoiceInstalment &instalment : m_instalments)
        sum += cents(instalment.value);
    return double(sum) / 100;
}

// With 100.00 to pay and 60.00 already paid, 40.01 exceeds (10000 < 6000 + 4001) and 40.00 does
// not.
bool InvoiceSettlement::wouldExceed(double amount) const
{
    return cents(m_payValue) < cents(paidSum()) + cents(amount);
}

bool InvoiceSettlement::wouldComplete(double amount) const
{
    return cents(m_payValue) == cents(paidSum()) + cents(amount);
}

// Id 0 marks the payment as not stored yet, which is how writeInstalments() knows to insert it. A
// value of 12.346 is kept as 12.35.
void InvoiceSettlement::addInstalment(const QDate &date, double value, const QString &voucherData)
{
    // Stored with two decimals, as the column holds the amount.
    m_instalments.append({0, double(cents(value)) / 100, date, voucherData.left(VoucherDataSize)});
}

// An index outside the list is ignored. A stored payment removed here is deleted from the database
// later, when writeInstalments() misses its id.
void InvoiceSettlement::deleteInstalment(int index)
{
    if (index >= 0 && index < m_instalments.size())
        m_instalments.removeAt(index);
}

// The list is emptied inside the function given to confirm(), after the check for foreign changes.
// A failed attempt gets its list back and the function starts again from the same state.
void InvoiceSettlement::confirmOneSum(bool paid, const QDate &date, const QString &voucherData)
{
    confirm([&] {
        m_instalments.clear();
        if (paid)
            addInstalment(date, m_payValue, voucherData);
        writeInstalments();
        writeState(paid ? 1 : 0, paid, date);
    });
}

// An empty list that still counts as changed means that stored payments were deleted, and that has
// to be written. The paid mark follows wholeAmount, not the sum of the payments.
bool InvoiceSettlement::confirmInstalments(bool wholeAmount, const QDate &date)
{
    if (m_instalments.isEmpty() && !changed())
        return false;
    confirm([&] {
        writeInstalments();
        if (m_instalments.isEmpty())
            writeState(0, false, {});
        else
            writeState(2, wholeAmount, date);
    });
    return true;
}

// Holds the invoice's row, checks that its payments are still those read, writes and commits;
// on a change by another workstation reads them again, keeps the payments added here and throws.
void InvoiceSettlement::confirm(const std::function<void()> &write)
{
    // write() may alter m_instalments, as confirmOneSum() does, so each failing path starts from
    // this copy again.
    const QList<InvoiceInstalment> held = m_instalments;
    for (int attempt = 1;; ++attempt) {
        try {
            TransactionScope scope(m_db);
            int kind = 0;
            {
                // The lock lasts until the transaction ends, so a second settlement of the same
                // invoice waits here before it reads the payments.
                Cursor invoice = m_db.openCursor(
                    u"SELECT COALESCE(SZAMLATIP,0) FROM SZLAKIF WHERE ID=? WITH LOCK"_s,
                    {m_invoiceId});
                // Without a row kind stays 0, and read() below throws for the missing invoice.
                if (invoice.next())
                    kind = int(invoice.toInt(0));
            }
            // Cancelled under the row's lock is cancelled: another workstation may have done it
            // while the settlement was open.
            if ((kind == 1 || kind == 2) && !m_cancelledAllowed) {
                scope.rollback();
                m_instalments = held;
                throw SettlementOfCancelledInvoice();
            }
            const InvoicePayments now = read();
            if (now != m_stored) {
                scope.rollback();
                // The newly read state becomes the base for the next confirmation. Unsaved
                // deletions are lost: with 1 and 2 stored, 2 deleted and A added here, and 3 added
                // elsewhere, the list becomes 1, 2, 3, A.
                m_stored = now;
                m_instalments = now.instalments;
                for (const InvoiceInstalment &instalment : held)
                    if (instalment.id == 0)
                        m_instalments.append(instalment);
                throw SettlementChanged();
            }
            write();
            scope.commit();
            break;
        } catch (const SettlementChanged &) {
            // Passed on by a handler of its own, since the general one below would put the old
            // list back over the merged one.
            throw;
        } catch (const SettlementOfCancelledInvoice &) {
            throw;
        } catch (const DbError &e) {
            m_instalments = held;
            // Only conflicts are tried again; the fifth failed attempt passes the error to the
            // caller.
            if (!e.isConflict() || attempt >= MaxAttempts)
                throw;
        } catch (...) {
            m_instalments = held;
            throw;
        }
        // The other workstation committed, which ended the wait: its change is read next time.
        QThread::usleep(QRandomGenerator::global()->bounded(200u, 2000u));
    }
    // Reading again gives the new payments their stored ids. Left with id 0, they would be
    // inserted a second time by the next confirmation.
    load();
}

// Works by id: stored payments no longer in the list are deleted and those with id 0 inserted. A
// stored payment that stays is never updated, so changing one takes a delete and an add.
void InvoiceSettlement::writeInstalments()
{
    QList<int> kept;
    for (const InvoiceInstalment &instalment : std::as_const(m_instalments))
        if (instalment.id != 0)
            kept.append(instalment.id);
    for (const InvoiceInstalment &instalment : std::as_const(m_stored.instalments))
        if (!kept.contains(instalment.id))
            m_db.execute(u"DELETE FROM INSTALMENT_INVOICE WHERE ID=?"_s, {instalment.id});
    for (const InvoiceInstalment &instalment : std::as_const(m_instalments)) {
        if (instalment.id != 0)
            continue;
        // The id is requested at the moment of writing, so a repeated attempt asks for new ones.
        m_db.execute(
            u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYDATE, PAYVALUE, "
            "VOUCHERDATA) VALUES (?, ?, ?, ?, ?)"_s,
            {m_newId(), m_invoiceId, instalment.date, instalment.value, instalment.voucherData});
    }
}

// The paid date is stored as null when the invoice is not paid, whatever date was passed.
void InvoiceSettlement::writeState(int payType, bool paid, const QDate &date)
{
    m_db.execute(u"UPDATE SZLAKIF SET PAYTYPE=?, FIZETVE=?, FIZETVEDATUM=? WHERE ID=?"_s,
                 {payType, paid ? 1 : 0, paid ? QVariant(date) : QVariant(), m_invoiceId});
}
