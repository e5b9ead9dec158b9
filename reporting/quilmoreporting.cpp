/*
 * Takes invoices from their closing to the authority's answer: a token is fetched, the invoices
 * are submitted, and the transaction's status is queried. The handler does the exchanges and the
 * storing; the code here puts the calls in order and turns their outcome into busy texts, windows
 * and error records. Waiting invoices are first checked for being held by the authority already,
 * and m_unchecked carries those the check could not ask about over to the later uploads, which
 * leave them out. StartupRun and ExitRun chain the same steps in silent mode and judge the result
 * by what is still pending.
 */
#include "reporting/quilmoreporting.h"

#include "reporting/quilmoerrortexts.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Every text here is shown to the user and comes from the language through its key; the
// Hungarian text stands in when the language has no line for it. The error records keep their
// Hungarian texts: they are stored and read back as written.

// The banner of the windows that say the authority's server cannot be reached, and what follows
// for the invoices.
QString serverDownTitle(QuilmoReporting &r, const QString &key, const QString &hungarian)
{
    // The banner takes the first line and the caller's sentence the next; a bare carriage return
    // is the line break throughout these window texts.
    return r.text(u"RepServerDownBanner"_s,
                  u"- - -   Hiba történt, a NAV szerver nem elérhető!   - - -"_s) +
           u"\r"_s + r.text(key, hungarian);
}

QString serverDownTitleBatch(QuilmoReporting &r)
{
    // Adjacent literals are joined before the suffix applies, so the u on the first piece and the
    // _s on the last hold for the whole sentence.
    return serverDownTitle(r, u"RepInvoicesStillWaitText"_s,
                           u"Egy vagy több számla továbbra is lejelentésre várakozik, amivel a "
                           "program automatikusanan próbálkozni fog, de Ön is kezdeményezheti, "
                           "ellenőrizheti bármikor!"_s);
}

QString sentText(QuilmoReporting &r)
{
    return r.text(u"RepInvoiceSentInformation"_s,
                  u"A számla továbbításra került a NAV felé, a státuszát ellenőrizheti a "
                  "lekérdezések NAV Online számla listánál"_s);
}

QString informationTitle(QuilmoReporting &r)
{
    return r.text(u"RepInformationTitle"_s, u"Tájékoztatás"_s);
}

// Followed by the failed request's name and its error.
QString serverDownShort(QuilmoReporting &r)
{
    // The closing blank lets callers append the request's name directly, which gives "... is!
    // (GetToken) ... " followed by the error.
    return r.text(u"RepServerDownCheckConnectionError"_s,
                  u"Hiba történt, a NAV szerver nem elérhető!   Ellenőrizze a kapcsolatát is!"_s) +
           u" "_s;
}

QString preparingText(QuilmoReporting &r)
{
    return r.text(u"RepPreparingCommunicationBusy"_s, u"Kommunikáció előkészítése..."_s);
}

QString reportingText(QuilmoReporting &r)
{
    return r.text(u"RepReportingBusy"_s, u"Lejelentés folyamatban..."_s);
}

QString queryingStatusText(QuilmoReporting &r)
{
    return r.text(u"RepQueryingStatusBusy"_s, u"Státusz lekérdezése..."_s);
}

QString loggingErrorText(QuilmoReporting &r)
{
    return r.text(u"RepLoggingErrorBusy"_s, u"Hiba naplózása..."_s);
}

// Invoices a check could not ask about are not uploaded.
QString leftOutText(QuilmoReporting &r, int count)
{
    // The count is filled in after the language lookup, so a translated line has to keep the %1 or
    // the number is lost from the window.
    return r.text(u"RepUncheckedNotUploadedWarning"_s,
                  u"%1 számla nem került feltöltésre, mert nem sikerült ellenőrizni, hogy a "
                  "NAV-nál megvan-e már. Az ellenőrzést a program a következő feltöltés előtt "
                  "megismétli."_s)
        .arg(count);
}

QString failedRequestText(QuilmoReporting &r, const QString &request, const QString &errorText)
{
    // The advice comes first, then after an empty line the request's name, then the error on a
    // line of its own. The error goes through shownError, so the window can differ in language
    // from the stored record of the same failure.
    return r.text(u"RepCheckServerAndInternetText"_s,
                  u"Ellenőrizze a NAV szerver elérhetőségét és az internetkapcsolatát is!"_s) +
           u"\r\r"_s + r.text(u"RepFailedRequestCaption"_s, u"Hibára futott kérés:"_s) + u" "_s +
           request + u"\r"_s + r.shownError(errorText);
}

// A status between dashes under the sentence that introduces it.
QString withStatus(const QString &sentence, const QString &status)
{
    // With the status "DONE" the second line reads "- DONE -".
    return sentence + u"\r- "_s + status + u" -"_s;
}

} // namespace

QuilmoReporting::QuilmoReporting(TQuilmoHandler &handler, IQuilmoReportingUI &ui)
    : m_handler(handler)
    , m_ui(ui)
{}

