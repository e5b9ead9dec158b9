/*
 * Sends payment reminders by e-mail for the current row, for each marked row, or as one grouped
 * letter for the marked rows of one customer. Each way first runs its checks and asks the user,
 * then reads the reminder data from the list, sends it through withSender and reports the result.
 * The two runs over marked rows also clear the marks of rows that have been dealt with. The list's
 * dataset is shared with the grid, so the helpers that walk it return to the row that was current.
 * Outcome carries true only after a send without failure or unsendable reminders.
 */
#include "invoice/register/receivablesreminders.h"

#include "invoice/register/paymentreminders.h"
#include "invoice/register/receivableslist.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QChar CR = u'\r';

// The positions index the reminders: 0 and 2 out of three give the first and third customer, each
// with the voucher number in brackets.
QString sentList(const QList<TImperativeData> &reminders, const QList<int> &positions)
{
    QStringList names;
    for (const int at : positions)
        names.append(reminders[at].CustomerName + u" ("_s + reminders[at].VoucherNumber + u')');
    return names.join(u", "_s);
}

} // namespace

ReceivablesReminders::ReceivablesReminders(TDataForm &data, ReceivablesList &list,
                                           DialogService &dialogs,
                                           std::function<QString(const QString &key)> text,
                                           std::function<TConfig *()> config)
    : m_data(data)
    , m_list(list)
    , m_dialogs(dialogs)
    , m_text(std::move(text))
    , m_config(std::move(config))
{}

bool ReceivablesReminders::confirm(const QString &key)
{
    ConfirmationRequest request;
    request.text = m_text(key);
    // Only the answer with the value 0 lets a run go on; every other one stops it.
    return m_dialogs.Confirmation(request) == 0;
}

// Pairs each marked row's invoice id with its reminder data, in list order, so that a row can be
// found again after sending. It sees only the rows loaded so far; for the e-mail runs refuseRun
// has completed the list beforehand.
QList<ReceivablesReminders::Marked> ReceivablesReminders::markedRows()
{
    QList<Marked> marked;
    DataSet &rows = m_list.rows();
    if (!rows.isActive())
        return marked;
    // Read before the loop moves the cursor. The loop has to move it, because the reminder data is
    // taken from the current record.
    const int current = m_list.currentInvoiceId();
    for (rows.first(); !rows.eof(); rows.next()) {
        if (rows.fieldByName(u"SELECTED"_s).asBoolean())
            marked.append({int(rows.fieldByName(u"CERTID"_s).asInteger()),
                           m_data.GetImperativeDataFromCurrentCreditRecord()});
    }
    // On an empty list the id is 0 and there is no row to return to.
    rows.locate(u"CERTID"_s, current);
    return marked;
}

void ReceivablesReminders::unmark(const QList<int> &invoiceIds)
{
    DataSet &rows = m_list.rows();
    const int current = m_list.currentInvoiceId();
    // SetCreditSelected changes the current row, so each invoice is located first. One that is no
    // longer in the list is passed over; otherwise the mark of some other row would be cleared.
    for (const int invoice : invoiceIds)
        if (rows.locate(u"CERTID"_s, invoice))
            m_list.SetCreditSelected(false);
    rows.locate(u"CERTID"_s, current);
}

// Sends behind the busy window over one connection; true when the settings allow a start.
template <typename Send>
static bool withSender(TDataForm &data, DialogService &dialogs, TConfig &config,
                       const std::function<QString(const QString &)> &text,
                       const std::optional<QString> &caFile, Send send)
{
    const ReminderMailSettings settings = ReminderMailSettings::fromConfig(config);
    // Declared before the sender that uses it, so it is destroyed after it.
    SmtpClient client(settings.smtp);
    if (caFile)
        client.setCAFile(*caFile);
    // The texts are assigned by position, so their order must match the fields of
    // LetterEmailTexts.
    const LetterEmailTexts texts{text(u"ReminderMissingAddressWarning"_s),
                                 text(u"ReminderUnsafeAddressWarning"_s),
                                 text(u"ReminderUnknownPlaceholderWarning"_s),
                                 text(u"ReminderNotRecordedError"_s)};
    ReminderSender sender(data, client, settings,
                          readEmailTemplate(data.DataBase, EmailTemplateKind::Reminder), texts);
    dialogs.StartStaticProgress(text(u"SendImperativeCaption"_s) + u"..."_s);
    try {
        send(sender);
    } catch (...) {
        // The busy window is closed before the exception travels on, or it would stay open over
        // the program.
        dialogs.StopStaticprogress();
        throw;
    }
    client.disconnect();
    dialogs.StopStaticprogress();
    return true;
}

