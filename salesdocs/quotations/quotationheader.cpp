// The quotation header's rules: payment mode and due date, the dates, and the lines' VAT under
// the foreign-currency and reverse-charge flags.
#include "quotationeditor.h"

#include "documents/editor/documentpageparts.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The key of reverse-charge VAT on a line.
constexpr int ReverseChargeVatKey = -100;
// The deadline of a payment mode that is not in the table.
constexpr int UnknownModeDays = 8;

} // namespace

// Leaves a header that is already in edit or insert state alone, so rules can be nested under one
// post: setCustomerPaymode opens the edit, and setParamByFizmod finds it open and posts for both.
// Whoever calls this must see that the header is posted.
void QuotationEditor::editHeader()
{
    DataSet &h = header();
    if (h.state() == DataSetState::Browse)
        h.edit();
}

// A null field gives an invalid QDate, which the caller has to test with isValid().
QDate QuotationEditor::headerDate(const QString &field)
{
    const Field &date = header().fieldByName(field);
    return date.isNull() ? QDate() : date.asDateTime().date();
}

// Stores midnight, so a quotation due today still passes the credit list's "FIZHATIDO >= today at
// 0:00" test. It only writes the field: the header must already be in edit state, and the caller
// posts.
void QuotationEditor::setDue(const QDate &date)
{
    header().fieldByName(u"FIZHATIDO"_s).setAsDateTime(QDateTime(date, QTime(0, 0)));
}

// No value means the mode is not in the table, while a mode with a NULL deadline gives 0; callers
// treat the two cases differently.
std::optional<int> QuotationEditor::paymentDeadline(const QString &name, bool anyCase)
{
    Cursor mode = m_env.data.DataBase.openCursor(
        anyCase ? u"SELECT FIRST 1 COALESCE(FIZHAT,0) FROM FIZMOD WHERE UPPER(FIZMOD)=UPPER(?)"_s
                : u"SELECT FIRST 1 COALESCE(FIZHAT,0) FROM FIZMOD WHERE FIZMOD=?"_s,
        {anyCase ? name.trimmed() : name});
    if (!mode.next())
        return std::nullopt;
    return int(mode.toInt(0));
}

void QuotationEditor::choosePaymentMode()
{
    TDataForm &data = m_env.data;
    QString mode = data.GetDefaultPaymode();
    if (mode.isEmpty()) {
        QStringList modes;
        data.CreateFizModList(modes);
        // The setting holds a position in the list, not a name, so it is checked against the
        // list's present size.
        const int last = m_env.config().GetLastFizmod();
        if (last >= 0 && last < modes.size())
            mode = modes.at(last);
    }
    if (mode.isEmpty())
        mode = data.GetLastFizmod(u"AJANLF"_s);
    if (mode.isEmpty())
        mode = data.DataBase.scalar(u"SELECT FIRST 1 FIZMOD FROM FIZMOD ORDER BY ID"_s).toString();
    paymentModeChanged(mode);
    // Has to follow the mode, because the due date is worked out from the FIZMOD already on the
    // header.
    issueDateChanged(QDate::currentDate());
}

void QuotationEditor::issueDateChanged(const QDate &date)
{
    if (!draftOpen() || !date.isValid())
        return;
    editHeader();
    DataSet &h = header();
    h.fieldByName(u"ROGZDAT"_s).setAsDateTime(QDateTime(date, QTime::currentTime()));
    const std::optional<int> days =
        paymentDeadline(h.fieldByName(u"FIZMOD"_s).asString(), false);
    // With a deadline of 8 days, an issue date of 10 March gives 18 March; an unknown mode adds 0
    // days.
    setDue(date.addDays(days.value_or(0)));
    h.post();
    m_env.view.showDraft();
}

void QuotationEditor::paymentModeChanged(const QString &name)
{
    if (!draftOpen())
        return;
    editHeader();
    setFittedText(header().fieldByName(u"FIZMOD"_s), name);
    // Passing 0 lets the mode's own deadline apply; this call also posts the name written above.
    setParamByFizmod(0);
}

