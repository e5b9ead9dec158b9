/*
 * Takes the user's invoice draft from the close button to an issued invoice. BuCloseszamlaClick
 * stores what is still being edited, runs a row of checks that warn or stop, asks the last
 * questions and passes the draft's id and the choices to CloseInvoice. That runs the close
 * transaction, again if the user agrees to invoice a document once more, and after the commit does
 * the marking, reporting, printing and delivery. Many checks read the draft's rows in SZLAKIF_TMP
 * and SZLAKIT_TMP, not the controls, so pending edits have to be stored first. Checks that hang on
 * an optional callback or handler are skipped where it is not set.
 */
#include "invoiceclose.h"
#include "invoicedraftsources.h"

#include "invoicecustomer.h"
#include "invoiceeditorenvironment.h"
#include "invoicereportinggate.h"
#include "invoiceheader.h"
#include "invoiceclosesteps.h"
#include "invoiceclosetransaction.h"
#include "invoicenumbering.h"
#include "invoiceoutputs.h"
#include "invoicepageview.h"
#include "invoiceprinting.h"
#include "invoicequilmoreporting.h"
#include "invoicereporting.h"
#include "invoicetotals.h"

#include "documents/editor/workstationwait.h"

#include "stock/invoiceclosechecks.h"
#include "webshop/wsdataform.h"
#include "data/datamodule/currencydata.h"
#include "data/datamodule/draftlines.h"
#include "data/datamodule/issueraddress.h"
#include "foundation/numbers/numberformat.h"

#include "foundation/settings/tconfig.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"

#include "data/datamodule/documentrounding.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <QRegularExpression>

#include <chrono>
#include <optional>

#include <algorithm>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

InvoiceClose::InvoiceClose(InvoiceEditorEnvironment &env)
    : m_env(env)
{}

InvoiceClose::~InvoiceClose() = default;

// A gate set from outside goes first. Otherwise one is made for the current reporting handler and
// kept between calls; null means that the close runs without the online-reporting checks.
InvoiceCloseReportingGate *InvoiceClose::reportingGate()
{
    if (m_gate)
        return m_gate;
    // The handler is asked for at each call, as it can change while the editor lives. A handler of
    // another type counts as none here.
    auto *quilmo = m_reporting ? dynamic_cast<InvoiceQuilmoReporting *>(m_reporting()) : nullptr;
    if (!quilmo) {
        // The gate was made from a handler that is no longer the current one, so it goes together
        // with the pointer that remembers it.
        m_ownGate.reset();
        m_ownGateReporting = nullptr;
        return nullptr;
    }
    // Made anew only when the handler is another object than the one the kept gate was built on.
    if (!m_ownGate || m_ownGateReporting != quilmo) {
        // The maintenance page comes forward at the entry the check names; the customer
        // selection opens when the page has given it.
        m_ownGate = quilmoInvoiceCloseGate(
            *quilmo, m_env,
            [this](int settingsIndex) {
                // The entry itself is preferred; without that callback only the maintenance tab
                // comes forward and the index is not used.
                if (m_env.openMaintenanceEntry)
                    m_env.openMaintenanceEntry(settingsIndex);
                else if (m_env.showMainTab)
                    m_env.showMainTab(u"MTsMaintenance"_s);
            },
            [this] {
                // Looked up when the gate calls it, not when the gate is made, so a callback
                // assigned later still takes effect.
                if (openCustomerSelection)
                    openCustomerSelection();
            });
        m_ownGateReporting = quilmo;
    }
    return m_ownGate.get();
}

// Takes over the checks object. With a null one, BuCloseszamlaClick skips the deposit total,
// purchase price, stock and OSS data checks.
void InvoiceClose::setCloseChecks(std::unique_ptr<InvoiceCloseChecks> checks)
{
    m_closeChecks = std::move(checks);
}

// Answers whether the header's row is really in the database and tells the user when it is not.
// diagNumber only goes into the message, to tell the calling places apart.
bool InvoiceClose::checkDraftHeaderStored(int headerId, int diagNumber)
{
    const int count = m_env.data.DataBase
                          .scalar(u"SELECT COUNT(ID) RCOUNT FROM SZLAKIF_TMP WHERE ID = %1;"_s.arg(
                              SqlLiteral::integer(headerId)))
                          .toInt();
    if (count > 0)
        return true;
    m_env.dialogs.Information(
        textOr(u"InvEdHeaderNotSavedError"_s,
               u"Ismeretlen hiba történt, sajnos nem sikerült a fejléc adatok mentése!"_s) +
            u'\r' +
            textOr(u"InvEdHeaderNotSavedAdvice"_s,
                   u"Javasoljuk, hogy vesse el a számlát, indítsa újra a programot, majd "
                   "készítse el újból."_s) +
            u"  (Diagnum: "_s + QString::number(diagNumber) + u')',
        false, itError);
    return false;
}

bool InvoiceClose::hasItemsWithoutVat(int headerId) const
{
    // A line counts as lacking its VAT key both when AFAAZO is 0 and when it is NULL; a comparison
    // with 0 alone would pass over the NULL rows.
    return m_env.data.DataBase
               .scalar(u"SELECT COUNT(ID) IDCOUNT FROM SZLAKIT_TMP WHERE (SZAMLAAZO = %1) AND "
                       "((AFAAZO = 0) OR (AFAAZO IS NULL));"_s.arg(SqlLiteral::integer(headerId)))
               .toInt() > 0;
}

QString InvoiceClose::fulfilmentWarningText(int limit) const
{
    // The text names the limit of its time; the number in it follows the limit that applies.
    QString text = m_env.text(u"InvPrefDateDifferenceInformation"_s);
    // The word boundaries let only a 15 standing alone be replaced, not the one inside 150. With a
    // limit of 8 the text then says 8 and ends in " (8)"; a text without the number still gets
    // that ending.
    text.replace(QRegularExpression(u"\\b15\\b"_s), QString::number(limit));
    return text + u" ("_s + QString::number(limit) + u')';
}

