// The reporting handler: its set-up, the decisions about which invoices are reported, and the
// exchanges with the authority (token, status queries, taxpayer data). The submissions are in
// quilmosubmission.cpp, the invoice lists in quilmoinvoicelists.cpp, the reporting state in
// quilmostatusstore.cpp, the messages and error records in quilmomessages.cpp.

#include "reporting/quilmohandler.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "reporting/invoicevalidation.h"

#include <QDir>
#include <QSet>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Exception texts are read as UTF-8, so accented letters survive only if they were thrown in that
// encoding.
QString exceptionText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// Writes a part of the authority's answer about a transaction. A workstation asking about the
// same transaction at the same moment holds the rows and writes the authority's answer as well;
// this one leaves them to it. The writes stand or fall together, so the transaction stays open
// until its final status is stored and a later query stores the answer should the other fail.
template <typename Write>
void storeUnlessAnotherWorkstationIs(Connection &db, Write &&write)
{
    // No commit happens here and a conflict is not swallowed: both belong to whoever opened the
    // transaction.
    if (db.inTransaction()) { // the caller's transaction decides
        write();
        return;
    }
    try {
        TransactionScope scope(db);
        write();
        scope.commit();
    } catch (const DbError &e) {
        // Only a conflict is passed over. Another database error goes on to GetQueryInvoiceStatus,
        // which turns it into its error text and a false result.
        if (!e.isConflict())
            throw;
    }
}

} // namespace

// The default message lists hold one default-constructed message each. GetQueryInvoiceStatus puts
// them where an invoice has no messages, so a stored list has at least one entry.
TQuilmoHandler::TQuilmoHandler(Connection &connection, QString baseDir)
    : m_connection(connection)
    , m_baseDir(std::move(baseDir))
    , m_invoiceProvider(std::make_unique<TKorvanaInvoiceProvider>(connection, TQuilmoInvoices{}))
    , m_defaultTechnical{TTechnicalValidationMessage{}}
    , m_defaultBusiness{TBusinessValidationMessage{}}
{}

TQuilmoHandler::~TQuilmoHandler() = default;

// Without a GUI the credentials set earlier stay in force.
void TQuilmoHandler::SetAuthData()
{
    if (m_gui)
        m_authData = m_gui->GetCurrentQuilmoAuthData();
}

void TQuilmoHandler::SetAuthData(const TQuilmoAuthData &authData)
{
    m_authData = authData;
    // The tax number is the one field that is filled in when the caller leaves it empty; the other
    // credentials are taken as given.
    if (m_authData.TaxNumber.isEmpty() && m_gui)
        m_authData.TaxNumber = m_gui->GetCurrentTaxNumber();
}

void TQuilmoHandler::SetWithGrossValues(bool value)
{
    m_withGrossValues = value;
    // The provider keeps its own copy of the flag, so both must be set together or the invoice
    // data would follow the old setting.
    m_invoiceProvider->WithGrossValues = value;
}

QString TQuilmoHandler::InvoiceDataXSDSource() const
{
    return QDir(m_baseDir).filePath(QString::fromLatin1(InvoiceDataValidation::DataXSD));
}

QString TQuilmoHandler::InvoiceApiXSDSource() const
{
    return QDir(m_baseDir).filePath(QString::fromLatin1(InvoiceDataValidation::ApiXSD));
}

// Decisions.

bool TQuilmoHandler::DataDisclosureObligationRequired(int, bool) const
{
    // The arguments are ignored: each invoice counts as one to be reported, whatever its amount or
    // type.
    return true;
}

bool TQuilmoHandler::DataDisclosureObligationRequiredByParent(int, int, bool) const
{
    return true;
}

