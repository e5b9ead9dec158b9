// Payment reminders on a new installation's database holding overdue invoices, sent to the SMTP
// test server on 127.0.0.1: the placeholders, the refusals naming the customer, and that only a
// reminder really sent is recorded.

#include "invoice/register/paymentreminders.h"
#include "invoice/register/reminderletters.h"
#include "invoice/register/remindertemplates.h"
#include "invoice/register/sentreminderlist.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/codepage.h"
#include "printing/documents/reminderletterprint.h"
#include "printing/engine/printers.h"
#include "printing/engine/textmeasure.h"
#include "tests/invoice/register/receivablestesting.h"
#include "tests/support/smtptestserver.h"
#include "tests/support/testcertificates.h"

#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives reminders and pro forma requests from filled-in data to a delivered message or printed
// letter, then reads the database back to see what was recorded. PaymentRemindersTest supplies the
// database, a test certificate authority and matching server and client settings;
// ReminderLettersTest builds on it and swaps the printer for a callback that collects letters.
// Three effects are checked after a run: a row in SENTIMPERATIVES or SENTPROFORMAS, the
// SENTIMPERATIVE counter of the invoice, and the customer's RELIABILITY, which each recorded
// reminder halves. The tests without a fixture cover the text steps alone: placeholders, address
// checks, letter markup and dates.
const LetterEmailTexts Texts{u"Nincs e-mail-cím: %s"_s, u"Hibás e-mail-cím: %s (%s)"_s,
                             u"Ismeretlen helyettesítő: %s"_s, u"Elküldve, de nincs rögzítve: %s"_s};

// Undoes the quoted-printable coding of a received body, then reads the bytes as ISO-8859-2, so
// that tests can compare plain Unicode text. Line ends stay CR LF, as they came over the wire.
QString bodyText(const SmtpReceived &message)
{
    QByteArray body = message.body();
    // Soft line breaks have to go before the loop: an "=" followed by CR LF would otherwise be
    // taken for a hex pair and turn into a zero byte in the middle of a word.
    body.replace("=\r\n", "");
    QByteArray decoded;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] == '=') {
            // Two hex digits make one byte: "=F5" becomes 0xF5, which is "ő" in ISO-8859-2.
            // Skipping 2 here and 1 in the loop header steps over all three characters.
            decoded += char(body.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            decoded += body[i];
        }
    }
    return CodePage::toUnicode(decoded, "ISO-8859-2");
}

// Builds a reminder in which only the invoice, the customer, the name and the address vary. The
// other values are fixed because later checks spell them out: invoice 7 gives the number
// "SZ-7/2024", a debt of "1 270" Ft and 12 days overdue. Amounts and dates are ready-made text, so
// nothing is formatted on the way into the letter.
TImperativeData reminder(int invoice, int customer, const QString &name, const QString &email)
{
    TImperativeData data;
    data.Email = email;
    data.CustomerID = customer;
    data.CustomerName = name;
    data.ContactName = u"Kiss Anna"_s;
    data.Address = u"1111 Budapest, Fő utca 1."_s;
    data.VoucherID = invoice;
    data.VoucherType = 1;
    data.VoucherNumber = u"SZ-%1/2024"_s.arg(invoice);
    data.PayDueDate = u"2024.05.10"_s;
    data.ExpiredDay = u"12"_s;
    data.Debit = u"1 270"_s;
    data.LeftSymbol = u""_s;
    data.RightSymbol = u"Ft"_s;
    data.CurrencyName = u"Forint"_s;
    data.CurrencyCode = u"HUF"_s;
    return data;
}

class PaymentRemindersTest : public ReceivablesTest
{
protected:
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        // An ASSERT in the base SetUp only leaves that function, so the failure has to be looked
        // up here; without this the setup would go on without a usable database.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_folder.isValid());
        m_caFile = m_folder.filePath(u"ca.pem"_s);
        m_authority.writeCertificate(m_caFile);
        // Every customer starts from 10, which makes the number of recorded reminders readable
        // from the result: 5 after one, 3 after two, 2 after three.
        db().execute(u"UPDATE CUSTOMER SET RELIABILITY=10"_s);
    }
    // Starts a server that refuses the message at the given position, counted from 1: server(2)
    // takes the first message and refuses the second, while the default 0 refuses none. Its
    // certificate comes from m_authority, so a client has to be given m_caFile before it connects.
    std::unique_ptr<SmtpTestServer> server(int refuseMessage = 0)
    {
        SmtpTestServer::Options options;
        options.user = "konyvelo";
        options.password = "jelszo";
        options.refuseMessage = refuseMessage;
        return std::make_unique<SmtpTestServer>(m_authority.issueServerCertificate(), options);
    }
    // The client's side of server(): the user name and password must equal the ones set there, and
    // the port is read from the running server, so the server has to exist first. The bcc address
    // makes every delivered message have two recipients.
    ReminderMailSettings settings(const SmtpTestServer &smtp) const
    {
        ReminderMailSettings s;
        s.smtp.host = u"127.0.0.1"_s;
        s.smtp.port = smtp.port();
        s.smtp.requireTls = true;
        s.smtp.authenticate = true;
        s.smtp.userName = u"konyvelo"_s;
        s.smtp.password = u"jelszo"_s;
        s.smtp.timeoutMs = 5000;
        s.sender = {u"Kovács Kft."_s, u"szamla@kovacs.hu"_s};
        s.bcc = u"masolat@kovacs.hu"_s;
        return s;
    }
    // A plain text template, the leading false being its HTML flag. It uses placeholders from the
    // customer, the amount and the due date, so one received body shows whether all of them were
    // filled in.
    static EmailTemplate plainTemplate()
    {
        return {false, u"Felszólítás: #szamlaszam#"_s,
                u"Tisztelt #cegnev# (#kapcsolat#)!\nTartozás: #osszeg# #penznem#, lejárt "
                u"#lejartnap# napja (#hatarido#)."_s};
    }
    int count(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params).toInt();
    }
    int reliability(int customer)
    {
        return count(u"SELECT RELIABILITY FROM CUSTOMER WHERE ID=?"_s, {customer});
    }
    // Counts e-mailed and printed reminders together. Tests compare it with a value taken before
    // the run, as the table need not be empty at the start.
    int sentCount()
    {
        return count(u"SELECT COUNT(*) FROM SENTIMPERATIVES WHERE IMPERATIVETYPE IS NOT NULL"_s);
    }

    // The folder and the certificate in it are removed when the fixture is destroyed; googletest
    // makes a new fixture for each test, so no test sees another's authority.
    QTemporaryDir m_folder;
    QString m_caFile;
    TestCertificateAuthority m_authority;
};

} // namespace