QString QuilmoReporting::shownError(const QString &errorText)
{
    // Only texts bound for a window pass through here; error records take the handler's errorText
    // unchanged. The lambda lends this object's language lookup to the converter, which asks it
    // for a key and gives the Hungarian text along as the fallback.
    return QuilmoShownErrorText(errorText, [this](const QString &key, const QString &hungarian) {
        return text(key, hungarian);
    });
}

QString QuilmoReporting::guiStatusText(int status)
{
    QString text;
    // The handler can be without a GUI part; the text then stays empty, and
    // QUILMO_DisplayQuilmoStatus shows the invoice number with nothing under it.
    if (m_handler.ManageQuilmoHandlerGUI())
        m_handler.ManageQuilmoHandlerGUI()->GetQuilmoGUIStatusByLanguage(status, text);
    return text;
}

void QuilmoReporting::QUILMO_CloseNewInvoice(int invoiceID)
{
    // The close has committed the invoice: from here it is waiting until a report succeeds.
    m_handler.SetInnerStatusIfNull(invoiceID, int(TQuilmoInnerStatus::ToBeReported));
    // The flag is shared with QUILMO_CloseModifyInvoice: whichever kind of close comes first shows
    // its own text, and later closes of either kind go straight to the report.
    if (!m_ui.FirstInformationDone()) {
        m_ui.Information(text(u"RepFirstReportInformation"_s,
                              u"2021. január 1-től minden adóalany és magánszemély részére "
                              "kiállított számláról kötelező adatot szolgáltatni a NAV felé, így "
                              "ez, és a további hasonló számlák is lejelentésre kerülnek.  A "
                              "művelet kis időt vehet igénybe..."_s));
        m_ui.SetFirstInformationDone();
    }
    reportOne(invoiceID, Kind::New);
}

void QuilmoReporting::QUILMO_CloseModifyInvoice(int invoiceID, int)
{
    // Has to come before the report, so that the invoice already counts as waiting if the token
    // request or the submission fails.
    m_handler.MarkToBeReported(invoiceID);
    if (!m_ui.FirstInformationDone()) {
        m_ui.Information(text(u"RepModifiedInvoiceReportedInformation"_s,
                              u"A számla az eredetije, vagy az előzménye miatt lejelentésre kerül "
                              "a NAV-hoz. A művelet kis időt vehet igénybe..."_s));
        m_ui.SetFirstInformationDone();
    }
    reportOne(invoiceID, Kind::Modify);
}

// An invoice with a transaction ID has been submitted before, and one in m_unchecked may have
// been; sending either again could report the same invoice twice. For both the method ends without
// a window and without contacting the server.
bool QuilmoReporting::QUILMO_UploadSingleInvoice(int invoiceID)
{
    // Not while the authority may hold it: the next check asks first.
    if (!m_handler.GetTransactionID(invoiceID).isEmpty() || m_unchecked.contains(invoiceID))
        return false;
    reportOne(invoiceID, Kind::Single);
    return false;
}

// Reports one invoice in two exchanges, token and then submission, and stops at the first that
// fails. It does not query the status afterwards; the user is only told that the invoice was
// passed on. The kind changes the wording alone: a closed invoice's texts say that the close
// itself stands although the report failed. Neither m_unchecked nor an existing transaction is
// looked at here, so a caller for whom they matter has to test them first, as
// QUILMO_UploadSingleInvoice does.
void QuilmoReporting::reportOne(int invoiceID, Kind kind)
{
    const QString prefix = kind == Kind::Single
                               ? u"Hiba történt a NAV lejelentés folyamán"_s
                               : u"Hiba történt a számla lezárásakor a NAV lejelentés folyamán"_s;
    const QString title =
        kind == Kind::Single
            ? serverDownTitle(*this, u"RepInvoiceStillWaitsText"_s,
                              u"A számla továbbra is lejelentésre várakozik, amivel a program "
                              "automatikusanan próbálkozni fog, de Ön is kezdeményezheti, "
                              "ellenőrizheti bármikor!"_s)
            : serverDownTitle(*this, u"RepClosedInvoiceWaitsText"_s,
                              u"A számla le lett zárva, de lejelentésre várakozik, amivel a "
                              "program automatikusan próbálkozni fog, de Ön is kezdeményezheti, "
                              "ellenőrizheti a NAV Online számla listánál!"_s);
    // The submission has put the state of what it claimed right; a failed token request marks
    // the invoice only while it is still waiting.
    const auto failed = [&](const QString &request, const QString &errorText) {
        // A failed token request is stored as the prefix, " (GetToken) ... " and the raw error.
        // The record is written before the window opens, so it exists however long the user leaves
        // the window standing.
        m_handler.AddQuilmoErrorRecord(invoiceID,
                                       prefix + u" ("_s + request + u") ... "_s + errorText);
        if (request == u"GetToken"_s)
            m_handler.MarkReportingFailed(m_handler.GetQuilmoInvoicesByID(invoiceID));
        m_ui.HideBusy();
        m_ui.ErrorList(title, failedRequestText(*this, request, errorText));
    };
    try {
        m_ui.Busy(preparingText(*this));
        QString errorText;
        // The handler keeps the token itself, and SubmitInvoices takes none as an argument, so
        // this call has to succeed first.
        if (!m_handler.GetNewToken(errorText)) {
            failed(u"GetToken"_s, errorText);
            return;
        }
        m_ui.Busy(kind == Kind::Single
                      ? reportingText(*this)
                      : text(u"RepNavReportingBusy"_s, u"NAV lejelentés folyamatban..."_s));
        TQuilmoInvoices claimed;
        QString transactionID;
        // The invoice is read afresh by its ID right before sending. On return, claimed holds what
        // this call really took, which can be less than what it was given.
        if (!m_handler.SubmitInvoices(m_handler.GetQuilmoInvoicesByID(invoiceID), claimed,
                                      transactionID, errorText)) {
            failed(u"ManageInvoices"_s, errorText);
            return;
        }
        m_ui.HideBusy();
        if (claimed.isEmpty())
            return; // another workstation reported it meanwhile
        if (m_ui.SimplifiedFeedback())
            m_ui.Balloon(IQuilmoReportingUI::BalloonAt::MainPanel, informationTitle(*this),
                         sentText(*this), false);
        else
            m_ui.Information(sentText(*this));
    } catch (const std::exception &e) {
        // A database failure: the invoice stays waiting for the next run.
        m_ui.HideBusy();
        m_ui.Error(QString::fromUtf8(e.what()));
    }
}

