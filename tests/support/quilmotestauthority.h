#pragma once

#include "tests/support/httpstestserver.h"
#include "tests/support/testcertificates.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

// A stand-in for the tax authority's online invoice interface on 127.0.0.1 (HTTPS with the test
// CA). It checks every request as the authority would (user, password hash, request signature,
// each invoice's hash, the exchange token it handed out), records what it found wrong, and
// answers from what the test scripted: tokens, transaction ids, statuses, taxpayers, reported
// invoices, or a fault.
class QuilmoTestAuthority
{
public:
    struct User
    {
        QString login;
        QString password; // in clear: the authority compares its SHA-512 digest
        QString signatureKey;
        QString exchangeKey;
        QString taxNumber;
    };

    enum class Fault {
        None,
        GeneralError,     // 400 with a GeneralErrorResponse and two validation messages
        GeneralException, // 500 with a GeneralExceptionResponse
        BadGateway,       // 502 with a plain text body
        Garbage,          // 200 with a body that is not XML
        Truncated,        // 200 with an answer cut short
        DocumentType,     // 200 with a document type declaration
        MissingSoftware,  // 200 with an answer that lacks its software block
        Silence,          // answers after the client has given up
        CutOff,           // does the work, then the answer breaks off halfway through its body
    };

    // One request as received, with the checks that failed on it.
    struct Received
    {
        QString operation; // the last part of the path: "tokenExchange", ...
        QByteArray body;
        QStringList problems;          // empty when the authority found nothing wrong
        QList<QByteArray> invoiceData; // manageInvoice: each invoice's decoded document
    };

    QuilmoTestAuthority(const TestCertificateAuthority &ca, const User &user);

    QString host() const; // "https://127.0.0.1:<port>"
    HttpsTestServer &server() { return *m_server; }

    void setFault(Fault fault);             // every following answer
    // Only the next count requests of that operation ("tokenExchange", ...), before setFault's.
    void failNext(const QString &operation, Fault fault, int count = 1);
    void setToken(const QByteArray &token); // the plain token handed out next
    // The enciphered token handed out instead of the one of the exchange key (for a wrong key).
    void setEncodedTokenOverride(const QByteArray &base64);
    void setTransactionId(const QString &transactionId);
    // Each accepted submission gets a transaction id of its own: TX00001, TX00002, ...
    void useNewTransactionIdEachTime();
    // The processingResults element of the next status answers, as XML text. Without one, the
    // status of a transaction the authority handed out is DONE for each of its invoices.
    void setProcessingResults(const QByteArray &processingResultsXml);
    // The taxpayerValidity, infoDate and taxpayerData part of the answer about an eight-digit
    // number; a number without a script is answered as not valid.
    void setTaxpayer(const QString &taxpayerId, const QByteArray &answerBodyXml);
    // The invoiceDataResult element of the answer about an invoice number. Without one, an
    // invoice that an accepted submission carried is answered with that transaction and index.
    void setInvoiceDataResult(const QString &invoiceNumber, const QByteArray &resultXml);

    QList<Received> received() const;
    // How many accepted submissions carried each invoice number (a broken-off answer counts).
    QHash<QString, int> submissionsPerInvoice() const;

private:
    struct Reported
    {
        QString transactionId;
        int index = 0;
    };

    HttpReply answer(const HttpRequest &request);
    Fault faultFor(const QString &operation);
    QByteArray acceptSubmission(const QList<QByteArray> &invoiceData);
    QByteArray remembered(const QString &operation, const QString &key) const;

    User m_user;
    std::unique_ptr<HttpsTestServer> m_server;
    mutable std::mutex m_mutex;
    Fault m_fault = Fault::None;
    QByteArray m_token = "0123-abcd-EFGH-4567";
    QByteArray m_encodedTokenOverride;
    QByteArray m_issuedToken;
    QString m_transactionId = QStringLiteral("4Y7OPQW2XQNUVTXX");
    QByteArray m_processingResults;
    QHash<QString, QByteArray> m_taxpayers;
    QHash<QString, QByteArray> m_invoiceData;
    QList<Received> m_received;
    QHash<QString, QPair<Fault, int>> m_nextFaults; // operation: fault, requests left
    bool m_newTransactionIds = false;
    int m_transactions = 0;
    QHash<QString, QStringList> m_transactionInvoices; // transaction id: numbers by index - 1
    QHash<QString, Reported> m_reported;               // invoice number: its last submission
    QHash<QString, int> m_submissions;                 // invoice number: accepted submissions
    QSet<QString> m_requestIds;
};
