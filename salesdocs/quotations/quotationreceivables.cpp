/*
 * Lists the closed quotations that are not fully paid, works out what is still owed on each and
 * e-mails payment requests for them. The filter becomes one SQL statement that fills the shared
 * QuotationCreditListQ, and the rest of the code works on that list's current or marked rows. A
 * request is built from the row the list stands on, with its debit reduced by the recorded
 * instalments. The three send commands check the conditions, ask the user, and then run inside
 * withSender, which owns the mail connection and the progress display. The list must have been
 * opened through openQuotationCreditList for row marks to exist.
 */
#include "quotationreceivables.h"

#include "data/lists/listamounts.h"
#include "data/lists/listmarks.h"
#include "invoice/register/paymentreminders.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/invoicesums.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar CR = u'\r';

} // namespace

DocumentListStatement quotationCreditListStatement(const QuotationCreditFilter &filter,
                                                   const QDate &today)
{
    DocumentListStatement s;
    // Kept as text because the SELECT and the ordering by amount must use the same expression.
    const QString gross = u"SUM(T.MENNYISEG*T.EGYSEGAR*(T.AFA/100+1))"_s;
    // FIZETVE 0 is unpaid and 2 partly paid. The inner join leaves out a quotation without lines,
    // and COALESCE keeps the rows whose type is NULL.
    s.sql = u"SELECT H.ID, H.VEVOAZO, H.VEVONEV, H.ELOTAG, H.SORSZAM, H.UTOTAG, H.FIZETVE, "
            "H.ROGZDAT, H.FIZHATIDO, H.SENTIMPERATIVE, "_s +
            gross +
            u" AS SUMBRUTTO, H.RIGHTSYMBOL, H.LEFTSYMBOL, H.INVOICEFROMTHIS, H.VALUTAID FROM "
            "AJANLF H JOIN AJANLT T ON T.SZAMLAAZO=H.ID WHERE H.FIZETVE IN (0, 2) AND "
            "H.LEZARVA=1 AND COALESCE(H.SZAMLATIP,0)<>3"_s;
    if (filter.dateOn) {
        s.sql += u" AND (H.ROGZDAT BETWEEN :DATEFROM AND :DATETO)"_s;
        s.params[u"DATEFROM"_s] = QDateTime(filter.from, QTime(0, 0, 0));
        // Issue dates carry a time of day, so the range runs to the last second of the closing
        // day.
        s.params[u"DATETO"_s] = QDateTime(filter.to, QTime(23, 59, 59));
    }
    // 0 keeps what is not yet overdue, with today's due date included, and 1 keeps the overdue;
    // another value applies no due date condition.
    if (filter.expiry == 0 || filter.expiry == 1) {
        s.sql += filter.expiry == 0 ? u" AND (H.FIZHATIDO >= :TODAY)"_s
                                    : u" AND (H.FIZHATIDO < :TODAY)"_s;
        s.params[u"TODAY"_s] = QDateTime(today, QTime(0, 0, 0));
    }
    if (filter.depositOnly)
        s.sql += u" AND (H.INVOICEFROMTHIS=2)"_s;
    // Names every selected column outside the SUM; a column added to the SELECT has to be added
    // here too, or the database rejects the statement.
    s.sql += u" GROUP BY H.ID, H.VALUTAID, H.FIZETVE, H.UTOTAG, H.VEVOAZO, H.VEVONEV, H.ELOTAG, "
             "H.SORSZAM, H.ROGZDAT, H.FIZHATIDO, H.SENTIMPERATIVE, H.RIGHTSYMBOL, H.LEFTSYMBOL, "
             "H.INVOICEFROMTHIS"_s;
    switch (filter.order) {
    case 0: // overdue days: the earliest due date is the most overdue
        s.sql += u" ORDER BY H.FIZHATIDO"_s;
        break;
    case 1:
        s.sql += u" ORDER BY H.ROGZDAT"_s;
        break;
    case 2:
        s.sql += u" ORDER BY H.UTOTAG, H.ELOTAG, H.SORSZAM"_s;
        break;
    case 3:
        s.sql += u" ORDER BY H.VEVONEV"_s;
        break;
    case 4:
        s.sql += u" ORDER BY "_s + gross;
        break;
    default:
        s.sql += u" ORDER BY H.FIZHATIDO"_s;
        break;
    }
    return s;
}

void openQuotationCreditList(TDataForm &data, const QuotationCreditFilter &filter)
{
    DataSet &list = data.QuotationCreditListQ;
    // The row marks of the e-mails, held in the list only.
    if (!list.isActive() && !list.findField(u"SELECTED"_s))
        list.addField(u"SELECTED"_s, FieldType::Boolean, 0, FieldKind::Internal).setVisible(false);
    // Remembers the current quotation before the list is reopened; 0 stands for no row.
    const int current = list.isActive() && !list.isEmpty() ? rowInt(list, u"ID"_s) : 0;
    openDocumentList(list, quotationCreditListStatement(filter, QDate::currentDate()), current);
}