// Answers true when the warning was shown. It stops nothing by itself, and BuCloseszamlaClick does
// not use the answer.
bool InvoiceClose::checkFulfilmentDateDifference(const QDate &issueDate,
                                                 const QDate &fulfilmentDate)
{
    // With either date missing there is no difference to measure, so no warning is given.
    if (!fulfilmentDate.isValid() || !issueDate.isValid())
        return false;
    const int limit = fulfilmentDayLimit(issueDate);
    // Counts the days from fulfilment to issue: fulfilled on 1 March and issued on 20 March gives
    // 19, which warns at a limit of 15 and passes at 19. A fulfilment after the issue gives a
    // negative number, which no limit of 0 or more catches.
    if (fulfilmentDate.daysTo(issueDate) <= limit)
        return false;
    m_env.dialogs.Information(fulfilmentWarningText(limit), false, itWarning);
    return true;
}

bool InvoiceClose::confirmActiveCustomer(int customerId)
{
    // An id below 1 is a customer without a master record, who cannot be inactive there; the
    // question is left out.
    if (customerId < 1 || !InvoiceCustomer(m_env).isCustomerInactive(customerId))
        return true;
    ConfirmationRequest request;
    request.text = textOr(u"InactiveCustomerWarningConfirmation"_s,
                          u"Attention! The selected customer is currently inactive, are you sure "
                          "you want to continue?"_s);
    request.confirmationType = ctWarning;
    // Any answer other than yes stops the close, including a dialog that was dismissed.
    return m_env.dialogs.Confirmation(request) == crYes;
}

bool InvoiceClose::printCustomerEnvelope(int customerId)
{
    // The envelope needs a printing handler, a stored customer and the setting; false says that
    // nothing was sent to print.
    if (!m_printing || customerId < 1 || !m_env.config().GetEnvelopePrintOnInvoiceClose())
        return false;
    m_printing->PrintCustomerEnvelope(customerId);
    return true;
}

// Closes the draft without the checks of BuCloseszamlaClick, which have to be done by then. On
// failure or refusal, closed stays false; a failure has been shown to the user already, so the
// caller need not report it again.
InvoiceCloseResult InvoiceClose::CloseInvoice(int draftId, const InvoiceCloseChoice &choice)
{
    InvoiceCloseSetup setup;
    setup.moveStock = choice.moveStock;
    setup.userId = m_env.user.UserId;
    setup.userName = m_env.user.UserName;
    setup.logCaption = m_env.text(u"UserLogRecord_NewInvoice"_s);
    setup.stockSensitivity = m_env.rounding.BaseRoundData().Sensitivity;
    setup.stockPrecisionLimit = m_env.config().GetRoundPrecisionLimit();
    takeCloseCurrencies(m_env, draftId, setup);
    // Read before the close because afterClose sets this setting back to 0 once the quotation has
    // been marked.
    setup.quotationId = m_env.config().GetAjanlToSzlaID();
    setup.quotationText = textOr(u"SzamlaCaption"_s, u"Invoice"_s) + u": "_s;
    // The documents the invoice is tied to are stored with it, in its transaction.
    InvoiceCloseSteps steps(m_env);
    // Gathered once and used for the whole close: they decide the stock movement, give the sources
    // to lock and are stored with the invoice. For a draft with a receipt, the ties replace the
    // choice's moveStock, which BuCloseszamlaClick leaves false in that case.
    const InvoiceCloseTies ties = steps.ties(draftId, setup.quotationText);
    // A till receipt has moved the stock of what it sold already; one that never did moves it
    // with its invoice.
    if (ties.receiptId > 0)
        setup.moveStock = ties.receiptStockPending;
    // A webshop order's invoice takes the webshop's stock when the setting says so.
    setup.webshopStock =
        setup.moveStock && ties.orderId > 0 && m_env.config().GetInvoiceFromOrderFromWsQuantity();
    TDataForm &data = m_env.data;
    setup.settleDeposits = [&data](const InvoiceCloseStored &closed) {
        InvoiceCloseSteps::settleDeposits(data, closed.invoiceId);
    };
    Connection &tiesDb = m_env.data.DataBase;
    // Holds ties and the connection by reference, so setup must not be used after this method
    // returns.
    setup.linkDocuments = [&tiesDb, &ties](const InvoiceCloseStored &closed) {
        InvoiceCloseSteps::storeTies(tiesDb, closed, ties);
    };

    // The close locks and reads again every document it consumes.
    setup.sources = ties.sources(setup.quotationId);

    InvoiceCloseResult result;
    InvoiceCloseStored stored;
    bool userDeclined = false;
    // Set only for a source that was modified; it selects the message shown after the loop.
    std::optional<CloseSourceChanged> refused;
    {
        // The wait for another workstation: its window from the first second, Cancel, and the
        // question whether to wait on.
        std::optional<WorkstationWait> waiting;
        // Held in an optional so that it can be ended before a question is put to the user and
        // made afresh for the next try.
        waiting.emplace(m_env.data.DataBase, m_env.dialogs, m_env.texts);
        // A period of 0 means none was set, and the wait keeps its own.
        if (m_bookWait.count() > 0)
            waiting->setQuestionEvery(m_bookWait);
        InvoiceCloseTransaction transaction(m_env.data.DataBase);
        transaction.setStepObserver(m_stepObserver);
        transaction.setWait(&*waiting);
        // Each round is one full try. Only a yes to invoicing a document again starts another;
        // every other outcome leaves again false and ends the loop.
        for (bool again = true; again;) {
            again = false;
            try {
                stored = transaction.close(draftId, setup);
            } catch (const WaitGivenUp &) {
                userDeclined = true; // the user gave up the wait; the draft is as it was
            } catch (const CloseSourceChanged &e) {
                // Set before the question below, which shows this same text. An invoice already
                // listed in invoicedAgain is not asked about a second time, so the text then stays
                // as the error.
                result.error = closeSourceChangedText(m_env.texts, e);
                // A modified source stops every later close of this draft as well.
                if (e.change == CloseSourceChange::Modified)
                    refused = e;
                // Invoiced again only when the user says so, over that invoice and no other.
                if (e.mayInvoiceAgain() && !setup.invoicedAgain.contains(e.seenNow())) {
                    // The wait's window has to be gone before the question appears. The
                    // transaction still points to the old wait here, so it may not run until it
                    // has been given a new one.
                    waiting.reset();
                    again = askInvoiceAgain(m_env, result.error, e, setup);
                    userDeclined = !again;
                    if (again) {
                        // Left in place, the text of the refused try would make a successful
                        // second one look like a failure below.
                        result.error.clear();
                        // A wait of the next try starts afresh.
                        waiting.emplace(m_env.data.DataBase, m_env.dialogs, m_env.texts);
                        if (m_bookWait.count() > 0)
                            waiting->setQuestionEvery(m_bookWait);
                        // The transaction keeps only a pointer, so the new wait is handed over
                        // before the next close.
                        transaction.setWait(&*waiting);
                    }
                }
            } catch (const DbError &e) {
                result.error = e.message();
            } catch (const std::exception &e) {
                result.error = QString::fromUtf8(e.what());
            }
        }
    }
    // Stands before the error check because a no to invoicing again leaves the error text set, and
    // the user would see the same refusal twice.
    if (userDeclined)
        return result; // the question named the document; the draft is as it was
    // An empty error is the sign of success here, so each catch above has to leave either a text
    // or userDeclined behind.
    if (!result.error.isEmpty()) {
        // The draft is as it was: the number shown stays the draft's.
        m_env.dialogs.Information(refused ? closeRefusedMessage(m_env, draftId, {}, *refused)
                                          : closeFailureMessage(m_env, draftId, {}, result.error),
                                  false, itError);
        return result;
    }
    // The invoice exists from here on. Whatever goes wrong below, closed must stay true, or the
    // caller would show the draft as still open.
    result.closed = true;
    result.invoiceId = stored.invoiceId;
    result.number = stored.number;
    result.gross = stored.gross;

    // After the commit: none of this undoes the stored invoice.
    afterClose(stored);
    steps.tiesStored(ties, stored.invoiceId, setup.webshopStock);
    // Invoices of the one-stop-shop scheme are not handed to the online reporting. The handler is
    // asked for again, and may be null even when the function that gives it is set.
    if (!stored.oneStopShop && m_reporting) {
        if (InvoiceReportingHandler *reporting = m_reporting())
            reporting->InvoiceClosed(stored.invoiceId, stored.referenceId, stored.correcting);
    }
    result.printed =
        OutputIssuedInvoice(m_printing, choice.output(), stored.invoiceId, stored.copies);
    // Print, preview and PDF were served just above; only the e-invoice and the remote delivery
    // are left, and their outcome goes into the result.
    if (choice.eInvoice || choice.remote)
        result.output = InvoiceOutputs(m_env, m_delivery)
                            .deliver(stored.invoiceId, {false, choice.eInvoice, choice.remote});
    steps.cashFollowUps(stored.invoiceId, stored.gross);
    return result;
}

