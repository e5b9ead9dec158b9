/*
 * Takes the outputs of an invoice close from offer to delivery. options() works out what one draft
 * may be offered, ask() turns that into at most one question and a choice, and requirementsMet()
 * checks that choice while the close can still be stopped. After the commit, OutputIssuedInvoice()
 * runs the paper part and deliver() the e-invoice or remote part. The choice struct is what links
 * the steps; the class itself keeps only the environment and the delivery work area. options()
 * takes the id of a draft, deliver() the id of a stored invoice, and the two are looked up in
 * different tables.
 */
#include "invoiceoutputs.h"

#include "invoiceeditorenvironment.h"
#include "invoiceprinting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/text/texthelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <exception>

using namespace Qt::StringLiterals;

bool DirectoryIsWritable(const QString &folder)
{
    // An empty path would make QDir stand for the working directory, so the probe would test the
    // wrong folder.
    if (folder.isEmpty())
        return false;
    // A name of the probe's own: a file of the folder is never opened or removed.
    QTemporaryFile probe(QDir(folder).filePath(u".ledgora-probe-XXXXXX.tmp"_s));
    // Opening creates the file, so a folder that does not exist fails here just like one without
    // write permission.
    if (!probe.open())
        return false;
    probe.close();
    // The removal is part of the answer: a folder where files can be made but not deleted counts
    // as not writable.
    return probe.remove();
}

// The id must belong to the table that fromDraft selects, since drafts and stored invoices are
// kept apart.
bool CheckEInvoiceBase(Connection &db, int invoiceId, bool fromDraft)
{
    Cursor row = db.openCursor(fromDraft
                                   ? u"SELECT SZAMLATIP, INVOICECAST FROM SZLAKIF_TMP WHERE ID=?"_s
                                   : u"SELECT SZAMLATIP, INVOICECAST FROM SZLAKIF WHERE ID=?"_s,
                               {invoiceId});
    // A missing row or a NULL in either column means no e-invoice, so an incomplete draft is
    // refused rather than read as kind 0.
    if (!row.next() || row.isNull(0) || row.isNull(1))
        return false;
    const int kind = int(row.toInt(0));
    // Both conditions must hold: kind 1 with INVOICECAST 1 passes, kind 3 with INVOICECAST 1 does
    // not, nor does kind 1 with INVOICECAST 2.
    return (kind == 0 || kind == 1 || kind == 2 || kind == 4) && row.toInt(1) == 1;
}

void LinkReceiptToInvoice(Connection &db, int receiptId, int invoiceId,
                          const QString &customerName)
{
    // The values are bound in the order of the question marks, so the receipt id comes last here
    // although it is the first parameter of the function.
    db.execute(u"UPDATE RECEIPT SET INVOICEID=?, INVOICENAME=? WHERE ID=?"_s,
               {invoiceId, customerName, receiptId});
}

// The environment is held by reference and must outlive this object. The delivery pointer may be
// null and is not deleted here; options() and deliver() both test it.
InvoiceOutputs::InvoiceOutputs(InvoiceEditorEnvironment &env, InvoiceDelivery *delivery)
    : m_env(env)
    , m_delivery(delivery)
{}

// A key whose text is empty gets the fallback, so a dialog built here does not appear with a blank
// caption for want of a translation.
QString InvoiceOutputs::textOr(const QString &key, const QString &fallback) const
{
    const QString text = m_env.text(key);
    return text.isEmpty() ? fallback : text;
}

QString InvoiceOutputs::eInvoiceDirectory() const
{
    return m_env.config().GetEInvoiceStorage();
}

bool OutputIssuedInvoice(InvoicePrinting *printing, const InvoiceOutputChoice &choice,
                         int invoiceId, int copies)
{
    // The order of the tests decides if more than one flag is set: print goes before PDF, and PDF
    // before preview.
    if (!printing)
        return false;
    if (choice.print)
        return copies > 0 && printing->PrintInvoice(invoiceId, copies);
    if (choice.pdf)
        return printing->SaveInvoicePdf(invoiceId, copies);
    // A preview ends in the false below, because looking at the invoice neither prints it nor
    // writes it to a file.
    if (choice.preview)
        printing->PreviewInvoice(invoiceId, copies);
    return false;
}

