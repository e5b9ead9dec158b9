#pragma once

#include "invoice/register/paymentreminders.h"
#include "invoice/register/remindertemplates.h"
#include "printing/documents/reminderletter.h"

#include <functional>

// The words of the program's own reminder letter in one language: what the shipped letter says
// in Hungarian. "%s" in the greeting stands for the customer, in the overdue text for the days.
struct ReminderLetterWording
{
    QString title;      // "Fizetési felszólítás"
    QString contact;    // "Kapcsolattartó"
    QString subject;    // "Tárgy"
    QString invoice;    // "Számla"
    QString amount;     // "Összeg"
    QString dueDate;    // "Fizetési határidő"
    QString greeting;   // "Tisztelt %s!"
    QString overdue;    // "... a fizetési határidő után %s nappal sem érkezett meg ..."
    QString settled;    // "Amennyiben a tartozást időközben rendezte, ..."
    QString closing;    // "Tisztelettel:"
    QString place;      // "Település": the sender's town until it is known
    QString senderName; // "Feladó neve": the sender's name until it is known

    // The words of the language that text answers from; the built-in ones when it lacks any.
    static ReminderLetterWording of(const std::function<QString(const QString &key)> &text);
    // The shipped letter's own (Hungarian) words.
    static ReminderLetterWording builtIn();
};

// The program's own letter in those words: its placeholders left in, the place and the sender's
// name as the words' stand-ins, only the tags a letter prints (<b>, <font>), a line a row.
LetterTemplate ownReminderLetter(const ReminderLetterWording &words);

// The captions and refusals of printed reminder letters (the print's language).
struct ReminderLetterTexts
{
    QString supplierCaption;    // "Supplier"
    QString bankCaption;        // "Bank"
    QString unknownPlaceholder; // "%s": the placeholders
    // The program's own letter in the print's language: printed in place of the shipped one
    // (title, header, body each) while the firm has not changed it. Empty: the stored letter as
    // it stands.
    ReminderLetterWording ownLetter = {};

    // All of them in the language that text answers from.
    static ReminderLetterTexts of(const std::function<QString(const QString &key)> &text);
};

// The account a reminder names: the bank account of the invoice's book when it has one, else
// the firm's default account.
QString reminderBankAccountNumber(TDataForm &data, int invoiceBookId);

// The letter of one reminder from the stored template: the placeholders of the header and the
// body replaced by the reminder's texts, escaped (a name is text, never markup; the title stays
// as stored), the sender's block when the template asks for it, the logo when it asks for it,
// two copies with the setting on. The parts of the shipped template the firm left as they are
// speak the print's language. Throws LetterEmailError naming the customer when a placeholder
// is not known.
ReminderLetterContent reminderLetter(const LetterTemplate &stored, const TImperativeData &data,
                                     const TConfig &config, const QString &bankAccount,
                                     const ReminderLetterTexts &texts, const QDate &today);

// Prints reminder letters and records each (type 2) only once its print went out, in one
// transaction with the customer's reliability and the invoice's reminder count.
class ReminderLetterPrinter
{
public:
    // Prints one letter; throws (a missing printer, a failed print) when it did not go out.
    using Print = std::function<void(const ReminderLetterContent &letter)>;

    ReminderLetterPrinter(TDataForm &data, const TConfig &config, ReminderLetterTexts texts,
                          Print print);

    // One letter a reminder, in order; the first failure ends the run (what was printed
    // before it stays recorded).
    ReminderRun printEach(const QList<TImperativeData> &reminders);
    // One letter for several invoices of one customer; every invoice recorded once it was
    // printed, none when it was not. False with the reason.
    bool printGrouped(const QList<TImperativeData> &reminders, QString &error);
    // Off: the letters are made (for a preview, a file) and nothing is recorded.
    void setRecording(bool on) { m_recording = on; }

private:
    bool printOne(const TImperativeData &letter, const QList<TImperativeData> &records,
                  QString &error);

    TDataForm &m_data;
    const TConfig &m_config;
    ReminderLetterTexts m_texts;
    Print m_print;
    bool m_recording = true;
};
