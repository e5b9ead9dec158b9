// The invoice list's remote delivery button: the first delivery of the current invoice and the
// group delivery of the marked ones.
#include "invoice/register/invoicelistprinting.h"

#include "invoice/editor/invoiceprinting.h"
#include "data/lists/listmarks.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

using namespace Qt::StringLiterals;

// Decides whether a delivery that goes to the customer's first email address may start. Without a
// second address nothing is asked and the result is true. Otherwise the user's answer decides, and
// any answer but crYes counts as a refusal.
bool remoteFirstAddressConfirmed(TDataForm &data, DialogService &dialogs,
                                 const std::function<QString(const QString &key)> &text,
                                 int customerId)
{
    if (!data.CheckCustomerMoreEmailAddress(customerId))
        return true;
    // A missing function and an empty text both end at the fallback. The test of text comes first
    // because calling an empty std::function throws std::bad_function_call.
    const auto textOr = [&text](const QString &key, const QString &fallback) {
        const QString value = text ? text(key) : QString();
        return value.isEmpty() ? fallback : value;
    };
    ConfirmationRequest firstAddress;
    firstAddress.text =
        textOr(u"CustomerMoreEmailOnRemoteprintConfirmation"_s,
               u"The customer has more than one email address. The remote printing to the "
               "first of those given will send the invoice:"_s) +
        u" "_s + data.GetCustomerEmail(customerId, true) + u"\r"_s +
        textOr(u"ContinueOperationConfirmation"_s, u"Continue with the operation?"_s);
    return dialogs.Confirmation(firstAddress) == crYes;
}

bool InvoiceListPrinting::firstAddressConfirmed(int customerId)
{
    return remoteFirstAddressConfirmed(m_services.data, m_services.dialogs, m_services.text,
                                       customerId);
}

// Language choices are offered in each question built here. The printer list depends on the
// caller, which asks for it when a second copy goes to paper.
ConfirmationRequest InvoiceListPrinting::printQuestion(const QString &text, bool printers) const
{
    ConfirmationRequest question;
    question.text = text;
    question.enablePrinterList = printers;
    question.enableLanguageList = true;
    question.enableSecondLanguageList = true;
    question.secondLanguageCheckboxText =
        textOr(u"BilingualInvoiceCaption"_s, u"Bilingual invoice"_s);
    return question;
}

// Picks one of three ways for the click: repeat, group or first delivery. Each refused question
// ends the click before anything is sent. True on the first-delivery path means that the invoice
// went out; a group always gives false.
bool InvoiceListPrinting::BuRemotePrintClick()
{
    if (!m_services.delivery || !hasCurrentRow())
        return false;
    const DataSet &list = m_services.data.SzlalistQ;
    const int invoiceId = rowInt(list, u"ID"_s);
    // The status comes from the stored invoice, not from the list's row, so a change made since
    // the list was loaded counts. COALESCE makes a null status 0, that is, never printed.
    const int printed =
        m_services.data.DataBase
            .scalar(u"SELECT COALESCE(NYOMTATVA,0) FROM SZLAKIF WHERE ID=?"_s, {invoiceId})
            .toInt();
    // Stands before the count of marks: a current invoice already delivered remotely is repeated
    // even if several others are marked.
    if (printed == 2)
        return RemoteRePrint();
    // One mark does not make a group. With none or one, the current row's invoice is delivered,
    // whichever row bears the mark.
    const int marked = int(markedRows().size());
    if (marked >= 2)
        return RemoteGroupPrint(marked);

    const int customerId = rowInt(list, u"VEVOAZO"_s);
    // The check is optional; without it the paper question is skipped. A yes here lets this one
    // delivery go on.
    if (m_services.remotePrintDisabled && m_services.remotePrintDisabled(customerId)) {
        ConfirmationRequest paper;
        paper.text = fillPlaceholders(
            textOr(u"CustomerRemotePrintDisabledInformation"_s,
                   u"The customer (%s) indicated that only asks for paper invoices, they want "
                   "remote printing?"_s),
            {rowText(list, u"VEVONEV"_s)});
        if (m_services.dialogs.Confirmation(paper) != crYes)
            return false;
    }
    if (!firstAddressConfirmed(customerId))
        return false;
    // One setting steers two things that must agree: the note about the duplicate and the printer
    // list in the same question.
    const bool secondCopy = m_services.config().GetPrintSecondCopyOnRemotePrint();
    const ConfirmationRequest start = printQuestion(
        textOr(u"RemotePrintConfirmation"_s, u"Remote printing to start the selected invoice?"_s) +
            u"\r"_s + rowText(list, u"FullSorszam"_s) +
            (secondCopy ? u"\r"_s + textOr(u"InvRegSecondCopyPrinterNoteInformation"_s,
                                           u"(a másodpéldány a kiválasztott nyomtatóra lesz "
                                           "nyomtatva)"_s)
                        : QString()),
        secondCopy);
    if (m_services.dialogs.Confirmation(start) != crYes)
        return false;
    // A failed delivery leaves without the success message and without rebuilding the list.
    if (!m_services.delivery->RemotePrint(invoiceId, true, true))
        return false;
    m_services.dialogs.Information(
        textOr(u"InvRegRemotePrintDoneInformation"_s, u"A távnyomtatás sikerült!"_s), false, itOK);
    rebuild();
    return true;
}

