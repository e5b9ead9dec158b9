/*
 * Runs a quotation draft from opening to storing on top of DraftDocumentEditor, and deletes stored
 * quotations or flips their paid mark. New and Edit open a draft, CloseCommand checks it and
 * questions the user, and CloseQuotation then stores it and passes it to printing. A pro forma is
 * the same draft with a flag kept in the config, which changes captions and questions. Delete and
 * TogglePaid may have to wait for another workstation, and a wait given up leaves the data as it
 * was.
 */
#include "quotationeditor.h"

#include "documents/editor/documentmarks.h"
#include "documents/editor/documentwithdrawal.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/draftlines.h"
#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"

using namespace Qt::StringLiterals;

namespace {

bool beingEdited(const DataSet &set)
{
    return set.state() == DataSetState::Edit || set.state() == DataSetState::Insert;
}

} // namespace

// The environment is moved into m_quotation, so the line entry is built from m_env and
// m_quotation, not from the parameter. Its callbacks capture this, which ties the object to its
// address.
QuotationEditor::QuotationEditor(QuotationEditorEnvironment env)
    : DraftDocumentEditor(env.editor, quotationKind(), env.editor.data.AjanlfT_TMP,
                          env.editor.data.AjanltT_TMP, env.editor.data.AjanlfT,
                          env.editor.data.AjanltT)
    , m_quotation(std::move(env))
    , m_lineEntry({.data = m_env.data,
                   .webshop = m_quotation.webshop,
                   .config = m_env.config,
                   .header = m_env.data.AjanlfT_TMP,
                   .lines = m_env.data.AjanltT_TMP,
                   .draftNumber = 2,
                   .lineIncomplete =
                       [this](const QString &title, const QString &text, TInformationType icon) {
                           m_env.view.balloon(u"DbgQuotationItem"_s, title, text, icon);
                       },
                   .text = [this](const QString &key) { return m_env.text(key); },
                   .lineCaptionKey = u"QuotationItemCaption"_s})
{}

// The claimed id is kept in the config rather than in this object, and setClaim is its
// counterpart.
int QuotationEditor::claim()
{
    return m_env.config().GetModAjanlat_ID();
}

void QuotationEditor::setClaim(int id)
{
    m_env.config().SetModAjanlat_ID(id);
}

bool QuotationEditor::proForma()
{
    return m_env.config().GetProForma_Quotation();
}

// Recomputes at once, so the lines should be in place before the call if the sums are to count
// them.
void QuotationEditor::setProForma(bool on)
{
    m_env.config().SetProForma_Quotation(on);
    recomputeTotals();
}

QString QuotationEditor::headerCaption()
{
    QString caption = u"< "_s + m_env.text(u"AjanlatCaption"_s);
    if (proForma())
        caption += u" - "_s + m_env.text(u"ProFormaInvoiceCaption"_s);
    return caption + u" >"_s;
}

// One date field serves two meanings: the payment deadline of a pro forma and the validity of a
// quotation.
QString QuotationEditor::dueDateCaption()
{
    return m_env.text(proForma() ? u"FizhatCaption"_s : u"QuotationValidityCaption"_s);
}

// Adds the search for a leftover draft and the table checks that GetNewQuotation leaves out. Right
// and book are tested here as well, ahead of that search, so a user who may not write does not get
// an old draft loaded.
bool QuotationEditor::New()
{
    if (!mayWrite(u"BuNewQuotation"_s))
        return false;
    TDataForm &data = m_env.data;
    if (data.GetDefaultCertificateBookID(ctQuotation) == 0) {
        m_env.dialogs.Information(m_env.text(u"ValidCertificateBookNotExistsWarning"_s), false,
                                  itWarning);
        return false;
    }
    data.CheckCurrencySymbols();
    // A leftover draft that was loaded is the one the user goes on with: no second draft.
    if (FindOpenQuotation() != Leftover::None)
        return false;
    if (!data.CheckRequestTables())
        return false;
    return GetNewQuotation();
}