InvoiceOutputOptions InvoiceOutputs::options(int draftId, int customerId, bool printing) const
{
    // The early return below leaves eInvoiceOn and remoteAllowed false, which leads ask() to the
    // plain print question, or to none without printing. bilingualCaption is not set here and
    // keeps its default.
    InvoiceOutputOptions options;
    options.printing = printing;
    // Without the delivery work area neither e-invoice nor remote delivery can be made.
    if (!m_delivery)
        return options;
    // Preference 0 allows remote delivery, 2 allows and prefers it, and another value such as 1
    // rules it out.
    const int preference = m_env.data.GetCustomerPrintPreference(customerId);
    options.remoteAllowed = preference == 0 || preference == 2;
    options.remotePreferred = preference == 2;
    options.eInvoiceOn = m_env.config().GetEInvoiceEnabled() == 1;
    // The draft is read from the database only when e-invoicing is switched on.
    options.eInvoiceAllowed =
        options.eInvoiceOn && CheckEInvoiceBase(m_env.data.DataBase, draftId, true);
    return options;
}

namespace {

// The print question's answers that choose paper: print, the preview or the PDF file.
void takePaperAnswer(int answer, InvoiceOutputChoice &choice)
{
    // All three flags are overwritten. An answer that belongs to another button, such as crIgnore
    // or crRetry, clears them, so the callers can test the same answer for remote delivery or
    // e-invoice afterwards.
    choice.print = answer == crYes;
    choice.preview = answer == crPreview;
    choice.pdf = answer == crPdf;
}

} // namespace

// Prepares both questions but shows one at most, picked by whether e-invoicing is on, remote
// delivery is allowed and printing is possible. The meaning of an answer depends on the buttons
// set: crIgnore comes from the first extra button and crRetry from the second, so each branch must
// read the answers to match its own buttons.
InvoiceOutputChoice InvoiceOutputs::ask(const InvoiceOutputOptions &options) const
{
    InvoiceOutputChoice choice;
    ConfirmationRequest print;
    print.text = textOr(u"confPrintSzamla"_s, u"Print this invoice?"_s);
    print.enablePrinterList = true;
    print.enableLanguageList = true;
    print.enableSecondLanguageList = true;
    print.secondLanguageCheckboxText = textOr(u"SecondLanguageCaption"_s, u"Second language"_s);
    // Without a printer the invoice can still be seen and kept on file.
    print.previewEntry = textOr(u"PrintPreviewSzamla"_s, u"Print preview"_s);
    print.pdfEntry = textOr(u"InvEdSaveToPdfCaption"_s, u"Mentés PDF fájlba"_s);
    ConfirmationRequest eInvoice;
    eInvoice.text = textOr(u"CreateEInvoiceConfirmation"_s, u"Create E-Invoice?"_s);

    // An installation with e-invoicing on can still have a draft that may not become one; the
    // branches below then leave the e-invoice out of the question.
    const bool e = options.eInvoiceOn && options.eInvoiceAllowed;
    int answer = crNo;
    // Only paper is left. This is the one branch that uses the bilingual caption.
    if (!options.eInvoiceOn && !options.remoteAllowed) {
        if (!options.printing)
            return choice;
        if (options.bilingualCaption)
            print.secondLanguageCheckboxText =
                textOr(u"BilingualInvoiceCaption"_s, u"Bilingual invoice"_s);
        takePaperAnswer(m_env.dialogs.Confirmation(print), choice);
        return choice;
    }
    // E-invoice without remote delivery. With printing the e-invoice is the extra button of the
    // print question; without printing it is a yes or no question of its own. If neither is
    // possible, the empty choice goes back unasked.
    if (options.eInvoiceOn && !options.remoteAllowed) {
        if (e && options.printing) {
            print.otherButton1Type = cobtEInvoice;
            answer = m_env.dialogs.Confirmation(print);
            takePaperAnswer(answer, choice);
            choice.eInvoice = answer == crIgnore;
        } else if (e) {
            choice.eInvoice = m_env.dialogs.Confirmation(eInvoice) == crYes;
        } else if (options.printing) {
            takePaperAnswer(m_env.dialogs.Confirmation(print), choice);
        }
        return choice;
    }
    // Remote delivery is certainly allowed here, since the first branch has already returned when
    // both were off.
    if (!options.eInvoiceOn) {
        // Asked with or without printing: remote delivery needs none.
        print.button1Caption = textOr(u"PrintCaption"_s, u"Print"_s);
        print.otherButton1Type = cobtRemotePrint;
        if (options.remotePreferred)
            print.focusedButton = 3;
        // The preview and the PDF file need the printing work area, so their entries are emptied
        // without it.
        if (!options.printing)
            print.previewEntry = print.pdfEntry = QString();
        answer = m_env.dialogs.Confirmation(print);
        takePaperAnswer(answer, choice);
        choice.remote = answer == crIgnore;
        return choice;
    }
    // Both e-invoicing and remote delivery are on. Remote delivery takes the first extra button
    // here and the e-invoice moves to the second, so the e-invoice answer is crRetry and not
    // crIgnore as in the branch without remote delivery.
    if (e && options.printing) {
        print.otherButton1Type = cobtRemotePrint;
        print.otherButton2Type = cobtEInvoice;
        answer = m_env.dialogs.Confirmation(print);
        takePaperAnswer(answer, choice);
        choice.remote = answer == crIgnore;
        choice.eInvoice = answer == crRetry;
    } else if (e) {
        // Here the e-invoice question is the base, so crYes means the e-invoice and not paper;
        // takePaperAnswer() must not be used on it.
        eInvoice.otherButton1Type = cobtRemotePrint;
        answer = m_env.dialogs.Confirmation(eInvoice);
        choice.eInvoice = answer == crYes;
        choice.remote = answer == crIgnore;
    } else if (options.printing) {
        print.otherButton1Type = cobtRemotePrint;
        answer = m_env.dialogs.Confirmation(print);
        takePaperAnswer(answer, choice);
        choice.remote = answer == crIgnore;
    }
    return choice;
}

