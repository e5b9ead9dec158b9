#include "invoicedeposit.h"
#include "invoicedraftsources.h"

#include "foundation/shared/silentabort.h"

#include "invoiceclose.h"
#include "invoiceclosesteps.h"
#include "invoiceeditorenvironment.h"
#include "invoicenumbering.h"
#include "invoicepageview.h"
#include "invoiceprinting.h"
#include "invoicereporting.h"

#include "documents/editor/workstationwait.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/text/texthelpers.h"

#include <QDateTime>

#include <exception>
#include <optional>
#include <stdexcept>

// The close of a deposit invoice: the final question, the output chosen, the draft stored as a
// numbered deposit invoice in one transaction, and what follows the commit.

using namespace Qt::StringLiterals;

bool InvoiceDeposit::BuCloseDepositInvoiceClick()
{
    const int id = draftId();
    if (id == 0)
        return false;
    const std::optional<TConfirmationType> confirmation = closeChecks(id);
    if (!confirmation)
        return false;
    // 21. The final question.
    ConfirmationRequest close;
    close.text = textOr(u"CloseSzamlaConfirm"_s, u"Close this invoice?"_s);
    close.confirmationType = *confirmation;
    if (m_env.dialogs.Confirmation(close) != crYes)
        return false;

    const std::optional<InvoiceOutputChoice> output = askOutput(id);
    if (!output)
        return false;
    const DepositCloseResult result = CloseDepositInvoice(id, *output);
    if (!result.closed)
        return false;

    m_env.data.Elo_SzlakitT_TMP.close();
    m_env.data.Elo_SzlakifT_TMP.close();
    clearTab();
    return true;
}

std::optional<InvoiceOutputChoice> InvoiceDeposit::askOutput(int id)
{
    const int customerId =
        m_env.data.DataBase
            .scalar(u"SELECT COALESCE(VEVOAZO,0) FROM SZLAKIF_TMP WHERE ID=?"_s, {id})
            .toInt();
    const InvoiceOutputs outputs(m_env, m_delivery);
    InvoiceOutputOptions options = outputs.options(id, customerId, m_printing != nullptr);
    // Print or remote delivery only: a deposit invoice is never an e-invoice.
    options.eInvoiceOn = false;
    options.eInvoiceAllowed = false;
    options.bilingualCaption = true;
    const InvoiceOutputChoice chosen = outputs.ask(options);
    if (outputs.requirementsMet(chosen, customerId))
        return chosen;
    // The address that is missing is filled where it is kept.
    if (chosen.remote && m_view) {
        if (!IsValidEmail(m_env.config().GetEmail().trimmed()))
            m_view->openSupplierWindow();
        else if (m_env.data.GetCustomerEmail(customerId, false).isEmpty())
            m_view->openCustomerWindow();
    }
    return std::nullopt;
}

int InvoiceDeposit::recordNewCustomer(int id)
{
    TDataForm &data = m_env.data;
    const int customerId =
        data.DataBase.scalar(u"SELECT COALESCE(VEVOAZO,0) FROM SZLAKIF_TMP WHERE ID=?"_s, {id})
            .toInt();
    if (customerId >= 1)
        return customerId;
    // The customer's data were typed in: they become a customer of their own, which the draft
    // (and so the invoice) names. Kept when the close fails, so a second try makes no second one.
    DataSet &header = data.Elo_SzlakifT_TMP;
    const bool opened = !header.isActive();
    if (opened)
        header.open();
    try {
        if (isEditing(header))
            header.post();
        if (!header.locate(u"ID"_s, id))
            throw std::runtime_error("the deposit draft is not among the drafts");
        int newId = 0;
        data.SearchNewVevo(header, false, newId);
        if (opened)
            header.close();
        return newId;
    } catch (...) {
        if (opened && header.isActive())
            header.close();
        throw;
    }
}

