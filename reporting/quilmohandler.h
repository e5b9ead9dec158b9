#pragma once

#include "data/datamodule/reportingdata.h"
#include "reporting/invoicedataprovider.h"
#include "reporting/quilmooperations.h"
#include "reporting/quilmotaxpayer.h"
#include "reporting/quilmotypes.h"
#include "reporting/xsdvalidator.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Connection;

// What the reporting handler needs from the window side: the language's texts, the logged-in
// user's credentials, the system log, the credentials dialog and the busy window's breath.
class IManageQuilmoHandlerGUI
{
public:
    // Each text method leaves text as it was for a value it does not know.
    virtual void GetQuilmoInnerStatusBylanguage(int status, QString &text) = 0;
    virtual void GetQuilmoInvoiceStatusByLanguage(int status, QString &text) = 0;
    virtual void GetQuilmoGUIStatusByLanguage(int status, QString &text) = 0;
    virtual void GetQuilmoBusinessValidationMessageByLanguage(int code, QString &text) = 0;
    virtual void GetQuilmoTechnicalValidationResultByLanguage(
        TQuilmoTechnicalValidationResult result, QString &text) = 0;
    virtual QString GetQuilmoTechnicalValidationMessageByLanguage(
        TInvoiceStatusTechnicalValidationCode code, const QString &message) = 0;
    virtual void GetQuilmoBusinessValidationResultByLanguage(TQuilmoBusinessValidationResult result,
                                                             QString &text) = 0;
    virtual QString GetQuilmoXSDValidationErrorByLanguage(int hint) = 0;
    // The language's text of the key; the fallback when it has none.
    virtual QString GetQuilmoTextByLanguage(const QString &key, const QString &fallback)
    {
        (void)key;
        return fallback;
    }
    virtual TQuilmoAuthData GetCurrentQuilmoAuthData() = 0;
    virtual QString GetCurrentTaxNumber() = 0;
    virtual void AddQuilmoErrorToSystemLog(const QString &text) = 0;
    virtual void HandleAuthDataNotExists() = 0;
    virtual void QuilmoCallProgress() = 0; // must not throw

protected:
    ~IManageQuilmoHandlerGUI() = default;
};

// The one object through which the program reports invoices to the tax authority and keeps
// each invoice's reporting state in the database (SZLAKIF's reporting columns,
// QUILMOTRANSACTIONS, INVOICESOFQUILMOTRANSACTION, QUILMOERRORS).
//
// Values from the authority's answers reach SQL only as parameters. A submission claims its
// invoices first and commits the claim before the request goes out: each invoice is then sent
// (inner status 3) under the request's id and time, awaiting the answer, and no other
// workstation takes it. An invoice whose answer never arrived is asked for at the authority
// before it may be sent again (CheckInvoices). Every update of the reporting state names the
// state it expects, so a workstation never overwrites what another one has just stored.
class TQuilmoHandler
{
public:
    TQuilmoHandler(Connection &connection, QString baseDir);
    ~TQuilmoHandler();
    TQuilmoHandler(const TQuilmoHandler &) = delete;
    TQuilmoHandler &operator=(const TQuilmoHandler &) = delete;

    // Set-up.
    void SetAuthData(); // from the GUI's logged-in user
    void SetAuthData(const TQuilmoAuthData &authData); // an empty tax number from the GUI
    const TQuilmoAuthData &AuthData() const { return m_authData; }
    const TQuilmoResponseToken &Token() const { return m_token; }
    IQuilmoRequestProxyConfigProvider *ProxyProvider() const { return m_endpoint.ProxyProvider; }
    void SetProxyProvider(IQuilmoRequestProxyConfigProvider *provider)
    {
        m_endpoint.ProxyProvider = provider;
    }
    IQuilmoRequestSoftwareProvider *QuilmoRequestSoftwareProvider() const
    {
        return m_endpoint.SoftwareProvider;
    }
    void SetQuilmoRequestSoftwareProvider(IQuilmoRequestSoftwareProvider *provider)
    {
        m_endpoint.SoftwareProvider = provider;
    }
    IManageQuilmoHandlerGUI *ManageQuilmoHandlerGUI() const { return m_gui; }
    void SetManageQuilmoHandlerGUI(IManageQuilmoHandlerGUI *gui) { m_gui = gui; }
    IManageQuilmoHandlerData *ManageQuilmoHandlerData() const { return m_data; }
    void SetManageQuilmoHandlerData(IManageQuilmoHandlerData *data) { m_data = data; }
    // Where the requests go (the production host unless a test points elsewhere).
    void SetServiceHost(const QString &host) { m_endpoint.ServiceHost = host; }
    void SetCAFile(const QString &file) { m_endpoint.CAFile = file; }
    bool WithGrossValues() const { return m_withGrossValues; }
    void SetWithGrossValues(bool value);
    // The most invoices of one submission (the setting; never above 100).
    int InvoiceCountPerTransactions() const { return m_invoiceCountPerTransactions; }
    void SetInvoiceCountPerTransactions(int count) { m_invoiceCountPerTransactions = count; }
    QDateTime LastOperation() const { return m_lastOperation; }
    QString InvoiceDataXSDSource() const;
    QString InvoiceApiXSDSource() const;
    const QList<TTechnicalValidationMessages> &LastTechnicalValidationMessages() const
    {
        return m_lastTechnical;
    }
    const QList<TBusinessValidationMessages> &LastBusinessValidationMessages() const
    {
        return m_lastBusiness;
    }

