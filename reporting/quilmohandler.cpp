#include "reporting/quilmohandler.h"

#include "foundation/db/connection.h"
#include "reporting/invoicevalidation.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSet>

#include <exception>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcQuilmoHandler, "ledgora.reporting.handler")

namespace {

// The invoice statuses at which a transaction's invoice is final.
constexpr int FinalDone = 3;
constexpr int FinalAborted = 4;

QString exceptionText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

TQuilmoHandler::TQuilmoHandler(Connection &connection, QString baseDir)
    : m_connection(connection)
    , m_baseDir(std::move(baseDir))
    , m_invoiceProvider(std::make_unique<TKorvanaInvoiceProvider>(connection, TQuilmoInvoices{}))
    , m_defaultTechnical{TTechnicalValidationMessage{}}
    , m_defaultBusiness{TBusinessValidationMessage{}}
{}

TQuilmoHandler::~TQuilmoHandler() = default;

void TQuilmoHandler::SetAuthData()
{
    if (m_gui)
        m_authData = m_gui->GetCurrentQuilmoAuthData();
}

void TQuilmoHandler::SetAuthData(const TQuilmoAuthData &authData)
{
    m_authData = authData;
    if (m_authData.TaxNumber.isEmpty() && m_gui)
        m_authData.TaxNumber = m_gui->GetCurrentTaxNumber();
}

void TQuilmoHandler::SetWithGrossValues(bool value)
{
    m_withGrossValues = value;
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
    return true;
}

bool TQuilmoHandler::DataDisclosureObligationRequiredByParent(int, int, bool) const
{
    return true;
}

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
    const QString secondary = m_data ? m_data->GetProviderSecondaryData() : QString();
    return InvoiceDataValidation::IsValidXMLFromInvoice(
        *m_invoiceProvider, m_xsdValidator, m_baseDir, invoiceID, errorText, fromTMP, secondary,
        [this](int hint) { return m_gui ? m_gui->GetQuilmoXSDValidationErrorByLanguage(hint)
                                        : QString(); });
}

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

QString TQuilmoHandler::refusedText(TAbstractQuilmoRequest &request) const
{
    const auto response = request.QuilmoResponse();
    return response->Result().ErrorCode + u" - "_s + response->Result().Message + u" (HTTP: "_s +
           QString::number(request.HTTPResultCode()) + u")"_s;
}