// A positive deadlineDays beats the mode's own: 30 against a mode of 15 gives 30, and 0 gives 15.
// For an unknown mode, 30 still gives 30 and 0 gives UnknownModeDays.
void QuotationEditor::setParamByFizmod(int deadlineDays)
{
    if (!draftOpen())
        return;
    editHeader();
    DataSet &h = header();
    QDate issued = headerDate(u"ROGZDAT"_s);
    if (!issued.isValid())
        issued = QDate::currentDate();
    if (const std::optional<int> days =
            paymentDeadline(h.fieldByName(u"FIZMOD"_s).asString(), true)) {
        if (deadlineDays <= 0)
            deadlineDays = *days;
        setDue(issued.addDays(deadlineDays));
    } else {
        setDue(issued.addDays(deadlineDays > 0 ? deadlineDays : UnknownModeDays));
        h.fieldByName(u"FIZETVE"_s).setAsInteger(0);
        h.fieldByName(u"FIZETVEDATUM"_s).clear();
    }
    h.post();
    m_env.view.showDraft();
}

// The date entered here holds until a change of issue date or payment mode calculates it again.
void QuotationEditor::dueDateChanged(const QDate &date)
{
    if (!draftOpen() || !date.isValid())
        return;
    editHeader();
    setDue(date);
    header().post();
}

void QuotationEditor::fulfilmentDateChanged(const QDate &date)
{
    if (!draftOpen() || !date.isValid())
        return;
    editHeader();
    DataSet &h = header();
    h.fieldByName(u"TELJDAT"_s).setAsDateTime(QDateTime(date, QTime::currentTime()));
    // Only setting 1 counts the due date from fulfilment. An unknown mode leaves the due date as
    // it was, unlike in issueDateChanged.
    if (m_env.config().GetPayDueDateRelativeFrom() == 1)
        if (const std::optional<int> days =
                paymentDeadline(h.fieldByName(u"FIZMOD"_s).asString(), false))
            setDue(date.addDays(*days));
    h.post();
    m_env.view.showDraft();
}

bool QuotationEditor::NewForCustomer(int customerId)
{
    return newForCustomer(customerId, u"BuNewQuotation"_s, u"OpenQuotationWarning"_s,
                          [this] { return New(); });
}

void QuotationEditor::afterCustomerEntered(int customerId)
{
    TCustomerPaymentData payment;
    m_env.data.GetCustomerPaymentDataByID(customerId, payment);
    setCustomerPaymode(payment.PaymentID, payment.PaymentDeadline);
    // setCustomerPaymode returns before posting when the customer has neither mode nor deadline,
    // so an edit opened earlier is closed here.
    if (header().state() != DataSetState::Browse)
        header().post();
}

void QuotationEditor::setCustomerPaymode(int paymentId, int deadlineDays)
{
    if (!draftOpen() || paymentId + deadlineDays <= 0)
        return;
    editHeader();
    const QString name =
        m_env.data.DataBase.scalar(u"SELECT FIZMOD FROM FIZMOD WHERE ID=?"_s, {paymentId})
            .toString();
    // An id with no name in the table keeps the header's present mode, and the customer's deadline
    // is still applied to it.
    if (!name.isEmpty()) {
        setFittedText(header().fieldByName(u"FIZMOD"_s), name);
    }
    setParamByFizmod(deadlineDays);
}

// Both flags can be 1 on the header at once, although the lines then carry just one key, chosen in
// RefreshItemVat.
void QuotationEditor::setVatFlags(bool foreignCurrency, bool reverseCharge)
{
    if (!draftOpen())
        return;
    editHeader();
    DataSet &h = header();
    h.fieldByName(u"EXPORTSZAMLA"_s).setAsInteger(foreignCurrency ? 1 : 0);
    h.fieldByName(u"CONVERSEVATPAY"_s).setAsInteger(reverseCharge ? 1 : 0);
    h.post();
    RefreshItemVat(foreignCurrency, reverseCharge);
}

void QuotationEditor::RefreshItemVat(bool foreignCurrency, bool reverseCharge)
{
    // Both flags: the reverse-charge key wins.
    if (reverseCharge)
        rewriteLineVat(ReverseChargeVatKey);
    else if (foreignCurrency)
        rewriteLineVat(0);
    else
        rewriteLineVat(std::nullopt);
}