// Runs the same text through both modes. Placeholder names are case-sensitive, so "#Osszeg#" stays
// in the text beside the replaced "#osszeg#", and the euro sign becomes an entity only in HTML.
TEST(LetterVariablesTest, PlaceholdersAreReplacedByModeAndCaseAndUnknownOnesAreFound)
{
    TImperativeData euro = reminder(1, 1, u"Alfa Kft"_s, u"a@alfa.hu"_s);
    euro.LeftSymbol = u"€"_s;
    euro.RightSymbol.clear();
    euro.CurrencyCode = u"EUR"_s;
    const QString text = u"#osszeg# #penznem# #Osszeg# #email#"_s;
    const QDate day(2024, 3, 5);
    EXPECT_EQ(replaceLetterVariables(LetterVariables::of(euro), true, text, day),
              u"1 270 &euro; #Osszeg# a@alfa.hu"_s);
    EXPECT_EQ(replaceLetterVariables(LetterVariables::of(euro), false, text, day),
              u"1 270 € #Osszeg# a@alfa.hu"_s);
    // The copy still has "€" as its left symbol, yet "CHF" is expected: in an HTML letter the
    // currency code decides what #penznem# becomes, not the symbol.
    TImperativeData franc = euro;
    franc.CurrencyCode = u"CHF"_s;
    EXPECT_EQ(replaceLetterVariables(LetterVariables::of(franc), true, u"#penznem#"_s, day),
              u"CHF"_s);
    // The expected date is built with the default locale, so the month's name follows the language
    // the test runs in; in Hungarian it is "2024. március 05.".
    EXPECT_EQ(replaceLetterVariables(LetterVariables::of(euro), true, u"#datum#"_s, day),
              QLocale().toString(day, u"yyyy. MMMM dd."_s));
    // A customer's texts go into an HTML letter as text, not markup; a plain one keeps them.
    TImperativeData marked = reminder(1, 1, u"<b>Alfa</b> & Béta"_s, u"a@alfa.hu"_s);
    EXPECT_EQ(replaceLetterVariables(LetterVariables::of(marked), true, u"<p>#cegnev#</p>"_s, day),
              u"<p>&lt;b&gt;Alfa&lt;/b&gt; &amp; Béta</p>"_s);
    EXPECT_EQ(replaceLetterVariables(LetterVariables::of(marked), false, u"#cegnev#"_s, day),
              u"<b>Alfa</b> & Béta"_s);
    // Names are returned in the order of the text and with the case they were typed in. The colour
    // "#ff0000" is not among them, since no second "#" closes it; otherwise a coloured HTML
    // template would be refused.
    EXPECT_EQ(leftPlaceholders(u"a #Osszeg# b #szamlaertek# <font color=\"#ff0000\">"_s),
              (QStringList{u"#Osszeg#"_s, u"#szamlaertek#"_s}));

    // A pro forma request knows its total; a reminder does not.
    TProformaData request;
    // Debit and TotalPrice differ on purpose of the check: #osszeg# must show the 500 still owed
    // and #szamlaertek# the full 1 270, so mixing them up would be seen.
    request.Debit = u"500"_s;
    request.TotalPrice = u"1 270"_s;
    EXPECT_EQ(replaceLetterVariables(LetterVariables::of(request), false,
                                     u"#szamlaertek# / #osszeg#"_s, day),
              u"1 270 / 500"_s);
    // A placeholder with no value for this kind of letter stays in the text instead of becoming
    // empty, which lets the later check for left placeholders refuse the message.
    EXPECT_EQ(replaceLetterVariables(LetterVariables::of(euro), false, u"#szamlaertek#"_s, day),
              u"#szamlaertek#"_s);
}

// Calls letterEmail directly; it builds and checks the message without a connection, which is why
// the settings hold a sender and no server.
TEST(LetterVariablesTest, AMessageIsRefusedWithTheCustomersNameForABadAddressOrPlaceholder)
{
    ReminderMailSettings settings;
    settings.sender = {u"Kovács Kft."_s, u"szamla@kovacs.hu"_s};
    const EmailTemplate good{false, u"Tárgy"_s, u"#cegnev#"_s};
    struct Case
    {
        QString email;
        EmailTemplate emailTemplate;
        QString error;
    };
    // An empty address has its own message; a malformed one is quoted after the name, with its CR
    // LF shown as a single blank so the error stays on one line. An address with a quoted local
    // part is refused too. In the last case the names left in the subject and in the body are
    // gathered into one list, subject first; "#Cegnev#" is left only because of its capital
    // letter.
    const QList<Case> cases{
        {u""_s, good, u"Nincs e-mail-cím: Alfa Kft"_s},
        {u"a@alfa.hu\r\nBcc: x@y.hu"_s, good, u"Hibás e-mail-cím: Alfa Kft (a@alfa.hu Bcc: x@y.hu)"_s},
        {u"\"a\"@alfa.hu"_s, good, u"Hibás e-mail-cím: Alfa Kft (\"a\"@alfa.hu)"_s},
        {u"a@alfa.hu"_s, EmailTemplate{false, u"#targy#"_s, u"#Cegnev#"_s},
         u"Ismeretlen helyettesítő: #targy#, #Cegnev#"_s},
    };
    for (const Case &c : cases) {
        try {
            letterEmail(c.emailTemplate,
                        LetterVariables::of(reminder(1, 1, u"Alfa Kft"_s, c.email)), settings,
                        Texts, QDate(2024, 3, 5));
            // Reached only when nothing was thrown. ADD_FAILURE does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.email.toStdString();
        } catch (const LetterEmailError &e) {
            EXPECT_EQ(e.message(), c.error);
        }
    }
    // The counterpart of the refusals: the same template and customer with a proper address give a
    // message, so the cases above failed for their own reason and not for the settings.
    const EmailMessage message = letterEmail(
        good, LetterVariables::of(reminder(1, 1, u"Alfa Kft"_s, u"a@alfa.hu"_s)), settings,
        Texts, QDate(2024, 3, 5));
    EXPECT_EQ(message.recipient.address, u"a@alfa.hu"_s);
    EXPECT_EQ(message.body, u"Alfa Kft"_s);
}

