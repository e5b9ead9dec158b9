/*
 * Cancels an issued invoice by creating a cancelling copy of it, from the first checks to printing
 * and reporting. The steps are separate methods: mayStart() decides whether the row can be
 * cancelled now, confirm() asks the user, proposedBook(), bookChoices(), nextNumberText() and
 * issuerFor() supply what can be shown before the start, and CreateStornoInvoice() does the work.
 * The database change itself belongs to InvoiceStornoTransaction, which gets its values and
 * callbacks in an InvoiceStornoSetup. Windows, texts, settings and optional hooks come through
 * m_services, and hooks that may be unset are tested before use.
 */
#include "invoice/register/invoicestorno.h"

#include "documents/editor/workstationwait.h"

#include "invoice/editor/invoiceclosetransaction.h"
#include "invoice/editor/invoiceeditorenvironment.h"
#include "invoice/editor/invoiceheader.h"
#include "invoice/editor/invoicenumbering.h"
#include "invoice/editor/invoiceoutputs.h"
#include "invoice/editor/invoiceprinting.h"
#include "invoice/editor/invoicereporting.h"
#include "invoice/editor/reportingstatusguard.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/reportingdata.h"
#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/dberror.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"
#include "foundation/text/addressjoin.h"
#include "reporting/quilmotypes.h"

using namespace Qt::StringLiterals;

InvoiceStorno::InvoiceStorno(InvoiceStornoServices services)
    : m_services(std::move(services))
{}

QString InvoiceStorno::alreadyCancelledText()
{
    return u"Az adott számlát már érvénytelenítették!"_s;
}

QString InvoiceStorno::alreadyCancelledMessage() const
{
    return textOr(u"InvRegAlreadyCancelledWarning"_s, alreadyCancelledText());
}

// An empty text counts as a missing one, so the user sees the fallback and not a blank message.
QString InvoiceStorno::textOr(const QString &key, const QString &fallback) const
{
    const QString text = m_services.env.text(key);
    return text.isEmpty() ? fallback : text;
}

// The type arrives as a plain int and is cast here, so callers have to pass TInformationType
// values such as itWarning.
void InvoiceStorno::warn(const QString &text, int type) const
{
    m_services.env.dialogs.Information(text, false, TInformationType(type));
}

bool InvoiceStorno::reportingStatusAllows(int invoiceId)
{
    return ReportingStatusAllows(m_services.env, invoiceId, false);
}

// The checks run in order and the first that fails ends the start. A row without an id and an
// unfinished draft are refused without a message from here; the others tell the user why. The
// reporting status comes last, once the local reasons are ruled out.
bool InvoiceStorno::mayStart(const InvoiceStornoRow &row)
{
    InvoiceEditorEnvironment &env = m_services.env;
    // The right to make new invoices is tested because cancelling creates one. Supervisors and
    // user ids below 0 skip the test.
    if (env.user.UserId >= 0 && !env.user.Supervisor &&
        TiltFunctionThisUser(AccessRight::NewInvoice, env.user)) {
        if (m_services.balloon)
            m_services.balloon(env.text(u"WarningCaption"_s) + u'!',
                               env.text(u"AccessDeniedInformation"_s));
        return false;
    }
    if (row.id < 1)
        return false;
    if (m_services.unfinishedDraft && m_services.unfinishedDraft())
        return false;
    // The list may be older than the invoice: its type is read again.
    const int stored = std::max(0, env.data.GetInvoiceType(row.id, false));
    // Holds the reason for refusing, empty while there is none. A type that differs from the list
    // is tested first: listed 0 and stored 2 gives the first text, listed 2 and stored 2 the
    // second. Types 0 and 4 pass when the list agrees.
    QString changed;
    if (stored != row.listedType)
        changed = textOr(u"InvRegTypeChangedWarning"_s,
                         u"A kiválasztott számla típusa eltérő az adatbázisban és a "
                         "számlalistában! Automatikusan le fog futni egy listafrissítés!"_s);
    else if (stored >= 1 && stored <= 3)
        changed = textOr(u"InvRegMaybeCancelledWarning"_s,
                         u"A művelet nem folytatható, lehetséges, hogy a számlát már "
                         "érvénytelenítették! Automatikusan le fog futni egy listafrissítés!"_s);
    // Both reasons suggest that the list is out of date, so it is refreshed and the user has to
    // start again from a current row.
    if (!changed.isEmpty()) {
        warn(changed, itWarning);
        if (m_services.refreshList)
            m_services.refreshList();
        return false;
    }
    // An invoice still open in the editor blocks the cancellation; its tab is brought forward so
    // the user can finish it.
    if (env.data.SzlakifT_TMP.isActive()) {
        warn(textOr(u"Warn_OpenSzamla"_s, u"Invoice is not closed!"_s), itWarning);
        if (env.showMainTab)
            env.showMainTab(u"MTsNewInvoice"_s);
        return false;
    }
    return reportingStatusAllows(row.id);
}

