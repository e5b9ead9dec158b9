#pragma once

// The outputs of issued invoices over the real report window of a new installation's database:
// a customer with two e-mail addresses, the e-invoice folder, the upload and remote delivery
// services on an HTTPS server on 127.0.0.1, and a paper printer the test stands in for.

#include "tests/printing/invoice/invoicetesting.h"

#include "foundation/settings/tconfig.h"
#include "invoice/einvoice/invoiceoutput.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testcertificates.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class InvoiceOutputTest : public InvoicePrintTest
{
protected:
    void SetUp() override
    {
        InvoicePrintTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        m_caFile = m_dir.filePath(QStringLiteral("ca.pem"));
        m_ca.writeCertificate(m_caFile);
        m_server = std::make_unique<HttpsTestServer>(m_ca.issueServerCertificate());
        m_store = m_dir.filePath(QStringLiteral("einvoices"));
        QDir().mkpath(m_store);
        config().SetEInvoiceStorage(m_store);
        config().SetEmail(QStringLiteral("kiallito@ceg.hu"));
        config().SetPrintSecondCopyOnRemotePrint(false);
        insertRow(
            QStringLiteral("CUSTOMER"),
            {{QStringLiteral("ID"), 300},
             {QStringLiteral("NAME"), QStringLiteral("Vevő Bt.")},
             {QStringLiteral("EMAIL"), QStringLiteral("vevo@example.com; masik@example.com")}});
        insertRow(QStringLiteral("CUSTOMER"),
                  {{QStringLiteral("ID"), 301},
                   {QStringLiteral("NAME"), QStringLiteral("Levél Nélkül Kft.")}});
        InvoiceOutputServices services;
        services.eInvoiceURL = m_server->url(QStringLiteral("/api"));
        services.remotePrintURL = m_server->url(QStringLiteral("/remoteprint.php"));
        services.keyId = 42;
        services.keyCode = QStringLiteral("KEY");
        services.caFile = m_caFile;
        InvoiceOutputHooks hooks;
        hooks.printPaper = [this](const PreparedReport &report) {
            if (m_failPrints > 0) {
                --m_failPrints;
                throw ReportError("The printer is offline.");
            }
            m_printed.append(report);
            m_printedInPrintLanguage.append(m_printLanguage.value(m_printLanguage.size() - 1));
        };
        hooks.setPrintingInProgress = [this](bool on) { m_inProgress.append(on); };
        hooks.usePrintLanguage = [this](bool on) { m_printLanguage.append(on); };
        m_output = std::make_unique<TInvoiceOutput>(
            *m_report, m_dialogs, [this]() -> TConfig & { return config(); }, services, hooks);
    }

    // An issued invoice of customer 300 with one line.
    void issued(int id, int serial, const QVariantMap &more = {})
    {
        QVariantMap values{{QStringLiteral("VEVOAZO"), 300},
                           {QStringLiteral("INVOICECAST"), 1},
                           {QStringLiteral("SZAMLATIP"), 0},
                           {QStringLiteral("SZALLITOBANK"), QStringLiteral("11773016-11111111")}};
        values.insert(more);
        insertInvoice(id, serial, values);
        insertLine(id * 10, id, QStringLiteral("Alma"), 2, 100);
    }
    QVariant column(int id, const QString &name)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM SZLAKIF WHERE ID=?").arg(name), {id});
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Shown &shown : m_dialogs.shown)
            texts.append(shown.text);
        return texts;
    }
    // The digest of the small PDF the tests put in the folder as an invoice's stored one.
    static QString storedPdfHash()
    {
        return QString::fromLatin1(
            QCryptographicHash::hash("%PDF-1.4", QCryptographicHash::Sha3_512).toHex().toUpper());
    }
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static HttpReply remoteAnswer(const QByteArray &body)
    {
        HttpReply reply;
        reply.body = body;
        return reply;
    }

    QTemporaryDir m_dir;
    QString m_caFile;
    QString m_store;
    TestCertificateAuthority m_ca;
    std::unique_ptr<HttpsTestServer> m_server;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<TInvoiceOutput> m_output;
    QList<PreparedReport> m_printed;
    QList<bool> m_inProgress;
    QList<bool> m_printLanguage;          // the print language switched on (true) and off
    QList<bool> m_printedInPrintLanguage; // per printed pass: the print language was on
    int m_failPrints = 0;
};