// Stops at the first requirement that fails, after one message, and stores nothing. A choice of
// paper alone, or of nothing, passes without a dialog.
bool InvoiceOutputs::requirementsMet(const InvoiceOutputChoice &choice, int customerId) const
{
    const QString issuerEmail = m_env.config().GetEmail();
    if (choice.eInvoice) {
        const QString folder = eInvoiceDirectory();
        if (!DirectoryIsWritable(folder)) {
            // The folder is put in place of %1, so a translated text needs that mark too in order
            // to name it.
            m_env.dialogs.Information(
                textOr(u"InvEdEInvoiceFolderNotWritableError"_s,
                       u"Az e-számla könyvtár (%1) nem írható!"_s)
                    .arg(folder),
                false, itError);
            return false;
        }
        if (m_env.data.GetCustomerEmail(customerId, false).isEmpty()) {
            m_env.dialogs.Information(
                textOr(u"CustomerEmailRequestToEInvoiceWarning"_s,
                       u"Customer's email address is required to the e-invoice! The selected "
                       "customer has no e-mail address or the address is wrong!"_s),
                false, itError);
            return false;
        }
        if (issuerEmail.trimmed().isEmpty()) {
            m_env.dialogs.Information(
                textOr(u"SupplierEmailCheckOnEInvoiceWarning"_s,
                       u"The supplier's email address is not provided! This information is "
                       "required to issue an e-invoice!"_s),
                false, itError);
            return false;
        }
    }
    if (choice.remote) {
        // Remote delivery needs a well-formed issuer address, while the e-invoice part above asks
        // only that it is not blank. Spaces around the address are ignored in both.
        if (!IsValidEmail(issuerEmail.trimmed())) {
            m_env.dialogs.Information(
                textOr(u"InvEdIssuerEmailInvalidForRemotePrintWarning"_s,
                       u"A kiállító e-mail címe hiányzik vagy hibás, így a számla nem küldhető "
                       "távnyomtatással! Javítsa a kiállító adatainál."_s),
                false, itWarning);
            return false;
        }
        if (m_env.data.GetCustomerEmail(customerId, false).isEmpty()) {
            m_env.dialogs.Information(
                textOr(u"CustomerEmailRequestToRemotePrintWarning"_s,
                       u"Customer's email address is required to the remote printing! The "
                       "selected customer has no e-mail address or the address is wrong!"_s),
                false, itWarning);
            return false;
        }
        // Several addresses are no error, but the user must agree to the one shown; an answer
        // other than crYes ends the close.
        if (m_env.data.CheckCustomerMoreEmailAddress(customerId)) {
            ConfirmationRequest more;
            more.text = textOr(u"CustomerMoreEmailOnRemoteprintConfirmation"_s,
                               u"The customer has more than one email address. The remote "
                               "printing to the first of those given will send the invoice:"_s) +
                        u' ' + m_env.data.GetCustomerEmail(customerId, true) + u'\r' +
                        textOr(u"ContinueOperationConfirmation"_s,
                               u"Continue with the operation?"_s);
            if (m_env.dialogs.Confirmation(more) != crYes)
                return false;
        }
    }
    return true;
}

