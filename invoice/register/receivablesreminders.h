#pragma once

#include "data/datamodule/paymentrecords.h"
#include "invoice/register/reminderletters.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DialogService;
class ReceivablesList;
class TConfig;
class TDataForm;

// The reminder e-mails of the receivables page: to the customer of the current row, one per
// marked row, and one for the marked rows of one customer. Each asks first, sends behind the
// busy window over one SMTP connection, records only what was sent, and tells the user what
// came of it: which customers were sent to, which lack an address, where a batch stopped.
class ReceivablesReminders
{
public:
    // Why an action did not start; the page shows it at the control.
    enum class Refusal {
        None,
        NoSmtpServer,    // at the template button
        NothingMarked,   // at the action's button
        NotOneCustomer,  // at the action's button
    };
    struct Outcome
    {
        Refusal refusal = Refusal::None;
        bool rebuild = false; // the list is to be built again: everything went out
    };

    ReceivablesReminders(TDataForm &data, ReceivablesList &list, DialogService &dialogs,
                         std::function<QString(const QString &key)> text,
                         std::function<TConfig *()> config);

    // Extra trusted CAs of the SMTP connection (tests); unset: the program's CA file.
    void setCAFile(const QString &filePath) { m_caFile = filePath; }

    Outcome sendCurrent();
    Outcome sendMarked();
    Outcome sendGrouped();

    // The printed letters (receivablesletters.cpp): for the current row, one per marked row,
    // one for the marked rows of one customer. Each asks first, records a letter only once it
    // was printed, and says where a run stopped; the list is then built again.
    void setLetterPrint(ReminderLetterPrinter::Print print) { m_letterPrint = std::move(print); }
    // What the print question offers besides the printer: the letters in the preview window
    // (recorded as nothing), or written into one PDF file (recorded as printed once written).
    // The run's letters made in the words of the language text answers from: made again
    // whenever the preview is shown in another language.
    using LetterBuild = std::function<QList<ReminderLetterContent>(
        const std::function<QString(const QString &key)> &text)>;
    struct LetterFiles
    {
        std::function<void(const LetterBuild &build)> preview;
        // The PDF file's name, asked before the letters are made; empty: none is written.
        std::function<QString()> choosePdfFile;
        // Throws when the file could not be written.
        std::function<void(const QList<ReminderLetterContent> &letters, const QString &file)>
            writePdf;
    };
    void setLetterFiles(LetterFiles files) { m_letterFiles = std::move(files); }
    Outcome printCurrent();
    Outcome printMarked();
    Outcome printGrouped();

private:
    struct Marked
    {
        int invoiceId = 0;
        TImperativeData data;
    };
    QList<Marked> markedRows();
    void unmark(const QList<int> &invoiceIds);
    bool confirm(const QString &key);
    enum class LetterTarget { None, Printer, Preview, Pdf };
    LetterTarget askLetterTarget();
    // The letters of a run made for the preview or the PDF file; true when the run ended there
    // (so nothing goes to the printer).
    bool lettersToFile(LetterTarget target, const QList<TImperativeData> &reminders,
                       bool grouped);
    std::optional<Outcome> refuseRun(bool oneCustomer);
    QString failureText(const TImperativeData &failed, const QString &error) const;

    TDataForm &m_data;
    ReceivablesList &m_list;
    DialogService &m_dialogs;
    std::function<QString(const QString &)> m_text;
    std::function<TConfig *()> m_config;
    std::optional<QString> m_caFile;
    ReminderLetterPrinter::Print m_letterPrint;
    LetterFiles m_letterFiles;

    ReminderLetterPrinter letterPrinter();
    QString printFailureText(const TImperativeData &failed, const QString &error) const;
};