// The settings and marks that follow an issued invoice. An exception skips the steps after it and
// is shown, but does not reach CloseInvoice, which goes on to report and print.
void InvoiceClose::afterClose(const InvoiceCloseStored &stored)
{
    try {
        TConfig &config = m_env.config();
        config.SetLastUsedInvoiceBookID(stored.bookId);
        // The next invoice of the book is not issued before this one.
        InvoiceHeader(m_env).setIssueDateMinimum(stored.bookId);
        // The delivery note and the quotation invoiced are marked so.
        if (const int delivery = config.GetSzlevToSzlaID(); delivery != 0) {
            // The note is marked before the setting is cleared, so a failed marking leaves the
            // setting as it was. 0 stands for no delivery note.
            m_env.data.SetInvoiceFromThis(u"SZLEVF"_s, delivery);
            config.SetSzlevToSzlaID(0);
        }
        if (const int quotation = config.GetAjanlToSzlaID(); quotation != 0) {
            // The same order as for the delivery note: mark first, then clear.
            m_env.data.SetInvoiceFromThis(u"AJANLF"_s, quotation);
            config.SetAjanlToSzlaID(0);
        }
        // Read from the stored invoice, as the draft it came from has been closed. The COALESCE
        // turns a missing customer into 0, which printCustomerEnvelope refuses.
        Cursor row = m_env.data.DataBase.openCursor(
            u"SELECT COALESCE(FIZETVE,0), COALESCE(VEVOAZO,0) FROM SZLAKIF WHERE ID=?"_s,
            {stored.invoiceId});
        // A NULL in FIZETVE has become 0, so only a stored 1 keeps the envelope from being
        // printed.
        if (row.next() && row.toInt(0) != 1)
            printCustomerEnvelope(int(row.toInt(1)));
    } catch (const std::exception &e) {
        // The invoice is issued; what follows it is not worth losing it for.
        m_env.dialogs.Information(QString::fromUtf8(e.what()), false, itError);
    }
}

// An empty translation counts as missing; the fallback then keeps a message from appearing without
// words.
QString InvoiceClose::textOr(const QString &key, const QString &fallback) const
{
    const QString text = m_env.text(key);
    return text.isEmpty() ? fallback : text;
}

// Moves the draft's issue date to today in two steps: through the editor's own handler, so that
// what depends on the date follows, and then directly in the table if the stored date is still
// older.
void InvoiceClose::reissueToday(int draftId)
{
    DataSet &head = m_env.data.SzlakifT_TMP;
    const QDate today = QDate::currentDate();
    // The page gets the date before the handler is called, as when the user picks a date and the
    // change is then handled.
    m_env.view.setIssueDate(0, today);
    try {
        // The handler works on the header's current row, so it is called only when that row is
        // this draft.
        if (head.isActive() && head.locate(u"ID"_s, draftId))
            InvoiceHeader(m_env).issueDateChanged(0);
    } catch (const std::exception &) {
        // Stored below at least as the issue date.
    }
    // A draft the editor does not show (or a handler that failed) gets the date alone.
    Connection &db = m_env.data.DataBase;
    // Reads what is in the table now, not what the dataset holds. A stored 3 May becomes 5 May
    // when that is today; a date of today or later, and a NULL, are left alone.
    const QVariant stored = db.scalar(u"SELECT ROGZDAT FROM SZLAKIF_TMP WHERE ID=?"_s, {draftId});
    if (!stored.isNull() && stored.toDateTime().date() < today)
        db.execute(u"UPDATE SZLAKIF_TMP SET ROGZDAT=? WHERE ID=?"_s, {today.startOfDay(), draftId});
}