// Uploads the waiting invoices batch by batch and queries each batch's status before the next one
// is sent. It returns true only if every round went through and no invoice was left out as
// unchecked. Any failed exchange ends the whole run; batches sent before it stay sent, and the
// remaining invoices wait for the next run. In silent mode the same work is done and the same
// errors are recorded, but no result window appears.
bool QuilmoReporting::QUILMO_UploadAllPendingInvoice(bool silentMode, TQuilmoOperationInfo &info)
{
    int batchNumber = 0;
    int afterID = 0;
    bool result = false;
    try {
        int leftOut = 0;
        while (true) {
            bool overflow = false;
            // Lists the waiting invoices that come after afterID, and overflow tells that more
            // remain beyond this list. Moving forward by ID rather than listing from the start
            // keeps the loop from meeting the left out invoices again, since these go on waiting.
            const TQuilmoInvoices listed =
                m_handler.GetQuilmoInvoicesByPending(overflow, true, afterID);
            TQuilmoInvoices batch;
            for (const TQuilmoManageInvoiceInvoiceConfig &invoice : listed)
                if (!m_unchecked.contains(invoice.InvoiceIdentifier))
                    batch.append(invoice);
            // If 5, 9 and 12 are listed and 9 is in m_unchecked, the batch is 5 and 12 and leftOut
            // grows by 1. The sum runs over all rounds, as it decides the closing window and the
            // result.
            leftOut += int(listed.size() - batch.size());
            QString errorText;
            m_ui.Busy(preparingText(*this));
            // The exchange token is good for one use, so each round fetches its own. It is fetched
            // before the list is found empty, so with nothing to send an unreachable server still
            // gives an error and not the message that all is uploaded.
            if (!m_handler.GetNewToken(errorText)) {
                // Only what is still waiting and held by nobody else is marked.
                m_handler.AddQuilmoErrorRecord(
                    m_handler.MarkReportingFailed(batch),
                    u"Hiba történt a NAV lejelentés folyamán (GetToken) ... "_s + errorText);
                m_ui.HideBusy();
                if (!silentMode)
                    m_ui.ErrorList(serverDownTitleBatch(*this),
                                   failedRequestText(*this, u"GetToken"_s, errorText));
                return false;
            }
            // Reached on the first round when nothing waits, or on a later one when the list
            // before it reported more but none is left. With leftOut above 0 this message would be
            // untrue, so the run goes on to the warning instead.
            if (listed.isEmpty() && leftOut == 0) {
                m_ui.HideBusy();
                if (!silentMode)
                    m_ui.Information(text(
                        u"RepAllUploadedInformation"_s,
                        u"Minden érintett számla fel van töltve a NAV-hoz! A feltöltött számlák "
                        "státuszainak frissítéséhez használja a [Státuszok lekérdezése] gombot!"_s));
                return true;
            }
            // Taken from the full list and not from the batch: if the last invoice listed is an
            // unchecked one, going by the batch would list it again and count it twice in leftOut.
            if (!listed.isEmpty())
                afterID = listed.last().InvoiceIdentifier;
            m_ui.Busy(reportingText(*this));
            TQuilmoInvoices claimed;
            QString transactionID;
            // The submission puts the state of what it claimed right itself.
            if (!m_handler.SubmitInvoices(batch, claimed, transactionID, errorText)) {
                // The record names the claimed invoices only; one that was listed here but taken
                // by another workstation has not failed in this run.
                m_handler.AddQuilmoErrorRecord(
                    claimed,
                    u"Hiba történt a NAV lejelentés folyamán (ManageInvoices) ... "_s + errorText);
                m_ui.HideBusy();
                if (!silentMode)
                    m_ui.ErrorList(serverDownTitleBatch(*this),
                                   failedRequestText(*this, u"ManageInvoices"_s, errorText));
                return false;
            }
            ++batchNumber;
            // Without a claimed invoice there is no new transaction to ask about, so the query is
            // skipped and the loop goes on with the next list.
            if (!claimed.isEmpty()) {
                m_ui.Busy(queryingStatusText(*this));
                if (!m_handler.GetQueryInvoiceStatus(transactionID, errorText, info)) {
                    // The batch has been submitted by now, so its invoices are not marked as
                    // failed to report; only the missing answer is recorded against them. The run
                    // still stops here, before any further batch.
                    m_handler.AddQuilmoErrorRecord(
                        claimed, u"Hiba történt a NAV lejelentés folyamán (QueryInvoiceStatus) ... "_s +
                                     errorText);
                    m_ui.HideBusy();
                    if (!silentMode)
                        m_ui.ErrorList(serverDownTitleBatch(*this),
                                       failedRequestText(*this, u"QueryInvoiceStatus"_s, errorText));
                    return false;
                }
            }
            m_ui.HideBusy();
            // This was the last list. Invoices left out turn the closing message into a warning
            // with their number and the result into false, even though everything else was sent.
            if (!overflow) {
                if (!silentMode && leftOut > 0)
                    m_ui.Warning(leftOutText(*this, leftOut));
                else if (!silentMode)
                    m_ui.Information(text(u"RepPendingSentInformation"_s,
                                          u"A fel nem töltött számlák továbbításra kerültek a NAV "
                                          "felé! A státuszok ellenőrzéséhez használja a frissítés "
                                          "funkciót!"_s));
                result = leftOut == 0;
                break;
            }
            // The number counts completed rounds, so after the first list of a longer queue it
            // says 1. As with the left out count, a translated line must keep the %1.
            if (!silentMode)
                m_ui.Information(text(u"RepBatchSentInformation"_s,
                                      u"A fel nem töltött számlák közül a(z) %1. csomag "
                                      "továbbításra került a NAV felé, a program az [OK] után "
                                      "folytatja a feltöltést..."_s)
                                     .arg(batchNumber));
        }
    } catch (const std::exception &e) {
        m_ui.HideBusy();
        m_handler.AddQuilmoErrorRecord(0, u"Hiba történt a NAV lejelentés folyamán ... "_s +
                                              QString::fromUtf8(e.what()));
        return false;
    }
    return result;
}

