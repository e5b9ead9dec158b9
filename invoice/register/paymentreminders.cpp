/*
 * Makes payment letters from a stored template, mails them and records what went out. A record's
 * fields are copied into LetterVariables, letterEmail fills the template with them, the SMTP
 * client sends the message, and only then are the database rows written. A LetterEmailError is
 * raised before anything is sent, while a DbError during recording comes when the customer already
 * has the mail, so callers must keep the two apart. LetterSender runs this path for lists of
 * reminders or pro forma requests, with overloads choosing the tables by letter type.
 */
#include "invoice/register/paymentreminders.h"

#include "data/datamodule/tdataform.h"
#include "documents/editor/documentmarks.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The columns the reminder's row keeps its texts in.
constexpr qsizetype RecordTextSize = 255;

// Fills the "%s" marks from left to right, one value each: "%s: %s" with "A" and "b" gives "A: b".
// Surplus values are dropped and surplus marks stay in the text.
QString replaceArguments(QString text, const QStringList &values)
{
    for (const QString &value : values) {
        const qsizetype at = text.indexOf(u"%s"_s);
        if (at < 0)
            break;
        text.replace(at, 2, value);
    }
    return text;
}

// Works for both record types because their fields have the same names; a field renamed in one of
// them breaks the build here. hasTotal is left at false for the caller to set.
template <typename Letter>
void fillCommon(LetterVariables &values, const Letter &data)
{
    values.contactName = data.ContactName;
    values.address = data.Address;
    values.customerName = data.CustomerName;
    values.debit = data.Debit;
    values.leftSymbol = data.LeftSymbol;
    values.rightSymbol = data.RightSymbol;
    values.currencyCode = data.CurrencyCode;
    values.payDueDate = data.PayDueDate;
    values.expiredDay = data.ExpiredDay;
    values.voucherNumber = data.VoucherNumber;
    values.email = data.Email;
}

// Debit "500", currency name "HUF" and 12 days give "Tartozás: 500 HUF, Lejárt(nap): 12". Trimming
// removes the blank left by an empty currency name, and the cut keeps the note within its column.
template <typename Letter>
QString recordNote(const Letter &data)
{
    return (u"Tartozás: "_s + (data.Debit + u' ' + data.CurrencyName).trimmed() +
            u", Lejárt(nap): "_s + data.ExpiredDay)
        .left(RecordTextSize);
}

int newId(TDataForm &data)
{
    return data.GetNewID();
}

} // namespace

ReminderMailSettings ReminderMailSettings::fromConfig(const TConfig &config)
{
    ReminderMailSettings settings;
    settings.smtp.host = config.GetImperative_Email_SMTP().trimmed();
    settings.smtp.port = config.GetImperative_Email_Port();
    settings.smtp.requireTls = config.GetImperative_Email_SMTP_TLS();
    // Port 465 is SMTP over TLS from the first byte.
    settings.smtp.implicitTls = settings.smtp.port == 465;
    // User name and password are taken exactly as stored, because blanks can belong to them; the
    // host, sender and hidden-copy address are trimmed.
    settings.smtp.authenticate = config.GetImperative_Email_SMTP_Authentication();
    settings.smtp.userName = config.GetImperative_Email_SMTP_Username();
    settings.smtp.password = config.GetImperative_Email_SMTP_Password();
    // Without a sender's name of its own the mail goes out in the issuer's name.
    QString senderName = config.GetImperative_Email_Sender_Name().trimmed();
    if (senderName.isEmpty())
        senderName = config.GetSzallito_nev().trimmed();
    settings.sender = {senderName, config.GetImperative_Email_Sender_Address().trimmed()};
    settings.bcc = config.GetImperative_Email_Bcc_Address().trimmed();
    return settings;
}

// Returns one of two fixed names. readEmailTemplate joins it into its SELECT as text, since a
// table name cannot be a bound parameter.
QString emailTemplateTable(EmailTemplateKind kind)
{
    return kind == EmailTemplateKind::Reminder ? u"IMPERATIVE_EMAIL_TEMPLATES"_s
                                               : u"PROFORMA_EMAIL_TEMPLATES"_s;
}