// Tells whether the invoices that refer to this one carry any reporting status. With no such
// invoice the SUM is NULL, which counts as 0 and gives false.
bool TQuilmoHandler::DataDisclosureObligationRequiredByHistory(int referenceID)
{
    const QVariant sum = m_connection.scalar(
        u"SELECT SUM(QUILMOINNERSTATUS + QUILMOSTATUS) STATUSSUM FROM SZLAKIF WHERE REFERENCEID = ?"_s,
        {referenceID});
    return sum.isValid() && sum.toLongLong() > 0;
}

bool TQuilmoHandler::VatThresholdOverrun(int, bool) const
{
    return true;
}

// An invoice is affected once either status is above zero. A NULL status counts as 0, so 0 and
// NULL give false, while 1 and NULL give true; an unknown ID gives false as well.
bool TQuilmoHandler::IsAffectedByQuilmo(int invoiceID)
{
    Cursor c = m_connection.openCursor(
        u"SELECT QUILMOINNERSTATUS, QUILMOSTATUS FROM SZLAKIF WHERE ID = ?"_s, {invoiceID});
    if (!c.next())
        return false;
    const qint64 inner = c.isNull(0) ? 0 : c.toInt(0);
    const qint64 authority = c.isNull(1) ? 0 : c.toInt(1);
    return inner + authority > 0;
}

// A value of blanks only counts as missing. The tax number is not part of this test.
bool TQuilmoHandler::CheckAuthDataExists() const
{
    return !m_authData.Login.trimmed().isEmpty() && !m_authData.Password.trimmed().isEmpty() &&
           !m_authData.SignatureKey.trimmed().isEmpty() &&
           !m_authData.ExchangeKey.trimmed().isEmpty();
}

TXSDExistsState TQuilmoHandler::CheckXSDExistsState() const
{
    return InvoiceDataValidation::CheckXSDFiles(m_baseDir);
}

TXMLValidationResult TQuilmoHandler::IsValidXMLFromInvoice(int invoiceID, QString &errorText,
                                                           bool fromTMP)
{
    // The handler also works without a data source or a GUI: the secondary data is then empty, and
    // the callbacks below return an empty hint or the fallback text.
    const QString secondary = m_data ? m_data->GetProviderSecondaryData() : QString();
    return InvoiceDataValidation::IsValidXMLFromInvoice(
        *m_invoiceProvider, m_xsdValidator, m_baseDir, invoiceID, errorText, fromTMP, secondary,
        [this](int hint) { return m_gui ? m_gui->GetQuilmoXSDValidationErrorByLanguage(hint)
                                        : QString(); },
        [this](const QString &key, const QString &fallback) {
            return m_gui ? m_gui->GetQuilmoTextByLanguage(key, fallback) : fallback;
        });
}

// True when no status query has run yet, or once 600 seconds have passed. After a query at
// 10:00:00 the answer is false at 10:09:59 and true from 10:10:00 on.
bool TQuilmoHandler::LastOperationOlderThanLimit(const QDateTime &now) const
{
    if (!m_lastOperation.isValid())
        return true;
    return now >= m_lastOperation.addSecs(600);
}

void TQuilmoHandler::HandleAuthDataNotExists()
{
    if (m_gui)
        m_gui->HandleAuthDataNotExists();
}

// Exchanges.

template <typename Request>
void TQuilmoHandler::prepare(Request &request) const
{
    m_endpoint.Prepare(request);
}

// Builds "code - message (HTTP: 500)" from the authority's result and the HTTP code, for a request
// that was executed but did not succeed.
QString TQuilmoHandler::refusedText(TAbstractQuilmoRequest &request) const
{
    const auto response = request.QuilmoResponse();
    return response->Result().ErrorCode + u" - "_s + response->Result().Message + u" (HTTP: "_s +
           QString::number(request.HTTPResultCode()) + u")"_s;
}

