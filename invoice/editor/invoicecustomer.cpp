/*
 * Connects the customer chosen for an invoice or deposit invoice draft with the draft's header and
 * the page: it reads the customer's marks, applies payment terms and fulfilment dates, and passes
 * picks from the customer list on to the draft. The editor number selects the draft, and methods
 * that write to one first ask a short-lived InvoiceHeader whether it is open. The header table may
 * already be in edit or insert state, so edit is called only when it is in neither. The webshop
 * module is optional, and what depends on it is left out or refused where it is absent. Other
 * methods only inform or warn, such as the yearly threshold and paid-date checks.
 */
#include "invoicecustomer.h"

#include "invoiceeditorenvironment.h"
#include "invoiceheader.h"

#include "data/datamodule/booksheld.h"
#include "data/datamodule/customertext.h"
#include "data/datamodule/documentrounding.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/text/searchfilter.h"
#include "webshop/wsdataform.h"

#include <QScopeGuard>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The data module's number of the editor's draft: 1 the invoice, 5 the deposit invoice.
int draftKind(int editor)
{
    // Any editor other than 1 counts as the invoice.
    return editor == 1 ? 5 : 1;
}

} // namespace

InvoiceCustomer::InvoiceCustomer(InvoiceEditorEnvironment &env)
    : m_env(env)
    , m_pick(env.data, env.webshop, env.config)
{}

InvoicePageView::CustomerMarks InvoiceCustomer::marksFor(int customerId) const
{
    return marksAndPaymentFor(customerId).marks;
}

InvoiceCustomer::MarksAndPayment InvoiceCustomer::marksAndPaymentFor(int customerId) const
{
    MarksAndPayment read;
    InvoicePageView::CustomerMarks &marks = read.marks;
    // An id below 1 means a customer not stored yet: the result carries this mark and otherwise
    // only the defaults.
    marks.newCustomer = customerId < 1;
    if (customerId < 1)
        return read;
    TDataForm &data = m_env.data;
    // A conversion's fill read them with the customer's columns into the draft's header.
    QVariantList row;
    if (TDataForm::BooksHeld *held = data.booksHeld())
        row = held->customerMarks.take(customerId);
    // An empty row means nothing was held for this customer. Both sources must deliver the same
    // columns in the same order, because everything below reads them by position, from 0 to 8.
    if (row.isEmpty()) {
        // The customer's columns and whether deposit invoices wait for it, read by one
        // statement (one row also for a customer no longer stored: its columns null).
        static const QString statement = u"SELECT "_s + customerMarkColumns() +
                                         u" FROM RDB$DATABASE LEFT JOIN CUSTOMER C ON C.ID=?"_s;
        // The id is passed twice because the column list from customerMarkColumns() holds a
        // placeholder of its own, ahead of the one in the join.
        Cursor cursor = data.DataBase.openCursor(statement, {customerId, customerId});
        if (!cursor.next())
            return read;
        for (int column = 0; column < cursor.columnCount(); ++column)
            row.append(cursor.value(column));
    }
    const auto number = [&row](int column) {
        return row.at(column).isNull() ? 0 : row.at(column).toInt();
    };
    read.paymentId = number(7);
    read.paymentDeadline = number(8);
    // A null becomes -1 here rather than the usual 0, so that an unknown taxpayer type stays
    // distinct from type 0.
    marks.taxPayerType = row.at(0).isNull() ? -1 : number(0);
    // Kept within 1 to 10 for the page: a null reads as 0 and becomes 1, and a stored 14 becomes
    // 10.
    marks.reliability = qBound(1, number(1), 10);
    marks.printPreference = number(2);
    // The address is worked out only for print preference 2; for the others email stays empty.
    if (marks.printPreference == 2)
        marks.email = CustomerText::emailForSending(row.at(3).toString(), true).trimmed();
    marks.depositCustomer = number(6) == 1;
    if (TWSDataForm *webshop = m_env.webshop) {
        marks.continuousFulfilment = number(4) == 1;
        const int groupId = number(5);
        if (groupId > 0) {
            const TCustomerGroupData group = webshop->GetCustomerGroupData(groupId);
            // The customer may name a group that cannot be found; the group marks are filled only
            // when the lookup returns a real id.
            if (group.ID > 0) {
                marks.groupId = group.ID;
                marks.groupName = group.Name;
                marks.groupColor = group.Color;
                marks.groupNote = group.Note;
            }
        }
    }
    return read;
}

