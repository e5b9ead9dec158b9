#pragma once

#include "data/datamodule/paymentrecords.h"
#include "foundation/net/smtpclient.h"

#include <QDate>
#include <QLocale>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

class Connection;
class TConfig;
class TDataForm;

// How the e-mails of reminders and pro forma requests are sent: the server, the sender and the
// hidden copy of the settings.
struct ReminderMailSettings
{
    SmtpSettings smtp;
    EmailAddress sender;
    QString bcc;

    static ReminderMailSettings fromConfig(const TConfig &config);
};

// A stored e-mail template (the one row of its table).
struct EmailTemplate
{
    bool html = true;
    QString subject;
    QString content;
};
enum class EmailTemplateKind { Reminder, Proforma };
EmailTemplate readEmailTemplate(Connection &db, EmailTemplateKind kind);
QString emailTemplateTable(EmailTemplateKind kind);

// The values a letter's placeholders stand for. A pro forma request has its total beside the
// amount still to pay; a reminder has none (hasTotal false).
// The words the shipped e-mail templates close with where the sender's name belongs.
inline constexpr char16_t DefaultSenderNameStandIn[] = u"Feladó neve";
// The word the shipped postal letter puts before the date where the sender's town belongs.
inline constexpr char16_t DefaultPlaceStandIn[] = u"Település, ";

struct LetterVariables
{
    QString contactName;
    QString address;
    QString customerName;
    QString debit;
    bool hasTotal = false;
    QString totalPrice;
    QString leftSymbol;
    QString rightSymbol;
    QString currencyCode;
    QString payDueDate;
    QString expiredDay;
    QString voucherNumber;
    QString email;

    static LetterVariables of(const TImperativeData &data);
    static LetterVariables of(const TProformaData &data);
};

// The currency's sign in an HTML text.
QString htmlCurrencySymbol(const QString &currencyCode, const QString &leftSymbol,
                           const QString &rightSymbol);
// Today's date as a letter writes it ("#datum#"): "2026. december 17." in Hungarian, the
// language's long form without the day of the week in another ("17 December 2026").
QString letterDate(const QLocale &locale, const QDate &date);
// Every placeholder of the text replaced (case-sensitive), in HTML mode or as plain text.
QString replaceLetterVariables(const LetterVariables &values, bool html, QString text,
                               const QDate &today);
// The "#word#" tokens left in a text after the replacement: unknown or mistyped placeholders.
QStringList leftPlaceholders(const QString &text);

// A reminder or request that cannot be made: the message names the customer.
class LetterEmailError : public std::runtime_error
{
public:
    explicit LetterEmailError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The texts a refusal is told with (the user's language).
struct LetterEmailTexts
{
    QString missingAddress;     // "%s": the customer
    QString unsafeAddress;      // "%s": the customer, then the address
    QString unknownPlaceholder; // "%s": the placeholders
    QString notRecorded;        // "%s": why the reminder sent could not be recorded
};

// The message of a template for one customer. Throws LetterEmailError when the customer has no
// usable address or the template holds a placeholder that is not known.
EmailMessage letterEmail(const EmailTemplate &emailTemplate, const LetterVariables &values,
                         const ReminderMailSettings &settings, const LetterEmailTexts &texts,
                         const QDate &today);

// Records sent reminders (type 1 e-mail, 2 letter) in one transaction: a SENTIMPERATIVES row
// each, the customer's reliability halved and the invoice's reminder count raised each time. A
// row another workstation holds is waited for and the transaction run again after a conflict
// (DocumentMarkWriter): what was sent is recorded.
void recordReminders(TDataForm &data, int type, const QList<TImperativeData> &reminders);
// Records a sent pro forma request the same way in SENTPROFORMAS and the pro forma's count, the
// pro forma's row locked first: a modification of it closing at another workstation is waited
// for, and the count lands on the pro forma it left.
void recordProforma(TDataForm &data, int type, const TProformaData &request);

// Sends one pro forma payment request with the stored pro forma template over the client, and
// records it (type 1) once it was sent when record is set. False with the reason: the customer
// named when the request cannot be made, the server's answer when it was not accepted.
bool sendProformaRequest(TDataForm &data, SmtpClient &client,
                         const ReminderMailSettings &settings, const LetterEmailTexts &texts,
                         const TProformaData &request, bool record, QString &error);

// The reminders of several invoices (or pro forma requests) of one customer as one: the
// numbers, amounts (with their symbols), due dates and days joined by ", " in the last one's
// data, its symbols cleared.
TImperativeData groupedReminder(const QList<TImperativeData> &reminders);
TProformaData groupedReminder(const QList<TProformaData> &requests);

// Records several sent pro forma requests in one transaction.
void recordProformas(TDataForm &data, int type, const QList<TProformaData> &requests);

// What a run of reminders came to.
struct ReminderRun
{
    QList<int> sent;          // positions of the reminders sent (and recorded)
    int failed = -1;          // the position whose sending failed and ended the run; -1: none
    QString error;            // why it failed
    QList<int> notSendable;   // positions skipped: no usable address (the run went on)
    QStringList notSendableReasons;
};

// Sends reminder e-mails (TImperativeData, the invoices') or pro forma requests (TProformaData)
// over one client with the stored template.
template <typename Letter>
class LetterSender
{
public:
    LetterSender(TDataForm &data, SmtpClient &client, ReminderMailSettings settings,
                 EmailTemplate emailTemplate, LetterEmailTexts texts);

    // One message per letter, each recorded once it was sent; a letter without a usable
    // address is skipped; the first failure ends the run.
    ReminderRun sendEach(const QList<Letter> &letters);
    // One message for the letters of one customer; all of them recorded once it was sent,
    // none when it was not. False with the reason.
    bool sendGrouped(const QList<Letter> &letters, QString &error);

private:
    bool sendOne(const Letter &message, const QList<Letter> &records, QString &error);

    TDataForm &m_data;
    SmtpClient &m_client;
    ReminderMailSettings m_settings;
    EmailTemplate m_template;
    LetterEmailTexts m_texts;
};
using ReminderSender = LetterSender<TImperativeData>;
using ProformaSender = LetterSender<TProformaData>;