// Asks for an exchange token and keeps it in m_token. The member changes only after a readable
// answer, so a failed call leaves the earlier token in place.
bool TQuilmoHandler::GetNewToken(QString &errorText)
{
    errorText.clear();
    // Without credentials no request leaves the program.
    if (!CheckAuthDataExists()) {
        errorText = u"The reporting credentials of the user are not set."_s;
        return false;
    }
    try {
        // Caught by the handler at the end of this method, so the caller gets this as an error
        // text and not as an exception.
        if (!m_endpoint.SoftwareProvider)
            throw QuilmoError(u"No software data is set for the tax authority's interface."_s);
        TTokenExchangeQuilmoRequest request(m_authData, *m_endpoint.SoftwareProvider);
        prepare(request);
        request.SetReadTimeout(5000);
        request.Execute();
        if (request.Success()) {
            const auto response = request.Response();
            // A successful request can still carry an answer that could not be parsed; no token is
            // taken from it.
            if (!response->Parsed()) {
                errorText = u"The answer to the token request could not be read."_s;
                return false;
            }
            m_token = response->Token();
            return true;
        }
        errorText = refusedText(request);
    } catch (const std::exception &e) {
        errorText = exceptionText(e);
    }
    return false;
}

// Tests the credentials by requesting a token, so a success also replaces m_token.
bool TQuilmoHandler::CheckAuthentication(QString &errorText)
{
    try {
        return GetNewToken(errorText);
    } catch (const std::exception &e) {
        errorText = exceptionText(e);
        return false;
    }
}

// Asks for the state of one submission and stores it invoice by invoice. Unless the caller holds a
// transaction, each write block commits on its own, so what was stored for earlier invoices stays
// when a later one fails. The text in errorText is left as it was on success.
bool TQuilmoHandler::GetQueryInvoiceStatus(const QString &transactionID, QString &errorText,
                                           TQuilmoOperationInfo &info)
{
    info.WarningInResponse = false;
    bool result = false;
    try {
        if (!m_endpoint.SoftwareProvider)
            throw QuilmoError(u"No software data is set for the tax authority's interface."_s);
        TQueryTransactionStatusQuilmoRequest request(m_authData, *m_endpoint.SoftwareProvider,
                                                     transactionID);
        prepare(request);
        request.SetReadTimeout(5000);
        request.SetReturnOriginalRequest(true);
        request.Execute();
        if (!request.Success()) {
            errorText = refusedText(request);
        } else {
            const auto response = request.Response();
            if (!response->Parsed())
                throw QuilmoError(u"The answer to the status query could not be read."_s);
            const int rowID = GetTransactionRID(transactionID);
            const int count = response->Count();
            // Sized before the loop, because each invoice writes its messages straight into its
            // own slot.
            if (count > 0) {
                m_lastTechnical = QList<TTechnicalValidationMessages>(count);
                m_lastBusiness = QList<TBusinessValidationMessages>(count);
            }
            // The index is the invoice's position in the submission, counted from 1 as in
            // INVOICEINDEX; the message lists count from 0, hence index - 1 below.
            for (int index = 1; index <= count; ++index) {
                const QVariant found = rowID > 0
                                           ? m_connection.scalar(
                                                 u"SELECT INVOICEID FROM INVOICESOFQUILMOTRANSACTION "
                                                 "WHERE (TRANSACTIONID = ?) AND (INVOICEINDEX = ?)"_s,
                                                 {rowID, index})
                                           : QVariant();
                const int invoiceID = found.isValid() ? found.toInt() : 0;
                const int status = int(response->GetInvoiceStatusAtIndex(index));
                // An index without a link row of ours names no invoice: nothing is written.
                if (invoiceID > 0)
                    storeUnlessAnotherWorkstationIs(m_connection, [&] {
                        // The link row and the invoice carry the same status, so both are written
                        // in one transaction.
                        SetInvoiceOfTransactionStatus(rowID, index, status);
                        SetInvoiceStatus(invoiceID, status);
                    });
                TTechnicalValidationMessages technical =
                    response->GetTechnicalValidationMessages(index);
                TBusinessValidationMessages business =
                    response->GetBusinessValidationMessages(index);
                // The warning also covers invoices without a link row, whose messages are kept for
                // display although nothing is written for them.
                if (status == int(TQuilmoInvoiceStatus::Aborted) || !technical.isEmpty() ||
                    !business.isEmpty())
                    info.WarningInResponse = true;
                if (invoiceID > 0)
                    storeUnlessAnotherWorkstationIs(m_connection, [&] {
                        // Done with messages gets an inner status of its own. It is stored before
                        // markSolvedAfterStatusQuery asks for the GUI status.
                        if (status == int(TQuilmoInvoiceStatus::Done) &&
                            (!technical.isEmpty() || !business.isEmpty()))
                            SetInnerStatus(invoiceID, int(TQuilmoInnerStatus::DoneWithMessages));
                        markSolvedAfterStatusQuery(invoiceID);
                    });
                m_lastTechnical[index - 1] = technical.isEmpty() ? m_defaultTechnical : technical;
                m_lastBusiness[index - 1] = business.isEmpty() ? m_defaultBusiness : business;
                CallProgress();
            }
            result = true;
        }
    } catch (const std::exception &e) {
        errorText = exceptionText(e);
        result = false;
    }
    // Set after a failure too, so LastOperationOlderThanLimit counts attempts and not only
    // successes.
    m_lastOperation = QDateTime::currentDateTime();
    return result;
}