bool TQuilmoHandler::GetNewToken(QString &errorText)
{
    errorText.clear();
    // Without credentials no request leaves the program.
    if (!CheckAuthDataExists()) {
        errorText = u"The reporting credentials of the user are not set."_s;
        return false;
    }
    try {
        if (!m_endpoint.SoftwareProvider)
            throw QuilmoError(u"No software data is set for the tax authority's interface."_s);
        TTokenExchangeQuilmoRequest request(m_authData, *m_endpoint.SoftwareProvider);
        prepare(request);
        request.SetReadTimeout(5000);
        request.Execute();
        if (request.Success()) {
            const auto response = request.Response();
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

bool TQuilmoHandler::CheckAuthentication(QString &errorText)
{
    try {
        return GetNewToken(errorText);
    } catch (const std::exception &e) {
        errorText = exceptionText(e);
        return false;
    }
}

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
            if (count > 0) {
                m_lastTechnical = QList<TTechnicalValidationMessages>(count);
                m_lastBusiness = QList<TBusinessValidationMessages>(count);
            }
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
                if (invoiceID > 0) {
                    SetInvoiceOfTransactionStatus(rowID, index, status);
                    SetInvoiceStatus(invoiceID, status);
                }
                TTechnicalValidationMessages technical =
                    response->GetTechnicalValidationMessages(index);
                TBusinessValidationMessages business =
                    response->GetBusinessValidationMessages(index);
                if (status == int(TQuilmoInvoiceStatus::Aborted) || !technical.isEmpty() ||
                    !business.isEmpty())
                    info.WarningInResponse = true;
                if (invoiceID > 0) {
                    if (status == int(TQuilmoInvoiceStatus::Done) &&
                        (!technical.isEmpty() || !business.isEmpty()))
                        SetInnerStatus(invoiceID, int(TQuilmoInnerStatus::DoneWithMessages));
                    markSolvedAfterStatusQuery(invoiceID);
                }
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
    m_lastOperation = QDateTime::currentDateTime();
    return result;
}

void TQuilmoHandler::markSolvedAfterStatusQuery(int invoiceID)
{
    const auto markReference = [this, invoiceID] {
        const int reference = m_data ? m_data->GetReferenceID(invoiceID, 0) : 0;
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
            if (!errorText.isEmpty())
                errorText += u'\r';
            errorText += u"["_s + transaction.TransactionID + u"] "_s + error;
        }
    }
    return errorText.isEmpty();
}

TTaxPayerData TQuilmoHandler::GetTaxPayerData(const QString &taxNumber)
{
    QuilmoConnection connection = m_endpoint;
    connection.AuthData = m_authData;
    return ::GetTaxPayerData(connection, taxNumber);
}

// Invoice lists.

TQuilmoInvoiceOperation TQuilmoHandler::invoiceOperation(int invoiceID)
{
    return QuilmoInvoiceOperationOfType(
        m_connection.scalar(u"SELECT SZAMLATIP FROM SZLAKIF WHERE ID = ?"_s, {invoiceID}).toInt());
}

TQuilmoInvoices TQuilmoHandler::GetQuilmoInvoicesByID(int invoiceID)
{
    return {{invoiceID, invoiceOperation(invoiceID)}};
}

int TQuilmoHandler::batchLimit(bool toUpload) const
{
    if (!toUpload)
        return QuilmoMaxInvoicesPerRequest;
    if (m_invoiceCountPerTransactions < 1 ||
        m_invoiceCountPerTransactions > QuilmoMaxInvoicesPerRequest)
        return QuilmoMaxInvoicesPerRequest;
    return m_invoiceCountPerTransactions;
}

TQuilmoInvoices TQuilmoHandler::takeBatch(const QString &sql, const QVariantList &params,
                                          bool &invoiceLimitOverflow, bool toUpload)
{
    const int limit = batchLimit(toUpload);
    QList<int> ids;
    {
        Cursor c = m_connection.openCursor(sql, params);
        while (ids.size() < limit && c.next())
            ids.append(int(c.toInt(0)));
    }
    TQuilmoInvoices result;
    for (int id : ids) {
        result.append({id, invoiceOperation(id)});
        CallProgress();
    }
    invoiceLimitOverflow = result.size() >= limit;
    return result;
}

TQuilmoInvoices TQuilmoHandler::GetQuilmoInvoicesByPending(bool &invoiceLimitOverflow,
                                                           bool toUpload, int afterID)
{
    return takeBatch(u"SELECT ID FROM SZLAKIF WHERE (QUILMOINNERSTATUS IN (1, 2)) AND "
                     "(QUILMOSTATUS IS NULL) AND (ID > ?) ORDER BY ID"_s,
                     {afterID}, invoiceLimitOverflow, toUpload);
}

TQuilmoInvoices TQuilmoHandler::GetQuilmoInvoicesByInterrupted(bool &invoiceLimitOverflow,
                                                               bool toUpload, int afterID)
{
    return takeBatch(u"SELECT SZLAKIF.ID FROM SZLAKIF LEFT JOIN INVOICESOFQUILMOTRANSACTION ON "
                     "SZLAKIF.ID = INVOICESOFQUILMOTRANSACTION.INVOICEID WHERE "
                     "(SZLAKIF.QUILMOINNERSTATUS = 3) AND "
                     "(INVOICESOFQUILMOTRANSACTION.INVOICEID IS NULL) AND (SZLAKIF.ROGZDAT > ?) "
                     "AND (SZLAKIF.ID > ?) ORDER BY SZLAKIF.ID"_s,
                     {QDateTime(QuilmoThirdMilestoneDate, QTime(0, 0)), afterID},
                     invoiceLimitOverflow, toUpload);
}

TQuilmoTransactions TQuilmoHandler::GetOpenTransactions()
{
    TQuilmoTransactions result;
    Cursor c = m_connection.openCursor(
        u"SELECT TRANSACTIONID FROM QUILMOTRANSACTIONS WHERE ID IN (SELECT TRANSACTIONID FROM "
        "INVOICESOFQUILMOTRANSACTION WHERE QUILMOSTATUS NOT IN (?, ?)) ORDER BY ID"_s,
        {FinalDone, FinalAborted});
    while (c.next())
        result.append({c.toString(0).trimmed()});
    return result;
}

TQuilmoInvoices TQuilmoHandler::GetQuilmoInvoicesFromOpenTransactions(
    const TQuilmoTransactions &open)
{
    TQuilmoInvoices result;
    for (const TQuilmoTransactionRecord &transaction : open) {
        const int rowID = GetTransactionRID(transaction.TransactionID);
        QList<int> ids;
        {
            Cursor c = m_connection.openCursor(
                u"SELECT INVOICEID FROM INVOICESOFQUILMOTRANSACTION WHERE (TRANSACTIONID = ?) "
                "AND (QUILMOSTATUS NOT IN (?, ?))"_s,
                {rowID, FinalDone, FinalAborted});
            while (c.next())
                ids.append(int(c.toInt(0)));
        }
        for (int id : ids) {
            result.append({id, invoiceOperation(id)});
            CallProgress();
        }
    }
    return result;
}

TQuilmoInvoices TQuilmoHandler::CheckOldInvoicesWhichPossibleAffectedByQuilmo(const QDate &threshold)
{
    struct Row
    {
        int id;
        int customer;
        bool solved;
    };
    QList<Row> rows;
    {
        Cursor c = m_connection.openCursor(
            u"SELECT ID, VEVOAZO, QUILMOSOLVEDBYUSER FROM SZLAKIF WHERE ROGZDAT > ? ORDER BY ID"_s,
            {QDateTime(threshold, QTime(0, 0))});
        while (c.next())
            rows.append({int(c.toInt(0)), c.isNull(1) ? 0 : int(c.toInt(1)),
                         !c.isNull(2) && c.toInt(2) == 1});
    }
    TQuilmoInvoices result;
    for (const Row &row : rows) {
        if (!IsAffectedByQuilmo(row.id) && !row.solved) {
            const int type = m_data ? m_data->GetCustomerTaxPayerType(row.customer) : -1;
            if (type == -1 || type == 1)
                result.append({row.id, TQuilmoInvoiceOperation(0)});
        }
        CallProgress();
    }
    return result;
}

// Status store.

void TQuilmoHandler::SetInvoiceStatus(int invoiceID, int status)
{
    m_connection.execute(u"UPDATE SZLAKIF SET QUILMOSTATUS = ? WHERE ID = ?"_s,
                         {status, invoiceID});
}

void TQuilmoHandler::SetInnerStatus(int invoiceID, int status)
{
    m_connection.execute(u"UPDATE SZLAKIF SET QUILMOINNERSTATUS = ? WHERE ID = ?"_s,
                         {status, invoiceID});
}

void TQuilmoHandler::SetInnerStatusIfNull(int invoiceID, int status)
{
    m_connection.execute(
        u"UPDATE SZLAKIF SET QUILMOINNERSTATUS = ? WHERE (ID = ?) AND (QUILMOINNERSTATUS IS NULL)"_s,
        {status, invoiceID});
}

void TQuilmoHandler::SetInnerStatus(const TQuilmoInvoices &invoices, int status)
{
    for (const TQuilmoManageInvoiceInvoiceConfig &invoice : invoices) {
        CallProgress();
        SetInnerStatus(invoice.InvoiceIdentifier, status);
    }
}

int TQuilmoHandler::GetInvoiceStatus(int invoiceID)
{
    try {
        const QVariant v = m_connection.scalar(u"SELECT QUILMOSTATUS FROM SZLAKIF WHERE ID = ?"_s,
                                               {invoiceID});
        if (!v.isValid())
            return 0;
        return int(QuilmoInvoiceStatusFromInt(v.toInt()));
    } catch (const std::exception &) {
        return 0;
    }
}

std::optional<int> TQuilmoHandler::GetInnerStatus(int invoiceID)
{
    const QVariant v = m_connection.scalar(
        u"SELECT QUILMOINNERSTATUS FROM SZLAKIF WHERE ID = ?"_s, {invoiceID});
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

int TQuilmoHandler::GetGUIStatus(int invoiceID)
{
    try {
        Cursor c = m_connection.openCursor(
            u"SELECT QUILMOINNERSTATUS, QUILMOSTATUS FROM SZLAKIF WHERE ID = ?"_s, {invoiceID});
        if (!c.next())
            return 0;
        const std::optional<int> authority =
            c.isNull(1) ? std::nullopt : std::optional<int>(int(c.toInt(1)));
        return int(QuilmoGUIStatus(authority, c.isNull(0) ? 0 : int(c.toInt(0)), false));
    } catch (const std::exception &) {
        return 0;
    }
}

int TQuilmoHandler::GetGUIStatus(const QVariant &innerStatus, const QVariant &authorityStatus)
{
    const std::optional<int> authority =
        authorityStatus.isNull() || !authorityStatus.isValid()
            ? std::nullopt
            : std::optional<int>(authorityStatus.toInt());
    const int inner = innerStatus.isNull() || !innerStatus.isValid() ? 0 : innerStatus.toInt();
    return int(QuilmoGUIStatus(authority, inner, true));
}

void TQuilmoHandler::SetInvoiceOfTransactionStatus(int transactionRowID, int invoiceIndex,
                                                   int status)
{
    m_connection.execute(u"UPDATE INVOICESOFQUILMOTRANSACTION SET QUILMOSTATUS = ? WHERE "
                         "(TRANSACTIONID = ?) AND (INVOICEINDEX = ?)"_s,
                         {status, transactionRowID, invoiceIndex});
}

void TQuilmoHandler::SetSolvedByUser(int invoiceID, bool solved)
{
    m_connection.execute(u"UPDATE SZLAKIF SET QUILMOSOLVEDBYUSER = ? WHERE ID = ?"_s,
                         {solved ? 1 : 0, invoiceID});
}

bool TQuilmoHandler::GetSolvedByUser(int invoiceID)
{
    try {
        return m_connection
                   .scalar(u"SELECT QUILMOSOLVEDBYUSER FROM SZLAKIF WHERE ID = ?"_s, {invoiceID})
                   .toInt() != 0;
    } catch (const std::exception &) {
        return false;
    }
}

int TQuilmoHandler::GetTransactionRID(const QString &transactionID)
{
    return m_connection
        .scalar(u"SELECT ID FROM QUILMOTRANSACTIONS WHERE TRANSACTIONID = ?"_s, {transactionID})
        .toInt();
}

void TQuilmoHandler::CreateTransactionRecord(const QString &transactionID,
                                             const TQuilmoInvoices &invoices,
                                             const QDateTime &transactionTime)
{
    if (GetTransactionRID(transactionID) > 0)
        return;
    const int rowID = m_data->GetNewID();
    m_connection.execute(
        u"INSERT INTO QUILMOTRANSACTIONS (ID, TRANSACTIONID, CREATED) VALUES (?, ?, ?)"_s,
        {rowID, transactionID, transactionTime});
    for (qsizetype p = 0; p < invoices.size(); ++p) {
        const int invoiceID = invoices.at(p).InvoiceIdentifier;
        if (!m_connection
                 .scalar(u"SELECT TRANSACTIONID FROM INVOICESOFQUILMOTRANSACTION WHERE "
                         "(TRANSACTIONID = ?) AND (INVOICEID = ?)"_s,
                         {rowID, invoiceID})
                 .isValid())
            m_connection.execute(u"INSERT INTO INVOICESOFQUILMOTRANSACTION (TRANSACTIONID, "
                                 "INVOICEID, QUILMOSTATUS, INVOICEINDEX) VALUES (?, ?, 1, ?)"_s,
                                 {rowID, invoiceID, int(p + 1)});
        CallProgress();
    }
}

void TQuilmoHandler::CreateTransactionRecord(const QString &transactionID, int invoiceID,
                                             const QDateTime &transactionTime, int invoiceIndex)
{
    int rowID = GetTransactionRID(transactionID);
    if (rowID < 1) {
        rowID = m_data->GetNewID();
        m_connection.execute(
            u"INSERT INTO QUILMOTRANSACTIONS (ID, TRANSACTIONID, CREATED) VALUES (?, ?, ?)"_s,
            {rowID, transactionID, transactionTime});
    }
    if (!m_connection
             .scalar(u"SELECT TRANSACTIONID FROM INVOICESOFQUILMOTRANSACTION WHERE "
                     "(TRANSACTIONID = ?) AND (INVOICEID = ?)"_s,
                     {rowID, invoiceID})
             .isValid())
        m_connection.execute(u"INSERT INTO INVOICESOFQUILMOTRANSACTION (TRANSACTIONID, "
                             "INVOICEID, QUILMOSTATUS, INVOICEINDEX) VALUES (?, ?, 1, ?)"_s,
                             {rowID, invoiceID, invoiceIndex});
}

void TQuilmoHandler::ModifyTransactionID(const QString &newTransactionID, int invoiceID)
{
    // The invoice's own links move to the transaction of the new id; the transaction row it
    // shared with other invoices stays theirs.
    const int index = GetInvoiceIndexFromTransaction(invoiceID);
    TransactionScope scope(m_connection);
    m_connection.execute(u"DELETE FROM INVOICESOFQUILMOTRANSACTION WHERE INVOICEID = ?"_s,
                         {invoiceID});
    CreateTransactionRecord(newTransactionID, invoiceID, QDateTime::currentDateTime(),
                            index > 0 ? index : 1);
    scope.commit();
}

QString TQuilmoHandler::GetTransactionID(int invoiceID)
{
    return m_connection
        .scalar(u"SELECT FIRST 1 T.TRANSACTIONID FROM QUILMOTRANSACTIONS T, "
                "INVOICESOFQUILMOTRANSACTION IT WHERE T.ID = IT.TRANSACTIONID AND IT.INVOICEID = ? "
                "ORDER BY T.ID DESC"_s,
                {invoiceID})
        .toString()
        .trimmed();
}

int TQuilmoHandler::GetInvoiceIndexFromTransaction(int invoiceID)
{
    return m_connection
        .scalar(u"SELECT FIRST 1 INVOICEINDEX FROM INVOICESOFQUILMOTRANSACTION WHERE INVOICEID = ? "
                "ORDER BY TRANSACTIONID DESC"_s,
                {invoiceID})
        .toInt();
}

QString TQuilmoHandler::GetInvoiceNumberByID(int invoiceID)
{
    Cursor c = m_connection.openCursor(
        u"SELECT ELOTAG, SORSZAM, UTOTAG FROM SZLAKIF WHERE ID = ?"_s, {invoiceID});
    if (!c.next())
        return u"<UNKNOWN>"_s;
    return c.toString(0).trimmed() + QString::number(c.toInt(1)).rightJustified(6, u'0') + u"/"_s +
           c.toString(2).trimmed();
}

int TQuilmoHandler::countOf(const QString &sql, const QVariantList &params)
{
    return m_connection.scalar(sql, params).toInt();
}

int TQuilmoHandler::GetMustSendInvoicesCount()
{
    return countOf(u"SELECT COUNT(ID) RCOUNT FROM SZLAKIF WHERE (QUILMOINNERSTATUS IN (0, 1, 2)) "
                   "AND (QUILMOSTATUS IS NULL)"_s,
                   {});
}

int TQuilmoHandler::GetMustRefreshInvoicesCount()
{
    return countOf(u"SELECT COUNT(ID) RCOUNT FROM SZLAKIF WHERE (QUILMOINNERSTATUS >= 0) AND "
                   "(QUILMOINNERSTATUS <> 27) AND ((QUILMOSTATUS NOT IN (3, 4)) OR "
                   "(QUILMOSTATUS IS NULL))"_s,
                   {});
}

int TQuilmoHandler::GetAllPendingInvoicesCount()
{
    return GetMustSendInvoicesCount() + GetMustRefreshInvoicesCount();
}

// Messages and log.

QString TQuilmoHandler::GetTechnicalMessagesToString(const TTechnicalValidationMessages &messages)
{
    QString result;
    for (const TTechnicalValidationMessage &m : messages) {
        if (m.Message.isEmpty())
            continue;
        QString resultText;
        if (m_gui)
            m_gui->GetQuilmoTechnicalValidationResultByLanguage(m.Result, resultText);
        const QString text =
            m_gui ? m_gui->GetQuilmoTechnicalValidationMessageByLanguage(
                        TechnicalValidationCodeFromText(m.ErrorCode), m.Message)
                  : m.Message;
        result += u"\r["_s + resultText + u"] - "_s + text + u"\r"_s;
    }
    return result;
}

QString TQuilmoHandler::GetBusinessMessagesToString(const TBusinessValidationMessages &messages)
{
    QString result;
    for (const TBusinessValidationMessage &m : messages) {
        if (m.Message.isEmpty())
            continue;
        QString resultText;
        if (m_gui)
            m_gui->GetQuilmoBusinessValidationResultByLanguage(m.Result, resultText);
        result += u"\r["_s + resultText + u"] - "_s + m.Message + u"\r"_s;
    }
    return result;
}

void TQuilmoHandler::AddDetailedTechnicalMessagesToStrings(
    const TTechnicalValidationMessages &messages, QStringList &container)
{
    for (qsizetype n = 0; n < messages.size(); ++n) {
        const TTechnicalValidationMessage &m = messages.at(n);
        if (m.Result == TQuilmoTechnicalValidationResult::Default) {
            container << u"-"_s;
            continue;
        }
        QString resultText;
        if (m_gui)
            m_gui->GetQuilmoTechnicalValidationResultByLanguage(m.Result, resultText);
        container << u"\r"_s;
        container << u"("_s + QString::number(n + 1) + u".) ["_s + resultText + u": "_s +
                         m.ErrorCode + u"] - "_s + m.Message;
    }
}

void TQuilmoHandler::AddDetailedBusinessMessagesToStrings(
    const TBusinessValidationMessages &messages, QStringList &container)
{
    for (qsizetype n = 0; n < messages.size(); ++n) {
        const TBusinessValidationMessage &m = messages.at(n);
        if (m.Result == TQuilmoBusinessValidationResult::Default) {
            container << u"-"_s;
            continue;
        }
        QString resultText;
        if (m_gui)
            m_gui->GetQuilmoBusinessValidationResultByLanguage(m.Result, resultText);
        container << u"\r"_s;
        container << u"("_s + QString::number(n + 1) + u".) ["_s + resultText + u": "_s +
                         m.ErrorCode + u"] - "_s + m.Message;
        if (!m.Pointer.Tag.isEmpty())
            container << m.Pointer.Tag + u"|"_s + m.Pointer.Value + u"|"_s + m.Pointer.Line;
    }
}

void TQuilmoHandler::AddQuilmoErrorRecord(int invoiceID, const QString &errorText)
{
    writeErrorRecord(errorText, invoiceID > 0 ? GetInvoiceNumberByID(invoiceID) : QString());
}

void TQuilmoHandler::AddQuilmoErrorRecord(const TQuilmoInvoices &invoices,
                                          const QString &errorText)
{
    QStringList numbers;
    for (const TQuilmoManageInvoiceInvoiceConfig &invoice : invoices) {
        try {
            numbers << GetInvoiceNumberByID(invoice.InvoiceIdentifier);
        } catch (const std::exception &) {
            numbers << u"<UNKNOWN>"_s;
        }
    }
    writeErrorRecord(errorText, numbers.join(u", "_s));
}

void TQuilmoHandler::writeErrorRecord(const QString &errorText, const QString &relatedInvoices)
{
    QString logText = errorText + u"\r( "_s + relatedInvoices + u" )"_s;
    try {
        m_connection.execute(
            u"INSERT INTO QUILMOERRORS (CREATED, ERRORTEXT, RELATEDINVOICES) VALUES (?, ?, ?)"_s,
            {QDateTime::currentDateTime(), errorText.left(ErrorTextSize), relatedInvoices});
    } catch (const std::exception &e) {
        // The record is lost; the system log keeps the error and why it was not stored.
        logText += u"\r(the error record could not be stored: "_s + exceptionText(e) + u")"_s;
        qCWarning(lcQuilmoHandler) << "An error record could not be stored:" << e.what();
    }
    if (m_gui)
        m_gui->AddQuilmoErrorToSystemLog(logText);
}

QString TQuilmoHandler::GetInvoiceStatusByLanguage(int status)
{
    QString text;
    if (m_gui)
        m_gui->GetQuilmoInvoiceStatusByLanguage(status, text);
    return text;
}

void TQuilmoHandler::CallProgress()
{
    if (!m_gui)
        return;
    try {
        m_gui->QuilmoCallProgress();
    } catch (...) {
    }
}