// Asks the authority whether it already holds the listed invoices, either the waiting or the
// interrupted ones. Failed requests do not change the result, which is true in any case: they go
// into the error records, and for waiting invoices also into m_unchecked. If the request for
// invoice 7 fails, 7 lands in the set, the next upload lists it but leaves it out, and that upload
// returns false.
bool QuilmoReporting::checkAll(bool interrupted)
{
    m_ui.Busy(text(u"RepCheckingInvoicesBusy"_s, u"Számlák ellenőrzése..."_s));
    // A waiting invoice is cleared for upload only by a check that asked about it.
    if (!interrupted)
        m_unchecked.clear();
    int afterID = 0;
    try {
        // Each round takes the invoices after the last one checked, so that every waiting
        // invoice is asked about once, however many there are.
        while (true) {
            bool overflow = false;
            const TQuilmoInvoices batch =
                interrupted ? m_handler.GetQuilmoInvoicesByInterrupted(overflow, false, afterID)
                            : m_handler.GetQuilmoInvoicesByPending(overflow, false, afterID);
            if (batch.isEmpty())
                break;
            // The next round starts after this ID whether or not the request below succeeds. A
            // failing request therefore cannot hold the loop on the same invoices.
            afterID = batch.last().InvoiceIdentifier;
            QString errorText;
            TQuilmoInvoices unchecked;
            // A failure can concern just part of the batch: unchecked receives the invoices that
            // got no answer, and only these are recorded. The loop then carries on with the next
            // list instead of giving up.
            if (!m_handler.CheckInvoices(batch, errorText, unchecked)) {
                m_ui.Busy(loggingErrorText(*this));
                m_handler.AddQuilmoErrorRecord(
                    unchecked,
                    (interrupted ? u"Hiba történt a megszakadt állapotú számlák ellenőrzésekor "
                                   "(QueryInvoiceData) ... "_s
                                 : u"Hiba történt a függőben lévő számlák ellenőrzésekor "
                                   "(QueryInvoiceData) ... "_s) +
                        errorText);
                // A check of interrupted invoices neither empties nor fills the set, so running it
                // between a pending check and an upload leaves the upload's exclusions as they
                // were.
                if (!interrupted)
                    for (const TQuilmoManageInvoiceInvoiceConfig &invoice : unchecked)
                        m_unchecked.insert(invoice.InvoiceIdentifier);
            }
            if (!overflow)
                break;
        }
    } catch (const std::exception &e) {
        m_handler.AddQuilmoErrorRecord(0, QString::fromUtf8(e.what()));
    }
    m_ui.HideBusy();
    return true;
}