// Takes the payments off the gross in the quotation's own currency, and gives the full gross when
// there are none. A payment of 100 in a currency valued 2, on a quotation with multiplier 4,
// counts as 100 / 2 * 4 = 200, so a gross of 500 leaves 300. Overpayment gives a negative result.
double quotationDebit(Connection &db, int quotationId, double gross)
{
    // A currency's value is the number of its units worth one unit of the default currency,
    // as is the quotation's multiplier for its own currency.
    Cursor payments = db.openCursor(
        u"SELECT COALESCE(I.PAYVALUE,0), I.CURRENCYID, COALESCE(C.CVALUE,0), H.VALUTAID, "
        "COALESCE(H.EUROSZORZO,1) FROM INSTALMENT_QUOTATION I JOIN AJANLF H ON "
        "H.ID=I.QUOTATIONID LEFT JOIN CURRENCY C ON C.ID=I.CURRENCYID WHERE I.QUOTATIONID=?"_s,
        {quotationId});
    double paid = 0;
    while (payments.next()) {
        const double value = payments.toDouble(0);
        // A payment without a currency is taken to be in the quotation's currency.
        const bool sameCurrency = payments.isNull(1) || payments.toInt(1) == payments.toInt(3);
        const double paymentUnits = payments.toDouble(2);
        const double quotationUnits = payments.toDouble(4);
        // A currency that is missing or has no value reads as 0; the amount is then used
        // unchanged, which avoids a division by zero.
        paid += sameCurrency || paymentUnits <= 0 ? value
                                                  : value / paymentUnits * quotationUnits;
    }
    return gross - paid;
}

// Works on the list's current row, so the caller must have positioned the list. Without a valid
// VoucherID the request is returned as it was read.
TProformaData currentProformaRequest(TDataForm &data, DocumentRounding &rounding, bool proForma)
{
    TProformaData request = data.GetProformaDataFromCurrentCreditRecord();
    if (request.VoucherID > 0) {
        const DataSet &row = data.QuotationCreditListQ;
        const RowRounding rowRounding(data.DataBase,
                                      [&rounding] { return rounding.RoundData(ctQuotation); });
        // In pro forma mode the gross is added up from the VAT breakdown, as in the pro forma's
        // footer and print; otherwise the list's own sum is used.
        const double gross = proForma ? rowRounding.vatTableGross(row, u"AJANLT"_s)
                                      : floatOrZero(row, u"SUMBRUTTO"_s);
        // The instalments are subtracted first, and the remainder is then formatted with the row's
        // rounding for totals.
        request.Debit =
            KvFormatFloat(rowRounding(row).TotalData,
                          quotationDebit(data.DataBase, request.VoucherID, gross), NumberFormat());
    }
    return request;
}

QuotationProformaMails::QuotationProformaMails(TDataForm &data, DocumentRounding &rounding,
                                               DialogService &dialogs,
                                               std::function<QString(const QString &)> text,
                                               std::function<TConfig &()> config)
    : m_data(data)
    , m_rounding(rounding)
    , m_dialogs(dialogs)
    , m_text(std::move(text))
    , m_config(std::move(config))
{}

// Runs send before returning, so the callers' lambdas may capture their locals by reference. The
// client and the sender live only for this call and must not be kept.
template <typename Send>
void QuotationProformaMails::withSender(Send send)
{
    const ReminderMailSettings settings = ReminderMailSettings::fromConfig(m_config());
    SmtpClient client(settings.smtp);
    if (m_caFile)
        client.setCAFile(*m_caFile);
    ProformaSender sender(m_data, client, settings,
                          readEmailTemplate(m_data.DataBase, EmailTemplateKind::Proforma),
                          {m_text(u"ReminderMissingAddressWarning"_s),
                           m_text(u"ReminderUnsafeAddressWarning"_s),
                           m_text(u"ReminderUnknownPlaceholderWarning"_s),
                           m_text(u"ReminderNotRecordedError"_s)});
    m_dialogs.StartStaticProgress(m_text(u"SendImperativeCaption"_s) + u"..."_s);
    try {
        send(sender);
    } catch (...) {
        // The progress display has to be stopped on failure too; the exception then goes on to the
        // caller.
        m_dialogs.StopStaticprogress();
        throw;
    }
    client.disconnect();
    m_dialogs.StopStaticprogress();
}

QList<TProformaData> QuotationProformaMails::markedRequests()
{
    QList<TProformaData> marked;
    DataSet &list = m_data.QuotationCreditListQ;
    // Before the list's first opening there is no SELECTED field, and the result is empty.
    if (list.isActive() && list.findField(u"SELECTED"_s))
        forEachMarkedRow(list, [&] {
            marked.append(
                currentProformaRequest(m_data, m_rounding, m_config().GetProForma_Quotation()));
        });
    return marked;
}