// An already open draft gives false without a message from here, so callers must check for one
// first if the user is to be told. OrderToDocument does so in refused and treats false as a failed
// start.
bool QuotationEditor::GetNewQuotation()
{
    TDataForm &data = m_env.data;
    // Every caller (the webshop order's pro forma too) needs the right and a default book.
    if (draftOpen() || !mayWrite(u"BuNewQuotation"_s))
        return false;
    if (data.GetDefaultCertificateBookID(ctQuotation) == 0) {
        m_env.dialogs.Information(m_env.text(u"ValidCertificateBookNotExistsWarning"_s), false,
                                  itWarning);
        return false;
    }
    // The due date starts as the present moment, so the field already has a value when
    // choosePaymentMode runs.
    openNewDraft(m_env.config().GetDefaultTemplate_Quotation(), [](DataSet &h) {
        h.fieldByName(u"FIZHATIDO"_s).setAsDateTime(QDateTime::currentDateTime());
    });
    choosePaymentMode();
    afterDraftOpened();
    return true;
}

bool QuotationEditor::Cancel(bool ask)
{
    // Only the asking form insists on an open draft. Cancel(false) goes on regardless, which suits
    // a caller cleaning up after a start that failed halfway.
    if (ask && !draftOpen())
        return false;
    // The product list serves the lines of this draft, so it is closed before they disappear.
    m_lineEntry.closeProductList();
    return cancelDraft(ask ? u"CancelAjanlatConfirm"_s : QString());
}

void QuotationEditor::afterDraftDropped()
{
    // The sums go to 0 once the quotation is stored or dropped.
    m_env.view.showTotals({}, {}, {});
}

bool QuotationEditor::Edit(int quotationId)
{
    if (!beginModification(quotationId, u"BuModifyQuotation"_s, u"WarOpenAjanlat"_s,
                           u"EditAjanlat"_s))
        return false;
    // The dates are brought up to today; the due date follows the payment mode.
    issueDateChanged(QDate::currentDate());
    afterDraftOpened();
    m_env.view.showEditorTab();
    // Shown after the tab switch, so that the date control it points at is on screen.
    m_env.view.balloon(u"DTPAjanlDatum"_s, m_env.text(u"WarningCaption"_s),
                       m_env.text(u"QuotationDatesUpdatedInformation"_s), itInformation);
    return true;
}

// Both checks look up the draft's rows in the table by id, so a line still being edited has to be
// posted beforehand, as CloseCommand does. True means that such lines were found.
bool QuotationEditor::refusedLines(bool zeroQuantity)
{
    DraftLines &lines = m_env.data.draftLines();
    return zeroQuantity ? lines.CheckProductQuantityIsZero(kind().draftLineTable, draftId())
                        : lines.CheckProductPriceIsZero(kind().draftLineTable, draftId());
}

// Each refusal returns false before anything is stored, so the draft stays open for correction.
bool QuotationEditor::CloseCommand()
{
    if (!draftOpen())
        return false;
    DataSet &h = header();
    DataSet &lines = lineSet();
    if (beingEdited(h))
        h.post();
    if (beingEdited(lines)) {
        // An unfinished line is dropped, not reported.
        if (m_env.data.TetelKitoltve(lines))
            lines.post();
        else
            lines.cancel();
    }
    // With CONVERSEVATPAY at 1 the buyer's tax number is mandatory. Trimming makes a number of
    // blanks count as missing.
    if (h.fieldByName(u"CONVERSEVATPAY"_s).asInteger() == 1 &&
        h.fieldByName(u"VEVOADOSZAM"_s).asString().trimmed().isEmpty()) {
        m_env.view.balloon(u"DBEVevoAdoszam"_s, m_env.text(u"WarningCaption"_s) + u"!"_s,
                           m_env.text(u"MissingDataInformation"_s) + u" ("_s +
                               m_env.text(u"TaxNumberCaption"_s) + u")"_s,
                           itWarning);
        return false;
    }
    // The result doubles as the name of the control to fill in, which is where the balloon is
    // placed.
    const QString missing = missingRequiredData(u"DbgQuotationItem"_s);
    if (!missing.isEmpty()) {
        m_env.view.balloon(missing, m_env.text(u"WarningCaption"_s) + u"!"_s,
                           m_env.text(u"MissingDataInformation"_s), itWarning);
        return false;
    }
    TConfig &config = m_env.config();
    // Lines of zero price are only listed; lines of zero quantity stop the close.
    if (config.GetWarnNullPrice())
        refusedLines(false);
    // The setting is tested first: when it is off the lines are not examined and zero quantities
    // do not hold up the close.
    if (config.GetZeroQuantityCheckOnCertificate() && refusedLines(true))
        return false;
    ConfirmationRequest question;
    question.text = m_env.text(u"CloseAjanlatlConfirm"_s);
    if (m_env.dialogs.Confirmation(question) != crYes)
        return false;
    // Asked on every machine: without a printer the preview and the PDF file are offered.
    return CloseQuotation(askOutput(proForma())).has_value();
}