EmailTemplate readEmailTemplate(Connection &db, EmailTemplateKind kind)
{
    const QString table = emailTemplateTable(kind);
    EmailTemplate result;
    // The row with the lowest ID is used. With an empty table the defaults stay: HTML, with empty
    // subject and content.
    Cursor row = db.openCursor(u"SELECT FIRST 1 CONTENTTYPE, SUBJECT, CONTENT FROM "_s + table +
                               u" ORDER BY ID"_s);
    if (row.next()) {
        // CONTENTTYPE 0 or null means HTML, other values plain text.
        result.html = row.isNull(0) || row.toInt(0) == 0;
        result.subject = row.toString(1);
        result.content = row.toString(2);
    }
    return result;
}

LetterVariables LetterVariables::of(const TImperativeData &data)
{
    LetterVariables values;
    fillCommon(values, data);
    return values;
}

LetterVariables LetterVariables::of(const TProformaData &data)
{
    LetterVariables values;
    fillCommon(values, data);
    values.hasTotal = true;
    values.totalPrice = data.TotalPrice;
    return values;
}

// The result enters an HTML body unescaped, so it has to be valid markup already. "GBP" gives
// "&pound;", a code not listed here such as "CHF" stands for itself, and HUF uses the record's own
// symbols.
QString htmlCurrencySymbol(const QString &currencyCode, const QString &leftSymbol,
                           const QString &rightSymbol)
{
    if (currencyCode == u"HUF"_s)
        return leftSymbol + rightSymbol;
    if (currencyCode == u"EUR"_s)
        return u"&euro;"_s;
    if (currencyCode == u"USD"_s)
        return u"&#36;"_s;
    if (currencyCode == u"GBP"_s)
        return u"&pound;"_s;
    if (currencyCode == u"JPY"_s)
        return u"&yen;"_s;
    return currencyCode;
}

QString letterDate(const QLocale &locale, const QDate &date)
{
    // The program's own form, in Hungarian and where no language is set.
    if (locale.language() == QLocale::Hungarian || locale.language() == QLocale::C)
        return locale.toString(date, u"yyyy. MMMM dd."_s);
    // Another language's long form without the day of the week: "17 December 2026".
    static const QRegularExpression weekday(u"\\s*,?\\s*dddd\\s*,?\\s*"_s);
    QString format = locale.dateFormat(QLocale::LongFormat);
    // From a format such as "dddd, d MMMM yyyy" the pattern takes "dddd, " and leaves " d MMMM
    // yyyy", trimmed below. The blank put in its place keeps the neighbours apart when the weekday
    // stands in the middle; the single "d" is untouched because four are needed to match.
    format.replace(weekday, u" "_s);
    return locale.toString(date, format.trimmed());
}

QString replaceLetterVariables(const LetterVariables &values, bool html, QString text,
                               const QDate &today)
{
    QList<std::pair<QString, QString>> tokens{
        {u"#kapcsolat#"_s, values.contactName},
        {u"#cim#"_s, values.address},
        {u"#cegnev#"_s, values.customerName},
        {u"#osszeg#"_s, values.debit},
    };
    // Without a total the token is not replaced. It stays in the text, and letterEmail then
    // refuses a reminder template that uses "#szamlaertek#".
    if (values.hasTotal)
        tokens.append({u"#szamlaertek#"_s, values.totalPrice});
    tokens.append({u"#penznem#"_s,
                   html ? htmlCurrencySymbol(values.currencyCode, values.leftSymbol,
                                             values.rightSymbol)
                        : values.leftSymbol + values.rightSymbol});
    tokens.append({u"#hatarido#"_s, values.payDueDate});
    tokens.append({u"#lejartnap#"_s, values.expiredDay});
    tokens.append({u"#szamlaszam#"_s, values.voucherNumber});
    tokens.append({u"#email#"_s, values.email});
    tokens.append({u"#datum#"_s, letterDate(QLocale(), today)});
    // In an HTML letter the customer's texts are text, never markup (a name with "<" or "&").
    const QSet<QString> markup{u"#penznem#"_s, u"#datum#"_s};
    // The two exempt tokens carry text made by this program. Escaping the currency would turn
    // "&euro;" into "&amp;euro;" and show the entity's name to the reader.
    for (const auto &[token, value] : std::as_const(tokens))
        text.replace(token, html && !markup.contains(token) ? value.toHtmlEscaped() : value);
    return text;
}