ReceivablesReminders::Outcome ReceivablesReminders::sendCurrent()
{
    // The settings are dereferenced at once, so the callback must yield an object by the time a
    // send is started.
    TConfig &config = *m_config();
    // A missing server is handed back as a refusal for the caller to explain. The other early
    // exits return an empty outcome, with the user either already told or having declined.
    if (config.GetImperative_Email_SMTP().trimmed().isEmpty())
        return {Refusal::NoSmtpServer, false};
    DataSet &rows = m_list.rows();
    if (!rows.isActive() || rows.isEmpty())
        return {};
    const TImperativeData data = m_data.GetImperativeDataFromCurrentCreditRecord();
    // The address is checked before the question, so the user is not asked to confirm a letter
    // that has nowhere to go.
    if (m_data.GetEmailByCustomerID(data.CustomerID).trimmed().isEmpty()) {
        m_dialogs.Information(m_text(u"MissingEmailAddressInformation"_s) + CR + data.CustomerName,
                              false, itWarning);
        return {};
    }
    if (!confirm(u"SendEmailImperativeConfirmation"_s))
        return {};
    ReminderRun run;
    // The lambda writes into the local run, which is how the result gets out of withSender.
    withSender(m_data, m_dialogs, config, m_text, m_caFile,
               [&](ReminderSender &sender) { run = sender.sendEach({data}); });
    // Looked at before the failure, as a reminder that could not be sent at all has its own
    // reasons to show.
    if (!run.notSendableReasons.isEmpty()) {
        m_dialogs.Information(run.notSendableReasons.join(CR), false, itWarning);
        return {};
    }
    if (run.failed >= 0) {
        m_dialogs.Information(m_text(u"ErrorInEmailSendingWarning"_s) + CR + run.error, false,
                              itError);
        return {};
    }
    m_dialogs.Information(m_text(u"EmailSentCaption"_s), false, itOK);
    return {Refusal::None, true};
}

// The checks before a run over the marked rows: something (of one customer) marked, a server
// set, the user's yes. Empty when the run may start.
std::optional<ReceivablesReminders::Outcome> ReceivablesReminders::refuseRun(bool oneCustomer)
{
    // Comes first because it also completes the list, so the later scan for marked rows meets
    // every one of them.
    if (!m_list.CheckCreditListSelection(oneCustomer))
        return Outcome{oneCustomer ? Refusal::NotOneCustomer : Refusal::NothingMarked, false};
    if (m_config()->GetImperative_Email_SMTP().trimmed().isEmpty())
        return Outcome{Refusal::NoSmtpServer, false};
    if (!confirm(u"ImperativeEmailSendConfirmation"_s))
        return Outcome{};
    return std::nullopt;
}

QString ReceivablesReminders::failureText(const TImperativeData &failed,
                                          const QString &error) const
{
    return m_text(u"ErrorInEmailSendingWarning"_s) + CR + m_text(u"NameCaption"_s) + u": "_s +
           failed.CustomerName + CR + m_text(u"EmailCaption"_s) + u": "_s + failed.Email + CR +
           error;
}

ReceivablesReminders::Outcome ReceivablesReminders::sendMarked()
{
    if (const std::optional<Outcome> refused = refuseRun(false))
        return *refused;
    // Marked rows and reminders share their positions, which is what allows run.sent and
    // run.failed to be turned back into invoice ids.
    const QList<Marked> marked = markedRows();
    QList<TImperativeData> reminders;
    for (const Marked &row : marked)
        reminders.append(row.data);
    ReminderRun run;
    withSender(m_data, m_dialogs, *m_config(), m_text, m_caFile,
               [&](ReminderSender &sender) { run = sender.sendEach(reminders); });
    // The rows sent, and the one whose sending failed, lose their marks; the rest keep them.
    QList<int> done;
    // With five rows marked, positions 0 and 1 sent and 2 failed, the first three lose their
    // marks. Rows 3 and 4 stay marked, so a second run takes up just those.
    for (const int at : std::as_const(run.sent))
        done.append(marked[at].invoiceId);
    if (run.failed >= 0)
        done.append(marked[run.failed].invoiceId);
    unmark(done);

    // Begins with its own line break and is empty when nothing was sent, so it can be added to
    // each of the messages below.
    const QString sent = run.sent.isEmpty()
                             ? QString()
                             : CR + m_text(u"RemindersSentToCaption"_s).replace(
                                        u"%s"_s, sentList(reminders, run.sent));
    // A failure is reported ahead of unsendable reminders, and only one of the messages appears.
    if (run.failed >= 0) {
        m_dialogs.Information(failureText(reminders[run.failed], run.error) + CR +
                                  m_text(u"ImperativeSendingError2"_s) + sent,
                              false, itWarning);
        return {};
    }
    // These rows were not added to the list to unmark, so they remain marked for another try.
    if (!run.notSendable.isEmpty()) {
        m_dialogs.Information(m_text(u"ImperativeSendingError1"_s) + CR +
                                  run.notSendableReasons.join(CR) + sent,
                              false, itWarning);
        return {};
    }
    m_dialogs.Information(m_text(u"EmailSentCaption"_s) + sent, false, itOK);
    return {Refusal::None, true};
}

// One letter covers all the marked rows, so they succeed or fail together and no positions are
// needed.
ReceivablesReminders::Outcome ReceivablesReminders::sendGrouped()
{
    if (const std::optional<Outcome> refused = refuseRun(true))
        return *refused;
    const QList<Marked> marked = markedRows();
    QList<TImperativeData> reminders;
    QList<int> invoices;
    for (const Marked &row : marked) {
        reminders.append(row.data);
        invoices.append(row.invoiceId);
    }
    bool sent = false;
    QString error;
    withSender(m_data, m_dialogs, *m_config(), m_text, m_caFile,
               [&](ReminderSender &sender) { sent = sender.sendGrouped(reminders, error); });
    // The marks are left as they were, so the same selection can be sent again. refuseRun has
    // ensured at least one marked row, which reminders.last() needs.
    if (!sent) {
        m_dialogs.Information(failureText(reminders.last(), error), false, itWarning);
        return {};
    }
    // Every invoice in the letter loses its mark, but only now that the sending has succeeded.
    unmark(invoices);
    m_dialogs.Information(m_text(u"EmailSentCaption"_s), false, itOK);
    return {Refusal::None, true};
}