// No value means that sending may go on; a value is the outcome the caller returns at once. The
// question comes last, so the user is asked only when the marks and the server setting allow
// sending.
std::optional<QuotationProformaMails::Outcome> QuotationProformaMails::refused(bool oneCustomer)
{
    const QList<TProformaData> marked = markedRequests();
    // Counts distinct customers: three marked rows of one customer give 1 and pass the grouped
    // check, while rows of two customers give 2 and are refused.
    QSet<int> customers;
    for (const TProformaData &request : marked)
        customers.insert(request.CustomerID);
    if (marked.isEmpty() || (oneCustomer && customers.size() != 1))
        return Outcome{oneCustomer ? Refusal::NotOneCustomer : Refusal::NothingMarked, false};
    if (m_config().GetImperative_Email_SMTP().trimmed().isEmpty())
        return Outcome{Refusal::NoSmtpServer, false};
    ConfirmationRequest question;
    question.text = m_text(u"ImperativeEmailSendConfirmation"_s);
    // A declined question is not reported as a refusal: the default outcome is returned.
    if (m_dialogs.Confirmation(question) != crYes)
        return Outcome{};
    return std::nullopt;
}

QuotationProformaMails::Outcome QuotationProformaMails::sendCurrent()
{
    if (m_config().GetImperative_Email_SMTP().trimmed().isEmpty())
        return {Refusal::NoSmtpServer, false};
    const DataSet &list = m_data.QuotationCreditListQ;
    if (!list.isActive() || list.isEmpty())
        return {};
    const TProformaData request =
        currentProformaRequest(m_data, m_rounding, m_config().GetProForma_Quotation());
    if (request.Email.trimmed().isEmpty()) {
        m_dialogs.Information(m_text(u"MissingEmailAddressInformation"_s), false, itWarning);
        return {};
    }
    ConfirmationRequest question;
    question.text = m_text(u"SendEmailImperativeConfirmation"_s);
    if (m_dialogs.Confirmation(question) != crYes)
        return {};
    ReminderRun run;
    withSender([&](ProformaSender &sender) { run = sender.sendEach({request}); });
    if (!run.sent.isEmpty()) {
        m_dialogs.Information(m_text(u"EmailSentCaption"_s), false, itOK);
        return {Refusal::None, true};
    }
    // A failed index of 0 or more means the sending itself broke off with an error; below 0 the
    // request could not be sent at all, and the collected reasons are shown.
    m_dialogs.Information(m_text(u"ErrorInEmailSendingWarning"_s) + CR +
                              (run.failed >= 0 ? run.error : run.notSendableReasons.join(CR)),
                          false, itError);
    return {};
}

QuotationProformaMails::Outcome QuotationProformaMails::sendMarked()
{
    if (const std::optional<Outcome> refusal = refused(false))
        return *refusal;
    // refused() hands back only an outcome, so the requests are built again from the marks.
    const QList<TProformaData> requests = markedRequests();
    ReminderRun run;
    withSender([&](ProformaSender &sender) { run = sender.sendEach(requests); });
    if (run.failed >= 0) {
        // failed is a position in the same list that was given to sendEach, so requests must stay
        // unchanged in between.
        const TProformaData &failed = requests[run.failed];
        m_dialogs.Information(m_text(u"ErrorInEmailSendingWarning"_s) + CR +
                                  m_text(u"NameCaption"_s) + u": "_s + failed.CustomerName + CR +
                                  m_text(u"EmailCaption"_s) + u": "_s + failed.Email + CR +
                                  m_text(u"ImperativeSendingError2"_s) + CR + run.error,
                              false, itWarning);
    } else if (!run.notSendable.isEmpty()) {
        m_dialogs.Information(m_text(u"ImperativeSendingError1"_s), false, itWarning);
    } else {
        m_dialogs.Information(m_text(u"EmailSentCaption"_s), false, itOK);
    }
    // True as soon as one e-mail went out, even when a failure was reported above.
    return {Refusal::None, !run.sent.isEmpty()};
}

QuotationProformaMails::Outcome QuotationProformaMails::sendGrouped()
{
    if (const std::optional<Outcome> refusal = refused(true))
        return *refusal;
    const QList<TProformaData> requests = markedRequests();
    QString error;
    bool sent = false;
    // Every marked row is recorded only once the one e-mail went out.
    withSender([&](ProformaSender &sender) { sent = sender.sendGrouped(requests, error); });
    if (!sent) {
        // Needs a non-empty list, which refused(true) has checked; all the rows belong to one
        // customer, so the last one can name the recipient.
        const TProformaData &last = requests.last();
        m_dialogs.Information(m_text(u"ErrorInEmailSendingWarning"_s) + CR +
                                  m_text(u"NameCaption"_s) + u": "_s + last.CustomerName + CR +
                                  m_text(u"EmailCaption"_s) + u": "_s + last.Email + CR +
                                  m_text(u"ImperativeSendingError2"_s) + CR + error,
                              false, itWarning);
        return {};
    }
    m_dialogs.Information(m_text(u"EmailSentCaption"_s), false, itOK);
    return {Refusal::None, true};
}