QStringList leftPlaceholders(const QString &text)
{
    // Accented letters are listed so that a mistyped "#határidő#" is caught as well. Blanks,
    // digits and line breaks end a word, so "#12#" is not reported. Matches do not overlap:
    // "#a#b#" yields "#a#" only.
    static const QRegularExpression token(u"#[A-Za-zÁÉÍÓÖŐÚÜŰáéíóöőúüű]+#"_s);
    QStringList found;
    auto matches = token.globalMatch(text);
    while (matches.hasNext()) {
        const QString word = matches.next().captured();
        // Each token is reported once, in the order of first appearance.
        if (!found.contains(word))
            found.append(word);
    }
    return found;
}

EmailMessage letterEmail(const EmailTemplate &emailTemplate, const LetterVariables &values,
                         const ReminderMailSettings &settings, const LetterEmailTexts &texts,
                         const QDate &today)
{
    // An address of blanks alone counts as missing. Both address checks come before the message is
    // built, so the user is told about the address before any placeholder.
    if (values.email.trimmed().isEmpty())
        throw LetterEmailError(replaceArguments(texts.missingAddress, {values.customerName}));
    // The address is checked untrimmed, in the same form the recipient field gets. simplified()
    // only affects the error text, where it turns line breaks into blanks.
    if (!SmtpClient::isSafeAddress(values.email))
        throw LetterEmailError(replaceArguments(
            texts.unsafeAddress, {values.customerName, values.email.simplified()}));
    EmailMessage message;
    message.sender = settings.sender;
    message.bcc = settings.bcc;
    message.recipient = {values.customerName, values.email};
    message.html = emailTemplate.html;
    // The subject is a header, shown as it stands: plain text even for an HTML letter.
    message.subject = replaceLetterVariables(values, false, emailTemplate.subject, today);
    message.body = replaceLetterVariables(values, emailTemplate.html, emailTemplate.content,
                                          today);
    // The shipped templates close with a stand-in for the sender's name, which is filled in.
    if (!settings.sender.name.isEmpty())
        message.body.replace(QString::fromUtf16(DefaultSenderNameStandIn),
                             emailTemplate.html ? settings.sender.name.toHtmlEscaped()
                                                : settings.sender.name);
    // Must run after all replacements, when only unknown tokens remain. The pattern cannot match
    // the line break, so a "#" in the subject never pairs with one in the body.
    const QStringList unknown = leftPlaceholders(message.subject + u'\n' + message.body);
    if (!unknown.isEmpty())
        throw LetterEmailError(replaceArguments(texts.unknownPlaceholder, {unknown.join(u", "_s)}));
    return message;
}

void recordReminders(TDataForm &data, int type, const QList<TImperativeData> &reminders)
{
    // The writer may run this block again after a conflict, so it holds database work only. IDs
    // and times are taken inside it and are therefore fresh on each run; sending a mail in here
    // could send it twice.
    DocumentMarkWriter(data.DataBase).store([&] {
        for (const TImperativeData &reminder : reminders) {
            data.DataBase.execute(
                u"INSERT INTO SENTIMPERATIVES (ID, VOUCHERID, VOUCHERTYPE, SENTDATE, "
                "IMPERATIVETYPE, CUSTOMERID, ADDRESS, NOTE) VALUES (?, ?, 1, ?, ?, ?, ?, ?)"_s,
                {newId(data), reminder.VoucherID, QDateTime::currentDateTime(), type,
                 reminder.CustomerID, reminder.Email.left(RecordTextSize), recordNote(reminder)});
            data.DivCustomerReliability(reminder.CustomerID);
            data.SetImperativeCountToInvoice(reminder.VoucherID, 1);
        }
    });
}