// Brings what is still in the editor into the database, so that the checks and the close read the
// same draft the user sees. It can be called repeatedly: a dataset that is closed or not being
// edited has nothing to post.
void InvoiceClose::storePendingEdits()
{
    DataSet &lines = m_env.data.SzlakitT_TMP;
    DataSet &head = m_env.data.SzlakifT_TMP;
    try {
        // Only a row being edited or inserted is posted; a header that is merely shown is left as
        // it is.
        if (head.isActive() && head.state() != DataSetState::Browse &&
            head.state() != DataSetState::Inactive)
            head.post();
        if (lines.isActive() && lines.state() != DataSetState::Browse &&
            lines.state() != DataSetState::Inactive) {
            // A line begun but not filled in is dropped. Posted, it would count as an item of the
            // invoice.
            if (m_env.data.TetelKitoltve(lines))
                lines.post();
            else
                lines.cancel();
        }
        // The header goes to the database before its lines, which refer to it by SZAMLAAZO.
        if (head.isActive())
            head.applyUpdates();
        if (lines.isActive())
            lines.applyUpdates();
    } catch (const std::exception &) {
        // The checks below read the stored draft; what could not be stored is not closed.
    }
}

// Finds the first piece of required data missing from the stored draft, points at its control and
// answers false. One gap is shown at a time: the next one appears when the user tries again.
bool InvoiceClose::CheckMissingInvoiceData()
{
    storePendingEdits();
    // Picks the newest draft of the user other than those with INVOICECAST 2. With no draft, MAX
    // gives NULL, which reads as 0 and finds no row below.
    const int draftId =
        m_env.data.DataBase
            .scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP WHERE USERID=%1 AND "
                    "COALESCE(INVOICECAST,0)<>2"_s.arg(SqlLiteral::integer(m_env.user.UserId)))
            .toInt();
    // The order of the columns is fixed by the code below: 0 to 9 match the controls one by one,
    // 10 to 12 are read by number, and 13 is the count of the draft's lines. A new column belongs
    // at the end.
    Cursor row = m_env.data.DataBase.openCursor(
        u"SELECT SZALLITONEV, SZALLITOIRSZ, SZALLITOVAROS, SZALLITOCIM, SZALLITOADOSZAM, VEVONEV, "
        "VEVOIRSZ, VEVOVAROS, VEVOCIM, CUSTOMER_ADDRESSTYPE, COALESCE(ISFOREIGNADDR,0), FIZMOD, "
        "COALESCE(EUROSZORZO,0), (SELECT COUNT(*) FROM SZLAKIT_TMP T WHERE T.SZAMLAAZO=F.ID) "
        "FROM SZLAKIF_TMP F WHERE F.ID=%1"_s.arg(SqlLiteral::integer(draftId)));
    QString missing;
    // Without a stored header, everything is missing, so the first control is named.
    if (!row.next()) {
        missing = u"DBEszallitonev"_s;
    } else {
        // The index is also the column's number in the query above; the two lists have to be
        // changed together.
        const char16_t *controls[] = {u"DBEszallitonev",      u"DBEszallitoiranyitoszam",
                                      u"DBEszallitovaros",    u"DBEszallitocim",
                                      u"DBEszallitoadoszam",  u"DBEvevonev",
                                      u"DBEvevoiranyitoszam", u"DBEvevovaros",
                                      u"DBEvevocim",          u"DbeCustomerAddressType"};
        // Stops at the first empty column. With both the postal code and the city of the supplier
        // empty, the postal code is named.
        for (int i = 0; i < 10 && missing.isEmpty(); ++i) {
            if (i == 9 && row.toInt(10) == 1)
                continue; // a foreign address has no address type
            if (row.toString(i).isEmpty())
                missing = QString::fromUtf16(controls[i]);
        }
        // The remaining checks run only while nothing has been found, so an earlier gap keeps its
        // place.
        if (missing.isEmpty() && row.toString(11).isEmpty())
            missing = u"DBCfizmod"_s;
        // A missing factor was read as 0, so it is caught together with zero and negative ones.
        if (missing.isEmpty() && row.toDouble(12) <= 0)
            missing = u"DBSzorzo"_s;
        if (missing.isEmpty() && row.toInt(13) == 0)
            missing = u"DbgInvoiceItem"_s;
    }
    if (missing.isEmpty())
        return true;
    // The control's name serves both calls: the balloon explains what is wrong there, then the
    // focus moves to it.
    missingDataBalloon(missing);
    m_env.view.focusControl(missing);
    return false;
}

// Shows the warning at the control and names the field in brackets. A caller whose control is a
// whole panel gives the words in what; otherwise they are looked up by the control's name.
void InvoiceClose::missingDataBalloon(const QString &control, const QString &what)
{
    QString text = textOr(u"MissingDataInformation"_s,
                          u"Is missing a required data, or the data entered is wrong!"_s);
    const QString field = what.isEmpty() ? missingFieldWords(m_env, control) : what;
    if (!field.isEmpty())
        text += u" ("_s + field + u')';
    m_env.view.balloon(control, textOr(u"WarningCaption"_s, u"Warning"_s) + u'!', text, itWarning);
}

bool InvoiceClose::communityTaxNumbersGiven(bool exportInvoice, bool thirdState,
                                            const QString &supplierTaxNumber,
                                            const QString &customerTaxNumber,
                                            const QString &supplierPanel,
                                            const QString &customerPanel)
{
    // The numbers are demanded only when the setting asks for them and the export stays within the
    // community; a third state or a domestic invoice passes.
    if (!m_env.config().GetBindingKozadoszamOnInvoice() || !exportInvoice || thirdState)
        return true;
    // Names the panel to point at, the supplier's first when both numbers are missing. A number
    // made up of blanks counts as missing; an empty result means that both are given.
    const QString &panel = supplierTaxNumber.trimmed().isEmpty()   ? supplierPanel
                           : customerTaxNumber.trimmed().isEmpty() ? customerPanel
                                                                   : QString();
    if (panel.isEmpty())
        return true;
    missingDataBalloon(panel, textOr(u"KozAdoszamCaption"_s, u"VAT number"_s));
    return false;
}