// Closes the matter for invoices that need no more action from the user. A reported invoice marks
// the one it refers to as solved. A rejected one, or one reported with warnings, does so only if
// it is of type 1, and is then marked itself: if such an invoice 57 refers to 40, both are marked.
void TQuilmoHandler::markSolvedAfterStatusQuery(int invoiceID)
{
    const auto markReference = [this, invoiceID] {
        // Without a data source there is no reference, and nothing is marked.
        const int reference = m_data ? m_data->GetReferenceID(invoiceID, 0) : 0;
        // A referenced invoice that has no reporting status itself is left alone.
        if (reference > 0 && IsAffectedByQuilmo(reference))
            SetSolvedByUser(reference, true);
    };
    switch (GetGUIStatus(invoiceID)) {
    case int(TQuilmoGUIStatus::Reported):
        markReference();
        break;
    case int(TQuilmoGUIStatus::Rejected):
    case int(TQuilmoGUIStatus::ReportedWithWarnings):
        if (m_data && m_data->GetInvoiceType(invoiceID, false) == 1) {
            SetSolvedByUser(invoiceID, true);
            markReference();
        }
        break;
    default:
        break;
    }
}

// Queries the transactions one by one, and a failure does not keep the rest from being asked. True
// means that each query succeeded, which an empty list fulfils as well.
bool TQuilmoHandler::GetQueryInvoiceStatusByTransactions(const TQuilmoTransactions &transactions,
                                                         QString &errorText,
                                                         TQuilmoOperationInfo &info)
{
    errorText.clear();
    for (const TQuilmoTransactionRecord &transaction : transactions) {
        QString error;
        bool ok = false;
        try {
            ok = GetQueryInvoiceStatus(transaction.TransactionID, error, info);
        } catch (const std::exception &) {
        }
        if (!ok) {
            // The entries are parted by a carriage return, as in "[A1] text", then "[B2] text".
            // The value groups in QuilmoShownErrorText stop at that character, so a value cannot
            // run into the next entry.
            if (!errorText.isEmpty())
                errorText += u'\r';
            // The ID in brackets is added even when the error text is empty, so a failed query
            // makes the result false in any case.
            errorText += u"["_s + transaction.TransactionID + u"] "_s + error;
        }
    }
    return errorText.isEmpty();
}

TTaxPayerData TQuilmoHandler::GetTaxPayerData(const QString &taxNumber)
{
    // The credentials go into a copy, and m_endpoint stays without them. The leading :: below
    // selects the free function, which the member of the same name would otherwise hide.
    QuilmoConnection connection = m_endpoint;
    connection.AuthData = m_authData;
    return ::GetTaxPayerData(connection, taxNumber);
}