bool QuilmoReporting::QUILMO_CheckAllPendingInvoice(bool)
{
    return checkAll(false);
}

bool QuilmoReporting::QUILMO_CheckAllInterruptedInvoice(bool)
{
    return checkAll(true);
}

// Queries the status of the open transactions and sends no invoice. The windows follow a fixed
// precedence: a warning in the answer comes first, then the case that there was nothing to ask,
// then the plain success.
bool QuilmoReporting::QUILMO_RefreshAllPendingInvoice(bool silentMode, TQuilmoOperationInfo &info)
{
    m_ui.Busy(text(u"RepRefreshingStatusesBusy"_s, u"Státuszfrissítés..."_s));
    try {
        // The list is kept for the whole method: it is what gets queried, its being empty picks
        // the window, and on failure it leads to the invoices that the error is recorded for.
        const TQuilmoTransactions open = m_handler.GetOpenTransactions();
        QString errorText;
        const bool ok = m_handler.GetQueryInvoiceStatusByTransactions(open, errorText, info);
        m_ui.HideBusy();
        if (ok) {
            if (!silentMode) {
                if (info.WarningInResponse)
                    m_ui.Warning(text(u"RepRefreshNeedsAttentionWarning"_s,
                                      u"A frissítés sikeres volt, de egy vagy több számla további "
                                      "beavatkozást igényelhet, ellenőrizze a kérdéses számlákat "
                                      "a [Státusz részletek] funkcióval!"_s));
                else if (open.isEmpty())
                    // Nothing was asked: no invoice waits for the authority's answer, and an
                    // invoice whose upload failed has not reached it yet.
                    m_ui.Information(text(u"RepNothingToQueryInformation"_s,
                                          u"Nincs lekérdezhető státusz: egyetlen számla sem "
                                          "vár a NAV válaszára."_s));
                else if (m_ui.SimplifiedFeedback())
                    m_ui.Balloon(IQuilmoReportingUI::BalloonAt::ReportingList,
                                 informationTitle(*this),
                                 text(u"RepStatusQueryDoneInformation"_s,
                                      u"A státuszlekérdezés megtörtént."_s),
                                 false);
                else
                    m_ui.Success(text(u"RepStatusQueryDoneInformation"_s,
                                      u"A státuszlekérdezés megtörtént."_s));
                // Shown in addition to the window above. An unsent invoice has no transaction, so
                // the refresh could not cover it and its success would otherwise mislead. The last
                // argument is true for this warning and false for the informational balloons.
                if (m_handler.GetMustSendInvoicesCount() > 0)
                    m_ui.Balloon(IQuilmoReportingUI::BalloonAt::UploadAllButton,
                                 m_ui.Text(u"WarningCaption"_s, u"Warning"_s) + u"!"_s,
                                 text(u"RepUnreportedInListWarning"_s,
                                      u"A listában egy vagy több olyan számla is van ami még nem "
                                      "volt lejelentve a NAV felé! Ezeknél előbb használja a "
                                      "lejelentés funkciót!"_s),
                                 true);
            }
            return true;
        }
        if (!silentMode)
            m_ui.ErrorList(text(u"RepServerDownCheckNetworkError"_s,
                                u"Hiba történt, a NAV szerver nem elérhető!  Ellenőrizze a "
                                "hálózati kapcsolatát is!"_s),
                           shownError(errorText));
        m_ui.Busy(loggingErrorText(*this));
        // One failed query is recorded for all invoices of the open transactions, with the raw
        // error text, while the window above showed the translated one.
        m_handler.AddQuilmoErrorRecord(m_handler.GetQuilmoInvoicesFromOpenTransactions(open),
                                       u"Hiba történt a frissítéskor (QueryInvoiceStatus) ... "_s +
                                           errorText);
        m_ui.HideBusy();
    } catch (const std::exception &e) {
        m_ui.HideBusy();
        m_handler.AddQuilmoErrorRecord(0, QString::fromUtf8(e.what()));
    }
    return false;
}

