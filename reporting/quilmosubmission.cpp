// The handler's submissions and the questions about what the authority already holds: the claim
// committed before a request goes out, the outcome of each submission, and the checks that
// repair or release an invoice whose answer was lost.

#include "reporting/quilmohandler.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcQuilmoSubmission, "ledgora.reporting.submission")

namespace {

QString failureText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// No transaction of the authority is linked to the invoice yet.
constexpr auto WithoutLink = "NOT EXISTS (SELECT 1 FROM INVOICESOFQUILMOTRANSACTION L WHERE "
                             "L.INVOICEID = SZLAKIF.ID)";

QString sqlWithoutLink(const QString &sql)
{
    return sql.arg(QLatin1StringView(WithoutLink));
}

// One invoice's reporting state as CheckInvoices finds it.
struct InvoiceReportingState
{
    bool exists = false;
    int inner = 0;
    bool hasAuthorityStatus = false;
    QString requestID;
    qint64 secondsSinceRequest = -1; // -1: no request time
    bool linked = false;

    bool waiting() const { return (inner == 1 || inner == 2) && !hasAuthorityStatus; }
    bool awaitingAnswer() const { return inner == 3 && !linked; }
};

InvoiceReportingState readReportingState(Connection &db, int invoiceID)
{
    InvoiceReportingState state;
    Cursor c = db.openCursor(
        u"SELECT QUILMOINNERSTATUS, QUILMOSTATUS, QUILMOREQUESTID, DATEDIFF(SECOND FROM "
        "QUILMOREQUESTTIME TO CURRENT_TIMESTAMP), (SELECT COUNT(*) FROM "
        "INVOICESOFQUILMOTRANSACTION L WHERE L.INVOICEID = SZLAKIF.ID) FROM SZLAKIF WHERE ID = ?"_s,
        {invoiceID});
    if (!c.next())
        return state;
    state.exists = true;
    state.inner = c.isNull(0) ? 0 : int(c.toInt(0));
    state.hasAuthorityStatus = !c.isNull(1);
    state.requestID = c.isNull(2) ? QString() : c.toString(2).trimmed();
    state.secondsSinceRequest = c.isNull(3) ? -1 : c.toInt(3);
    state.linked = c.toInt(4) > 0;
    return state;
}

} // namespace

TQuilmoHandler::SubmitOutcome TQuilmoHandler::submit(TManageInvoiceQuilmoRequest &request,
                                                     const TQuilmoInvoices &invoices,
                                                     QString &transactionID, QString &errorText)
{
    transactionID.clear();
    errorText.clear();
    TKorvanaInvoiceProvider provider(m_connection, invoices);
    provider.WithGrossValues = m_withGrossValues;
    m_endpoint.Prepare(request);
    request.SetReadTimeout(15000);
    request.SetInvoiceProvider(&provider);
    try {
        request.Execute();
    } catch (const std::exception &e) {
        errorText = failureText(e);
        return request.RequestSent() ? SubmitOutcome::Undecided : SubmitOutcome::NotTaken;
    }
    try {
        if (request.Success()) {
            const auto response = request.Response();
            const QString id = response->TransactionID().trimmed();
            // An id that does not fit its column would be stored cut, as another transaction's.
            if (response->Parsed() && !id.isEmpty() && id.size() <= TransactionIDSize) {
                transactionID = id;
                return SubmitOutcome::Accepted;
            }
            errorText = u"The answer to the submission carries no usable transaction id."_s;
            return SubmitOutcome::Undecided;
        }
        // The authority's own refusal names its reason; nothing of the request is kept there.
        const auto response = request.QuilmoResponse();
        errorText = response->Result().ErrorCode + u" - "_s + response->Result().Message +
                    u" (HTTP: "_s + QString::number(request.HTTPResultCode()) + u")"_s;
        return response->Result().FuncCode.isEmpty() ? SubmitOutcome::Undecided
                                                     : SubmitOutcome::NotTaken;
    } catch (const std::exception &e) {
        errorText =
            failureText(e) + u" (HTTP: "_s + QString::number(request.HTTPResultCode()) + u")"_s;
        return SubmitOutcome::Undecided;
    }
}