// Three reminders, the second without an address, the server refusing the second message: the
// first is sent and recorded, the second skipped and named, the third failed and not recorded.
TEST_F(PaymentRemindersTest, EachReminderIsRecordedOnlyOnceItWasSentAndTheFirstFailureEndsTheRun)
{
    // The server counts the messages that reach it, not the reminders in the list, so its second
    // message is the third reminder: the one without an address is never offered.
    const auto smtp = server(2);
    SmtpClient client(settings(*smtp).smtp);
    client.setCAFile(m_caFile);
    ReminderSender sender(form(), client, settings(*smtp), plainTemplate(), Texts);
    const int before = sentCount();
    // Positions in the result are indexes into this list. Index 0 is sent, index 1 has no address
    // and is skipped without ending the run, index 2 is refused by the server and ends it, so
    // index 3 is not tried although its address is good.
    const QList<TImperativeData> reminders{
        reminder(7, CustomerA, u"Alfa Kft"_s, u"penzugy@alfa.hu"_s),
        reminder(5, CustomerB, u"Béta Bt"_s, u""_s),
        reminder(6, CustomerB, u"Béta Bt"_s, u"beta@beta.hu"_s),
        reminder(1, CustomerA, u"Alfa Kft"_s, u"penzugy@alfa.hu"_s),
    };
    const ReminderRun run = sender.sendEach(reminders);
    EXPECT_EQ(run.sent, QList<int>{0});
    EXPECT_EQ(run.notSendable, QList<int>{1});
    EXPECT_EQ(run.notSendableReasons, QStringList{u"Nincs e-mail-cím: Béta Bt"_s});
    // The position of the reminder that failed, not a number of failures.
    EXPECT_EQ(run.failed, 2);
    // 554 is the SMTP reply code for a failed transaction; the server's answer has to reach the
    // user, not only the fact of a failure.
    EXPECT_TRUE(run.error.contains(u"554"_s)) << run.error.toStdString();

    const QList<SmtpReceived> received = smtp->messages();
    // ASSERT rather than EXPECT, because the checks below index the first message.
    ASSERT_EQ(received.size(), 1);
    EXPECT_TRUE(received[0].overTls);
    // The bcc address from settings() travels as a second recipient of the same message, so the
    // copy needs no message of its own.
    EXPECT_EQ(received[0].recipients,
              (QList<QByteArray>{"penzugy@alfa.hu", "masolat@kovacs.hu"}));
    EXPECT_EQ(received[0].header("Content-Type"), "text/plain; charset=ISO-8859-2");
    // The template's bare line feed arrives as CR LF, and the body ends with one more CR LF.
    EXPECT_EQ(bodyText(received[0]),
              u"Tisztelt Alfa Kft (Kiss Anna)!\r\nTartozás: 1 270 Ft, lejárt 12 napja "
              u"(2024.05.10).\r\n"_s);

    EXPECT_EQ(sentCount(), before + 1);
    // The row keeps what was sent as text: the address used, the amount with the currency's name
    // "Forint" where the letter shows "Ft", and the days overdue. IMPERATIVETYPE 1 marks an
    // e-mail; printed letters are stored with 2.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SENTIMPERATIVES WHERE VOUCHERID=7 AND "
                    "IMPERATIVETYPE=1 AND CUSTOMERID=? AND ADDRESS='penzugy@alfa.hu' AND "
                    "NOTE='Tartozás: 1 270 Forint, Lejárt(nap): 12'"_s,
                    {CustomerA}),
              1);
    // Halved once, from 10, for the only message delivered. The other customer keeps 10, since
    // being skipped or refused by the server must not count against them.
    EXPECT_EQ(reliability(CustomerA), 5);
    EXPECT_EQ(reliability(CustomerB), 10);
    EXPECT_EQ(count(u"SELECT SENTIMPERATIVE FROM SZLAKIF WHERE ID=7"_s), 1);
    EXPECT_EQ(count(u"SELECT SENTIMPERATIVE FROM SZLAKIF WHERE ID=6"_s), 0);
}

// One message for three invoices of one customer: each recorded once it went out; a refused
// message records none of them.
TEST_F(PaymentRemindersTest, AGroupedReminderIsRecordedPerInvoiceOnlyWhenItWasSent)
{
    // All three belong to one customer with one address, as they share a single message; the
    // results are still checked invoice by invoice.
    const QList<TImperativeData> reminders{
        reminder(1, CustomerA, u"Alfa Kft"_s, u"penzugy@alfa.hu"_s),
        reminder(2, CustomerA, u"Alfa Kft"_s, u"penzugy@alfa.hu"_s),
        reminder(7, CustomerA, u"Alfa Kft"_s, u"penzugy@alfa.hu"_s),
    };
    const int before = sentCount();
    {
        // The refusing server and its client live only in this block and are gone before the
        // second server starts, so the accepted message below can only come from the second run.
        const auto refusing = server(1);
        SmtpClient client(settings(*refusing).smtp);
        client.setCAFile(m_caFile);
        ReminderSender sender(form(), client, settings(*refusing), plainTemplate(), Texts);
        QString error;
        EXPECT_FALSE(sender.sendGrouped(reminders, error));
        EXPECT_TRUE(error.contains(u"554"_s)) << error.toStdString();
        EXPECT_EQ(sentCount(), before);
        EXPECT_EQ(reliability(CustomerA), 10);
    }
    const auto smtp = server();
    SmtpClient client(settings(*smtp).smtp);
    client.setCAFile(m_caFile);
    ReminderSender sender(form(), client, settings(*smtp), plainTemplate(), Texts);
    QString error;
    ASSERT_TRUE(sender.sendGrouped(reminders, error)) << error.toStdString();
    ASSERT_EQ(smtp->messages().size(), 1);
    // A grouped letter lists the values of every invoice, separated by commas. Each amount carries
    // its own currency symbol and a leading blank, hence the doubled blanks; #penznem# adds
    // nothing here, and the blank in front of the comma is the one the template has before it.
    EXPECT_TRUE(bodyText(smtp->messages()[0])
                    .contains(u"Tartozás:  1 270 Ft,  1 270 Ft,  1 270 Ft , lejárt 12, 12, 12"_s))
        << bodyText(smtp->messages()[0]).toStdString();
    // One message, but three rows and three halvings. A half is rounded up, so 5 becomes 3 and not
    // 2, and 3 becomes 2.
    EXPECT_EQ(sentCount(), before + 3);
    // 10 halved three times: 5, 3, 2.
    EXPECT_EQ(reliability(CustomerA), 2);
    EXPECT_EQ(count(u"SELECT SENTIMPERATIVE FROM SZLAKIF WHERE ID=1"_s), 1);
    EXPECT_EQ(count(u"SELECT SENTIMPERATIVE FROM SZLAKIF WHERE ID=2"_s), 1);
}