// Does for one invoice whatever its state calls for. With a transaction ID only the status is
// queried; without one the invoice is submitted first and then queried. True means that a status
// was received in this call, so false can also follow a successful submission.
bool QuilmoReporting::QUILMO_RefreshSingleInvoice(int invoiceID)
{
    bool result = false;
    try {
        const QString transactionID = m_handler.GetTransactionID(invoiceID);
        TQuilmoOperationInfo info;
        QString errorText;
        if (!transactionID.isEmpty()) {
            m_ui.Busy(queryingStatusText(*this));
            if (m_handler.GetQueryInvoiceStatus(transactionID, errorText, info)) {
                m_ui.HideBusy();
                // The status is read back from the handler after the query, so the window shows
                // what is stored for the invoice now.
                m_ui.Success(withStatus(text(u"RepRefreshedStatusSuccess"_s,
                                             u"A frissítés sikerült, a számla státusza a NAV-nál:"_s),
                                        m_handler.GetInvoiceStatusByLanguage(
                                            m_handler.GetInvoiceStatus(invoiceID))));
                return true;
            }
            // The record keeps the Hungarian text; the window speaks the chosen language.
            const QString failed = u"Hiba történt a lekérdezés során"_s;
            const QString failure = u" (QueryInvoiceStatus) ... "_s + errorText;
            m_handler.AddQuilmoErrorRecord(invoiceID, failed + failure);
            m_ui.HideBusy();
            m_ui.Error(text(u"RepQueryFailedError"_s, failed) + u" (QueryInvoiceStatus) ... "_s +
                       shownError(errorText));
            return false;
        }
        // Tested only after the transaction branch: an invoice that has a transaction can be
        // queried without harm even if it is in the set, because the query sends nothing new. The
        // count is 1, as this concerns a single invoice.
        if (m_unchecked.contains(invoiceID)) {
            m_ui.Warning(leftOutText(*this, 1));
            return false;
        }
        m_ui.Busy(preparingText(*this));
        if (!m_handler.GetNewToken(errorText)) {
            // Unlike after a failed submission, the invoice has to be marked here, since
            // SubmitInvoices, which puts the state right itself, was not reached.
            m_handler.AddQuilmoErrorRecord(
                invoiceID, u"Hiba történt a NAV lejelentés folyamán (GetToken) ... "_s + errorText);
            m_handler.MarkReportingFailed(m_handler.GetQuilmoInvoicesByID(invoiceID));
            m_ui.HideBusy();
            m_ui.Error(serverDownShort(*this) + u"(GetToken) ... "_s + shownError(errorText));
            return false;
        }
        m_ui.Busy(text(u"RepReportingInvoiceBusy"_s, u"Számla lejelentése..."_s));
        TQuilmoInvoices claimed;
        QString newTransactionID;
        if (!m_handler.SubmitInvoices(m_handler.GetQuilmoInvoicesByID(invoiceID), claimed,
                                      newTransactionID, errorText)) {
            m_handler.AddQuilmoErrorRecord(
                invoiceID,
                u"Hiba történt a NAV lejelentés folyamán (ManageInvoices) ... "_s + errorText);
            m_ui.HideBusy();
            m_ui.Error(serverDownShort(*this) + u"(ManageInvoices) ... "_s + shownError(errorText));
            return false;
        }
        // Nothing was claimed, so there is no new transaction to query; the method ends without a
        // window.
        if (claimed.isEmpty()) {
            m_ui.HideBusy();
            return false;
        }
        m_ui.Busy(queryingStatusText(*this));
        // Uses the ID just returned by the submission; the one read at the top was empty, or this
        // point would not be reached.
        if (m_handler.GetQueryInvoiceStatus(newTransactionID, errorText, info)) {
            result = true;
            m_ui.HideBusy();
            const QString sent = withStatus(
                text(u"RepSentWithStatusInformation"_s,
                     u"A számla továbbításra került a NAV felé az alábbi státusszal:"_s),
                m_handler.GetInvoiceStatusByLanguage(m_handler.GetInvoiceStatus(invoiceID)));
            if (m_ui.SimplifiedFeedback())
                m_ui.Balloon(IQuilmoReportingUI::BalloonAt::MainPanel, informationTitle(*this),
                             sent, false);
            else
                m_ui.Success(sent);
        } else {
            // The submission has succeeded and only the query failed, so the invoice is not marked
            // as failed to report.
            m_handler.AddQuilmoErrorRecord(
                invoiceID,
                u"Hiba történt a NAV lejelentés folyamán (QueryInvoiceStatus) ... "_s + errorText);
            m_ui.HideBusy();
            m_ui.Error(serverDownShort(*this) + u"(QueryInvoiceStatus) ... "_s + shownError(errorText));
        }
    } catch (const std::exception &e) {
        m_ui.HideBusy();
        m_ui.Error(QString::fromUtf8(e.what()));
    }
    return result;
}