// Delivers the marked invoices one by one and gathers the failures for a single message at the
// end. The result is false even when all went out, so a caller can't read success from it. The
// count serves only the question; the rows are fetched again below.
bool InvoiceListPrinting::RemoteGroupPrint(int count)
{
    const bool secondCopy = m_services.config().GetPrintSecondCopyOnRemotePrint();
    // Three values fill the text in order: the count, the note on duplicates and the seconds,
    // reckoned at 5 for each invoice, so 4 invoices give 20. Without second copies the middle
    // value is empty but keeps its place, so that the seconds stay third.
    const ConfirmationRequest start = printQuestion(
        fillPlaceholders(
            textOr(
                u"RemoteGroupPrintConfirmation"_s,
                u"%d invoice is designated remote printing. %s The estimated operation time of %d "
                "seconds to start the process?"_s),
            {QString::number(count),
             secondCopy ? u"\r"_s +
                              textOr(u"SecondCopyPrintingInformation"_s,
                                     u"The duplicates will be printed to the selected printer."_s) +
                              u"\r"_s
                        : QString(),
             QString::number(count * 5)}),
        secondCopy);
    if (m_services.dialogs.Confirmation(start) != crYes)
        return false;
    QStringList failures;
    for (const MarkedRow &row : markedRows()) {
        // Each invoice is read again just before its turn. The numbered reads below follow the
        // order of these columns, so a change to the SELECT must change them too.
        Cursor stored = m_services.data.DataBase.openCursor(
            u"SELECT COALESCE(NYOMTATVA,0), COALESCE(EINVOICE,0), ELOTAG, SORSZAM, UTOTAG, "
            "ROGZDAT, VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM FROM SZLAKIF WHERE ID=?"_s,
            {row.id});
        // An invoice that is gone, already printed or delivered, or electronic is passed over
        // without being listed as a failure, although the question counted it.
        if (!stored.next() || stored.toInt(0) != 0 || stored.toInt(1) == 1)
            continue;
        if (m_services.delivery->RemotePrint(row.id, true, false))
            continue;
        // The number is padded to six digits: prefix A, number 42 and suffix B give A000042/B. A
        // longer number is not cut.
        failures.append(stored.toString(2) +
                        QString::number(stored.toInt(3)).rightJustified(6, u'0') + u'/' +
                        stored.toString(4) + u"  -  "_s +
                        stored.toDateTime(5).date().toString(u"yyyy.MM.dd"_s) + u"  -  "_s +
                        stored.toString(6) + u"  -  "_s + stored.toString(7) + u' ' +
                        stored.toString(8) + u", "_s + stored.toString(9));
    }
    // Marks go whatever the outcome, so failed invoices must be marked again for another try.
    clearMarks(m_services.data.SzlalistQ);
    if (!failures.isEmpty())
        m_services.dialogs.ListInformation(
            textOr(u"RemoteGroupPrintErrorWarning"_s,
                   u"The following accounts in the failed remote printing! Make sure the "
                   "customers associated email address or your Internet connection may have been "
                   "printed."_s),
            failures, litWarning, false);
    else
        m_services.dialogs.Information(textOr(u"RemoteGroupPrintDoneInformation"_s,
                                              u"The selected invoices managed remote printing!"_s),
                                       false, itOK);
    rebuild();
    return false;
}