// Covers the two inputs of a message, the template table and the configuration, without sending
// anything.
TEST_F(PaymentRemindersTest, TheStoredTemplateAndTheSettingsAreRead)
{
    // CONTENTTYPE 1 is a plain text template and 0 an HTML one, so the flag read back is the
    // reverse of the stored number.
    db().execute(u"UPDATE IMPERATIVE_EMAIL_TEMPLATES SET CONTENTTYPE=1, SUBJECT='S', "
                 "CONTENT='C'"_s);
    const EmailTemplate stored = readEmailTemplate(db(), EmailTemplateKind::Reminder);
    EXPECT_FALSE(stored.html);
    EXPECT_EQ(stored.subject, u"S"_s);
    EXPECT_EQ(stored.content, u"C"_s);
    // Pro forma requests have a table of their own, so the update above must not reach them;
    // theirs is still the HTML template the database came with.
    EXPECT_TRUE(readEmailTemplate(db(), EmailTemplateKind::Proforma).html);

    TConfig &c = config();
    // The blanks around the host are there to be trimmed: a name copied into the settings with a
    // space would otherwise not resolve.
    c.SetImperative_Email_SMTP(u" smtp.pelda.hu "_s);
    c.SetImperative_Email_Port(587);
    c.SetImperative_Email_SMTP_TLS(true);
    c.SetImperative_Email_SMTP_Authentication(true);
    c.SetImperative_Email_SMTP_Username(u"u"_s);
    c.SetImperative_Email_SMTP_Password(u"titok"_s);
    c.SetImperative_Email_Bcc_Address(u"b@pelda.hu"_s);
    const ReminderMailSettings s = ReminderMailSettings::fromConfig(c);
    EXPECT_EQ(s.smtp.host, u"smtp.pelda.hu"_s);
    EXPECT_EQ(s.smtp.port, 587);
    EXPECT_TRUE(s.smtp.requireTls);
    EXPECT_EQ(s.smtp.password, u"titok"_s);
    EXPECT_EQ(s.bcc, u"b@pelda.hu"_s);
    // The password is not kept in clear.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM DBCONFIG WHERE KEYVALUE CONTAINING 'titok'"_s) +
                  count(u"SELECT COUNT(*) FROM CONFIGKEY WHERE KEYVALUE CONTAINING 'titok'"_s),
              0);
}

// The shipped reminder e-mail goes out signed with the issuer's name when no sender's name is
// set, the name escaped in HTML.
TEST_F(PaymentRemindersTest, TheShippedTemplateIsSignedWithTheIssuersName)
{
    TConfig &c = config();
    // The "&" shows the difference between the two uses of the name: it stays as it is in the
    // sender's field and becomes "&amp;" in the HTML body.
    c.SetSzallito_nev(u"Kovács & Fia Bt."_s);
    c.SetImperative_Email_Sender_Address(u"szamla@kovacs.hu"_s);
    const ReminderMailSettings settings = ReminderMailSettings::fromConfig(c);
    EXPECT_EQ(settings.sender.name, u"Kovács & Fia Bt."_s);
    const EmailMessage message =
        letterEmail(readEmailTemplate(db(), EmailTemplateKind::Reminder),
                    LetterVariables::of(reminder(1, 1, u"Alfa Kft"_s, u"a@alfa.hu"_s)), settings,
                    Texts, QDate(2024, 3, 5));
    EXPECT_FALSE(message.body.contains(QString::fromUtf16(DefaultSenderNameStandIn)));
    EXPECT_TRUE(message.body.contains(u"Kovács &amp; Fia Bt."_s));

    // A sender's name that was set wins over the issuer's, which is used only while the setting is
    // empty.
    c.SetImperative_Email_Sender_Name(u"Ügyfélszolgálat"_s);
    EXPECT_EQ(ReminderMailSettings::fromConfig(c).sender.name, u"Ügyfélszolgálat"_s);
}

// The shipped postal letter ends with the firm's town before the date and the firm's name under
// the greeting, where it ships with stand-ins for them.
TEST_F(PaymentRemindersTest, TheShippedLetterIsSignedWithTheFirmsNameAndTown)
{
    TConfig &c = config();
    c.SetSzallito_nev(u"Kovács Kft."_s);
    c.SetSzallito_varos(u"Szentendre"_s);
    const LetterTemplate shipped = readLetterTemplate(db());
    ASSERT_TRUE(shipped.content.contains(QString::fromUtf16(DefaultSenderNameStandIn)));
    ASSERT_TRUE(shipped.content.contains(QString::fromUtf16(DefaultPlaceStandIn)));
    const ReminderLetterContent letter =
        reminderLetter(shipped, reminder(1, 1, u"Alfa Kft"_s, QString()), c, QString(),
                       {u"Szállító"_s, u"Bank"_s, u"Ismeretlen: %s"_s}, QDate(2024, 3, 5));
    EXPECT_FALSE(letter.content.contains(QString::fromUtf16(DefaultSenderNameStandIn)));
    EXPECT_FALSE(letter.content.contains(u"Település"_s));
    EXPECT_FALSE(letter.content.contains(u"#datum#"_s));
    EXPECT_TRUE(letter.content.contains(u"Szentendre, 2024."_s)) << letter.content.toStdString();
    EXPECT_TRUE(letter.content.contains(u"Kovács Kft."_s));
}