namespace {

// Inside the writer's transaction. The pro forma's row first: another workstation closing a
// modification of it is waited for, and the count lands on the pro forma it left.
void recordProformaIn(DocumentMarkWriter &writer, TDataForm &data, int type,
                      const TProformaData &request)
{
    writer.lockDocument(u"AJANLF"_s, request.VoucherID);
    data.DataBase.execute(
        u"INSERT INTO SENTPROFORMAS (ID, VOUCHERID, VOUCHERTYPE, SENTDATE, PROFORMATYPE, "
        "CUSTOMERID, ADDRESS, NOTE) VALUES (?, ?, 1, ?, ?, ?, ?, ?)"_s,
        {newId(data), request.VoucherID, QDateTime::currentDateTime(), type, request.CustomerID,
         request.Email.left(RecordTextSize), recordNote(request)});
    data.DivCustomerReliability(request.CustomerID);
    data.SetImperativeCountToProforma(request.VoucherID, 1);
}

} // namespace

void recordProforma(TDataForm &data, int type, const TProformaData &request)
{
    // The writer is a named object because recordProformaIn has to lock the row through the same
    // writer that runs the transaction.
    DocumentMarkWriter writer(data.DataBase);
    writer.store([&] { recordProformaIn(writer, data, type, request); });
}

bool sendProformaRequest(TDataForm &data, SmtpClient &client,
                         const ReminderMailSettings &settings, const LetterEmailTexts &texts,
                         const TProformaData &request, bool record, QString &error)
{
    try {
        const EmailMessage email =
            letterEmail(readEmailTemplate(data.DataBase, EmailTemplateKind::Proforma),
                        LetterVariables::of(request), settings, texts, QDate::currentDate());
        if (!client.send(email)) {
            error = client.lastError();
            return false;
        }
        // The message has been accepted by now. A DbError here makes the function return false
        // although the request went out, so the caller must not take false as leave to send again
        // without reading the error.
        if (record)
            recordProforma(data, 1, request);
    } catch (const LetterEmailError &e) {
        error = e.message();
        return false;
    } catch (const DbError &e) {
        error = replaceArguments(texts.notRecorded, {e.message()});
        return false;
    }
    return true;
}

namespace {

// Joins the lists in the same order, so the n-th number, amount, due date and day count belong
// together: vouchers "1/26" and "2/26" become "1/26, 2/26". An empty list returns early because
// last() requires an element.
template <typename Letter>
Letter groupedLetter(const QList<Letter> &letters)
{
    if (letters.isEmpty())
        return {};
    QStringList numbers;
    QStringList amounts;
    QStringList dueDates;
    QStringList days;
    for (const Letter &letter : letters) {
        numbers.append(letter.VoucherNumber);
        amounts.append(letter.LeftSymbol + u' ' + letter.Debit + u' ' + letter.RightSymbol);
        dueDates.append(letter.PayDueDate);
        days.append(letter.ExpiredDay);
    }
    // Fields not joined below, such as the address and currency code, stay those of the last
    // letter, so the letters must belong to one customer.
    Letter grouped = letters.last();
    grouped.VoucherNumber = numbers.join(u", "_s);
    grouped.Debit = amounts.join(u", "_s);
    grouped.PayDueDate = dueDates.join(u", "_s);
    grouped.ExpiredDay = days.join(u", "_s);
    // The symbols now stand beside each amount. Left in place, they would appear once more through
    // "#penznem#" in a plain-text letter.
    grouped.LeftSymbol.clear();
    grouped.RightSymbol.clear();
    return grouped;
}

// The two overloads let the template method sendOne record either letter type with one call; the
// list's type decides the table.
void recordLetters(TDataForm &data, int type, const QList<TImperativeData> &reminders)
{
    recordReminders(data, type, reminders);
}

void recordLetters(TDataForm &data, int type, const QList<TProformaData> &requests)
{
    recordProformas(data, type, requests);
}

} // namespace