DocumentOutputChoice QuotationEditor::askOutput(bool asProForma) const
{
    return askDocumentOutput(
        m_env.dialogs, m_env.texts,
        asProForma ? u"PrintProFormaInvoiceConfirmation"_s : u"confPrintAjanlat"_s,
        asProForma ? u"BilingualProformaInvoiceCaption"_s : u"BilingualQuotationCaption"_s,
        m_quotation.secondLanguageChosen);
}

bool QuotationEditor::OutputStored(int quotationId, const DocumentOutputChoice &output)
{
    return outputStoredDocument(
        output, quotationId, [this](int id, bool second) { return PrintStored(id, second); },
        m_printing);
}

// Does not repeat the checks and questions of CloseCommand, so a direct caller must have dealt
// with them. An empty result means that nothing was stored.
std::optional<DocumentCloseStored>
QuotationEditor::CloseQuotation(const DocumentOutputChoice &output)
{
    DocumentCloseSetup setup;
    // A quotation only offers goods, so storing it must leave the stock alone.
    setup.moveStock = false;
    setup.stockRounding.sensitivity = m_env.rounding.BaseRoundData().Sensitivity;
    setup.stockRounding.precisionLimit = m_env.config().GetRoundPrecisionLimit();
    // The day comes from the draft and the time from the clock: dated 3 May and closed at 14:20,
    // it is stored as 3 May 14:20. An invalid date falls back to today.
    const QDate issued = headerDate(u"ROGZDAT"_s);
    setup.issueDate = QDateTime(issued.isValid() ? issued : QDate::currentDate(),
                                QTime::currentTime());
    // The imported invoice the quotation was built from is marked in the same transaction.
    const int imported = m_quotation.importedInvoiceId ? m_quotation.importedInvoiceId() : 0;
    if (imported > 0) {
        Connection &db = m_env.data.DataBase;
        setup.afterCopy = [&db, imported](int) {
            db.execute(u"UPDATE SZLAIMPORT SET TOQUOTATION=1 WHERE INVOICEID=?"_s, {imported});
        };
    }
    const std::optional<DocumentCloseStored> stored = closeDraft(setup);
    if (!stored)
        return stored;
    m_env.config().SetLastUsedQuotationBookID(stored->bookId);
    // Reported only after the close has succeeded, so a refused close leaves the imported invoice
    // available for another try.
    if (imported > 0 && m_quotation.importedInvoiceUsed)
        m_quotation.importedInvoiceUsed();
    // Output follows storing and its result is not looked at, so a failed print does not make the
    // close count as failed.
    OutputStored(stored->documentId, output);
    return stored;
}