// Queries the transaction anew and shows the invoice's status together with the validation
// messages that belong to it. An invoice without a transaction has nothing to show, and the method
// returns false without a window.
bool QuilmoReporting::QUILMO_DisplayQuilmoStatus(int invoiceID)
{
    m_ui.Busy(queryingStatusText(*this));
    try {
        const QString transactionID = m_handler.GetTransactionID(invoiceID);
        // The invoice's place within its submission, counted from 1. The answer covers the whole
        // transaction, and this number is what picks out the messages of this one invoice.
        const int index = m_handler.GetInvoiceIndexFromTransaction(invoiceID);
        if (transactionID.isEmpty()) {
            m_ui.HideBusy();
            return false;
        }
        TQuilmoOperationInfo info;
        QString errorText;
        if (!m_handler.GetQueryInvoiceStatus(transactionID, errorText, info)) {
            m_handler.AddQuilmoErrorRecord(
                invoiceID,
                u"Hiba történt a státusz lekérdezése során (QueryInvoiceStatus) ... "_s + errorText);
            m_ui.HideBusy();
            m_ui.Error(serverDownShort(*this) + u"(QueryInvoiceStatus) ... "_s + shownError(errorText));
            return false;
        }
        QString technical;
        QString business;
        // Index 3 reads element 2 of the list. The bounds are tested for each list separately,
        // because an index of 0 or an answer with fewer entries would make at() fail; that part of
        // the text then stays empty.
        if (index >= 1 && index <= m_handler.LastTechnicalValidationMessages().size())
            technical = m_handler.GetTechnicalMessagesToString(
                m_handler.LastTechnicalValidationMessages().at(index - 1));
        if (index >= 1 && index <= m_handler.LastBusinessValidationMessages().size())
            business = m_handler.GetBusinessMessagesToString(
                m_handler.LastBusinessValidationMessages().at(index - 1));
        QString messages;
        if (!technical.isEmpty())
            messages = text(u"RepTechnicalErrorsCaption"_s, u"Technikai hibák:"_s) + u"\r"_s +
                       technical;
        // The business messages follow the technical ones under a caption of their own. The extra
        // line break is added only when there is a technical part, so a text with business
        // messages alone does not begin with an empty line.
        if (!business.isEmpty()) {
            if (!messages.isEmpty())
                messages += u"\r"_s;
            messages += text(u"RepBusinessMessagesCaption"_s, u"Üzleti figyelmeztetések/hibák:"_s) +
                        u"\r"_s + business;
        }
        // Read after the query, so that a status changed by the answer is the one shown.
        const int status = m_handler.GetGUIStatus(invoiceID);
        m_ui.HideBusy();
        // The window receives the place counted from 0: index 3 is passed on as 2, and an index of
        // 0 as -1.
        m_ui.ShowQuilmoStatus(m_handler.GetInvoiceNumberByID(invoiceID) + u":\r"_s +
                                  guiStatusText(status),
                              messages, status, index - 1);
        return true;
    } catch (const std::exception &e) {
        m_ui.HideBusy();
        m_ui.Error(QString::fromUtf8(e.what()));
        return false;
    }
}

void QuilmoReporting::QUILMO_ShowTransactionID(int invoiceID)
{
    // Built once so that the clipboard and the window agree; the note about the copying is added
    // for the window alone and does not end up in the pasted text.
    const QString shown = m_ui.Text(u"SzamlaCaption"_s, u"Invoice"_s) + u": "_s +
                          m_handler.GetInvoiceNumberByID(invoiceID) + u"\r"_s +
                          text(u"RepTransactionIdCaption"_s,
                               u"NAV Online számla - tranzakció azonosító:"_s) +
                          u" "_s + m_handler.GetTransactionID(invoiceID);
    m_ui.CopyToClipboard(shown);
    m_ui.Information(shown + u"\r"_s +
                     text(u"RepCopiedToClipboardTooText"_s,
                          u"(Az adatok kimásolásra kerültek a vágólapra is)"_s));
}

// Returns whether the closing may go on. A valid number passes without a question; in every other
// case the user is asked and the answer is the result, so an unreachable server or an unknown
// taxpayer does not block a close by itself.
bool QuilmoReporting::CheckTaxNumberOnline(const QString &taxNumber)
{
    m_ui.Busy(m_ui.Text(u"OnlineTaxNumberVerificationCaption"_s,
                        u"Online tax number verification"_s) +
              u"..."_s);
    const TTaxPayerData data = m_handler.GetTaxPayerData(taxNumber);
    m_ui.HideBusy();
    // Starts with a line break because it is appended to each of the three messages below.
    const QString goOn =
        u"\r"_s + text(u"RepCloseAnywayConfirm"_s, u"Ennek ellenére folytatható a lezárás?"_s);
    // Success is tested before IsValidTaxNumber, as the validity means something only when the
    // query was answered. The communication failure comes before the general one, which would
    // otherwise catch it and suggest a mistyped number.
    if (!data.Success && data.CommunicationError)
        return m_ui.ConfirmList(text(u"RepTaxNumberServerDownError"_s,
                                     u"Hiba történt az adószám ellenőrzésekor,  a NAV szerver nem "
                                     "elérhető!"_s) +
                                    goOn,
                                shownError(data.ErrorText));
    if (!data.Success)
        return m_ui.ConfirmList(
            m_ui.Text(u"TaxNumberVerificationResult_Error"_s,
                      u"There was an error checking the tax number! It may be incomplete or "
                      "incorrect! You may need to check the technical user's identification "
                      "information or your network connection!"_s) +
                goOn,
            shownError(data.ErrorText));
    // The query worked and the answer is that the number is not valid, so there is no error text
    // to list and a plain confirmation is enough.
    if (!data.IsValidTaxNumber)
        return m_ui.Confirm(m_ui.Text(u"TaxNumberVerificationResult_UnknownTaxPayer"_s,
                                      u"There is no taxpayer in the NAV system for the specified "
                                      "tax number!"_s) +
                            goOn);
    return true;
}