bool TQuilmoHandler::ManageInvoices(const TQuilmoInvoices &invoices, QString &transactionID,
                                    QString &errorText)
{
    bool result = false;
    try {
        if (!m_endpoint.SoftwareProvider)
            throw QuilmoError(u"No software data is set for the tax authority's interface."_s);
        TManageInvoiceQuilmoRequest request(m_authData, *m_endpoint.SoftwareProvider,
                                            m_token.Token);
        result = submit(request, invoices, transactionID, errorText) == SubmitOutcome::Accepted;
    } catch (const std::exception &e) {
        errorText = failureText(e);
    }
    m_lastOperation = QDateTime::currentDateTime();
    return result;
}

TQuilmoInvoices TQuilmoHandler::claim(const TQuilmoInvoices &invoices, const QString &requestID)
{
    TQuilmoInvoices claimed;
    TQuilmoInvoices held = invoices;
    // An invoice another workstation holds fails at once and is tried once more after a
    // moment: by then it has been claimed or linked there (and no longer matches), or only
    // marked as failed there (and is free).
    for (int round = 0; round < 2 && !held.isEmpty(); ++round) {
        if (round > 0)
            QThread::msleep(100);
        const TQuilmoInvoices candidates = std::exchange(held, {});
        TransactionScope scope(m_connection, LockResolution::NoWait);
        for (const TQuilmoManageInvoiceInvoiceConfig &invoice : candidates) {
            try {
                // One claimed, sent or linked meanwhile no longer matches.
                const int rows = m_connection.execute(
                    sqlWithoutLink(
                        u"UPDATE SZLAKIF SET QUILMOINNERSTATUS = 3, QUILMOREQUESTID = ?, "
                        "QUILMOREQUESTTIME = CURRENT_TIMESTAMP WHERE (ID = ?) AND "
                        "(QUILMOINNERSTATUS IN (1, 2)) AND (QUILMOSTATUS IS NULL) AND %1"_s),
                    {requestID, invoice.InvoiceIdentifier});
                if (rows > 0)
                    claimed.append(invoice);
            } catch (const DbError &e) {
                qCInfo(lcQuilmoSubmission) << "Invoice" << invoice.InvoiceIdentifier
                                           << "is held by another workstation:" << e.message();
                held.append(invoice);
            }
            CallProgress();
        }
        scope.commit();
    }
    // In the order they were listed, which is their order in the request.
    TQuilmoInvoices ordered;
    for (const TQuilmoManageInvoiceInvoiceConfig &invoice : invoices)
        for (const TQuilmoManageInvoiceInvoiceConfig &taken : claimed)
            if (taken.InvoiceIdentifier == invoice.InvoiceIdentifier)
                ordered.append(taken);
    return ordered;
}