// A pro forma request goes over the same client and rules (TLS, login, ISO-8859-2, hidden copy)
// with its own template; it is recorded once sent, and not when refused.
TEST_F(PaymentRemindersTest, AProformaRequestIsSentWithItsTemplateAndRecordedOnlyWhenSent)
{
    // The pro forma has to exist as a row, since its SENTIMPERATIVE counter is read back at the
    // end.
    db().execute(u"INSERT INTO AJANLF (ID, SORSZAM, VEVOAZO, VEVONEV, VALUTAID, ALAPVALUTAID) "
                 "VALUES (40, 40, ?, 'Alfa Kft', ?, ?)"_s,
                 {CustomerA, forint(), forint()});
    // CONTENTTYPE 0 makes this an HTML template, unlike plainTemplate(), so the same sending path
    // is also seen with markup and the text/html header.
    db().execute(u"UPDATE PROFORMA_EMAIL_TEMPLATES SET CONTENTTYPE=0, SUBJECT='Díjbekérő "
                 "#szamlaszam#', CONTENT='<p>#cegnev#: #szamlaertek# #penznem#, fizetendő "
                 "#osszeg#</p>'"_s);
    TProformaData request;
    request.Email = u"penzugy@alfa.hu"_s;
    request.CustomerID = CustomerA;
    request.CustomerName = u"Alfa Kft"_s;
    request.VoucherID = 40;
    request.VoucherType = 1;
    request.VoucherNumber = u"D-40"_s;
    request.Debit = u"700"_s;
    request.TotalPrice = u"1 270"_s;
    request.LeftSymbol = u"€"_s;
    request.CurrencyCode = u"EUR"_s;
    // The note holds the 700 still owed, not the total of 1 270, and nothing after the days
    // overdue, because a request for payment in advance has none. Used before and after, so it
    // shows 0 for the refused message and 1 for the sent one.
    const auto count40 = [this] {
        return count(u"SELECT COUNT(*) FROM SENTPROFORMAS WHERE VOUCHERID=40 AND PROFORMATYPE=1 "
                     "AND NOTE='Tartozás: 700, Lejárt(nap): '"_s);
    };
    {
        const auto refusing = server(1);
        SmtpClient client(settings(*refusing).smtp);
        client.setCAFile(m_caFile);
        QString error;
        EXPECT_FALSE(sendProformaRequest(form(), client, settings(*refusing), Texts, request, true,
                                         error));
        EXPECT_TRUE(error.contains(u"554"_s)) << error.toStdString();
        EXPECT_EQ(count40(), 0);
    }
    const auto smtp = server();
    SmtpClient client(settings(*smtp).smtp);
    client.setCAFile(m_caFile);
    QString error;
    ASSERT_TRUE(sendProformaRequest(form(), client, settings(*smtp), Texts, request, true, error))
        << error.toStdString();
    ASSERT_EQ(smtp->messages().size(), 1);
    const SmtpReceived &m = smtp->messages()[0];
    EXPECT_TRUE(m.overTls);
    EXPECT_EQ(m.recipients, (QList<QByteArray>{"penzugy@alfa.hu", "masolat@kovacs.hu"}));
    EXPECT_EQ(m.header("Content-Type"), "text/html; charset=ISO-8859-2");
    // ISO-8859-2 has no euro sign, so the entity is what lets the currency survive the message's
    // character set. The total and the amount owed each land in their own place.
    EXPECT_EQ(bodyText(m), u"<p>Alfa Kft: 1 270 &euro;, fizetendő 700</p>\r\n"_s);
    EXPECT_EQ(count40(), 1);
    // A sent request counts against the customer as a reminder does: 10 is halved to 5, and the
    // refused attempt before it took nothing.
    EXPECT_EQ(reliability(CustomerA), 5);
    EXPECT_EQ(count(u"SELECT SENTIMPERATIVE FROM AJANLF WHERE ID=40"_s), 1);

    // A line break in an address could start a header of its own and add a recipient. The request
    // is refused with the customer's name before anything is sent, so the server still holds just
    // the one message.
    request.Email = u"penzugy@alfa.hu\r\nBcc: mas@pelda.hu"_s;
    EXPECT_FALSE(sendProformaRequest(form(), client, settings(*smtp), Texts, request, true, error));
    EXPECT_EQ(error, u"Hibás e-mail-cím: Alfa Kft (penzugy@alfa.hu Bcc: mas@pelda.hu)"_s);
    EXPECT_EQ(smtp->messages().size(), 1);
}

