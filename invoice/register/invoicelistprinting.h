#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "foundation/shared/dialogservice.h"
#include "invoice/editor/invoiceprinting.h"

class DialogService;
class InvoiceDelivery;
class InvoicePrinting;
class ShellServices;
class TConfig;
class TDataForm;

// What the outputs of the invoice list work with.
struct InvoiceListPrintingServices
{
    TDataForm &data; // its SzlalistQ is the list; the current row is the chosen invoice
    DialogService &dialogs;
    std::function<TConfig &()> config;
    // The program's text of a key (the translation provider).
    std::function<QString(const QString &key)> text;
    // The previews (the printing work area); unset: no preview is shown.
    InvoicePrinting *printing = nullptr;
    // The paper print, the e-invoice and the remote delivery; unset: none of them is made.
    InvoiceDelivery *delivery = nullptr;
    // Loads the second document language for a preview; unset: it is not loaded.
    ShellServices *shell = nullptr;
    // Builds the invoice list again (its new print, upload or delivery state shows).
    std::function<void()> rebuildList;
    // Whether the customer asked for paper invoices only; unset: nobody did.
    std::function<bool(int customerId)> remotePrintDisabled = {};
    // The line that names the list's filters, as the page's boxes hold them at print time;
    // unset: the printed list has none.
    std::function<QString()> filterCaption = {};
    // The names of the invoice books the list is built from, as the page shows them; unset:
    // the printed list names none.
    std::function<QString()> bookCaption = {};
};

// The invoice list's filter line: the head, one item for each filter box that is on, in a
// fixed order, and the order. The texts are as the boxes show them.
struct InvoiceListCaptionTexts
{
    bool productOn = false;
    QString product;
    bool dateOn = false;
    QString from, to;
    bool paidOn = false;
    QString paid;
    bool payModeOn = false;
    QString payModeCaption, payMode;
    bool typeOn = false;
    QString type;
    bool currencyOn = false;
    QString currency;
    bool customerOn = false;
    QString customer;
    bool categoryOn = false;
    QString category;
    bool ossOn = false;
    QString oss;
    QString order;
};
QString invoiceListFilterCaption(const InvoiceListCaptionTexts &f,
                                 const std::function<QString(const QString &key)> &text);

// What is done with the invoices chosen in the invoice list: the preview of the current one, its
// print or the print of the marked ones (the SELECTED marks), the printed list, the e-invoice
// upload and the remote re-delivery. An invoice is recorded as printed only by a print that
// printed; a cancelled or failed one leaves it as it was.
class InvoiceListPrinting
{
public:
    explicit InvoiceListPrinting(InvoiceListPrintingServices services);

    // The current invoice in the preview window, in the second language as well when it is on
    // and differs from the program's; printing from there is BuPrintClick. Nothing on an empty
    // list.
    void BuPrintPreviewClick();
    // With marked rows their group print, else the current invoice after the question
    // "confPrintSzamla" (printer, language, bilingual); the list is built again after a print.
    void BuPrintClick();
    // Prints every marked invoice after the question "GroupPrintConfirmation" and clears the
    // marks; anything but yes prints nothing and keeps them. True when it ran.
    bool GroupPrint(int count);
    // The printed list of the list's rows in their order with its sums. Nothing on an empty list.
    void BuInvoiceListClick();
    // Uploads the current e-invoice's stored PDF, or sends an uploaded one again; the list is
    // built again after a success. True then.
    bool BuEInvoiceClick();
    // Delivers the current remotely delivered invoice again, replacing its delivery (RP_ID),
    // after the question; the list is built again after a success. True then.
    bool RemoteRePrint();
    // The remote delivery button (invoicelistremote.cpp): an invoice delivered already is
    // delivered again (RemoteRePrint); with two or more marked rows their group delivery; else
    // the current invoice after the questions. True when the current invoice was delivered.
    bool BuRemotePrintClick();
    // Delivers every marked invoice that was never printed and is no e-invoice, after the
    // question; the failures are listed afterwards, the marks cleared. Answers false.
    bool RemoteGroupPrint(int count);

    // The marked rows of the list in their order, the cursor kept.
    struct MarkedRow
    {
        int id = 0;
        bool storno = false; // a cancelling copy (SZAMLATIP 1)
        int printed = 0;     // NYOMTATVA: the kind of the next print
    };
    QList<MarkedRow> markedRows() const;

private:
    bool hasCurrentRow() const;
    // The question when the customer has several addresses; true to go on.
    bool firstAddressConfirmed(int customerId);
    // A print question with the language choices and the bilingual box, with the printers or
    // without.
    ConfirmationRequest printQuestion(const QString &text, bool printers) const;
    QString textOr(const QString &key, const QString &fallback) const;
    // Prints the invoice as the list's print does, its progress shown.
    void printRow(const MarkedRow &row);
    // The marked rows as the group print prints them.
    QList<InvoiceDelivery::PrintRun> printRuns() const;
    // The marked invoices' print runs in one PDF file the user names, recorded as printed and
    // the marks cleared once it is written; true then.
    bool groupPdf();
    void rebuild();

    InvoiceListPrintingServices m_services;
};

// The question before a remote delivery to a customer with several addresses (the first gets
// it); true to go on, and at once for a customer with one address.
bool remoteFirstAddressConfirmed(TDataForm &data, DialogService &dialogs,
                                 const std::function<QString(const QString &key)> &text,
                                 int customerId);

// Puts the arguments in place of the "%d" and "%s" of a text, in their order.
QString fillPlaceholders(QString text, const QStringList &arguments);