void TQuilmoHandler::storeAccepted(const TQuilmoInvoices &claimed, const QString &requestID,
                                   const QString &transactionID)
{
    TransactionScope scope(m_connection);
    // Each invoice's row first, in order: a check that is storing the same transaction for one
    // of them (having found it at the authority) finishes before the transaction row is looked
    // for, so the transaction is stored once.
    QList<int> indexes;
    for (qsizetype p = 0; p < claimed.size(); ++p) {
        try {
            if (m_connection.execute(
                    sqlWithoutLink(u"UPDATE SZLAKIF SET QUILMOINNERSTATUS = 3 WHERE (ID = ?) AND "
                                   "(QUILMOREQUESTID = ?) AND %1"_s),
                    {claimed.at(p).InvoiceIdentifier, requestID}) > 0)
                indexes.append(int(p + 1));
        } catch (const DbError &e) {
            qCInfo(lcQuilmoSubmission) << "Invoice" << claimed.at(p).InvoiceIdentifier
                                       << "was stored by a check meanwhile:" << e.message();
        }
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (int index : indexes) {
        CreateTransactionRecord(transactionID, claimed.at(index - 1).InvoiceIdentifier, now, index);
        CallProgress();
    }
    scope.commit();
}

void TQuilmoHandler::releaseClaim(const TQuilmoInvoices &claimed, const QString &requestID)
{
    TransactionScope scope(m_connection);
    for (const TQuilmoManageInvoiceInvoiceConfig &invoice : claimed)
        m_connection.execute(
            sqlWithoutLink(u"UPDATE SZLAKIF SET QUILMOINNERSTATUS = 2, QUILMOREQUESTID = NULL, "
                           "QUILMOREQUESTTIME = NULL WHERE (ID = ?) AND (QUILMOREQUESTID = ?) AND "
                           "(QUILMOINNERSTATUS = 3) AND %1"_s),
            {invoice.InvoiceIdentifier, requestID});
    scope.commit();
}

bool TQuilmoHandler::SubmitInvoices(const TQuilmoInvoices &invoices, TQuilmoInvoices &claimed,
                                    QString &transactionID, QString &errorText)
{
    claimed.clear();
    transactionID.clear();
    errorText.clear();
    try {
        if (!m_endpoint.SoftwareProvider)
            throw QuilmoError(u"No software data is set for the tax authority's interface."_s);
        TManageInvoiceQuilmoRequest request(m_authData, *m_endpoint.SoftwareProvider,
                                            m_token.Token);
        const QString requestID = request.RequestID();
        claimed = claim(invoices, requestID);
        if (claimed.isEmpty())
            return true;
        const SubmitOutcome outcome = submit(request, claimed, transactionID, errorText);
        m_lastOperation = QDateTime::currentDateTime();
        switch (outcome) {
        case SubmitOutcome::Accepted:
            storeAccepted(claimed, requestID, transactionID);
            return true;
        case SubmitOutcome::NotTaken:
            releaseClaim(claimed, requestID);
            return false;
        case SubmitOutcome::Undecided:
            errorText += u"\rThe invoices stay sent under the request %1; the authority is "
                         "asked for them before they are sent again."_s.arg(requestID);
            return false;
        }
    } catch (const std::exception &e) {
        // A claim that was stored keeps its invoices from being sent again until the
        // authority has been asked for them.
        errorText = failureText(e);
    }
    return false;
}

TQuilmoInvoices TQuilmoHandler::MarkReportingFailed(const TQuilmoInvoices &invoices)
{
    TQuilmoInvoices marked;
    for (const TQuilmoManageInvoiceInvoiceConfig &invoice : invoices) {
        // Each row on its own, so that it is held only for a moment.
        TransactionScope scope(m_connection, LockResolution::NoWait);
        try {
            if (m_connection.execute(
                    sqlWithoutLink(u"UPDATE SZLAKIF SET QUILMOINNERSTATUS = 2 WHERE (ID = ?) AND "
                                   "(QUILMOINNERSTATUS IN (1, 2)) AND (QUILMOSTATUS IS NULL) AND "
                                   "%1"_s),
                    {invoice.InvoiceIdentifier}) > 0)
                marked.append(invoice);
            scope.commit();
        } catch (const DbError &) {
            // Another workstation holds it: its report decides.
        }
        CallProgress();
    }
    return marked;
}

void TQuilmoHandler::MarkToBeReported(int invoiceID)
{
    TransactionScope scope(m_connection, LockResolution::NoWait);
    try {
        m_connection.execute(
            sqlWithoutLink(u"UPDATE SZLAKIF SET QUILMOINNERSTATUS = 1 WHERE (ID = ?) AND "
                           "(COALESCE(QUILMOINNERSTATUS, 0) NOT IN (2, 3, 4)) AND "
                           "(QUILMOSTATUS IS NULL) AND %1"_s),
            {invoiceID});
    } catch (const DbError &) {
        return; // another workstation is reporting it
    }
    scope.commit();
}

bool TQuilmoHandler::checkInvoice(int invoiceID, QString &errorText, bool &noAnswer)
{
    noAnswer = false;
    const InvoiceReportingState state = readReportingState(m_connection, invoiceID);
    // Listed a moment ago, handled by another workstation since: nothing to ask.
    if (!state.exists || !(state.waiting() || state.awaitingAnswer()))
        return true;
    if (!m_endpoint.SoftwareProvider)
        throw QuilmoError(u"No software data is set for the tax authority's interface."_s);
    TQueryInvoiceDataRequest request(m_authData, *m_endpoint.SoftwareProvider,
                                     GetInvoiceNumberByID(invoiceID), 1);
    m_endpoint.Prepare(request);
    request.SetReadTimeout(5000);
    try {
        request.Execute();
    } catch (const std::exception &e) {
        errorText = failureText(e);
        noAnswer = true;
        return false;
    }
    if (!request.Success()) {
        try {
            const auto refusal = request.QuilmoResponse();
            errorText = refusal->Result().ErrorCode + u" - "_s + refusal->Result().Message;
        } catch (const std::exception &e) {
            errorText = failureText(e);
        }
        errorText += u" (HTTP: "_s + QString::number(request.HTTPResultCode()) + u")"_s;
        return false;
    }
    const auto response = request.Response();
    if (!response->Parsed() && !response->HasInvoiceReported()) {
        errorText = u"The answer to the invoice data query could not be read."_s;
        return false;
    }

    // The state the invoice was asked about is the one every write below expects.
    const QString expected =
        state.awaitingAnswer()
            ? sqlWithoutLink(u"(QUILMOINNERSTATUS = 3) AND %1"_s)
            : u"(QUILMOINNERSTATUS IN (1, 2)) AND (QUILMOSTATUS IS NULL) AND "_s +
                  (state.linked ? u"EXISTS (SELECT 1 FROM INVOICESOFQUILMOTRANSACTION L WHERE "
                                  "L.INVOICEID = SZLAKIF.ID)"_s
                                : sqlWithoutLink(u"%1"_s));
    if (response->HasInvoiceReported()) {
        const QString id = response->TransactionID().trimmed();
        if (id.size() > TransactionIDSize)
            throw QuilmoError(u"The authority's transaction id is too long: "_s + id);
        const int index = std::max(1, response->TransactionIndex());
        const QDateTime when = response->ReportDate().isValid()
                                   ? response->ReportDate().toLocalTime()
                                   : QDateTime::currentDateTime();
        TransactionScope scope(m_connection, LockResolution::NoWait);
        try {
            if (m_connection.execute(u"UPDATE SZLAKIF SET QUILMOINNERSTATUS = 3 WHERE (ID = ?) "
                                     "AND "_s +
                                         expected,
                                     {invoiceID}) == 0)
                return true; // stored by another workstation meanwhile
        } catch (const DbError &) {
            return true; // another workstation is storing it
        }
        if (state.linked)
            ModifyTransactionID(id, invoiceID);
        else
            CreateTransactionRecord(id, invoiceID, when, index);
        scope.commit();
        return true;
    }
    // Not at the authority. A submission left unanswered long enough ago did not arrive (or was
    // turned away): the invoice may be sent again.
    if (state.awaitingAnswer() && !state.requestID.isEmpty() &&
        state.secondsSinceRequest >= UnansweredResendSeconds) {
        const int rows = m_connection.execute(
            u"UPDATE SZLAKIF SET QUILMOINNERSTATUS = 2, QUILMOREQUESTID = NULL, "
            "QUILMOREQUESTTIME = NULL WHERE (ID = ?) AND (QUILMOREQUESTID = ?) AND "_s +
                expected,
            {invoiceID, state.requestID});
        if (rows > 0)
            AddQuilmoErrorRecord(invoiceID, u"A számla a NAV-nál nem található, a %1 azonosítójú "
                                            "beküldésre nem érkezett válasz, ezért újra "
                                            "lejelentésre vár"_s.arg(state.requestID));
    }
    return true;
}

bool TQuilmoHandler::CheckInvoices(const TQuilmoInvoices &invoices, QString &errorText,
                                   TQuilmoInvoices &unchecked)
{
    unchecked.clear();
    bool noAnswer = false;
    for (const TQuilmoManageInvoiceInvoiceConfig &invoice : invoices) {
        if (noAnswer) {
            unchecked.append(invoice); // the authority is not reachable: not asked
            continue;
        }
        QString error;
        bool ok = false;
        try {
            ok = checkInvoice(invoice.InvoiceIdentifier, error, noAnswer);
        } catch (const std::exception &e) {
            error = failureText(e);
        }
        if (!ok) {
            errorText = error;
            unchecked.append(invoice);
        }
        CallProgress();
    }
    return unchecked.isEmpty();
}

bool TQuilmoHandler::CheckInvoices(const TQuilmoInvoices &invoices, QString &errorText)
{
    TQuilmoInvoices unchecked;
    return CheckInvoices(invoices, errorText, unchecked);
}