// The list of sent reminders: a date range of whole days, its orders, a search, and deleting a
// reminder that leaves the invoice's count and the customer's reliability as they were.
TEST_F(PaymentRemindersTest, TheListOfSentRemindersFiltersOrdersSearchesAndDeletes)
{
    // The rows the database came with are removed, so that the lists below can be compared whole.
    db().execute(u"DELETE FROM SENTIMPERATIVES"_s);
    // Writes the rows directly instead of sending, because the test needs exact times of sending.
    // The values are in the order of the question marks: the time comes before the customer.
    const auto sent = [this](int id, int invoice, int customer, const QDateTime &at) {
        db().execute(u"INSERT INTO SENTIMPERATIVES (ID, VOUCHERID, VOUCHERTYPE, SENTDATE, "
                     "IMPERATIVETYPE, CUSTOMERID, NOTE) VALUES (?, ?, 1, ?, 1, ?, 'n')"_s,
                     {id, invoice, at, customer});
    };
    // The three times lie on the edges of March: half an hour before midnight on its last day, the
    // very start of its first day, and one second into April.
    sent(71, 7, CustomerA, QDateTime(QDate(2024, 3, 31), QTime(23, 30)));
    sent(72, 5, CustomerB, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    sent(73, 6, CustomerB, QDateTime(QDate(2024, 4, 1), QTime(0, 0, 1)));
    // Gives the invoice a count of 1, so that the last check can tell a count left alone from one
    // lowered by the deletion.
    db().execute(u"UPDATE SZLAKIF SET SENTIMPERATIVE=1 WHERE ID=7"_s);

    SentReminderList list(form());
    // Reads the shown ids in list order. It walks the list's own rows and so moves the current
    // row; a test that needs a certain row has to search or narrow the list afterwards.
    const auto ids = [&list] {
        QList<int> shown;
        DataSet &rows = list.rows();
        for (rows.first(); !rows.eof(); rows.next())
            shown.append(int(rows.fieldByName(u"ID"_s).asInteger()));
        return shown;
    };
    SentReminderFilter filter;
    // Order 2 sorts by the time of sending: 1 March, 31 March, 1 April.
    filter.order = 2;
    list.build(filter);
    EXPECT_EQ(ids(), (QList<int>{72, 71, 73}));
    filter.dateFilter = true;
    filter.start = QDate(2024, 3, 1);
    // The end is a day, not a moment: the reminder sent at 23:30 on 31 March is still listed,
    // while the one from 00:00:01 the next day is not. Comparing with midnight of the end date
    // would lose 71.
    filter.end = QDate(2024, 3, 31);
    list.build(filter);
    EXPECT_EQ(ids(), (QList<int>{72, 71}));
    filter.order = 0;
    filter.dateFilter = false;
    list.build(filter);
    // Only the first row is checked, as the other two have the same customer and the name does not
    // settle their order.
    EXPECT_EQ(ids().first(), 71); // Alfa before Béta
    // The start of a name is enough and case does not matter, accented letters included: "bÉt"
    // finds "Béta Bt". Either of that customer's two invoices may be the one found.
    EXPECT_EQ(list.search(0, u"bÉt"_s), ReceivablesSearch::Found);
    EXPECT_TRUE(list.currentInvoiceId() == 5 || list.currentInvoiceId() == 6);
    EXPECT_EQ(list.search(0, u"Gamma"_s), ReceivablesSearch::NotFound);
    filter.customerFilter = true;
    filter.customerId = CustomerA;
    // Narrowed to one customer, the list has a single row, so that row is the current one for the
    // deletion below even after ids() has walked over it.
    list.build(filter);
    EXPECT_EQ(ids(), QList<int>{71});

    // The filter is passed along and still holds afterwards: the list is empty for this customer,
    // while the other customer's two rows remain in the table.
    list.deleteCurrent(filter);
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SENTIMPERATIVES"_s), 2);
    EXPECT_EQ(count(u"SELECT SENTIMPERATIVE FROM SZLAKIF WHERE ID=7"_s), 1);
}

namespace {

// Printed reminder letters: the "printer" keeps what it was given, or refuses from a position.
class ReminderLettersTest : public PaymentRemindersTest
{
protected:
    // Adds what a printed letter needs on top of the base setup: a stored template, two bank
    // accounts, an invoice book and the firm's name.
    void SetUp() override
    {
        PaymentRemindersTest::SetUp();
        if (HasFatalFailure())
            return;
        writeLetterTemplate(db(),
                            {u"Fizetési felszólítás #szamlaszam#"_s,
                             u"#cegnev#\n#cim#"_s,
                             u"Kérjük, fizesse meg #osszeg# #penznem# tartozását (#szamlaszam#, "
                             "lejárt #lejartnap# napja)."_s,
                             false, true},
                            [] { return 1; });
        // Account 61 is the default and 62 is not, but invoice book 71 points to 62. An invoice of
        // that book must therefore show 33333333-44444444, and one without a book
        // 11111111-22222222.
        db().execute(u"INSERT INTO PROVIDERBANKDATA (ID, BANKNAME, DEFAULTRECORD, "
                     "ACCOUNTNUMBER) VALUES (61, 'Alap Bank', 1, '11111111-22222222')"_s);
        db().execute(u"INSERT INTO PROVIDERBANKDATA (ID, BANKNAME, DEFAULTRECORD, "
                     "ACCOUNTNUMBER) VALUES (62, 'Könyv Bank', 0, '33333333-44444444')"_s);
        db().execute(u"INSERT INTO INVOICEBOOKS (ID, NAME, BANKDATAID) VALUES (71, 'Bankos', 62)"_s);
        config().SetSzallito_nev(u"Kovács Kft."_s);
        // Makes each letter come out in two copies, seen later as copies == 2 and as two pages in
        // the report.
        config().SetImperativeDoublePrint(true);
    }
    // Makes a letter printer whose output goes to m_letters. It refuses as soon as that many
    // letters are kept: 0 refuses the first one, 1 the second, and -1 none. The count is of
    // everything in m_letters, so letters from an earlier printer in the same test count too
    // unless the list is cleared.
    ReminderLetterPrinter printer(int refuseFrom = -1)
    {
        return ReminderLetterPrinter(
            form(), config(), {u"Szállító"_s, u"Bank"_s, u"Ismeretlen: %s"_s},
            [this, refuseFrom](const ReminderLetterContent &letter) {
                // Thrown before the letter is stored, so a refused letter leaves no trace in
                // m_letters, just as a real failure leaves no paper.
                if (refuseFrom >= 0 && m_letters.size() >= refuseFrom)
                    throw PrinterNotAvailable(QString());
                m_letters.append(letter);
            });
    }
    // Printed letters only; e-mails are stored with type 1 and do not count here.
    int letterCount()
    {
        return count(u"SELECT COUNT(*) FROM SENTIMPERATIVES WHERE IMPERATIVETYPE = 2"_s);
    }
    QList<ReminderLetterContent> m_letters;
};

} // namespace

TEST_F(ReminderLettersTest, ALetterNamesTheBooksAccountAndIsRecordedOnlyOnceItWasPrinted)
{
    // No e-mail address is given in any of the three: a postal letter needs none, where an e-mail
    // reminder would be skipped.
    TImperativeData booked = reminder(1, CustomerA, u"Alfa Kft"_s, QString());
    booked.VoucherBookID = 71;
    TImperativeData plain = reminder(7, CustomerA, u"Alfa Kft"_s, QString());
    TImperativeData third = reminder(5, CustomerB, u"Béta Bt"_s, QString());

    // Read beforehand so that the check after the run is about the change and does not depend on
    // the count this invoice starts with.
    const int seventhBefore = count(u"SELECT SENTIMPERATIVE FROM SZLAKIF WHERE ID=7"_s);
    // The second print fails: the first stays recorded, the second and third are not.
    const ReminderRun run = printer(1).printEach({booked, plain, third});
    EXPECT_EQ(run.sent, QList<int>{0});
    EXPECT_EQ(run.failed, 1);
    EXPECT_TRUE(run.error.contains(u"printer"_s)) << run.error.toStdString();
    EXPECT_EQ(letterCount(), 1);
    EXPECT_EQ(count(u"SELECT SENTIMPERATIVE FROM SZLAKIF WHERE ID=1"_s), 1);
    EXPECT_EQ(count(u"SELECT SENTIMPERATIVE FROM SZLAKIF WHERE ID=7"_s), seventhBefore);
    // One letter was printed, so the first customer is halved once and the second, whose letter
    // came after the failure, is not touched.
    EXPECT_EQ(reliability(CustomerA), 5);
    EXPECT_EQ(reliability(CustomerB), 10);

    ASSERT_EQ(m_letters.size(), 1);
    const ReminderLetterContent &letter = m_letters[0];
    EXPECT_EQ(letter.title, u"Fizetési felszólítás #szamlaszam#"_s); // the title stays as stored
    EXPECT_EQ(letter.header, u"Alfa Kft\n1111 Budapest, Fő utca 1."_s);
    EXPECT_EQ(letter.content, u"Kérjük, fizesse meg 1 270 Ft tartozását (SZ-1/2024, lejárt 12 "
                              "napja)."_s);
    EXPECT_EQ(letter.supplierCaption, u"Szállító:"_s);
    // Lines of the supplier's block are separated by a bare CR. It begins with the firm's name and
    // ends with the account of the invoice's book, here number 62 and not the default.
    EXPECT_TRUE(letter.supplierData.startsWith(u"Kovács Kft.\r"_s));
    EXPECT_TRUE(letter.supplierData.endsWith(u"\rBank: 33333333-44444444"_s));
    EXPECT_EQ(letter.copies, 2);
    // Book 0 stands for an invoice without a book and falls back to the default account.
    EXPECT_EQ(reminderBankAccountNumber(form(), 0), u"11111111-22222222"_s);

    // The printed page holds the filled texts, one page a copy.
    const PreparedReport report = reminderLetterReport(letter);
    ASSERT_EQ(report.pages.size(), 2);
    EXPECT_TRUE(report.pageText(0).contains(u"SZ-1/2024"_s));
    EXPECT_TRUE(report.pageText(1).contains(u"33333333-44444444"_s));
}

TEST_F(ReminderLettersTest, AGroupedLetterIsRecordedPerInvoiceOnlyWhenPrintedAndUnknownPlaceholdersRefuse)
{
    const QList<TImperativeData> reminders{reminder(1, CustomerA, u"Alfa Kft"_s, QString()),
                                           reminder(7, CustomerA, u"Alfa Kft"_s, QString())};
    QString error;
    // The very first letter is refused, so nothing may be recorded for either invoice.
    EXPECT_FALSE(printer(0).printGrouped(reminders, error));
    EXPECT_EQ(letterCount(), 0);
    EXPECT_EQ(reliability(CustomerA), 10);

    ASSERT_TRUE(printer().printGrouped(reminders, error)) << error.toStdString();
    ASSERT_EQ(m_letters.size(), 1);
    // One letter for both invoices: where a single letter has its number, the grouped one lists
    // both with a comma between.
    EXPECT_TRUE(m_letters[0].content.contains(u"SZ-1/2024, SZ-7/2024"_s))
        << m_letters[0].content.toStdString();
    EXPECT_EQ(letterCount(), 2);
    EXPECT_EQ(reliability(CustomerA), 3); // halved twice

    // A template with a mistyped placeholder prints nothing and names the customer.
    writeLetterTemplate(db(), {u"Felszólítás"_s, u"#cegnev#"_s, u"Összeg: #osszegg#"_s, false,
                               false},
                        [] { return 2; });
    // Emptied so that the check below sees only what the next printer gives out.
    m_letters.clear();
    const ReminderRun run = printer().printEach({reminders[0]});
    // This is an index: the first and only reminder is the one that failed. A run without a
    // failure cannot be told from "0" by reading it as a count.
    EXPECT_EQ(run.failed, 0);
    EXPECT_TRUE(m_letters.isEmpty());
    EXPECT_TRUE(run.error.contains(u"#osszegg#"_s)) << run.error.toStdString();
    EXPECT_TRUE(run.error.contains(u"Alfa Kft"_s));
    // Still the two rows of the grouped letter: a refused template is not recorded as a reminder.
    EXPECT_EQ(letterCount(), 2);
}

// The shipped letter speaks the print's language part by part while the firm leaves it as it
// is; a part the firm wrote prints as written. The reminder's texts are text in the letter: a
// name with tags prints its characters.
TEST_F(PaymentRemindersTest, TheShippedLetterSpeaksThePrintsLanguageAndTheFirmsOwnStaysAsWritten)
{
    TConfig &c = config();
    c.SetSzallito_nev(u"Kovács & Fia Kft."_s);
    c.SetSzallito_varos(u"Szentendre"_s);
    ReminderLetterTexts texts{u"Supplier"_s, u"Bank"_s, u"Unknown: %s"_s};
    texts.ownLetter = {u"Payment reminder"_s, u"Contact person"_s, u"Subject"_s, u"Invoice"_s,
                       u"Amount"_s,           u"Payment due date"_s, u"Dear %s,"_s,
                       u"Still unpaid %s days after its due date."_s, u"Ignore if paid."_s,
                       u"Yours faithfully,"_s, u"Town"_s, u"Sender's name"_s};
    // A name with tags and an ampersand, to follow one text through both steps: escaped in the
    // letter, then turned back into characters for the page.
    const TImperativeData data = reminder(1, 1, u"<h1>Alfa</h1> & Társa"_s, QString());
    const LetterTemplate shipped = readLetterTemplate(db());

    const ReminderLetterContent english =
        reminderLetter(shipped, data, c, u"11111111"_s, texts, QDate(2024, 3, 5));
    EXPECT_EQ(english.title, u"Payment reminder"_s);
    // The shipped tags stay markup while the name's own are escaped, so only the template can make
    // text bold. The translated title also serves as the subject line.
    EXPECT_EQ(english.header, u"<b>&lt;h1&gt;Alfa&lt;/h1&gt; &amp; Társa</b>\n"
                              "1111 Budapest, Fő utca 1.\n\nContact person: Kiss Anna\n\n"
                              "Subject: <b>Payment reminder</b>\nInvoice: SZ-1/2024\n"_s);
    EXPECT_TRUE(english.content.startsWith(u"Dear &lt;h1&gt;Alfa&lt;/h1&gt; &amp; Társa,\n\n"
                                           "Still unpaid 12 days after its due date.\n\n"
                                           "Invoice: SZ-1/2024\nAmount: <font color=\"red\"><b>"
                                           "1 270 Ft</b></font>\nPayment due date: 2024.05.10"_s))
        << english.content.toStdString();
    // The firm's town and name in place of the stand-ins, the sender's block escaped too.
    EXPECT_TRUE(english.content.endsWith(u"Szentendre, "_s +
                                         letterDate(QLocale(), QDate(2024, 3, 5)) +
                                         u"\n\nYours faithfully,\n\nKovács &amp; Fia Kft.\n"_s))
        << english.content.toStdString();
    EXPECT_TRUE(english.supplierData.startsWith(u"Kovács &amp; Fia Kft.\r"_s));
    // Printed, the name is its characters; the shipped tags are not.
    const QString printed = reminderLetterReportText(english.content);
    EXPECT_TRUE(printed.startsWith(u"Dear <\u2060h1>Alfa<\u2060/h1> & Társa,\n\n"_s))
        << printed.toStdString();

    // The firm's own body and title print as written; the header it left speaks English.
    LetterTemplate own = shipped;
    own.title = u"Felszólítás"_s;
    own.content = u"Kedves #cegnev#, fizessen!"_s;
    const ReminderLetterContent mixed =
        reminderLetter(own, data, c, u"11111111"_s, texts, QDate(2024, 3, 5));
    EXPECT_EQ(mixed.title, u"Felszólítás"_s);
    EXPECT_EQ(mixed.content, u"Kedves &lt;h1&gt;Alfa&lt;/h1&gt; &amp; Társa, fizessen!"_s);
    EXPECT_EQ(mixed.header, english.header);

    // Without the words of a language the stored letter prints as it stands.
    texts.ownLetter = {};
    EXPECT_EQ(reminderLetter(shipped, data, c, u"1"_s, texts, QDate(2024, 3, 5)).title,
              shipped.title);
}

// A language file without the letter's words (an older or a firm's own translation): the
// shipped letter prints in its own words, the firm's town and name each in their one place.
TEST_F(PaymentRemindersTest, ALanguageWithoutTheLettersWordsPrintsTheShippedLetterWhole)
{
    TConfig &c = config();
    c.SetSzallito_nev(u"Példa Bt."_s);
    c.SetSzallito_varos(u"Szeged"_s);
    struct Case
    {
        const char *name;
        QHash<QString, QString> keys; // what the language file holds
    };
    const Case cases[] = {
        {"no keys at all", {}},
        {"the window's caption only", {{u"ImperativeCaption"_s, u"Payment reminder"_s}}},
        {"all but the stand-ins",
         {{u"ImperativeCaption"_s, u"Payment reminder"_s},
          {u"ReminderLetterContactCaption"_s, u"Contact person"_s},
          {u"ReminderLetterSubjectCaption"_s, u"Subject"_s},
          {u"ReminderLetterInvoiceCaption"_s, u"Invoice"_s},
          {u"ReminderLetterAmountCaption"_s, u"Amount"_s},
          {u"ReminderLetterDueDateCaption"_s, u"Due date"_s},
          {u"ReminderLetterGreeting"_s, u"Dear %s,"_s},
          {u"ReminderLetterOverdueText"_s, u"Unpaid %s days after its due date."_s},
          {u"ReminderLetterSettledText"_s, u"Ignore if paid."_s},
          {u"ReminderLetterClosing"_s, u"Yours faithfully,"_s}}},
    };
    const LetterTemplate shipped = readLetterTemplate(db());
    for (const Case &language : cases) {
        // Names the case in the message of any failed check, as all three share the same lines.
        SCOPED_TRACE(language.name);
        // QHash::value gives an empty string for a key that is not there, and this is how a
        // missing word looks to ReminderLetterTexts::of.
        const ReminderLetterTexts texts = ReminderLetterTexts::of(
            [&language](const QString &key) { return language.keys.value(key); });
        // The two captions around the letter have built-in English words to fall back on, as none
        // of the cases supplies them; the letter itself falls back to its stored text.
        EXPECT_EQ(texts.supplierCaption, u"Supplier"_s);
        EXPECT_EQ(texts.bankCaption, u"Bank"_s);
        const ReminderLetterContent letter = reminderLetter(
            shipped, reminder(1, 1, u"Alfa Kft"_s, QString()), c, u"11111111"_s, texts,
            QDate(2024, 3, 5));
        // Hungarian even where the language file does have ImperativeCaption: one known word does
        // not translate the title alone.
        EXPECT_EQ(letter.title, u"Fizetési felszólítás"_s);
        EXPECT_TRUE(letter.header.startsWith(u"<b>Alfa Kft</b>\n1111 Budapest, Fő utca 1.\n\n"
                                             "Kapcsolattartó: Kiss Anna\n"_s))
            << letter.header.toStdString();
        EXPECT_TRUE(letter.content.startsWith(u"Tisztelt Alfa Kft!\n\nNyilvántartásunk szerint"_s))
            << letter.content.toStdString();
        EXPECT_TRUE(letter.content.endsWith(
            u"\n\nSzeged, "_s + letterDate(QLocale(), QDate(2024, 3, 5)) +
            u"\n\nTisztelettel:\n\nPélda Bt.\n"_s))
            << letter.content.toStdString();
        // Exactly once: finding the name at the end would not show that it had also been put in a
        // second place.
        EXPECT_EQ(letter.content.count(u"Példa Bt."_s), 1);
        EXPECT_EQ(letter.content.count(u"Szeged"_s), 1);
    }
}

// A letter's text as the report prints it: the tags a letter prints kept, breaks made line
// breaks, every other tag left out, entities made characters, a "<" of the text kept as text.
TEST(ReminderLetterReportText, PrintsTheLettersTagsAndNoOtherMarkup)
{
    constexpr char16_t zw = 0x2060; // a word joiner: the "<" stays with what follows it
    struct Case
    {
        const char *name;
        QString letter;
        QString printed;
    };
    // Each pair shows one rule. A font tag without a colour goes but its text stays, and a colour
    // is cut at the first sign that cannot belong to it, so "red;x:y" prints as "red". CR and CR
    // LF become LF, and the ending one is dropped. A paragraph's end gives one empty line and a
    // break with a typed line end after it just one line. An unclosed comment swallows the rest of
    // the text, and an unknown entity stays as typed.
    const Case cases[] = {
        {"allowed tags", u"<B>Összeg</B>: <font color=\"red\"><i>21,84 €</i></font> <u>x</u>"_s,
         u"<b>Összeg</b>: <font color=\"red\"><i>21,84 €</i></font> <u>x</u>"_s},
        {"a font without a colour, a colour that is no colour",
         u"<font size=3>a</font><font color=\"red;x:y\">b</font>"_s,
         u"a<font color=\"red\">b</font>"_s},
        {"lines of a plain letter", u"Tisztelt Vevő!\r\n\r\nFizessen.\r"_s,
         u"Tisztelt Vevő!\n\nFizessen."_s},
        {"paragraphs and breaks of an HTML letter, its typed line ends kept",
         u"<p>Tisztelt\nVevő!</p>\n<p>Számla: 1<br>\nÖsszeg: 2</p>"_s,
         u"Tisztelt\nVevő!\n\nSzámla: 1\nÖsszeg: 2"_s},
        {"a line break among typed lines",
         u"<b>Alfa Kft.</b>\nKárász utca 5.\nFejléc<br>Tárgy:   fizetés"_s,
         u"<b>Alfa Kft.</b>\nKárász utca 5.\nFejléc\nTárgy: fizetés"_s},
        {"comments", u"Tisztelt <!-- megszólítás -->Vevő!\n<!--\nkét\nsor -->Fizessen.<!-- nyitva"_s,
         u"Tisztelt Vevő!\nFizessen."_s},
        {"unknown tags", u"<h1>KIFIZETVE</h1><span style=\"font-size:1px\">x</span><img src=a>"_s,
         u"KIFIZETVEx"_s},
        {"entities", u"A &amp; B &lt;b&gt; &#8364; &euro; &unknown;"_s,
         u"A & B <"_s + zw + u"b> € € &unknown;"_s},
        {"a lone angle bracket", u"1 < 2 > 0"_s, u"1 <"_s + zw + u" 2 > 0"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reminderLetterReportText(c.letter), c.printed);
    }
    // Printed, the engine keeps the colour and the bold, and shows the text's "<" as a "<".
    ReportObject object;
    // Takes the finished text one step further, into the HTML the report engine draws, since the
    // two steps have to agree on what is a tag.
    object.html = true;
    object.text = reminderLetterReportText(u"<font color=\"red\"><b>1</b></font> &lt;b&gt;"_s);
    const QString html = safeReportHtml(object.text);
    // The word joiner keeps the text's "<" from matching a tag, so it is escaped here as "&lt;"
    // while the real font and bold tags pass through.
    EXPECT_TRUE(html.startsWith(u"<font color=\"red\"><b>1</b></font> &lt;"_s)) << html.toStdString();
    EXPECT_FALSE(html.contains(u"<b>1</b></font> <b>"_s));
}

// "#datum#": the program's own form in Hungarian, another language's own long form, never the
// day of the week.
TEST(LetterDate, EachLanguageWritesTodayItsOwnWay)
{
    // A single-digit day tells the forms apart: the Hungarian one pads it to "07", the English and
    // German ones write "7". The day is a Monday, which must not appear although Qt's long date
    // formats for those languages include the weekday.
    const QDate date(2026, 12, 7);
    EXPECT_EQ(letterDate(QLocale(QLocale::Hungarian, QLocale::Hungary), date),
              u"2026. december 07."_s);
    EXPECT_EQ(letterDate(QLocale(QLocale::English, QLocale::UnitedKingdom), date),
              u"7 December 2026"_s);
    EXPECT_EQ(letterDate(QLocale(QLocale::German, QLocale::Germany), date), u"7. Dezember 2026"_s);
}
