#pragma once

#include "reporting/quilmohandler.h"

#include <QSet>
#include <QString>

// What the reporting operations show the user: the busy window, the message windows, balloons,
// the status window, the clipboard, and the two reporting settings they read and write. The
// invoice page implements it with its windows; tests record the calls.
class IQuilmoReportingUI
{
public:
    enum class BalloonAt { MainPanel, ReportingList, UploadAllButton };

    virtual void Busy(const QString &text) = 0;
    virtual void HideBusy() = 0;
    virtual void Information(const QString &text) = 0; // the tax authority's icon
    virtual void Success(const QString &text) = 0;
    virtual void Warning(const QString &text) = 0;
    virtual void Error(const QString &text) = 0;
    // The list window of the tax-authority error kind: a title and a text in its list.
    virtual void ErrorList(const QString &title, const QString &text) = 0;
    // Yes/no with a list; true for yes.
    virtual bool ConfirmList(const QString &question, const QString &listText) = 0;
    virtual bool Confirm(const QString &question) = 0;
    virtual void Balloon(BalloonAt where, const QString &title, const QString &text,
                         bool warning) = 0;
    virtual void ShowQuilmoStatus(const QString &statusText, const QString &messageText,
                                  int guiStatus, int invoiceIndex) = 0;
    virtual void CopyToClipboard(const QString &text) = 0;
    virtual QString Text(const QString &key, const QString &fallback) = 0; // language texts
    virtual bool FirstInformationDone() = 0;
    virtual void SetFirstInformationDone() = 0;
    virtual bool SimplifiedFeedback() = 0;

protected:
    ~IQuilmoReportingUI() = default;
};

// The invoice page's reporting operations over the handler: the hand-off right after a close,
// the single and batch uploads, the checks against the authority's invoice data, the status
// refresh and display, the transaction id, the online tax-number check, and the runs at start-up
// and before exit. Every operation is synchronous; a failed report never undoes a close: the
// invoice stays waiting with an error record until a later run reports it.
class QuilmoReporting
{
public:
    QuilmoReporting(TQuilmoHandler &handler, IQuilmoReportingUI &ui);

    TQuilmoHandler &handler() { return m_handler; }
    // A text shown to the user, in the user's language; the Hungarian text when the language
    // has no line for the key.
    QString text(const QString &key, const QString &hungarian) { return m_ui.Text(key, hungarian); }
    // An error detail of the handler as a window shows it: its own details in the user's
    // language (the error records keep them as written).
    QString shownError(const QString &errorText);

    void QUILMO_CloseNewInvoice(int invoiceID);
    void QUILMO_CloseModifyInvoice(int invoiceID, int referenceID);
    bool QUILMO_UploadSingleInvoice(int invoiceID);
    bool QUILMO_UploadAllPendingInvoice(bool silentMode, TQuilmoOperationInfo &info);
    bool QUILMO_CheckAllPendingInvoice(bool silentMode);
    bool QUILMO_CheckAllInterruptedInvoice(bool silentMode);
    bool QUILMO_RefreshAllPendingInvoice(bool silentMode, TQuilmoOperationInfo &info);
    bool QUILMO_RefreshSingleInvoice(int invoiceID);
    bool QUILMO_DisplayQuilmoStatus(int invoiceID);
    void QUILMO_ShowTransactionID(int invoiceID);
    // False when the user declined to close after a bad answer (the close stops silently).
    bool CheckTaxNumberOnline(const QString &taxNumber);

    // The run after the login: false when something was left unreported or unconfirmed (the
    // user has been told).
    bool StartupRun();
    // The run before the program closes: true when the program may close (nothing failed or
    // is pending, or the user chose to leave). Without the user's reporting login nothing is
    // sent, and invoices still to report or to confirm are asked about.
    bool ExitRun();

private:
    enum class Kind { New, Modify, Single };
    void reportOne(int invoiceID, Kind kind);
    bool checkAll(bool interrupted);
    QString guiStatusText(int status);

    TQuilmoHandler &m_handler;
    IQuilmoReportingUI &m_ui;
    // Waiting invoices the last check of waiting invoices could not ask the authority about:
    // they may be there already, so no upload sends them until a check has asked.
    QSet<int> m_unchecked;
};