// Returns true when every question asked was answered with yes. keepDisabled is set only when the
// second question is refused; otherwise the caller's value stays untouched, so it needs a starting
// value.
bool InvoiceStorno::confirm(const InvoiceStornoRow &row, bool &keepDisabled)
{
    TDataForm &data = m_services.env.data;
    TStoredVersionData version;
    data.GetInvoiceStoredVersionData(row.id, version);
    const int current = data.GetCustomerTaxPayerType(row.customerId);
    // A stored type of -1 leaves nothing to compare and is skipped. The warning does not stop the
    // process: the user reads it and the question follows.
    if (version.CustomerTaxPayerType != -1 && version.CustomerTaxPayerType != current)
        warn(
            textOr(u"InvRegTaxPayerTypeChangedWarning"_s,
                   u"A vevő jelenlegi adóalanyisága (%1) nem egyezik azzal ami a számla "
                   "készítésekor volt (%2)! A NAV lejelentés így hibára fog futni! Javasoljuk, "
                   "hogy az érvénytelenítés idejére állítsák az eredetire az adóalanyiságot."_s)
                .arg(
                    TDataForm::GetCustomerTaxPayerTypeName(current).toLower(),
                    TDataForm::GetCustomerTaxPayerTypeName(version.CustomerTaxPayerType).toLower()),
            itWarning);
    ConfirmationRequest question;
    question.text = textOr(u"StornoConfirm"_s, u"Do you want to storno these selected invoice?"_s);
    if (m_services.env.dialogs.Confirmation(question) != crYes)
        return false;
    // Asked only for an invoice dated after today, as the cancelling copy would then be made
    // before the invoice's own date. A missing date skips it.
    if (row.issued.isValid() && row.issued > QDate::currentDate()) {
        ConfirmationRequest future;
        future.text = textOr(u"InvRegStornoBeforeIssueConfirmation"_s,
                             u"A jelenlegi dátum kisebb mint az érvénytelenítendő számla dátuma! "
                             "Biztosan folytatja?"_s);
        if (m_services.env.dialogs.Confirmation(future) != crYes) {
            keepDisabled = true;
            return false;
        }
    }
    return true;
}

// Tries the invoice's own book, then one for its currency, then the default book, then the first
// selectable one, and returns at the first that fits. The result can still be below 1, which the
// caller has to test.
int InvoiceStorno::proposedBook(const InvoiceStornoRow &row)
{
    TDataForm &data = m_services.env.data;
    // A book of last year, or one switched off, would put this year's document in its series.
    if (row.bookId > 0 && data.IsValidInvoiceBookID(row.bookId))
        return row.bookId;
    // The search is also told whether the invoice's own book is a one-stop-shop book.
    if (const int byCurrency =
            data.GetInvoiceBookIDByCurrency(row.currencyId, data.IsOSSInvoiceBook(row.bookId));
        byCurrency > 0)
        return byCurrency;
    const int byDefault = data.GetDefaultInvoiceBookID();
    if (byDefault > 0 && data.IsValidInvoiceBookID(byDefault))
        return byDefault;
    // A default book of another year, or one switched off, is no better: the first book the
    // user could choose (last year's only while this year has none).
    if (const QList<InvoiceStornoBookChoice> choices = bookChoices(0); !choices.isEmpty())
        return choices.first().bookId;
    // Nothing better was found, so the default's id goes back as it is. CreateStornoInvoice()
    // takes an id below 1 as having no book.
    return byDefault;
}