    // Decisions.
    bool DataDisclosureObligationRequired(int invoiceID, bool fromTMP) const;
    bool DataDisclosureObligationRequiredByParent(int invoiceID, int referenceID,
                                                  bool fromTMP) const;
    bool DataDisclosureObligationRequiredByHistory(int referenceID);
    bool VatThresholdOverrun(int invoiceID, bool fromTMP) const;
    bool IsAffectedByQuilmo(int invoiceID);
    bool CheckAuthDataExists() const;
    TXSDExistsState CheckXSDExistsState() const;
    TXMLValidationResult IsValidXMLFromInvoice(int invoiceID, QString &errorText, bool fromTMP);
    bool IsValidToken() const { return false; }
    bool LastOperationOlderThanLimit(const QDateTime &now = QDateTime::currentDateTime()) const;
    void HandleAuthDataNotExists();

    // Exchanges: never throw; a failure is false with its text.
    bool GetNewToken(QString &errorText);
    bool CheckAuthentication(QString &errorText);
    bool ManageInvoices(const TQuilmoInvoices &invoices, QString &transactionID,
                        QString &errorText);
    // Asks the authority about each invoice (waiting, or sent and awaiting its answer) that is
    // still in the state it was listed in. Found: its transaction is stored (inner status 3).
    // Not found: a waiting invoice stays as it is; one awaiting the answer of a request sent
    // longer than UnansweredResendSeconds ago is waiting again (inner status 2), to be sent
    // again. False when a question could not be asked or answered: unchecked gets those
    // invoices (after a failed connection also the rest, which are not asked).
    bool CheckInvoices(const TQuilmoInvoices &invoices, QString &errorText,
                       TQuilmoInvoices &unchecked);
    bool CheckInvoices(const TQuilmoInvoices &invoices, QString &errorText);
    bool GetQueryInvoiceStatus(const QString &transactionID, QString &errorText,
                               TQuilmoOperationInfo &info);
    bool GetQueryInvoiceStatusByTransactions(const TQuilmoTransactions &transactions,
                                             QString &errorText, TQuilmoOperationInfo &info);
    TTaxPayerData GetTaxPayerData(const QString &taxNumber);

    // Submits the invoices that this workstation can claim: waiting ones (inner status 1 or 2,
    // no authority status, no transaction link) that no other workstation is claiming. The
    // claim is committed before the request goes out (inner status 3, the request's id and
    // time); an accepted submission then stores the transaction and its links. claimed gets the
    // invoices claimed (empty: nothing was left to send, true). False with its text when the
    // submission failed: invoices the authority cannot have received, or that it refused, are
    // waiting again (inner status 2); when the authority may hold them (the request went out,
    // no usable answer came back) they stay sent, awaiting the answer that CheckInvoices asks
    // the authority for.
    bool SubmitInvoices(const TQuilmoInvoices &invoices, TQuilmoInvoices &claimed,
                        QString &transactionID, QString &errorText);
    // After a failed token request: marks inner status 2 on those invoices that are still
    // waiting and that no other workstation holds; gives the ones it marked.
    TQuilmoInvoices MarkReportingFailed(const TQuilmoInvoices &invoices);
    // Marks a closed invoice to be reported (inner status 1) unless its reporting is under way
    // (waiting with an error, sent, or holding an authority status or a transaction link).
    void MarkToBeReported(int invoiceID);

    // Invoice lists. afterID: only invoices with a higher id, in id order, so that a loop
    // over batches moves on.
    TQuilmoInvoices GetQuilmoInvoicesByID(int invoiceID);
    TQuilmoInvoices GetQuilmoInvoicesByPending(bool &invoiceLimitOverflow, bool toUpload,
                                               int afterID = 0);
    TQuilmoInvoices GetQuilmoInvoicesByInterrupted(bool &invoiceLimitOverflow, bool toUpload,
                                                   int afterID = 0);
    TQuilmoTransactions GetOpenTransactions();
    TQuilmoInvoices GetQuilmoInvoicesFromOpenTransactions(const TQuilmoTransactions &open);
    TQuilmoInvoices CheckOldInvoicesWhichPossibleAffectedByQuilmo(const QDate &threshold);

