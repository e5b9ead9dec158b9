// The receivables' printed reminder letters.
#include "invoice/register/receivablesreminders.h"

#include "invoice/register/receivableslist.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

using namespace Qt::StringLiterals;

ReminderLetterPrinter ReceivablesReminders::letterPrinter()
{
    if (!m_letterPrint)
        throw std::logic_error("the reminder letters have no printer");
    return ReminderLetterPrinter(m_data, *m_config(),
                                 {m_text(u"ProviderCaption"_s), m_text(u"BankCaption"_s),
                                  m_text(u"ReminderUnknownPlaceholderWarning"_s)},
                                 m_letterPrint);
}

QString ReceivablesReminders::printFailureText(const TImperativeData &failed,
                                               const QString &error) const
{
    return m_text(u"ReminderLetterPrintError"_s) + u'\r' + m_text(u"NameCaption"_s) + u": "_s +
           failed.CustomerName + u'\r' + error;
}

ReceivablesReminders::Outcome ReceivablesReminders::printCurrent()
{
    DataSet &rows = m_list.rows();
    if (!rows.isActive() || rows.isEmpty())
        return {};
    const TImperativeData data = m_data.GetImperativeDataFromCurrentCreditRecord();
    if (!confirm(u"PrintImperativeConfirmation"_s))
        return {};
    ReminderRun run;
    {
        StaticProgressScope busy(m_dialogs, m_text(u"PrintCaption"_s) + u" ..."_s);
        run = letterPrinter().printEach({data});
    }
    if (run.failed >= 0)
        m_dialogs.Information(printFailureText(data, run.error), false, itError);
    return {Refusal::None, true};
}

ReceivablesReminders::Outcome ReceivablesReminders::printMarked()
{
    if (!confirm(u"PrintImperativeConfirmation"_s))
        return {};
    QList<TImperativeData> reminders;
    for (const Marked &row : markedRows())
        reminders.append(row.data);
    ReminderRun run;
    {
        StaticProgressScope busy(m_dialogs, m_text(u"PrintCaption"_s) + u" ..."_s);
        run = letterPrinter().printEach(reminders);
    }
    if (run.failed >= 0) {
        QStringList printed;
        for (const int at : std::as_const(run.sent))
            printed.append(reminders[at].CustomerName + u" ("_s + reminders[at].VoucherNumber +
                           u')');
        m_dialogs.Information(printFailureText(reminders[run.failed], run.error) +
                                  (printed.isEmpty()
                                       ? QString()
                                       : u"\r"_s + m_text(u"RemindersSentToCaption"_s)
                                                       .replace(u"%s"_s, printed.join(u", "_s))),
                              false, itError);
    }
    return {Refusal::None, true};
}

ReceivablesReminders::Outcome ReceivablesReminders::printGrouped()
{
    if (!m_list.CheckCreditListSelection(true))
        return {Refusal::NotOneCustomer, false};
    if (!confirm(u"PrintImperativeConfirmation"_s))
        return {};
    QList<TImperativeData> reminders;
    for (const Marked &row : markedRows())
        reminders.append(row.data);
    bool printed = false;
    QString error;
    {
        StaticProgressScope busy(m_dialogs, m_text(u"PrintCaption"_s) + u" ..."_s);
        printed = letterPrinter().printGrouped(reminders, error);
    }
    if (!printed)
        m_dialogs.Information(printFailureText(reminders.last(), error), false, itError);
    return {Refusal::None, true};
}