// Turns the editor's book menu into plain choices, so cancelling offers the same books as the
// invoice editor.
QList<InvoiceStornoBookChoice> InvoiceStorno::bookChoices(int selectedBookId)
{
    QList<InvoiceStornoBookChoice> choices;
    for (const InvoiceHeader::BookItem &item :
         InvoiceHeader::bookMenu(m_services.env.data, selectedBookId))
        choices.append({item.bookId, item.caption, item.checked});
    return choices;
}

QString InvoiceStorno::nextNumberText(int bookId)
{
    return InvoiceNumbering::numberText(
        InvoiceNumbering::nextNumber(m_services.env.data, bookId, -1));
}

// Built from the present settings, not from the invoice being cancelled, because the copy names
// the issuer as of now. The book matters for the bank account only.
InvoiceStornoIssuer InvoiceStorno::issuerFor(int bookId)
{
    TConfig &config = m_services.env.config();
    TDataForm &data = m_services.env.data;
    InvoiceStornoIssuer issuer;
    issuer.name = config.GetSzallito_nev();
    issuer.taxNumber = config.GetSzallito_adoszam();
    const QString street = concateAddress(
        config.GetSzallito_cim(), config.GetSzallito_KozterJelleg(), config.GetSzallito_Hazszam(),
        QString(), config.GetSzallito_Kerulet(), config.GetSzallito_Epulet(),
        config.GetSzallito_Lepcsohaz(), config.GetSzallito_Emelet(), config.GetSzallito_Ajto(),
        config.GetHUNAddressAddition());
    // The outer trim removes the joining space when the postcode or the town is empty.
    const QString place =
        (config.GetSzallito_irszam().trimmed() + u' ' + config.GetSzallito_varos().trimmed())
            .trimmed();
    // The comma appears only when both parts have text: "A" and "B" give "A, B", while "A" alone
    // stays "A".
    issuer.address =
        place.isEmpty() || street.isEmpty() ? place + street : place + u", "_s + street;
    // The account the copy is written with: the book's own, else the one marked default.
    TBankData bank;
    const TInvoiceBookData book = data.GetInvoiceBookDataByID(bookId);
    if (book.BankDataID <= 0)
        data.GetProviderBankData(bank);
    else
        data.GetBankDataByID(book.BankDataID, bank);
    issuer.bankAccount = (bank.IBAN.trimmed() + u' ' + bank.AccountNumber.trimmed()).trimmed();
    return issuer;
}

