// A grouped reminder run over 500 overdue invoices of 100 customers (five each), sent to the SMTP
// test server on 127.0.0.1 (STARTTLS, login), beside the direct form, in one run, interleaved:
//   program: per customer ReminderSender::sendGrouped (the receivables page's grouped reminder:
//            the five reminders joined, the stored-template letter filled and checked, the
//            message sent over the one client, then the five sent reminders recorded in one
//            transaction: SENTIMPERATIVES rows, the customer's reliability, the invoices' count);
//   direct:  a bare SmtpClient over the same server sending the same 100 messages, made
//            beforehand, back to back, nothing read or recorded.
// Prints the median time per message of each and the ratio. docs/PERFORMANCE.md has the figures.
//   reminders_bench [runs]   (default 5)

#include "benchmarks/benchratio.h"
#include "invoice/register/paymentreminders.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "tests/data/datamodule/datamoduletesting.h"
#include "tests/support/smtptestserver.h"
#include "tests/support/testcertificates.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using BenchRatio::median;
using BenchRatio::report;

// Each customer's five invoices become one grouped message, so this is also the number of messages
// per run: the divisor of the times and the count expected at the server. 100 customers with 5
// invoices each give the 500 invoices.
constexpr int Customers = 100;
constexpr int PerCustomer = 5;
int s_runs = 5;

const LetterEmailTexts Texts{u"Nincs e-mail-cím: %s"_s, u"Hibás e-mail-cím: %s (%s)"_s,
                             u"Ismeretlen helyettesítő: %s"_s, u"Elküldve, de nincs rögzítve: %s"_s};

// Prepares the same reminders twice: as customer and invoice rows in the database, and as the
// in-memory groups handed to the sender. The two are tied by the customer and invoice ids, so a
// change to one side has to be made on the other.
class RemindersBench : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the code below would go on with a data form that may not have started.
        if (HasFatalFailure())
            return;
        m_form = &startedDataForm();
        // The client takes its CA as a file path, so the certificate is written out. The same
        // authority issues the server's certificate, which is what lets the STARTTLS handshake
        // verify.
        m_caFile = m_certs.filePath(u"ca.pem"_s);
        m_authority.writeCertificate(m_caFile);
        Connection &db = m_form->DataBase;
        const int forint = db.scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        // One transaction holds all 600 rows, and the two statements are prepared once and
        // executed with new values for each row.
        TransactionScope scope(db);
        Statement customer = db.prepare(
            u"INSERT INTO CUSTOMER (ID, NAME, CUSTOMERGROUPID, RELIABILITY) VALUES (?, ?, 0, 10)"_s);
        Statement invoice = db.prepare(
            u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VEVOAZO, VEVONEV, FIZETVE, "
            "SZAMLATIP, VALUTAID, ALAPVALUTAID, ROGZDAT, FIZHATIDO, RETENTION_W_AMOUNT, "
            "RETENTION_P_AMOUNT, LEFTSYMBOL, RIGHTSYMBOL) VALUES (?, 'SZ', ?, 2024, ?, ?, 0, 0, ?, "
            "?, ?, ?, 0, 0, '', 'Ft')"_s);
        const QDate today = QDate::currentDate();
        for (int c = 0; c < Customers; ++c) {
            const int customerId = 50000 + c;
            const QString name = u"Vevő %1 Kft."_s.arg(c);
            customer.execute({customerId, name});
            QList<TImperativeData> group;
            for (int i = 0; i < PerCustomer; ++i) {
                // The ids run without gaps from 60000 to 60499: customer 2's invoice 3 gets 60000
                // + 2 * 5 + 3 = 60013. The count of recorded reminders at the end of the test
                // relies on this lower bound.
                const int id = 60000 + c * PerCustomer + i;
                // The due dates lie 10 to 14 days back, one day further for each invoice of the
                // group; PayDueDate and ExpiredDay below repeat the same offsets.
                invoice.execute({id, id, customerId, name, forint, forint, today.addDays(-40),
                                 today.addDays(-10 - i)});
                TImperativeData data;
                data.Email = u"penzugy%1@vevo.hu"_s.arg(c);
                data.CustomerID = customerId;
                data.CustomerName = name;
                data.ContactName = u"Kiss Anna"_s;
                data.Address = u"1111 Budapest, Fő utca %1."_s.arg(c + 1);
                data.VoucherID = id;
                data.VoucherType = 1;
                data.VoucherNumber = u"SZ-%1/2024"_s.arg(id);
                data.PayDueDate = today.addDays(-10 - i).toString(u"yyyy.MM.dd"_s);
                data.ExpiredDay = QString::number(10 + i);
                data.Debit = u"%1 270"_s.arg(1 + i);
                data.RightSymbol = u"Ft"_s;
                data.CurrencyName = u"Forint"_s;
                data.CurrencyCode = u"HUF"_s;
                group.append(data);
            }
            m_groups.append(group);
        }
        // Committed here so that the rows are in place before the test starts, outside any
        // measured time.
        scope.commit();
    }

    // Needs a server that is already listening, since the port is read from it. The user name and
    // password must equal those in server(), otherwise the login fails.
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
    // Each measured pass gets a server of its own, so its message count starts from zero.
    std::unique_ptr<SmtpTestServer> server() const
    {
        SmtpTestServer::Options options;
        options.user = "konyvelo";
        options.password = "jelszo";
        return std::make_unique<SmtpTestServer>(m_authority.issueServerCertificate(), options);
    }

    TDataForm *m_form = nullptr;
    // Holds the CA file that the clients load, so it must live as long as the test; the directory
    // is deleted with the fixture.
    QTemporaryDir m_certs;
    QString m_caFile;
    TestCertificateAuthority m_authority;
    QList<QList<TImperativeData>> m_groups;
};