bool QuotationEditor::Delete(int quotationId)
{
    if (quotationId <= 0 || !mayWrite(u"BuDelete"_s))
        return false;
    TDataForm &data = m_env.data;
    // Read before the removal, while the quotation can still be looked up, because the log text
    // needs its number.
    const QString number = data.GetCertNumberByID(kind().headTable, quotationId);
    ConfirmationRequest question;
    question.text = m_env.text(u"DelAjanlatConfirm"_s);
    if (m_env.dialogs.Confirmation(question) != crYes)
        return false;
    // Refused while any user (this one too) holds it for modification.
    if (claimedByAnyone(quotationId))
        return false;
    DocumentWithdrawalSetup setup;
    setup.userId = m_env.user.UserId;
    setup.userName = m_env.user.UserName;
    setup.logText = m_env.text(u"UserLogRecord_DeleteQuotation"_s) + u" ( "_s + number + u" )"_s;
    try {
        // Declared before the withdrawal that keeps a pointer to it, so it is destroyed after it.
        WorkstationWait waiting(data.DataBase, m_env.dialogs, m_env.texts);
        DocumentWithdrawal withdrawal(data.DataBase, kind());
        withdrawal.setWait(&waiting);
        withdrawal.remove(quotationId, setup);
    } catch (const WaitGivenUp &) {
        return false; // the user gave up the wait: nothing was stored
    } catch (const DocumentAlreadyWithdrawn &) {
        // Another user may have deleted the quotation while the question was open or the wait was
        // running.
        m_env.dialogs.Information(m_env.text(u"CantModifyDeletedItemWarning"_s), false,
                                  itWarning);
        return false;
    } catch (const DbError &e) {
        m_env.dialogs.Information(e.message(), false, itError);
        return false;
    }
    return true;
}

bool QuotationEditor::PrintStored(int quotationId, bool secondLanguage)
{
    // Without a printing object or with an id below 1 the answer is false and nothing is called.
    return m_printing && quotationId > 0 && m_printing->PrintQuotation(quotationId, secondLanguage);
}

bool QuotationEditor::TogglePaid(int quotationId)
{
    Connection &db = m_env.data.DataBase;
    {
        // An early look that spares the user a pointless question: a missing row or SZAMLATIP 3
        // ends without a message. The state can change while the dialog is open, so it is tested
        // again under the lock.
        Cursor row = db.openCursor(u"SELECT COALESCE(SZAMLATIP,0) FROM AJANLF WHERE ID=?"_s,
                                   {quotationId});
        if (!row.next() || row.toInt(0) == 3)
            return false;
    }
    ConfirmationRequest question;
    question.text = m_env.text(u"QuotationPaidToggleConfirmation"_s)
                        .replace(u"%s"_s, m_env.data.GetCertNumberByID(kind().headTable, quotationId));
    if (m_env.dialogs.Confirmation(question) != crYes)
        return false;
    // Changed from the state under the quotation's lock: another workstation closing a
    // modification of it is waited for, and the mark lands on the quotation it left.
    try {
        WorkstationWait waiting(db, m_env.dialogs, m_env.texts);
        DocumentMarkWriter writer(db);
        writer.setWait(&waiting);
        writer.store([&] {
            const int state = writer.lockDocument(kind().headTable, quotationId);
            // A negative state is handled like 3, the deleted one. Throwing leaves store before
            // the update is reached.
            if (state < 0 || state == 3)
                throw DocumentAlreadyWithdrawn(DocumentAlreadyWithdrawn::State::Deleted);
            const int paid = db.scalar(u"SELECT COALESCE(FIZETVE,0) FROM AJANLF WHERE ID=?"_s,
                                       {quotationId})
                                 .toInt();
            // Both 1 and 2 count as paid and become 0, anything else becomes 1. A null is read as
            // 0 and so turns into 1. Toggling a 2 twice ends at 1, not at 2.
            db.execute(u"UPDATE AJANLF SET FIZETVE=? WHERE ID=?"_s,
                       {paid == 1 || paid == 2 ? 0 : 1, quotationId});
        });
    } catch (const WaitGivenUp &) {
        return false; // the user gave up the wait: nothing was stored
    } catch (const DocumentAlreadyWithdrawn &) {
        m_env.dialogs.Information(m_env.text(u"CantModifyDeletedItemWarning"_s), false,
                                  itWarning);
        return false;
    }
    return true;
}