// Works in three stages: checks and questions that write nothing, the transaction, then output and
// reporting. cancelled becomes true only after the transaction has succeeded. A result with
// cancelled false and an empty error means that the output's requirements were not met or that the
// user gave up waiting; other failures fill in error and have already been shown.
InvoiceStornoResult InvoiceStorno::CreateStornoInvoice(const InvoiceStornoRow &row,
                                                       const QString &reason, int bookId)
{
    InvoiceEditorEnvironment &env = m_services.env;
    TDataForm &data = env.data;
    TConfig &config = env.config();
    InvoiceStornoResult result;

    // A caller without a chosen book passes 0 and gets the proposed one; the second test catches
    // the case where no book was found either.
    if (bookId < 1)
        bookId = proposedBook(row);
    if (bookId < 1) {
        result.error = textOr(u"InvRegStornoNoInvoiceBookWarning"_s,
                              u"Nincs érvényes számlatömb, amelyben az érvénytelenítő számla "
                              "sorszámot kaphatna!"_s);
        warn(result.error, itWarning);
        return result;
    }
    // Nothing is asked about an invoice that is gone from the kinds that may be cancelled.
    const int kind = std::max(0, data.GetInvoiceType(row.id, false));
    // The type is read again because time may have passed since mayStart(). Only 0 and 4 go on.
    // Another workstation can still get in later, and the transaction reports that as
    // InvoiceAlreadyCancelled.
    if (kind != 0 && kind != 4) {
        warn(alreadyCancelledMessage(), itWarning);
        result.error = alreadyCancelledMessage();
        return result;
    }

    // The output of the cancelling invoice and what it needs, before anything is written.
    InvoiceOutputs outputs(env, m_services.delivery);
    InvoiceOutputOptions options;
    // Asked with or without a printer: the preview and the PDF file need none, and a print
    // without one is refused after the answer.
    options.printing = true;
    // Remote delivery and e-invoices are offered only when a delivery service is set. Remote
    // delivery also depends on the customer's print preference, where 0 and 2 allow it.
    if (m_services.delivery) {
        const int preference = data.GetCustomerPrintPreference(row.customerId);
        options.remoteAllowed = preference == 0 || preference == 2;
        options.eInvoiceOn = config.GetEInvoiceEnabled() == 1;
        // The invoice is checked for an e-invoice base only while e-invoices are switched on;
        // otherwise the call is skipped.
        options.eInvoiceAllowed =
            options.eInvoiceOn && CheckEInvoiceBase(data.DataBase, row.id, false);
    }
    InvoiceOutputChoice choice = outputs.ask(options);
    // This comes before the transaction, so a choice that cannot be carried out ends the process
    // while nothing is stored.
    if (!outputs.requirementsMet(choice, row.customerId))
        return result;

    // Collects all that the transaction needs, so it does not have to reach into the settings, the
    // texts or the user itself.
    InvoiceStornoSetup setup;
    // Any negative user id is passed on as -1.
    setup.userId = env.user.UserId >= 0 ? env.user.UserId : -1;
    setup.userName = env.user.UserName;
    setup.logCaption = textOr(u"CancelInvoiceButtonInformation"_s, u"Cancel invoice"_s);
    setup.newCaption = textOr(u"NewCaption"_s, u"New"_s);
    setup.bookId = bookId;
    setup.reason = reason;
    setup.orderNumberCaption = textOr(u"MegrSzamCaption"_s, u"Order number"_s);
    // A one-stop-shop book's copy is never reported (the transaction knows the book).
    setup.reported = m_services.takesPartInReporting && m_services.takesPartInReporting(row.id);
    setup.stockSensitivity = env.rounding.BaseRoundData().Sensitivity;
    setup.stockPrecisionLimit = config.GetRoundPrecisionLimit();
    setup.keepStockAfterInventory = config.GetStockMovementException();
    // These callbacks hold references to data and env. That works because the transaction using
    // them begins and ends inside this function; keeping the setup longer than those objects would
    // leave the references dangling.
    setup.inventoryBetween = [&data](const QDateTime &from, const QDateTime &to) {
        return data.CheckInventoryByInterval(from, to);
    };
    setup.restoreDeposits = [&data](int sourceId, int currencyId, double factor) {
        data.SetDepositByInvoice(sourceId, 1, currencyId, factor);
    };
    // The cancelling invoice names the issuer as the issuer is now.
    setup.refreshIssuer = [&env](int copyId) {
        // Opens just the copy's row by its id, fills in the issuer's fields and posts them. It
        // uses the same database object as the transaction.
        DataSet head;
        auto provider = std::make_shared<TableProvider>(env.data.DataBase, u"SZLAKIF"_s, u"ID"_s);
        provider->setWhere(u"ID=%1"_s.arg(SqlLiteral::integer(copyId)));
        head.setProvider(provider);
        head.open();
        InvoiceHeader(env).refreshProviderData(head, true);
        head.post();
    };
    try {
        // Another workstation holding the invoice, its book or a product: waited for while the
        // user wants, named in the waiting window from the first second.
        WorkstationWait waiting(data.DataBase, env.dialogs, env.texts);
        // Zero keeps the waiting window's own interval; a positive value replaces it.
        if (m_services.waitQuestionEvery.count() > 0)
            waiting.setQuestionEvery(m_services.waitQuestionEvery);
        // Declared after the waiting object, whose address it is given, so it is destroyed first
        // and never holds a pointer to an object that is gone.
        InvoiceStornoTransaction transaction(data.DataBase);
        transaction.setWait(&waiting);
        result.stored = transaction.cancel(row.id, setup);
    } catch (const WaitGivenUp &) {
        return result; // the user gave up the wait: nothing was stored
    } catch (const InvoiceAlreadyCancelled &) {
        // The particular cases come before the general handlers because each shows its own text
        // and returns at once.
        result.error = alreadyCancelledMessage();
        warn(result.error, itWarning);
        return result;
    } catch (const DepositInvoiceUsed &) {
        result.error = textOr(u"StornoDepositInvoiceUsedWarning"_s,
                              u"A later invoice has deducted this deposit invoice: cancel that "
                              "invoice first."_s);
        warn(result.error, itWarning);
        return result;
    } catch (const DbError &e) {
        // This handler and the next only record the message; the block after them shows it under
        // the common failure text and returns.
        result.error = e.message();
    } catch (const std::exception &e) {
        result.error = QString::fromUtf8(e.what());
    }
    if (!result.error.isEmpty()) {
        warn(textOr(u"StornoFailedError"_s, u"The invoice was not cancelled; nothing was "
                                            "stored:"_s) +
                 u'\r' + result.error,
             itError);
        return result;
    }
    // From here on the cancellation is stored, so the result reports success even if printing or
    // delivery fails.
    result.cancelled = true;
    const InvoiceStornoStored &stored = result.stored;

    // After the commit: none of this undoes the cancellation.
    try {
        // The web shop gets new stock figures only if stock was really given back, the stored
        // result asks for it and an upload hook is set.
        if (stored.stockGivenBack && stored.webshopStock && env.closeLinks.uploadWebshopStock)
            env.closeLinks.uploadWebshopStock(stored.copyId, true);
        // The printer is looked at only now, when a print was chosen. If it cannot be used, only
        // the print is dropped, so a preview or PDF chosen as well is still made below.
        if (choice.print && m_services.printerUsable) {
            const QString name = config.GetPrinterName();
            if (!m_services.printerUsable(name)) {
                warn(textOr(u"PrinterNotAvailableWarning"_s, u"Printer is not available!"_s) +
                         u'\r' + name,
                     itWarning);
                choice.print = false;
            }
        }
        // Only the first matching branch runs: with remote delivery and a preview both chosen,
        // just the delivery is made.
        if (choice.remote || choice.eInvoice) {
            result.output = outputs.deliver(stored.copyId, {false, choice.eInvoice, choice.remote});
        } else if (choice.print && m_services.delivery) {
            m_services.delivery->SzamlaNyomtatas(data.IsDepositedInvoice(false, stored.copyId),
                                                 stored.copyId, true, ipkFirst, true);
        } else if (choice.preview || choice.pdf) {
            OutputIssuedInvoice(m_services.printing,
                                {false, false, false, choice.preview, choice.pdf}, stored.copyId,
                                stored.copies);
        }
    } catch (const std::exception &e) {
        // The error is shown and goes no further, so a failed print does not keep the cancellation
        // from being reported below.
        warn(QString::fromUtf8(e.what()), itError);
    }
    // Needs both the transaction's word that the copy is to be reported and a handler; the hook
    // may return null, and then nothing is sent from here.
    if (stored.reported && m_services.reporting) {
        if (InvoiceReportingHandler *reporting = m_services.reporting()) {
            // Simplified feedback only silences the message; the handler is called either way.
            if (!config.GetQuilmoSimplifiedFeedback()) {
                // Only an invoice the authority has received is said to have been sent.
                const int sourceStatus =
                    data.DataBase
                        .scalar(u"SELECT QUILMOINNERSTATUS FROM SZLAKIF WHERE ID=?"_s,
                                {stored.sourceId})
                        .toInt();
                // Either of these two statuses means the original has arrived. Any other,
                // including a null read as 0, gives the text saying that both invoices are still
                // waiting.
                const bool sourceSent = sourceStatus == int(TQuilmoInnerStatus::Sent) ||
                                        sourceStatus == int(TQuilmoInnerStatus::DoneWithMessages);
                warn(sourceSent
                         ? textOr(u"InvRegStornoReportedInformation"_s,
                                  u"Az eredeti számla el lett küldve a NAV-hoz, így az "
                                  "érvénytelenítője is lejelentésre kerül. A művelet kis időt "
                                  "vehet igénybe..."_s)
                         : textOr(u"InvRegStornoSourceNotReportedInformation"_s,
                                  u"Az eredeti számla még nincs lejelentve a NAV-hoz. Az "
                                  "érvénytelenítő számla is lejelentésre vár; állapotukat az "
                                  "Online Számla listában követheti."_s),
                     itNAV);
            }
            // The handler gets the copy's id first and the original's second, so it can tie the
            // cancellation to the invoice it cancels.
            reporting->InvoiceClosed(stored.copyId, stored.sourceId, true);
        }
    }
    return result;
}