// Catches up at program start with what earlier runs left open. True means that nothing is pending
// any more, or that nothing was; a missing login, a failed step or a remaining invoice gives
// false.
bool QuilmoReporting::StartupRun()
{
    try {
        // Both counts are taken once, before any step. With 3 to send and 0 to refresh, the second
        // block is skipped even if the upload leaves invoices without a final status; the pending
        // count at the end notices those.
        const int send = m_handler.GetMustSendInvoicesCount();
        const int refresh = m_handler.GetMustRefreshInvoicesCount();
        if (send + refresh <= 0)
            return true;
        // Without credentials nothing is sent; the invoices wait for a run that has them.
        if (!m_handler.CheckAuthDataExists())
            return false;
        m_ui.Information(text(u"RepStartupCommunicationInformation"_s,
                              u"Egy vagy több számla még nem lett elküldve a NAV-hoz, vagy nincs "
                              "végleges státusza, ezért a program most megkísérli elvégezni a "
                              "szükséges kommunikáció(ka)t!"_s));
        bool ok = true;
        TQuilmoOperationInfo info;
        if (send > 0) {
            // The call stands to the left of && so that it runs even when ok is already false; the
            // other way round, one failure would skip the steps after it. The check has to come
            // before the upload, which relies on m_unchecked.
            ok = QUILMO_CheckAllPendingInvoice(true) && ok;
            ok = QUILMO_UploadAllPendingInvoice(true, info) && ok;
        }
        // Runs after a failed upload too, since the transactions to refresh were opened earlier
        // and do not depend on it.
        if (refresh > 0) {
            ok = QUILMO_CheckAllInterruptedInvoice(true) && ok;
            ok = QUILMO_RefreshAllPendingInvoice(true, info) && ok;
        }
        // Successful steps alone are not enough: an invoice can be sent and queried without
        // trouble and still lack its final status, so the count is asked again.
        if (ok && m_handler.GetAllPendingInvoicesCount() < 1)
            return true;
        m_ui.Information(text(u"RepNotAllReportedInformation"_s,
                              u"Nem mindegyik számla lejelentése vagy visszaigazolása volt "
                              "sikeres. Ellenőrizze a NAV Online számla listát!"_s));
    } catch (const std::exception &e) {
        m_ui.HideBusy();
        m_handler.AddQuilmoErrorRecord(0, QString::fromUtf8(e.what()));
    }
    return false;
}

// Makes a last attempt before the program closes and returns whether it may close. The steps are
// those of the startup without the check of interrupted invoices, and each block runs only while
// everything before it has succeeded.
bool QuilmoReporting::ExitRun()
{
    try {
        const int send = m_handler.GetMustSendInvoicesCount();
        const int refresh = m_handler.GetMustRefreshInvoicesCount();
        if (send + refresh < 1)
            return true;
        // Without the user's reporting login nothing can be sent or asked: the invoices stay
        // where they are, and the user decides whether to leave them so.
        bool ok = m_handler.CheckAuthDataExists();
        TQuilmoOperationInfo info;
        bool warning = false;
        if (ok && send > 0) {
            ok = QUILMO_CheckAllPendingInvoice(true) && ok;
            ok = QUILMO_UploadAllPendingInvoice(true, info) && ok;
            // The answer's warning is kept apart from ok: the exchange worked, yet an invoice may
            // need the user. It is gathered after each step, so a refresh cannot hide a warning
            // from the upload.
            warning = warning || info.WarningInResponse;
        }
        // After a failed upload the refresh is skipped, unlike at startup, and the method goes
        // straight to the question.
        if (ok && refresh > 0) {
            ok = QUILMO_RefreshAllPendingInvoice(true, info) && ok;
            warning = warning || info.WarningInResponse;
        }
        // With one invoice sent, none pending and a warning in the answer, the user is still
        // asked. Leaving without a question takes all three: successful steps, no warning and
        // nothing pending.
        if (ok && !warning && m_handler.GetAllPendingInvoicesCount() < 1)
            return true;
        return m_ui.Confirm(text(u"RepExitWithPendingConfirm"_s,
                                 u"Nem mindegyik számla lejelentése, lekérdezése volt sikeres, "
                                 "vagy legalább egy beavatkozást igénylő státuszba került. "
                                 "Javasoljuk ez(ek) mihamarabbi ellenőrzését! Biztosan kilép a "
                                 "programból?"_s));
    } catch (const std::exception &) {
        m_ui.HideBusy();
        return true; // errors here never keep the program open
    }
}
