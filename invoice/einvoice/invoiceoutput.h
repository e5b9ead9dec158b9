#pragma once

#include "invoice/editor/invoiceprinting.h"
#include "printing/engine/reportengine.h"

#include <QColor>
#include <QMarginsF>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class DialogService;
class TConfig;
class TReportForm;
class THTTPS;
class TEInvoiceUploader;
class TRemotePrintCommand;

// Where the maker's services are and the installation's account at them.
struct InvoiceOutputServices
{
    QString eInvoiceURL;    // the upload service's base address (ends in "/api")
    QString remotePrintURL; // the remote delivery endpoint (".../remoteprint.php")
    int keyId = 0;
    QString keyCode;
    // The account read again at each delivery (it is kept among the settings); unset: the two
    // values above.
    std::function<std::pair<int, QString>()> account;
    QString caFile; // extra trusted CAs of both clients; empty: the transport's own setting
};

// What the outputs ask of the main window; every hook may be left empty.
struct InvoiceOutputHooks
{
    std::function<void(bool)> setPrintingInProgress;
    std::function<void(bool)> setMainWindowEnabled;
    std::function<bool()> needSecondLanguage;
    // true: the texts switch to the language chosen for the print; false: back to the program's.
    std::function<void(bool)> usePrintLanguage;
    std::function<QString()> languageId; // "HU" or "EN"; empty hook: "HU"
    std::function<void()> invoiceListChanged;
    // Prints one prepared pass; empty: the report window's printer. Throws ReportError.
    std::function<void(const PreparedReport &)> printPaper;
};

// The page set-up of a delivered PDF taken from the prepared report's first page.
struct PdfBorderData
{
    QMarginsF margins; // mm
    QColor color;
    double width = 1;
    bool left = false, right = false, top = false, bottom = false;
};

// The outputs of issued invoices over the report window: the paper print with its passes, the
// e-invoice (PDF with its data, digest, upload) and the remote delivery.
class TInvoiceOutput : public InvoiceDelivery
{
public:
    TInvoiceOutput(TReportForm &reports, DialogService &dialogs, std::function<TConfig &()> config,
                   InvoiceOutputServices services, InvoiceOutputHooks hooks = {});

    void SzamlaNyomtatas(bool DepositInvoice, int SzamlaId, bool Storno, int Nyomtatva,
                         bool ShowProgress) override;
    void SzamlaNyomtatas_DepInv(int SzamlaId, bool Storno, int Nyomtatva) override;
    QList<PreparedReport> PrintRunReports(QList<PrintRun> &Runs) override;
    void RecordPrintRuns(const QList<PrintRun> &Runs) override;
    EInvoiceOutcome DeliverEInvoice(int InvoiceID) override;
    bool RemotePrint(int InvoiceID, bool ShowProgress, bool ShowWarning) override;
    bool RemoteRePrint(int InvoiceID, int OldRP_ID) override;
    bool BuEInvoiceClick(int InvoiceID) override;
    QString EInvoiceDirectory() const override;
    // At the start: every e-invoice still waiting for its upload is uploaded from its stored PDF
    // (the progress window counts them); the PDFs that are missing are listed at the end. One
    // that the service refuses stays waiting for the next start. Answers how many were uploaded.
    int UploadWaitingEInvoices();
    // The remote delivery service's client with the proxy, the account and the trusted CAs.
    std::unique_ptr<TRemotePrintCommand> newRemoteCommand() const;

    // The report's page: its margins, the frame line's colour (the setting) and width 1, the
    // sides of its frame unless frames are switched off for printing. Nothing for no page.
    static std::optional<PdfBorderData> FillBorderData(const PreparedReport &report,
                                                       int printLineColor, bool gridDisabled);

private:
    // The messages of the services in the user's language (the Hungarian text without one).
    std::function<QString(const QString &key, const QString &hungarian)> shownText();
    struct PaperRun
    {
        InvoicePrintPlan plan;
        QString templateName;
        bool storno = false;
        bool showProgress = false;
    };
    // The paper run of an issued invoice (its print data loaded) as SzamlaNyomtatas prints it.
    PaperRun paperRun(bool deposit, int invoiceId, bool storno, int nyomtatva, bool showProgress);
    // Records a printed run: the copies delivered so far for a remote copy, else printed.
    void recordPaper(int invoiceId, int nyomtatva, const PaperRun &run);
    // Prints the passes; answers how many were printed.
    int printPasses(const PaperRun &run);
    void printOne(const PreparedReport &report);
    // The PDF of a remote delivery in a new temporary folder; empty when the report could not
    // be prepared or written.
    QString remotePdf(int invoiceId, const QString &invoiceNumber, int copy, QString &folder);
    bool remoteDeliver(int invoiceId, int oldId, bool showProgress, bool showWarning);
    QString language() const;
    void configureTransport(THTTPS &transport) const;
    bool markUploaded(int invoiceId, const QString &path);
    std::pair<int, QString> serviceAccount() const;
    // The upload service's client with the proxy, the account and the trusted CAs.
    std::unique_ptr<TEInvoiceUploader> newUploader() const;
    // The invoice's own PDF in the e-invoice folder; empty when it is not there (a file under
    // its name with another digest is not its PDF).
    QString storedPdfPath(int invoiceId, const QString &number);
    // Uploads an issued invoice's stored PDF (its print data loaded); true when the service
    // holds it.
    bool uploadStoredPdf(TEInvoiceUploader &uploader, int invoiceId, const QString &number,
                         const QString &path);

    TReportForm &m_reports;
    DialogService &m_dialogs;
    std::function<TConfig &()> m_config;
    InvoiceOutputServices m_services;
    InvoiceOutputHooks m_hooks;
    // While set, the passes go here in place of the paper.
    std::function<void(const PreparedReport &)> m_collect;
};

// The outputs as the main window keeps them: freed with the page they serve (the parent).
class TInvoiceOutputHost : public QObject, public TInvoiceOutput
{
public:
    TInvoiceOutputHost(TReportForm &reports, DialogService &dialogs,
                       std::function<TConfig &()> config, InvoiceOutputServices services,
                       InvoiceOutputHooks hooks, QObject *parent)
        : QObject(parent)
        , TInvoiceOutput(reports, dialogs, std::move(config), std::move(services), std::move(hooks))
    {}
};