void InvoiceCustomer::showCustomer(int editor, int customerId)
{
    m_env.view.showCustomerMarks(editor, marksFor(customerId));
}

// Puts the customer's payment terms on the draft and the page. The page works out the dates, so
// the order matters: pay mode first, then the deadline through applyPayMode, and only then are the
// dates read back into the header. The method itself does not post, so the header stays in edit.
void InvoiceCustomer::setCustomerPaymode(int editor, int paymentId, int paymentDeadline)
{
    // Both values at 0 mean the customer has no terms of its own. One is enough to go on: payment
    // 0 with a deadline of 8 days still applies the deadline.
    if (paymentId + paymentDeadline <= 0)
        return;
    InvoiceHeader header(m_env);
    if (!header.draftOpen(editor))
        return;
    DataSet &dest = header.header(editor);
    if (dest.state() != DataSetState::Edit && dest.state() != DataSetState::Insert)
        dest.edit();
    TPaymentData payment;
    m_env.data.GetPaymentDataByID(paymentId, payment);
    // Without a payment name for the id, the draft keeps the pay mode it has.
    if (!payment.Name.isEmpty()) {
        dest.fieldByName(u"FIZMOD"_s).setAsString(payment.Name);
        m_env.view.selectPayMode(editor, payment.Name);
    }
    header.applyPayMode(editor, paymentDeadline);
    dest.fieldByName(u"FIZHATIDO"_s)
        .setAsDateTime(QDateTime(m_env.view.dueDate(editor), QTime(0, 0)));
    dest.fieldByName(u"TELJDAT"_s)
        .setAsDateTime(QDateTime(m_env.view.fulfilmentDate(editor), QTime(0, 0)));
}

bool InvoiceCustomer::isCustomerInactive(int customerId) const
{
    // Anything but 1 counts as inactive, and that includes a null value.
    return m_env.data.DataBase
               .scalar(u"SELECT ACTIVEITEM FROM CUSTOMER WHERE ID = %1;"_s.arg(
                   SqlLiteral::integer(customerId)))
               .toInt() != 1;
}

// Builds the title and text without showing them, from the figures the caller supplies. The text
// is joined with line breaks and showThresholdInformation splits it again, so each entry of the
// list must stay a single line.
InvoiceCustomer::ThresholdInfo InvoiceCustomer::thresholdInfo(const QDate &begin, double threshold,
                                                              double invoiced) const
{
    const TRoundData total = m_env.rounding.RoundData(ctInvoice).TotalData;
    const NumberFormat format;
    const auto amount = [&](double value) { return KvFormatFloat(total, value, format); };
    const QLocale locale;
    // The period shown is twelve months by the calendar, so one that begins on 1 January ends on 1
    // January of the next year.
    const QDate end = begin.addMonths(12);
    const double left = threshold - invoiced;
    ThresholdInfo info;
    // Reaching the threshold exactly is not an overrun. With a threshold of 12,000,000 and
    // 12,500,000 invoiced, left is -500,000, and the overrun line shows it with its minus sign.
    info.overrun = left < 0;
    info.title = m_env.textOr(u"InvEdAamThresholdTitle"_s,
                              u"Információ az éves adómentes (AAM) számlázásról"_s);
    const auto label = [this](const QString &key, const QString &fallback) {
        return m_env.textOr(key, fallback) + u' ';
    };
    QStringList lines{
        label(u"InvEdAamThresholdPeriodCaption"_s, u"Időszak:"_s) +
            locale.toString(begin, QLocale::ShortFormat) + u" > "_s +
            locale.toString(end, QLocale::ShortFormat),
        label(u"InvEdAamThresholdMaximumCaption"_s, u"Maximum számlázható:"_s) +
            amount(threshold) + u" Ft"_s,
        label(u"InvEdAamThresholdInvoicedCaption"_s, u"Eddig számlázott összeg:"_s) +
            amount(invoiced) + u" Ft"_s,
        QString(),
    };
    if (info.overrun)
        lines << label(u"InvEdAamThresholdOverrunCaption"_s, u"Túlszámlázás:"_s) + amount(left) +
                     u" Ft"_s
              << QString()
              << m_env.textOr(u"InvEdAamThresholdOverrunWarning"_s,
                              u"FIGYELEM! A számlázott érték meghaladta az adott időszakra "
                              "beállított maximumot!"_s);
    else
        lines << label(u"InvEdAamThresholdLeftCaption"_s, u"Fennmaradó összeg:"_s) + amount(left) +
                     u" Ft"_s;
    info.text = lines.join(u'\n');
    return info;
}