DepositCloseResult InvoiceDeposit::CloseDepositInvoice(int id, const InvoiceOutputChoice &choice)
{
    TDataForm &data = m_env.data;
    TConfig &config = m_env.config();
    Connection &db = data.DataBase;
    DepositCloseResult result;

    // What the close writes besides the shared steps, read before its transaction.
    int currencyId = 0;
    QString payMode, currencySymbol;
    {
        Cursor head = db.openCursor(
            u"SELECT COALESCE(VALUTAID,0), FIZMOD, RIGHTSYMBOL, LEFTSYMBOL FROM SZLAKIF_TMP "
            "WHERE ID=?"_s,
            {id});
        if (head.next()) {
            currencyId = head.toInt(0);
            payMode = head.toString(1);
            currencySymbol = head.toString(2).trimmed();
            if (currencySymbol.isEmpty())
                currencySymbol = head.toString(3).trimmed();
        }
    }
    // The quotation the draft was made from; the one shared hand-over value only without one.
    const InvoiceDraftSources sources = InvoiceDraftSources::of(config, id);
    const int quotationId = sources.kind == InvoiceDraftSources::Quotations
                                ? sources.ids.constFirst()
                                : config.GetAjanlToSzlaID();
    const InvoiceCloseLinks &links = m_env.closeLinks;
    const int importId = links.importedDepositId ? std::max(0, links.importedDepositId()) : 0;
    const bool fullPrice = m_fullPriceToDeposit;
    const QString depositCaption = textOr(u"DepositInvoiceCaption"_s, u"Előlegszámla"_s);

    InvoiceCloseSetup setup;
    setup.userId = m_env.user.UserId;
    setup.userName = m_env.user.UserName;
    setup.logCaption = textOr(u"UserLogRecord_NewDepositInvoice"_s, u"Új előlegszámla"_s);
    takeCloseCurrencies(m_env, id, setup);
    const bool roundToFive = setup.roundToFive == 1;
    setup.beforeLog = [&](const InvoiceCloseStored &stored) {
        // The whole net price stays usable until invoices settle it.
        db.execute(u"UPDATE SZLAKIT SET FELHASZNALHATO=EGYSEGAR, DEPOSITID=0 WHERE SZAMLAAZO=?"_s,
                   {stored.invoiceId});
        step(u"deposit"_s);
        if (quotationId > 0) {
            const QString text =
                depositCaption + u": "_s + InvoiceNumbering::numberText(stored.number);
            const int instalment = db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
            db.execute(u"INSERT INTO INSTALMENT_QUOTATION (ID, QUOTATIONID, RECORDDATE, PAYVALUE, "
                       "CURRENCYID, VOUCHERDATA) VALUES (?, ?, ?, ?, ?, ?)"_s,
                       {instalment, quotationId, QDateTime::currentDateTime(), stored.gross,
                        currencyId, text.left(32)});
            db.execute(u"UPDATE AJANLF SET FIZETVE=?, INVOICEFROMTHIS=? WHERE ID=?"_s,
                       {fullPrice ? 1 : 2, 2, quotationId});
        }
        step(u"quotation"_s);
        // The staged rows of the imported invoice it was made from are done.
        if (importId > 0)
            db.execute(u"UPDATE SZLAIMPORT SET IMPORTED=1 WHERE INVOICEID=?"_s, {importId});
    };

    // The quotation is locked and read again inside the close: one cancelled or deleted
    // meanwhile, or invoiced since the draft was made, stops it.
    if (quotationId > 0)
        setup.sources.append({CloseSource::Quotation, quotationId});
    // So is the imported invoice it was made from: made into an invoice meanwhile, it stops it.
    if (importId > 0)
        setup.sources.append({CloseSource::ImportedInvoice, importId});

    InvoiceCloseStored stored;
    bool userDeclined = false;
    std::optional<CloseSourceChanged> refused;
    try {
        result.customerId = recordNewCustomer(id);
    } catch (const SilentAbort &) {
        // A rule of the master data refused the new customer and said why: nothing was stored.
        return result;
    } catch (const DbError &e) {
        result.error = e.message();
    } catch (const std::exception &e) {
        result.error = QString::fromUtf8(e.what());
    }
    for (bool again = result.error.isEmpty(); again;) {
        again = false;
        try {
            // Another workstation holding the book, the quotation or a row it needs: waited for
            // as long as the user wants (the window names it from the first second and offers
            // Cancel; it closes with the try).
            WorkstationWait waiting(db, m_env.dialogs, m_env.texts);
            if (m_questionEvery.count() > 0)
                waiting.setQuestionEvery(m_questionEvery);
            InvoiceCloseTransaction transaction(db);
            transaction.setStepObserver(m_stepObserver);
            transaction.setWait(&waiting);
            stored = transaction.close(id, setup);
        } catch (const SilentAbort &) {
            // The user gave up waiting for another workstation: nothing was stored.
            return result;
        } catch (const CloseSourceChanged &e) {
            result.error = closeSourceChangedText(m_env.texts, e);
            if (e.mayInvoiceAgain() && !setup.invoicedAgain.contains(e.seenNow())) {
                // The quotation invoiced meanwhile (another deposit of it, say), or before a
                // draft kept what it saw: made again only when the user says so, over that
                // invoice and no other, as the invoice page asks.
                again = askInvoiceAgain(m_env, result.error, e, setup);
                userDeclined = !again;
                if (again)
                    result.error.clear();
            } else if (!e.mayInvoiceAgain()) {
                // The quotation cancelled, deleted or modified, the imported invoice made into
                // an invoice: no later close gets further, and the message says only that.
                refused = e;
            }
        } catch (const DbError &e) {
            result.error = e.message();
        } catch (const std::exception &e) {
            result.error = QString::fromUtf8(e.what());
        }
    }
    if (userDeclined)
        return result; // the question named the quotation and its invoice; the draft stays
    if (!result.error.isEmpty()) {
        // Rolled back: no number taken, the book's counter and the draft as they were.
        m_env.dialogs.Information(
            refused ? closeRefusedMessage(m_env, id, depositCaption, *refused)
                    : closeFailureMessage(m_env, id, depositCaption, result.error),
            false, itError);
        return result;
    }
    result.closed = true;
    result.invoiceId = stored.invoiceId;
    result.number = stored.number;
    result.payable = stored.gross;
    m_fullPriceToDeposit = false;

    // After the commit: none of this undoes the stored deposit invoice.
    config.SetLastUsedInvoiceBookID(stored.bookId);
    if (quotationId > 0)
        config.SetAjanlToSzlaID(0);
    InvoiceDraftSources::clear(config, id);
    m_env.view.invoiceListChanged();
    if (importId > 0 && links.clearImportedDeposit)
        links.clearImportedDeposit();
    if (!stored.oneStopShop && m_reporting) {
        if (InvoiceReportingHandler *reporting = m_reporting())
            reporting->InvoiceClosed(stored.invoiceId, 0, false);
    }
    // The deposit invoice's own print (SzamlaNyomtatas_DepInv) goes through the page's printing.
    result.printed = OutputIssuedInvoice(m_printing, choice, stored.invoiceId, stored.copies);
    if (choice.remote)
        result.output =
            InvoiceOutputs(m_env, m_delivery).deliver(stored.invoiceId, {false, false, true});
    afterCashClose(result, payMode, currencySymbol, roundToFive);
    return result;
}

void InvoiceDeposit::afterCashClose(const DepositCloseResult &result, const QString &payMode,
                                    const QString &currencySymbol, bool roundToFive)
{
    // The deposit invoice is issued: nothing here undoes it.
    try {
        TConfig &config = m_env.config();
        if (!m_env.data.PaymodeInCash(payMode))
            return;
        offerCashInVoucher(m_env, 1, result.invoiceId, result.payable);
        if (config.GetChangeCalculatorEnabled() && showChangeCalculator)
            showChangeCalculator(currencySymbol, roundToFive, result.payable);
    } catch (const SilentAbort &) {
        // The voucher window said why it stopped.
    } catch (const std::exception &e) {
        m_env.dialogs.Information(QString::fromUtf8(e.what()), false, itError);
    }
}