// An empty result means that there was nothing to deliver. Exceptions derived from std::exception
// become a message and a result line, so the caller does not take them for a failed close.
QString InvoiceOutputs::deliver(int invoiceId, const InvoiceOutputChoice &choice) const
{
    if (!m_delivery)
        return {};
    // The invoice is stored: whatever fails here leaves it issued, to be delivered again from
    // the invoice list.
    try {
        return deliverStored(invoiceId, choice);
    } catch (const std::exception &e) {
        m_env.dialogs.Information(textOr(u"InvEdClosedButNotDeliveredError"_s,
                                         u"A számla lezárása sikerült, a kiküldése nem:"_s) +
                                      u'\r' + QString::fromUtf8(e.what()),
                                  false, itError);
    }
    // Reached only after an exception; a delivery that fails without one returns its own line from
    // deliverStored().
    return u"output to redo"_s;
}

QString InvoiceOutputs::deliverStored(int invoiceId, const InvoiceOutputChoice &choice) const
{
    // Remote delivery is tested first and returns either way, so an e-invoice flag set beside it
    // would not be acted on.
    if (choice.remote)
        return m_delivery->RemotePrint(invoiceId, true, true) ? u"remote delivered"_s
                                                               : u"remote delivery to redo"_s;
    if (!choice.eInvoice)
        return {};
    // The customer is read from the stored invoice because the close may have created it, in which
    // case the id known before the close does not help. It stays 0 when the row is missing or has
    // no customer.
    int customerId = 0;
    {
        // The inner block ends the cursor before the delivery starts.
        Cursor row = m_env.data.DataBase.openCursor(
            u"SELECT COALESCE(VEVOAZO,0) FROM SZLAKIF WHERE ID=?"_s, {invoiceId});
        if (row.next())
            customerId = int(row.toInt(0));
    }
    // Asked again although requirementsMet() checked it, since a customer created by the close can
    // lack an address. The invoice stays issued as an ordinary one.
    if (m_env.data.GetCustomerEmail(customerId, false).isEmpty()) {
        m_env.dialogs.Information(
            textOr(u"InvEdNewCustomerHasNoEmailWarning"_s,
                   u"A lezáráskor létrejött vevőnél nincs kitöltve az e-mail mező, így a számla "
                   "normál számlaként lesz lezárva. Töltse ki a hiányzó mezőt és azután a "
                   "számlalistából kezdeményezheti az elektronikus számlakészítést az adott "
                   "számlából."_s),
            false, itWarning);
        return u"e-invoice not made"_s;
    }
    // Made means that the PDF exists and only the upload is left, hence a different line from
    // NotMade, where the whole e-invoice is still to be made.
    switch (m_delivery->DeliverEInvoice(invoiceId)) {
    case EInvoiceOutcome::Uploaded:
        return u"e-invoice uploaded"_s;
    case EInvoiceOutcome::Made:
        return u"e-invoice upload to redo"_s;
    case EInvoiceOutcome::NotMade:
        break;
    }
    return u"e-invoice not made"_s;
}