void InvoiceCustomer::showThresholdInformation()
{
    TConfig &config = m_env.config();
    if (!config.GetCheckAAMThreshold())
        return;
    const QDate begin = config.GetCheckAAMThreshold_BeginDate();
    // The sum runs from the configured first day up to today.
    const double invoiced = m_env.data.GetInvoiceAAMSumPriceInHUFByInterval(
        DateTimeValue::fromDate(begin), DateTimeValue::fromDate(QDate::currentDate()));
    const ThresholdInfo info = thresholdInfo(begin, config.GetCheckAAMThreshold_Value(), invoiced);
    m_env.dialogs.ListInformation(info.title, info.text.split(u'\n'),
                                  info.overrun ? litWarning : litInformation, false);
}

bool InvoiceCustomer::setContinuousFulfilmentData(int editor, int customerId)
{
    // The test for the webshop module has to come first, since the last condition calls it.
    if (!m_env.webshop || customerId < 1 ||
        !m_env.webshop->GetCustomerOnContinuousFulfillment(customerId))
        return false;
    InvoiceHeader header(m_env);
    if (!header.draftOpen(editor))
        return false;
    const QDate issue = m_env.view.issueDate(editor);
    // The date goes to the page and to the header, so the two do not disagree about the fulfilment
    // date.
    m_env.view.setFulfilmentDate(editor, issue, true);
    DataSet &dest = header.header(editor);
    if (dest.state() != DataSetState::Edit && dest.state() != DataSetState::Insert)
        dest.edit();
    dest.fieldByName(u"TELJDAT"_s).setAsDateTime(QDateTime(issue, QTime(0, 0)));
    // On the deposit invoice the paid date is moved to the issue date as well.
    if (editor == 1)
        dest.fieldByName(u"FIZETVEDATUM"_s).setAsDateTime(QDateTime(issue, QTime(0, 0)));
    m_env.view.balloon(
        editor == 0 ? u"DTPteljdate"_s : u"DtpFulfilmentDate"_s,
        m_env.text(u"WarningCaption"_s) + u'!',
        m_env.textOr(u"InvEdContinuousFulfilmentDateHint"_s,
                     u"Időszakos teljesítés van beállítva a kiválasztott vevőhöz. A program "
                     "automatikusan beállította teljesítésnek a számla keltét, de a számlázás és "
                     "a fizetési határidő függvényében ez változhat! Mindenképpen ellenőrizze a "
                     "teljesítés helyes megadását!"_s),
        itInformation);
    return true;
}

bool InvoiceCustomer::checkPaidDateEarlier(const QString &controlName, const QDate &issueDate,
                                           const QDate &paidDate)
{
    // A paid date equal to the issue date passes. The method only warns: it changes no date and
    // leaves it to the caller to act on true.
    if (!(paidDate < issueDate))
        return false;
    m_env.view.balloon(controlName, m_env.text(u"WarningCaption"_s) + u'!',
                       m_env.textOr(u"PaidDateEarlierThanInvoiceWarning"_s,
                                    u"A fizetve-dátum kisebb a számla kelténél!"_s),
                       itWarning);
    return true;
}

bool InvoiceCustomer::checkPaidDateLater(const QString &controlName, const QDate &paidDate)
{
    // Today itself is accepted; only a date after it brings the balloon.
    if (!(paidDate > QDate::currentDate()))
        return false;
    m_env.view.balloon(controlName, m_env.text(u"WarningCaption"_s) + u'!',
                       m_env.textOr(u"PaidDateLaterThanTodayWarning"_s,
                                    u"A fizetve-dátum nagyobb a mai napnál!"_s),
                       itWarning);
    return true;
}

// Hands the choice in the customer list to the draft and reports what was taken. needsEditor is
// reset at the start, so it is false on every way out except for a stored customer whose separate
// address check fails.
InvoiceCustomer::Taken InvoiceCustomer::takeCustomer(const QString &enterText, bool &needsEditor,
                                                      int editor)
{
    needsEditor = false;
    InvoiceHeader header(m_env);
    if (!header.draftOpen(editor)) {
        closeCustomerList();
        return Taken::Nothing;
    }
    DataSet &draft = header.header(editor);
    // Read before the pick list takes the customer, so the address check below does not depend on
    // where the list stands afterwards.
    const int customerId = m_pick.currentCustomerId();
    switch (m_pick.takeCustomer(enterText, draft, draftKind(editor))) {
    case CustomerPickList::Taken::Customer:
        needsEditor = !m_env.webshop->CheckCustomerSepAddr(customerId);
        return Taken::Customer;
    case CustomerPickList::Taken::NewCustomer:
        if (draft.state() != DataSetState::Edit && draft.state() != DataSetState::Insert)
            draft.edit();
        // A new customer's address type starts as "utca" (street), and the draft is posted at once
        // so that the value is stored in it.
        draft.fieldByName(u"CUSTOMER_ADDRESSTYPE"_s).setAsString(u"utca"_s);
        draft.post();
        return Taken::NewCustomer;
    case CustomerPickList::Taken::Nothing:
        break;
    }
    return Taken::Nothing;
}

