// The receivables' printed reminder letters.
#include "invoice/register/receivablesreminders.h"

#include "invoice/register/receivableslist.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

using namespace Qt::StringLiterals;

// A new printer is built for each run, so the texts and the settings are those in force when the
// run starts. The callback is checked first: without one the call throws before a letter is made
// or a reminder recorded.
ReminderLetterPrinter ReceivablesReminders::letterPrinter()
{
    if (!m_letterPrint)
        throw std::logic_error("the reminder letters have no printer");
    return ReminderLetterPrinter(m_data, *m_config(), ReminderLetterTexts::of(m_text),
                                 m_letterPrint);
}

QString ReceivablesReminders::printFailureText(const TImperativeData &failed,
                                               const QString &error) const
{
    // The carriage returns split the message into lines: the general error text, the customer's
    // name after its caption, then the error itself.
    return m_text(u"ReminderLetterPrintError"_s) + u'\r' + m_text(u"NameCaption"_s) + u": "_s +
           failed.CustomerName + u'\r' + error;
}

ReceivablesReminders::LetterTarget ReceivablesReminders::askLetterTarget()
{
    ConfirmationRequest request;
    request.text = m_text(u"PrintImperativeConfirmation"_s);
    // Without a printer the letters can still be seen and kept on file.
    request.enablePrinterList = true;
    // Preview and PDF are offered only when their callbacks are set, as lettersToFile calls them
    // without a further check.
    if (m_letterFiles.preview)
        request.previewEntry = m_text(u"PrintPreviewShortCaption"_s);
    // PDF needs both callbacks: one names the file, the other writes to it.
    if (m_letterFiles.choosePdfFile && m_letterFiles.writePdf)
        request.pdfEntry = m_text(u"InvEdSaveToPdfCaption"_s);
    switch (m_dialogs.Confirmation(request)) {
    case crYes:
        return LetterTarget::Printer;
    case crPreview:
        return LetterTarget::Preview;
    case crPdf:
        return LetterTarget::Pdf;
    // Every other answer counts as a refusal, and the callers then return an empty outcome without
    // printing.
    default:
        return LetterTarget::None;
    }
}

// Returns true when the target was dealt with here, which includes a cancelled file choice and a
// failure already shown to the user. False tells the caller to go on to the printer, so a new exit
// for Preview or Pdf must return true or the letters would be printed as well.
bool ReceivablesReminders::lettersToFile(LetterTarget target,
                                         const QList<TImperativeData> &reminders, bool grouped)
{
    if (target != LetterTarget::Preview && target != LetterTarget::Pdf)
        return false;
    QString file;
    if (target == LetterTarget::Pdf) {
        file = m_letterFiles.choosePdfFile();
        if (file.isEmpty())
            return true;
    }
    // The letters of the run in the words of a language; the first refusal ends the making.
    struct Made
    {
        QList<ReminderLetterContent> letters;
        // Stays -1 while nothing has failed, because 0 is the position of the first reminder.
        int failed = -1;
        QString error;
    };
    // The reminders and the settings callback are captured by value, so the closure can still run
    // after this function has returned. Only the data module is held by pointer and must outlive
    // it.
    const auto make = [data = &m_data, config = m_config, reminders,
                       grouped](const std::function<QString(const QString &key)> &text) {
        Made made;
        // The callback collects each finished letter instead of printing it. It refers to the
        // local result, so the printer must not outlive this call.
        ReminderLetterPrinter printer(*data, *config(), ReminderLetterTexts::of(text),
                                      [&made](const ReminderLetterContent &letter) {
                                          made.letters.append(letter);
                                      });
        // Making letters must not record them: the preview records nothing, and the PDF branch
        // calls recordReminders itself after the file is written.
        printer.setRecording(false);
        if (grouped) {
            // A grouped letter fails as a whole, so the last reminder stands for it: with three
            // reminders the failed position is 2.
            if (!printer.printGrouped(reminders, made.error))
                made.failed = int(reminders.size()) - 1;
        } else {
            const ReminderRun run = printer.printEach(reminders);
            made.failed = run.failed;
            made.error = run.error;
        }
        return made;
    };
    // The letters are made once before the target is served, so a failure is shown before a
    // preview opens or a file is written.
    const Made made = make(m_text);
    if (made.failed >= 0) {
        m_dialogs.Information(printFailureText(reminders[made.failed], made.error), false,
                              itError);
        return true;
    }
    if (target == LetterTarget::Preview) {
        // The preview gets the maker, not the finished letters, so it can have them made again
        // with another text function.
        m_letterFiles.preview([make](const std::function<QString(const QString &key)> &text) {
            return make(text).letters;
        });
        return true;
    }
    const QList<ReminderLetterContent> &letters = made.letters;
    try {
        // An exception leaves through the handler below, so letters that did not reach the file
        // are not recorded. After success a grouped letter is recorded in one call, while three
        // single letters take three calls.
        m_letterFiles.writePdf(letters, file);
    } catch (const std::exception &failed) {
        m_dialogs.Information(
            m_text(u"ReminderLetterPrintError"_s) + u'\r' + QString::fromUtf8(failed.what()),
            false, itError);
        return true;
    }
    // Written, the letters are made: recorded as printed ones are.
    if (grouped)
        recordReminders(m_data, 2, reminders);
    else
        for (const TImperativeData &reminder : reminders)
            recordReminders(m_data, 2, {reminder});
    return true;
}

