#pragma once

#include "invoicereporting.h"

#include "reporting/quilmohandler.h"
#include "reporting/quilmoreporting.h"

#include <QString>

#include <functional>
#include <memory>

class DialogService;
class TConfig;
class TDataForm;
class TKorvProvider;
struct TLoginedUserData;

// The invoice page's side of online reporting: it owns the page's one reporting handler and the
// reporting operations over it, and gives the handler the page's texts, the logged-in user's
// credentials and the issuer's tax number (IManageQuilmoHandlerGUI) and the operations their
// message windows (IQuilmoReportingUI). The windows themselves are set by whoever has them.
class InvoiceQuilmoReporting final : public InvoiceReportingHandler,
                                     public IManageQuilmoHandlerGUI,
                                     public IQuilmoReportingUI
{
public:
    InvoiceQuilmoReporting(TDataForm &data, DialogService &dialogs, const TKorvProvider &texts,
                           const TLoginedUserData &user, std::function<TConfig &()> config,
                           const QString &programFolder);
    ~InvoiceQuilmoReporting() override;

    TQuilmoHandler &handler() { return m_handler; }
    QuilmoReporting &operations() { return m_operations; }

    // The proxy the requests go through: the given one while ProxyEnable is on, none otherwise.
    // The hand-off after a close applies the last given one again, so a proxy switched on or
    // off in the settings meanwhile counts from the next report on.
    void RefreshQuilmoProxy(IQuilmoRequestProxyConfigProvider *proxy);

    // InvoiceReportingHandler
    QString InvoiceStatusText(int InvoiceID) const override;
    bool Reported(int InvoiceID) const override;
    bool AffectedByReporting(int InvoiceID) const override;
    // After the close's commit the invoice is reported at once (a correcting invoice as a
    // modification of the one it corrects). Without the user's reporting credentials nothing is
    // sent: the invoice stays waiting and the user is asked to enter them; a later run reports it.
    void InvoiceClosed(int InvoiceID, int ReferenceID, bool Correcting) override;

    // A key's text in the user's language (empty when it has none); without one the texts below
    // are the built-in Hungarian ones.
    using TextLookup = std::function<QString(const QString &key)>;
    // The hint of a display status's picture; empty for a status without one.
    static QString StatusPictureHint(int guiStatus, const TextLookup &text = {});
    // The text of a display status; empty for an unlisted one.
    static QString GUIStatusText(int guiStatus, const TextLookup &text = {});
    // The status text of a row of the reporting list (ListNeighbours::QuilmoStatusText): the
    // stored QUILMOSTATUS (0 for none) and QUILMOINNERSTATUS.
    static QString ListStatusText(int status, int innerStatus, const TextLookup &text = {});
    // A schema violation's hint in place of the authority's message (the message otherwise).
    static QString TechnicalMessageText(TInvoiceStatusTechnicalValidationCode code,
                                        const QString &message, const TextLookup &text = {});

    // IManageQuilmoHandlerGUI
    void GetQuilmoInnerStatusBylanguage(int status, QString &text) override;
    void GetQuilmoInvoiceStatusByLanguage(int status, QString &text) override;
    void GetQuilmoGUIStatusByLanguage(int status, QString &text) override;
    void GetQuilmoBusinessValidationMessageByLanguage(int code, QString &text) override;
    void GetQuilmoTechnicalValidationResultByLanguage(TQuilmoTechnicalValidationResult result,
                                                      QString &text) override;
    QString GetQuilmoTechnicalValidationMessageByLanguage(
        TInvoiceStatusTechnicalValidationCode code, const QString &message) override;
    void GetQuilmoBusinessValidationResultByLanguage(TQuilmoBusinessValidationResult result,
                                                     QString &text) override;
    QString GetQuilmoXSDValidationErrorByLanguage(int hint) override;
    QString GetQuilmoTextByLanguage(const QString &key, const QString &fallback) override
    {
        return Text(key, fallback);
    }
    TQuilmoAuthData GetCurrentQuilmoAuthData() override;
    QString GetCurrentTaxNumber() override;
    void AddQuilmoErrorToSystemLog(const QString &text) override;
    void HandleAuthDataNotExists() override;
    void QuilmoCallProgress() override;

    // IQuilmoReportingUI
    void Busy(const QString &text) override;
    void HideBusy() override;
    void Information(const QString &text) override;
    void Success(const QString &text) override;
    void Warning(const QString &text) override;
    void Error(const QString &text) override;
    void ErrorList(const QString &title, const QString &text) override;
    bool ConfirmList(const QString &question, const QString &listText) override;
    bool Confirm(const QString &question) override;
    void Balloon(BalloonAt where, const QString &title, const QString &text,
                 bool warning) override;
    void ShowQuilmoStatus(const QString &statusText, const QString &messageText, int guiStatus,
                          int invoiceIndex) override;
    void CopyToClipboard(const QString &text) override;
    QString Text(const QString &key, const QString &fallback) override;
    bool FirstInformationDone() override;
    void SetFirstInformationDone() override;
    bool SimplifiedFeedback() override;

    // Set by the window side.
    std::function<void(const QString &statusText, const QString &messageText, int guiStatus,
                       int invoiceIndex)>
        showStatusWindow;
    std::function<void(BalloonAt where, const QString &title, const QString &text, bool warning)>
        showBalloon;
    std::function<void(const QString &text)> copyToClipboard;
    // Opens the settings page where the credentials are entered (program settings or users).
    std::function<void(bool singleUser)> openCredentialsPage;
    // The system event log (a warning entry).
    std::function<void(const QString &text)> systemLog;

private:
    TextLookup lookup() const;

    TDataForm &m_data;
    DialogService &m_dialogs;
    const TKorvProvider &m_texts;
    const TLoginedUserData &m_user;
    std::function<TConfig &()> m_config;
    mutable TQuilmoHandler m_handler;
    QuilmoReporting m_operations;
    bool m_busy = false;
    IQuilmoRequestProxyConfigProvider *m_proxySource = nullptr;
};