void InvoiceCustomer::cancelCustomer(const QString &firstKey, int editor)
{
    InvoiceHeader header(m_env);
    // Without an open draft there is nothing to restore, but the list must still be closed.
    if (!header.draftOpen(editor)) {
        closeCustomerList();
        return;
    }
    m_pick.cancelCustomer(firstKey, header.header(editor), draftKind(editor));
}

// Finds a stored customer by its whole name, ignoring case and surrounding spaces: " abc " finds
// "Abc". It returns 0 for an empty name, no match or no webshop module. The search opens the
// module's customer table if needed, leaves it open and moves its cursor, which other users of
// that table will notice.
int InvoiceCustomer::customerIdByName(const QString &name) const
{
    const QString typed = name.trimmed();
    if (!m_env.webshop || typed.isEmpty())
        return 0;
    DataSet &customers = m_env.webshop->CustomerT();
    if (!customers.isActive())
        customers.open();
    if (!customers.locate(u"NAME"_s, typed, LocateOption::CaseInsensitive))
        return 0;
    return int(customers.fieldByName(u"ID"_s).asInteger());
}

bool InvoiceCustomer::editDraftCustomer(int editor, const QString &typedName,
                                        const std::function<bool(int customerId)> &openEditor)
{
    InvoiceHeader header(m_env);
    if (!openEditor || !header.draftOpen(editor))
        return false;
    DataSet &draft = header.header(editor);
    // Pending typing is posted before the customer editor opens, because a new customer is filled
    // from what the draft holds.
    if (draft.state() == DataSetState::Edit || draft.state() == DataSetState::Insert)
        draft.post();
    bool saved = false;
    if (const int found = customerIdByName(typedName); found > 0) {
        saved = openEditor(found);
    } else {
        // A new customer starts from what the draft holds of its customer.
        TWSDataForm *webshop = m_env.webshop;
        if (webshop) {
            // This flag and the source number tell the webshop module to fill the new customer
            // from this draft. They are set only on this branch, so a stored customer opens with
            // its own data.
            webshop->NeedCustomerCharge = true;
            webshop->CustomerChargeSource = draftKind(editor);
        }
        // The flag is cleared even if openEditor throws; left on, it would still be set for the
        // next customer opened.
        const auto charged = qScopeGuard([webshop] {
            if (webshop)
                webshop->NeedCustomerCharge = false;
        });
        saved = openEditor(0);
    }
    // The draft is checked again because openEditor is the caller's code and may have closed it.
    // The marks are refreshed whether or not the user saved, from the customer id the draft holds
    // now.
    if (header.draftOpen(editor))
        showCustomer(editor, int(draft.fieldByName(u"VEVOAZO"_s).asInteger()));
    return saved;
}

// Takes the postal code from the draft's field and not from the page, so a typed code must already
// have reached VEVOIRSZ. False means that nothing was written.
bool InvoiceCustomer::fillCityByZip(int editor)
{
    InvoiceHeader header(m_env);
    if (!m_env.config().GetFillCityByZip() || !header.draftOpen(editor))
        return false;
    DataSet &draft = header.header(editor);
    const TExplodedCity city =
        m_env.data.GetExplodedCityByZip(draft.fieldByName(u"VEVOIRSZ"_s).asString().trimmed());
    if (city.City.isEmpty())
        return false;
    if (draft.state() != DataSetState::Edit && draft.state() != DataSetState::Insert)
        draft.edit();
    draft.fieldByName(u"VEVOVAROS"_s).setAsString(city.City);
    // The district is written only when the lookup reports 0; otherwise the draft keeps the
    // district it had and only the city changes.
    if (city.Result == 0)
        draft.fieldByName(u"CUSTOMER_DISTRICT"_s).setAsString(city.District);
    draft.post();
    return true;
}