ReceivablesReminders::Outcome ReceivablesReminders::printCurrent()
{
    DataSet &rows = m_list.rows();
    if (!rows.isActive() || rows.isEmpty())
        return {};
    // The row's data is taken before the question is asked, and the marks play no part here.
    const TImperativeData data = m_data.GetImperativeDataFromCurrentCreditRecord();
    const LetterTarget target = askLetterTarget();
    if (target == LetterTarget::None)
        return {};
    if (lettersToFile(target, {data}, false))
        return {Refusal::None, target == LetterTarget::Pdf};
    ReminderRun run;
    {
        // The inner block ends the busy window before a failure message is shown.
        StaticProgressScope busy(m_dialogs, m_text(u"PrintCaption"_s) + u" ..."_s);
        run = letterPrinter().printEach({data});
    }
    if (run.failed >= 0)
        m_dialogs.Information(printFailureText(data, run.error), false, itError);
    return {Refusal::None, true};
}

ReceivablesReminders::Outcome ReceivablesReminders::printMarked()
{
    const LetterTarget target = askLetterTarget();
    if (target == LetterTarget::None)
        return {};
    // The positions in run.sent and run.failed count along this list, so its order must not change
    // before the messages are built.
    QList<TImperativeData> reminders;
    for (const Marked &row : markedRows())
        reminders.append(row.data);
    if (lettersToFile(target, reminders, false))
        return {Refusal::None, target == LetterTarget::Pdf};
    ReminderRun run;
    {
        StaticProgressScope busy(m_dialogs, m_text(u"PrintCaption"_s) + u" ..."_s);
        run = letterPrinter().printEach(reminders);
    }
    // With run.sent holding 0 and 1 and run.failed at 2, the message names the third customer and
    // then lists the first two with their voucher numbers. The list is left out when nothing was
    // printed.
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
    // The check also fails when nothing is marked, so from here on the reminders have at least one
    // entry, which reminders.last() below relies on.
    if (!m_list.CheckCreditListSelection(true))
        return {Refusal::NotOneCustomer, false};
    const LetterTarget target = askLetterTarget();
    if (target == LetterTarget::None)
        return {};
    QList<TImperativeData> reminders;
    for (const Marked &row : markedRows())
        reminders.append(row.data);
    if (lettersToFile(target, reminders, true))
        return {Refusal::None, target == LetterTarget::Pdf};
    bool printed = false;
    QString error;
    {
        StaticProgressScope busy(m_dialogs, m_text(u"PrintCaption"_s) + u" ..."_s);
        printed = letterPrinter().printGrouped(reminders, error);
    }
    // There is no failed position for a grouped letter. All reminders belong to one customer, so
    // the last one serves to name it.
    if (!printed)
        m_dialogs.Information(printFailureText(reminders.last(), error), false, itError);
    return {Refusal::None, true};
}