TImperativeData groupedReminder(const QList<TImperativeData> &reminders)
{
    return groupedLetter(reminders);
}

TProformaData groupedReminder(const QList<TProformaData> &requests)
{
    return groupedLetter(requests);
}

void recordProformas(TDataForm &data, int type, const QList<TProformaData> &requests)
{
    DocumentMarkWriter writer(data.DataBase);
    // The loop is inside store, not around it: the requests share one transaction, and a repeated
    // run starts again from the first request.
    writer.store([&] {
        for (const TProformaData &request : requests)
            recordProformaIn(writer, data, type, request);
    });
}

// Data module and client are kept as references and must outlive the sender. Settings, template
// and texts are its own copies, so a template edited during a run does not change the letters
// still to go.
template <typename Letter>
LetterSender<Letter>::LetterSender(TDataForm &data, SmtpClient &client,
                                   ReminderMailSettings settings, EmailTemplate emailTemplate,
                                   LetterEmailTexts texts)
    : m_data(data)
    , m_client(client)
    , m_settings(std::move(settings))
    , m_template(std::move(emailTemplate))
    , m_texts(std::move(texts))
{}

// message is what the customer reads, records what is written to the database: for a group, one
// joined letter but one row for each original. A LetterEmailError passes through to the callers,
// since sendEach skips such a letter and sendGrouped gives up.
template <typename Letter>
bool LetterSender<Letter>::sendOne(const Letter &message, const QList<Letter> &records,
                                   QString &error)
{
    const EmailMessage email = letterEmail(m_template, LetterVariables::of(message), m_settings,
                                           m_texts, QDate::currentDate());
    if (!m_client.send(email)) {
        error = m_client.lastError();
        return false;
    }
    try {
        recordLetters(m_data, 1, records);
    } catch (const DbError &e) {
        // The customer has it: the run must not go on as though nothing had happened.
        error = replaceArguments(m_texts.notRecorded, {e.message()});
        return false;
    }
    return true;
}

// With three letters, the second without an address and the third refused by the server, the
// result is sent {0}, notSendable {1} and failed 2. Positions after a failure appear in no list,
// which tells the caller they were not tried.
template <typename Letter>
ReminderRun LetterSender<Letter>::sendEach(const QList<Letter> &reminders)
{
    ReminderRun run;
    for (int at = 0; at < reminders.size(); ++at) {
        QString error;
        try {
            if (!sendOne(reminders[at], {reminders[at]}, error)) {
                // Also reached when the mail went out but could not be recorded; only the error
                // text tells the two cases apart.
                run.failed = at;
                run.error = error;
                break;
            }
        } catch (const LetterEmailError &e) {
            // Both lists grow together, so a reason has the same index as its position.
            run.notSendable.append(at);
            run.notSendableReasons.append(e.message());
            continue;
        }
        run.sent.append(at);
    }
    return run;
}

template <typename Letter>
bool LetterSender<Letter>::sendGrouped(const QList<Letter> &reminders, QString &error)
{
    if (reminders.isEmpty())
        return false;
    try {
        // The joined letter is sent, but the original list goes along for recording, so each
        // invoice or pro forma gets its own row and count.
        return sendOne(groupedReminder(reminders), reminders, error);
    } catch (const LetterEmailError &e) {
        // There is no other letter to go on with, so what sendEach would skip is a failure here.
        error = e.message();
        return false;
    }
}

// The member templates are defined in this .cpp, so other sources can link only against the types
// instantiated here. A further letter type needs a line here and its own overloads of
// LetterVariables::of, groupedReminder and recordLetters.
template class LetterSender<TImperativeData>;
template class LetterSender<TProformaData>;