TEST_F(RemindersBench, GroupedRunOverFiveHundredInvoices)
{
    const EmailTemplate stored = readEmailTemplate(m_form->DataBase, EmailTemplateKind::Reminder);
    // The direct form's messages: the same letters, made once beforehand.
    QList<EmailMessage> messages;
    {
        // This server only supplies a port for the settings; nothing is sent to it.
        const auto smtp = server();
        const ReminderMailSettings s = settings(*smtp);
        for (const QList<TImperativeData> &group : m_groups)
            messages.append(letterEmail(stored, LetterVariables::of(groupedReminder(group)), s,
                                        Texts, QDate::currentDate()));
    }
    std::vector<double> program, direct;
    // Both forms run once in every round, so a slow spell of the machine falls on both and not on
    // one alone.
    for (int run = 0; run < s_runs; ++run) {
        {
            const auto smtp = server();
            const ReminderMailSettings s = settings(*smtp);
            // Started after the server is up, so issuing its certificate is not counted. Creating
            // the client, reading the template, connecting and logging in are.
            QElapsedTimer timer;
            timer.start();
            SmtpClient client(s.smtp);
            client.setCAFile(m_caFile);
            ReminderSender sender(*m_form, client, s,
                                  readEmailTemplate(m_form->DataBase, EmailTemplateKind::Reminder),
                                  Texts);
            for (const QList<TImperativeData> &group : m_groups) {
                QString error;
                ASSERT_TRUE(sender.sendGrouped(group, error)) << error.toStdString();
            }
            client.disconnect();
            // Nanoseconds to milliseconds, then per message: a pass of 250 ms gives 2.5 ms.
            program.push_back(timer.nsecsElapsed() / 1e6 / Customers);
            // Checked after the time is taken. 100 messages, not 500, shows that each group went
            // out as one letter.
            ASSERT_EQ(smtp->messages().size(), Customers);
        }
        {
            const auto smtp = server();
            const ReminderMailSettings s = settings(*smtp);
            QElapsedTimer timer;
            timer.start();
            SmtpClient client(s.smtp);
            client.setCAFile(m_caFile);
            for (const EmailMessage &message : messages)
                ASSERT_TRUE(client.send(message)) << client.lastError().toStdString();
            // Closed inside the measured time, as in the program's pass, so both include the end
            // of the session.
            client.disconnect();
            direct.push_back(timer.nsecsElapsed() / 1e6 / Customers);
            ASSERT_EQ(smtp->messages().size(), Customers);
        }
    }
    // The rows add up over the runs, since each run sends the same groups again: with one row per
    // reminder, 5 runs of 500 come to 2500.
    const int recorded = m_form->DataBase
                             .scalar(u"SELECT COUNT(*) FROM SENTIMPERATIVES WHERE VOUCHERID>=60000"_s)
                             .toInt();
    std::printf("reminders recorded: %d (%d runs of %d)\n", recorded, s_runs,
                Customers * PerCustomer);
    report("grouped reminder, per message", program, direct);
}

} // namespace

int main(int argc, char **argv)
{
    return BenchRatio::run<QCoreApplication>(argc, argv, s_runs);
}