// The earliest date itself is allowed: with 10 June as the book's earliest, 10 June passes and 9
// June is refused. An invalid date passes, as there is nothing to compare.
bool InvoiceClose::issueDateAllowed(const QDate &issueDate, int bookId)
{
    if (!issueDate.isValid() ||
        issueDate >= InvoiceNumbering::earliestIssueDate(m_env.data, bookId))
        return true;
    m_env.dialogs.Information(
        textOr(u"InvoiceDateIsIncorrectInformation"_s, u"Invoice date less than minimum date!"_s),
        false, itWarning);
    return false;
}

// Answers true only when the invoice was issued. A false can follow a message, a declined question
// or a silent stop. The order of the checks matters: the issue date is corrected before it is
// compared with the book, and the questions about stock and outputs come after everything that can
// refuse the draft by itself.
bool InvoiceClose::BuCloseszamlaClick()
{
    storePendingEdits();
    Connection &db = m_env.data.DataBase;
    // The user's invoice draft, never the deposit draft beside it.
    const int draftId =
        db.scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP WHERE USERID=%1 AND "
                  "COALESCE(INVOICECAST,0)<>2"_s.arg(SqlLiteral::integer(m_env.user.UserId)))
            .toInt();
    // The user has no invoice draft; the button does nothing.
    if (draftId == 0)
        return false;
    // The header's values as the checks use them. They are a snapshot: of these only issued and
    // due are read again, after the issue date has been corrected.
    struct Draft
    {
        int bookId = 0, customerId = 0, kind = 0, foreign = 0, exportInvoice = 0;
        QDate issued, fulfilled, due;
        QString houseNumber, addressType, payMode;
        int currencyId = 0, orderId = 0, thirdState = 0, reverseCharge = 0;
        double factor = 1;
        QString supplierEuTaxNumber, customerEuTaxNumber, customerTaxNumber;
        int payModeId = 0, referenceId = 0, baseCurrencyId = 0;
        QString groupMemberTaxNumber;
    } draft;
    {
        // The numbers used below follow the order of this column list. The block ends the cursor's
        // life before later steps write to the same table.
        Cursor row = db.openCursor(
            u"SELECT INVOICEBOOKID, COALESCE(VEVOAZO,0), COALESCE(SZAMLATIP,0), "
            "COALESCE(ISFOREIGNADDR,0), COALESCE(EXPORTSZAMLA,0), ROGZDAT, TELJDAT, FIZHATIDO, "
            "CUSTOMER_HOUSENR, CUSTOMER_ADDRESSTYPE, FIZMOD, COALESCE(VALUTAID,0), "
            "COALESCE(ORDERID,0), COALESCE(EXPORTTOTHIRDSTATE,0), COALESCE(CONVERSEVATPAY,0), "
            "COALESCE(EUROSZORZO,0), SZALLITOKOZADOSZAM, VEVOKOZADOSZAM, VEVOADOSZAM, "
            "COALESCE(FIZMODID,0), COALESCE(REFERENCEID,0), COALESCE(ALAPVALUTAID,0), "
            "TAXGROUPIDNR FROM SZLAKIF_TMP WHERE ID=?"_s,
            {draftId});
        if (!row.next())
            return checkDraftHeaderStored(draftId, 0);
        draft.bookId = row.toInt(0);
        draft.customerId = row.toInt(1);
        draft.kind = row.toInt(2);
        draft.foreign = row.toInt(3);
        draft.exportInvoice = row.toInt(4);
        // A NULL date becomes an invalid QDate. The date checks below test for that and pass over
        // it.
        draft.issued = row.isNull(5) ? QDate() : row.toDateTime(5).date();
        draft.fulfilled = row.isNull(6) ? QDate() : row.toDateTime(6).date();
        draft.due = row.isNull(7) ? QDate() : row.toDateTime(7).date();
        draft.houseNumber = row.toString(8);
        draft.addressType = row.toString(9);
        draft.payMode = row.toString(10);
        draft.currencyId = row.toInt(11);
        draft.orderId = row.toInt(12);
        draft.thirdState = row.toInt(13);
        draft.reverseCharge = row.toInt(14);
        draft.factor = row.toDouble(15);
        draft.supplierEuTaxNumber = row.toString(16);
        draft.customerEuTaxNumber = row.toString(17);
        draft.customerTaxNumber = row.toString(18);
        draft.payModeId = row.toInt(19);
        draft.referenceId = row.toInt(20);
        draft.baseCurrencyId = row.toInt(21);
        draft.groupMemberTaxNumber = row.toString(22);
    }
    TConfig &config = m_env.config();
    const bool oss = m_env.data.IsOSSInvoiceBook(draft.bookId);
    const TInvoiceBookData book = m_env.data.GetInvoiceBookDataByID(draft.bookId);
    // Only shows the text. Whether the close stops is decided by a return after the call; without
    // one, the warning lets it go on.
    const auto warn = [this](const QString &text) {
        m_env.dialogs.Information(text, false, itWarning);
    };

    // The addresses are kept split into their parts (postal code, city, street, number...).
    // The issuer's are given in the issuer editor: saved there, the close goes on.
    if (!IssuerAddressSplit(config)) {
        m_env.dialogs.Information(addressNotSplitText(m_env, true), false, itInformation);
        if (!openSupplierSelection) {
            // Without an issuer editor to open and wait for, the click on the supplier's field is
            // all that can be done, and the user has to start the close again.
            InvoiceHeader(m_env).supplierFieldClicked();
            return false;
        }
        if (!openSupplierSelection())
            return false;
        // The editor's yes is not enough: the settings are checked once more, and an address still
        // incomplete stops the close with its own message.
        if (!IssuerAddressSplit(config)) {
            m_env.dialogs.Information(issuerAddressIncompleteText(m_env, config), false, itWarning);
            return false;
        }
        // The header may have been changed along with the issuer's data, so it is stored before
        // the later checks read it.
        storePendingEdits();
    }
    if (draft.customerId >= 1 && m_env.webshop &&
        !m_env.webshop->CheckCustomerSepAddr(draft.customerId)) {
        // Unlike with the issuer, the close does not wait for the result: it stops here, and the
        // user starts it again once the address is in order.
        m_env.dialogs.Information(addressNotSplitText(m_env, false), false, itInformation);
        if (openCustomerSelection)
            openCustomerSelection();
        return false;
    }
    // Deducted deposits in another currency than the invoice's.
    if (m_env.data.IsDepositedInvoice(true, draftId) &&
        m_env.data.CheckDepositByCurrency(true, draft.currencyId, draftId)) {
        // Looked up only for its code, which takes the place of %s in the message.
        TCurrencyData currency;
        m_env.data.GetCurrencyDataByID(draft.currencyId, currency);
        QString text = m_env.text(u"DepositCurrencyCheckOnInvoiceWarning"_s);
        text.replace(u"%s"_s, currency.Code);
        m_env.dialogs.Information(text, false, itInformation);
        return false;
    }
    // A cash invoice above the cash limit: a warning only.
    if (config.GetPriceLimitInCash_Enabled() && m_env.data.PaymodeInCash(draft.payMode) &&
        priceLimitInCashExceeded && priceLimitInCashExceeded())
        warn(textOr(u"PriceLimitInCashWarning"_s,
                    u"A számla értéke meghaladja a készpénzes számlák számára beállított "
                    "maximális értéket!"_s));
    // An invoice made from a till receipt is a cash invoice.
    InvoiceCloseSteps steps(m_env);
    // Kept for the stock questions further down, where a receipt means that nothing is asked.
    const bool fromReceipt = steps.invoiceReceiptId() >= 1;
    if (!steps.receiptPayModeAllowed(draft.payMode))
        return false;
    // The year of the issue date against the book's year: a warning only.
    if (draft.issued.isValid() && draft.issued.year() != book.Suffix)
        warn(textOr(u"InvoiceYearNotEqualInvoiceBookYearWarning"_s,
                    u"A year of dating does not match the selected invoicebook year!"_s));
    // Drafts of kind 4 are left out of this comparison. The warning never stops the close.
    if (config.GetWarningInvPrefDateDifference() && draft.kind != 4)
        checkFulfilmentDateDifference(draft.issued, draft.fulfilled);
    // Deducted deposits belong to the invoice's customer.
    if (m_env.data.IsDepositedInvoice(true, draftId) &&
        (draft.customerId < 1 || !m_env.data.CheckCustomerAndDeposit(draft.customerId, draftId))) {
        warn(textOr(u"DepositAndCustomerWarning"_s,
                    u"A számla nem zárható le, mivel egy (vagy több) előleg nem a kiválasztott, "
                    "vagy beírt vevőhöz tartozik!"_s));
        return false;
    }
    if (m_closeChecks && m_env.data.IsDepositedInvoice(true, draftId) &&
        m_closeChecks->DepositExceedsItems()) {
        // Deposits above the value of the other items are allowed, but only on an explicit yes.
        ConfirmationRequest tooMuch;
        tooMuch.text = textOr(u"DepositIsTooMuchWarning"_s,
                              u"A felvett előleg értéke meghaladja a számla többi tételének az "
                              "összértékét! Folytatja a számla lezárását?"_s);
        if (m_env.dialogs.Confirmation(tooMuch) != crYes)
            return false;
    }
    // An issue date before today becomes today, as if the user had picked it: the due date
    // follows it by the pay mode.
    const QDate today = QDate::currentDate();
    // A later date than today is kept; only a past one is moved. A draft dated 3 May and closed on
    // 5 May is issued on 5 May.
    if (draft.issued.isValid() && today > draft.issued) {
        warn(textOr(u"InvoiceDateIsOldWarning"_s,
                    u"The date of the invoice is smaller than the current calendar day, it will "
                    "be corrected before closing!"_s));
        reissueToday(draftId);
        // Reads back both dates, since the due date can have moved with the issue date. With the
        // old values the checks below would judge a draft that no longer exists.
        Cursor dates =
            db.openCursor(u"SELECT ROGZDAT, FIZHATIDO FROM SZLAKIF_TMP WHERE ID=?"_s, {draftId});
        if (dates.next()) {
            draft.issued = dates.isNull(0) ? QDate() : dates.toDateTime(0).date();
            draft.due = dates.isNull(1) ? QDate() : dates.toDateTime(1).date();
        }
    }
    // Tested after the correction, so it judges the final date. With the book's earliest at 12
    // May, a draft of 8 May closed on 10 May becomes 10 May and is still refused.
    if (!issueDateAllowed(draft.issued, draft.bookId))
        return false;
    if (!m_env.data.CheckDefaultCurrency()) {
        warn(textOr(u"InvEdCheckDefaultCurrencyWarning"_s,
                    u"Ellenőrizze az alapértelmezett pénznemet a karbantartásoknál!"_s) +
             u'\r' +
             textOr(u"InvEdDefaultCurrencyCauseNote"_s,
                    u"(Lehetséges, hogy többszörösen, esetleg egyáltalán nincs beállítva, vagy a "
                    "beállított elem saját magához viszonyított szorzója nem 1)"_s));
        return false;
    }
    // The comparison belongs to the page and comes in as a callback; the close stops until the
    // user has put the currency or the factor right.
    if (currencyFactorContradicts && currencyFactorContradicts()) {
        warn(textOr(u"InvEdCurrencyFactorContradictionWarning"_s,
                    u"Ellentmondást találtunk a használt pénznem és a megadott szorzó között!"_s) +
             u'\r' +
             textOr(u"InvEdCurrencyFactorContradictionAdvice"_s,
                    u"Amennyiben az alapértelmezett pénznemet használja, a szorzónak 1-nek kellene "
                    "lennie! Javításhoz válassza ki újra a kívánt pénznemet, majd ellenőrizze, ha "
                    "szükséges korrigálja az értékeket a számlán lezárás előtt!"_s));
        m_env.view.balloon(u"CbCurrencyList_NewInvoice"_s,
                           textOr(u"WarningCaption"_s, u"Warning"_s) + u'!',
                           textOr(u"CheckCurrencyAndInvoiceDataWarning"_s,
                                  u"Ellenőrizze a megadott pénznemet és a számla adatait!"_s),
                           itWarning);
        return false;
    }
    // Community VAT numbers of an export invoice within the community.
    if (!communityTaxNumbersGiven(draft.exportInvoice == 1, draft.thirdState == 1,
                                  draft.supplierEuTaxNumber, draft.customerEuTaxNumber,
                                  u"PaSzallito"_s, u"PaVevo"_s))
        return false;
    // Reverse charge needs the customer's tax number.
    if ((draft.reverseCharge == 1 ||
         m_env.data.IsConverseVatPaidCertificate(ctInvoice, draftId, true)) &&
        draft.customerTaxNumber.trimmed().isEmpty()) {
        // Reached when either the header's mark or the data module's check of the draft says
        // reverse charge and the tax number is empty or blank.
        missingDataBalloon(u"DBEvevoadoszam"_s, textOr(u"TaxNumberCaption"_s, u"TAX admin Num."_s));
        return false;
    }
    if (!confirmActiveCustomer(draft.customerId))
        return false;
    // A domestic taxpayer's tax number asked at the tax authority (online reporting only); the
    // check has asked the user when the answer was missing or negative.
    InvoiceCloseReportingGate *const reporting = reportingGate();
    // The conditions run from left to right and the question to the gate is last, so nothing is
    // asked for an empty number, a customer of another taxpayer type or a one-stop-shop book.
    if (reporting && !oss && config.GetCheckTaxNumberOnline() &&
        !draft.customerTaxNumber.trimmed().isEmpty() &&
        m_env.data.GetCustomerTaxPayerType(draft.customerId) == 1 &&
        !reporting->taxNumberAccepted(draft.customerTaxNumber.trimmed()))
        return false;
    // A web order whose products have changes not yet sent to the webshop.
    if (draft.orderId >= 1 && config.GetInvoiceFromOrderFromWsQuantity() && m_env.webshop &&
        m_env.webshop->HasUnsentProduct()) {
        // Such an invoice would take its stock from the webshop's quantities, so local changes
        // have to be sent there first.
        m_env.dialogs.Information(
            textOr(u"UnsentProductFunctionDisabledInformation"_s,
                   u"This function is not available, because you have modifiend and unsent "
                   "product."_s),
            false, itInformation);
        return false;
    }
    // A total beyond the limit stops without a message: the gross the page shows, with the
    // lines' fee prices.
    const double gross = InvoiceTotals(m_env).draftSums(0, -1).gross;
    // The limit holds in both directions, as a correcting invoice can have a negative total; a
    // total exactly at the limit passes.
    if (gross > GrossLimit || gross < -GrossLimit)
        return false;
    // Stores the pending edits again before it reads, and has pointed at the missing control when
    // it answers false.
    if (!CheckMissingInvoiceData())
        return false;
    // Only a warning. Foreign addresses are exempt, and so are those given by a land registry
    // number ("helyrajzi szám"), which have no house number.
    if (draft.houseNumber.isEmpty() && draft.foreign != 1 &&
        draft.addressType != u"helyrajzi szám"_s)
        warn(textOr(u"CustomerHouseNumberMissingWarning"_s,
                    u"Nincs kitöltve a házszám mező a vevőnél!"_s));
    // In this check and the two zero checks after it, a true answer means stop.
    if (m_closeChecks && config.GetWarningPriceIsTooSmall() &&
        m_closeChecks->CheckPriceBelowPurchasePrice(NumberFormat{}))
        return false;
    if (config.GetWarnNullPrice() &&
        m_env.data.draftLines().CheckProductPriceIsZero(u"SZLAKIT_TMP"_s, draftId))
        return false;
    if (config.GetZeroQuantityCheckOnCertificate() &&
        m_env.data.draftLines().CheckProductQuantityIsZero(u"SZLAKIT_TMP"_s, draftId))
        return false;
    // Runs only when the invoice may move stock, one of the two stock warnings is on and the check
    // mode is 0. Its answer is not used, so it does not decide whether the close goes on.
    if (m_closeChecks && (config.GetSzamla_ModifyKeszlet() || config.GetConfirm_ModifyKeszlet()) &&
        (config.GetFigyelmeztetes_KeszletNulla() || config.GetFigyelmeztetes_KeszletMin()) &&
        config.GetMinZeroStockCheckMode() == 0)
        m_closeChecks->CheckStockBeforeClose();
    // Compares the dates as read back after the correction: an invoice moved to 5 May with a due
    // date left at 4 May is warned about, but not stopped.
    if (draft.due.isValid() && draft.issued.isValid() && draft.due < draft.issued)
        warn(textOr(u"PaymentDateLessThanInvoiceDateCaption"_s,
                    u"Payment due date less than invoice date!"_s));
    // For an export invoice a single line without a VAT key is enough to stop.
    if (draft.exportInvoice == 1 && hasItemsWithoutVat(draftId)) {
        warn(textOr(u"CheckExportLineVatKeysWarning"_s,
                    u"Ellenőrizze az áfakulcsokat! Lehet, hogy nincs minden tételnél megadva a "
                    "külföldi értékesítéshez használatos megfelelő áfakulcs!"_s));
        return false;
    }
    // Looks once more that the header is in the table before the reporting and the last questions
    // build on it.
    if (!checkDraftHeaderStored(draftId, 0))
        return false;
    // The online-reporting checks: the data the report needs, the credentials and the document
    // against the authority's schema. Each stop has shown why.
    TConfirmationType confirmation = oss ? ctOSS : ctQUILMO;
    // With a gate, the final question starts as a plain confirmation and becomes the reporting
    // kind only if closeAllowed sets required. Without one, the kind chosen above stays.
    if (reporting && !oss) {
        confirmation = ctConfirmation;
        QuilmoCloseDraft reported;
        reported.InvoiceID = draftId;
        reported.InvoiceType = draft.kind;
        reported.ReferenceID = draft.referenceId;
        reported.InvoiceBookID = draft.bookId;
        reported.PayModeID = draft.payModeId;
        reported.CustomerTaxPayerType = m_env.data.GetCustomerTaxPayerType(draft.customerId);
        reported.CustomerTaxNumber = draft.customerTaxNumber;
        reported.GroupMemberTaxNumber = draft.groupMemberTaxNumber;
        // Compares the ids of the invoice's currency and its base currency, not their codes or the
        // factor, so a foreign currency with a factor of 1 still counts as foreign.
        reported.ForeignCurrency = draft.currencyId != draft.baseCurrencyId;
        TCurrencyData currency;
        m_env.data.GetCurrencyDataByID(draft.currencyId, currency);
        reported.CurrencyCode = currency.Code;
        reported.EuroMultiplier = draft.factor;
        // Two decimals with a point, whatever the user's locale: 1234.5 becomes "1234.50".
        reported.GrossTotalText = QString::number(gross, 'f', 2);
        bool required = false;
        // Fills required as well as answering, so confirmation is settled only after this call.
        if (!reporting->closeAllowed(reported, required))
            return false;
        if (required)
            confirmation = ctQUILMO;
    }

    if (oss && m_closeChecks && !m_closeChecks->OSS_CheckSpecificDataBeforeClose())
        return false;
    // Here a yes stops the close: the user wants to set the payment method first. Any other answer
    // goes on with the present one.
    if (config.GetConfirm_Fizmod() && confirmPayMode && confirmPayMode()) {
        ConfirmationRequest payMode;
        payMode.text = textOr(u"ConfirmFizmodConfirm"_s, u"Configure the payment method?"_s);
        if (m_env.dialogs.Confirmation(payMode) == crYes) {
            if (payModeConfirmed)
                payModeConfirmed();
            return false;
        }
    }
    ConfirmationRequest close;
    close.text = textOr(u"CloseSzamlaConfirm"_s, u"Close this invoice?"_s);
    close.confirmationType = confirmation;
    // The last general question. Up to this point no invoice has been made, and a no leaves the
    // draft open.
    if (m_env.dialogs.Confirmation(close) != crYes)
        return false;

    InvoiceCloseChoice choice;
    // A delivery note being invoiced has moved the stock already: said before the question.
    QList<int> notes =
        InvoiceDraftSources::of(config, draftId).kind == InvoiceDraftSources::DeliveryNotes
            ? InvoiceDraftSources::of(config, draftId).ids
            : QList<int>{};
    // The note named in the settings is added to those recorded for the draft. A note listed twice
    // does no harm, as the list is only searched for one that has moved stock.
    if (config.GetSzlevToSzlaID() != 0)
        notes.append(config.GetSzlevToSzlaID());
    // Said only when the stock question can follow, so that the user knows it before answering; a
    // single such note is enough.
    if (!fromReceipt && config.GetConfirm_ModifyKeszlet() &&
        config.GetStockMovementCheckAfterCertToCert() &&
        std::any_of(notes.cbegin(), notes.cend(), [this](int note) {
            return m_env.data.IsCertificateModifyStock(ctDelivery, note);
        }))
        warn(textOr(u"DeliveryToInvoiceStockAlreadyMovedWarning"_s,
                    u"The delivery note that is the basis for the invoice has already moved the "
                    "inventory!"_s));
    // A web order that took its stock already moves none again and is not asked about.
    const bool orderStockDone =
        draft.orderId >= 1 &&
        db.scalar(u"SELECT COALESCE(MODKESZLET,0) FROM SZLAKIF_TMP WHERE ID=?"_s, {draftId})
                .toInt() == 1;
    // A till receipt has moved the stock already: nothing is asked and nothing moves.
    if (fromReceipt) {
        // CloseInvoice decides about a receipt's stock itself and replaces this value by whether
        // the receipt's movement is still pending.
        choice.moveStock = false;
    } else if (config.GetConfirm_ModifyKeszlet() && !orderStockDone) {
        ConfirmationRequest stock;
        stock.text = textOr(u"ModifyKeszletConfirm"_s, u"Modify the stock?"_s);
        // Only a yes moves the stock; a dismissed question leaves it as it is.
        choice.moveStock = m_env.dialogs.Confirmation(stock) == crYes;
    } else {
        // Without a question the setting decides, except for an order whose stock is done already.
        choice.moveStock = config.GetSzamla_ModifyKeszlet() && !orderStockDone;
    }
    {
        // Asked before the master data and the invoice are written, so that an output whose
        // requirements are not met still stops the close without leaving anything behind.
        const InvoiceOutputs outputs(m_env, m_delivery);
        const InvoiceOutputChoice chosen =
            outputs.ask(outputs.options(draftId, draft.customerId, m_printing != nullptr));
        if (!outputs.requirementsMet(chosen, draft.customerId))
            return false;
        choice.print = chosen.print;
        choice.eInvoice = chosen.eInvoice;
        choice.remote = chosen.remote;
        choice.preview = chosen.preview;
        choice.pdf = chosen.pdf;
    }
    // The typed customer, the lines without a product and the new units become master data
    // now; they stay there even when the close below fails, and the draft keeps their ids.
    // The lines were read back from the database: a draft left open shows its prices again.
    const auto keepDraftShown = [this] {
        // The lambda answers false so that one return statement both shows the prices again and
        // ends the close as not done.
        if (showLinePrices)
            showLinePrices();
        return false;
    };
    try {
        // Has to run before CloseInvoice, which works from the stored draft and so finds the new
        // ids in it. SilentAbort is caught first and without a message, since the refusal has been
        // explained already.
        steps.matchMasterData(draftId);
    } catch (const SilentAbort &) {
        return keepDraftShown(); // a rule of the master data refused and said why
    } catch (const DbError &e) {
        m_env.dialogs.Information(e.message(), false, itError);
        return keepDraftShown();
    } catch (const std::exception &e) {
        m_env.dialogs.Information(QString::fromUtf8(e.what()), false, itError);
        return keepDraftShown();
    }
    // Shows its own messages for a failure, so only the prices are left to restore here.
    const InvoiceCloseResult result = CloseInvoice(draftId, choice);
    if (!result.closed)
        return keepDraftShown();

    // The draft is gone: the editor shows none.
    for (DataSet *set :
         {&m_env.data.SzlakitT_TMP_EnvFee, &m_env.data.SzlakitT_TMP, &m_env.data.SzlakifT_TMP})
        set->close();
    // The datasets are closed by now, so the page is emptied by hand: number, sums, fields and
    // buttons would otherwise go on showing the closed draft.
    m_env.view.showNumber(0, u"-"_s, false);
    m_env.view.showSums(0, {}, {}, {});
    m_env.view.enableInputFields(0, false);
    m_env.view.setDraftButtons(0, false);
    // No customer's marks and no retention mark without a draft.
    m_env.view.showCustomerMarks(0, InvoicePageView::CustomerMarks{});
    m_env.view.refreshRetentionImage();
    // Told last, when the page no longer shows the draft, so that the list can take in the new
    // invoice.
    m_env.view.invoiceListChanged();
    return true;
}