    // Status store.
    void SetInvoiceStatus(int invoiceID, int status);
    void SetInnerStatus(int invoiceID, int status);
    void SetInnerStatusIfNull(int invoiceID, int status);
    void SetInnerStatus(const TQuilmoInvoices &invoices, int status);
    int GetInvoiceStatus(int invoiceID); // 0 for none or on failure
    std::optional<int> GetInnerStatus(int invoiceID);
    int GetGUIStatus(int invoiceID);
    static int GetGUIStatus(const QVariant &innerStatus, const QVariant &authorityStatus);
    void SetInvoiceOfTransactionStatus(int transactionRowID, int invoiceIndex, int status);
    void SetSolvedByUser(int invoiceID, bool solved);
    bool GetSolvedByUser(int invoiceID);
    void CreateTransactionRecord(const QString &transactionID, const TQuilmoInvoices &invoices,
                                 const QDateTime &transactionTime);
    void CreateTransactionRecord(const QString &transactionID, int invoiceID,
                                 const QDateTime &transactionTime, int invoiceIndex);
    // Moves the invoice (alone) to the transaction of that id; others keep theirs.
    void ModifyTransactionID(const QString &newTransactionID, int invoiceID);
    QString GetTransactionID(int invoiceID);
    int GetTransactionRID(const QString &transactionID);
    int GetInvoiceIndexFromTransaction(int invoiceID);
    QString GetInvoiceNumberByID(int invoiceID);
    int GetMustSendInvoicesCount();
    int GetMustRefreshInvoicesCount();
    int GetAllPendingInvoicesCount();

    // Messages and log.
    QString GetTechnicalMessagesToString(const TTechnicalValidationMessages &messages);
    void AddDetailedTechnicalMessagesToStrings(const TTechnicalValidationMessages &messages,
                                               QStringList &container);
    QString GetBusinessMessagesToString(const TBusinessValidationMessages &messages);
    void AddDetailedBusinessMessagesToStrings(const TBusinessValidationMessages &messages,
                                              QStringList &container);
    void AddQuilmoErrorRecord(int invoiceID, const QString &errorText);
    void AddQuilmoErrorRecord(const TQuilmoInvoices &invoices, const QString &errorText);
    QString GetInvoiceStatusByLanguage(int status);
    void CallProgress();

    // The column size of QUILMOERRORS.ERRORTEXT and QUILMOTRANSACTIONS.TRANSACTIONID.
    static constexpr int ErrorTextSize = 256;
    static constexpr int TransactionIDSize = 30;
    // How long an invoice whose submission went unanswered waits, not found at the authority,
    // before it may be sent again: the authority may still be processing the first one.
    static constexpr int UnansweredResendSeconds = 3600;

private:
    // How a submission ended for the invoices it carried.
    enum class SubmitOutcome {
        Accepted, // a usable transaction id came back
        NotTaken, // the request never went out whole, or the authority refused it
        Undecided // it went out; the authority may hold it, the answer is lost or unusable
    };
    SubmitOutcome submit(TManageInvoiceQuilmoRequest &request, const TQuilmoInvoices &invoices,
                         QString &transactionID, QString &errorText);
    TQuilmoInvoices claim(const TQuilmoInvoices &invoices, const QString &requestID);
    void storeAccepted(const TQuilmoInvoices &claimed, const QString &requestID,
                       const QString &transactionID);
    void releaseClaim(const TQuilmoInvoices &claimed, const QString &requestID);
    // One invoice of CheckInvoices; false when the authority could not be asked (noAnswer: no
    // answer at all, so the rest are not asked either).
    bool checkInvoice(int invoiceID, QString &errorText, bool &noAnswer);

    template <typename Request>
    void prepare(Request &request) const;
    QString refusedText(TAbstractQuilmoRequest &request) const;
    TQuilmoInvoiceOperation invoiceOperation(int invoiceID);
    int batchLimit(bool toUpload) const;
    TQuilmoInvoices takeBatch(const QString &sql, const QVariantList &params,
                              bool &invoiceLimitOverflow, bool toUpload);
    void markSolvedAfterStatusQuery(int invoiceID);
    // The invoice's row under the transaction's record, unless it has one there already.
    void addInvoiceToTransaction(int transactionRowID, int invoiceID, int invoiceIndex);
    void writeErrorRecord(const QString &errorText, const QString &relatedInvoices);
    int countOf(const QString &sql, const QVariantList &params);

    Connection &m_connection;
    QString m_baseDir;
    TXSDValidator m_xsdValidator;
    std::unique_ptr<TKorvanaInvoiceProvider> m_invoiceProvider;
    TQuilmoAuthData m_authData;
    TQuilmoResponseToken m_token;
    QuilmoConnection m_endpoint;
    IManageQuilmoHandlerGUI *m_gui = nullptr;
    IManageQuilmoHandlerData *m_data = nullptr;
    QList<TTechnicalValidationMessages> m_lastTechnical;
    QList<TBusinessValidationMessages> m_lastBusiness;
    TTechnicalValidationMessages m_defaultTechnical;
    TBusinessValidationMessages m_defaultBusiness;
    QDateTime m_lastOperation;
    bool m_withGrossValues = false;
    int m_invoiceCountPerTransactions = QuilmoMaxInvoicesPerRequest;
};
