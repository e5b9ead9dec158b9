/*
 * Carries a delivery note from opening to printing on top of the shared draft editor. A note is
 * worked on in the temporary header and line tables, opened by New, by Edit or by loading a
 * leftover draft. CloseCommand settles pending edits, runs the checks and questions, decides about
 * the stock and calls CloseDelivery, which stores the draft and sends the stored note to the
 * chosen output. The settings object carries state between these steps: the modification claim,
 * the source invoice and the last used book.
 */
#include "deliverynoteeditor.h"

#include "data/datamodule/documentrounding.h"
#include "documents/editor/documentnumbering.h"
#include "documents/editor/documentpageparts.h"

#include "data/datamodule/currencydata.h"
#include "data/datamodule/documentcopies.h"
#include "data/datamodule/draftlines.h"
#include "data/datamodule/tdataform.h"
#include "data/lists/listdatasets.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"
#include "foundation/numbers/rounding.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/flagscope.h"
#include "foundation/shared/silentabort.h"
#include "foundation/translation/tkorvprovider.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// Insert counts as well as Edit: in both states the row holds values that are not posted yet.
bool editing(const DataSet &set)
{
    return set.state() == DataSetState::Edit || set.state() == DataSetState::Insert;
}

// Keeps the day and replaces the time: 5 March 00:00 handled at 14:30 becomes 5 March 14:30. An
// invalid date, such as an empty field gives, becomes today.
QDateTime withTimeNow(const QDateTime &date)
{
    const QDate day = date.isValid() ? date.date() : QDate::currentDate();
    return QDateTime(day, QTime::currentTime());
}

} // namespace

// The base class is built from env before env is moved into m_env, and m_lines is built from m_env
// afterwards, so m_env has to stay declared before m_lines. The callbacks capture this, which ties
// them to this very object; a copied or moved editor would leave them pointing at the old one.
DeliveryNoteEditor::DeliveryNoteEditor(DeliveryEditorEnvironment env)
    : DraftDocumentEditor({static_cast<const DocumentEditorBasics &>(env), env.view},
                          deliveryNoteKind(), env.data.SzlevfT_TMP, env.data.SzlevtT_TMP,
                          env.data.SzlevfT, env.data.SzlevtT)
    , m_env(std::move(env))
    , m_lines({.data = m_env.data,
               .webshop = m_env.webshop,
               .config = m_env.config,
               .header = m_env.data.SzlevfT_TMP,
               .lines = m_env.data.SzlevtT_TMP,
               .draftNumber = 3,
               .lineIncomplete =
                   [this](const QString &title, const QString &text, TInformationType icon) {
                       m_env.view.balloon(u"DbgDeliveryItem"_s, title, text, icon);
                   },
               .text = [this](const QString &key) { return m_env.text(key); },
               .lineCaptionKey = u"DeliveryItemCaption"_s})
{}

// The base class reaches the modification claim through this pair of overrides, which keep it in
// the settings and not in a member of the editor.
int DeliveryNoteEditor::claim()
{
    return m_env.config().GetModSzlev_ID();
}

void DeliveryNoteEditor::setClaim(int id)
{
    m_env.config().SetModSzlev_ID(id);
}

void DeliveryNoteEditor::afterDraftDropped()
{
    // The invoice the dropped or stored note was made from is no longer handed over.
    m_env.config().SetSzlaToSzlevID(0);
}

bool DeliveryNoteEditor::New()
{
    if (!mayWrite(u"BuNewDelivery"_s))
        return false;
    TDataForm &data = m_env.data;
    // Checked before the leftover search, so without a default delivery book even an existing
    // draft is not loaded from here.
    if (data.GetDefaultCertificateBookID(ctDelivery) == 0) {
        m_env.dialogs.Information(m_env.text(u"ValidCertificateBookNotExistsWarning"_s), false,
                                  itWarning);
        return false;
    }
    data.CheckCurrencySymbols();
    // A reloaded leftover counts as success although no new draft was made; with several left
    // over, New ends without one.
    switch (FindOpenDelivery()) {
    case Leftover::Loaded:
        return true;
    case Leftover::Several:
        return false;
    case Leftover::None:
        break;
    }
    if (!data.CheckRequestTables())
        return false;
    newDraft();
    return true;
}

void DeliveryNoteEditor::setForeignCurrency(bool foreign)
{
    if (!draftOpen())
        return;
    DataSet &h = header();
    // A field can be written only in an editing state. A header already in Edit or Insert is left
    // there, and its other pending values are posted together with the flag.
    if (h.state() == DataSetState::Browse)
        h.edit();
    h.fieldByName(u"EXPORTSZAMLA"_s).setAsInteger(foreign ? 1 : 0);
    h.post();
    // An optional holding 0 forces that rate on the lines, while the empty optional asks for each
    // product's own; the two must not be mixed up.
    rewriteLineVat(foreign ? std::optional<int>(0) : std::nullopt);
    m_env.view.showDraft();
}

bool DeliveryNoteEditor::foreignCurrency() const
{
    return draftOpen() && header().fieldByName(u"EXPORTSZAMLA"_s).asInteger() == 1;
}

void DeliveryNoteEditor::linesChanged()
{
    const bool foreign = foreignCurrency();
    // The count below reads the database table, where a line still being edited would not show its
    // new values.
    if (foreign)
        settleEditedLine();
    // The lines are rewritten only if at least one still carries VAT: with three lines, one of
    // them at 27, the count is 1 and all go through rewriteLineVat. With a count of 0, or on a
    // domestic note, recomputing the totals is enough.
    if (foreign &&
        m_env.data.DataBase
                .scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP WHERE SZAMLAAZO=? AND (AFA<>0 OR "
                        "AFAAZO<>0)"_s,
                        {draftId()})
                .toInt() > 0)
        rewriteLineVat(0);
    else
        recomputeTotals();
}

void DeliveryNoteEditor::newDraft()
{
    openNewDraft(m_env.config().GetDefaultTemplate_Delivery());
    afterDraftOpened();
}

bool DeliveryNoteEditor::Cancel(bool ask)
{
    // Closed before the question, so the product list stays closed even when the user decides to
    // keep the draft.
    m_lines.closeProductList();
    return cancelDraft(ask ? u"CancelSzallitolevelConfirm"_s : QString());
}

// Decides from the stored type and the book whether the note may be modified. Type 0 in a strict
// book is refused and in an ordinary book accepted; type 3 is accepted in both; types 1 and 2 are
// refused in both.
bool DeliveryNoteEditor::Edit(int noteId)
{
    TDataForm &data = m_env.data;
    // Stays -1 when no note has this id, since COALESCE turns a null type into 0. The LEFT JOIN
    // still returns a note without a book, which then counts as not strict.
    int kind = -1;
    bool strict = false;
    {
        Cursor row = data.DataBase.openCursor(
            u"SELECT COALESCE(N.SZAMLATIP,0), COALESCE(B.STRICTRECONING,0) FROM SZLEVF N LEFT "
            "JOIN DELIVERYBOOKS B ON B.ID=N.DELIVERYBOOKID WHERE N.ID=?"_s,
            {noteId});
        if (row.next()) {
            kind = int(row.toInt(0));
            strict = row.toInt(1) == 1;
        }
    }
    // A cancelled note, a cancelling copy and a note of a strict-reckoning book are never
    // modified (the list offers no modification of them).
    if (kind == -1 || kind == 1 || kind == 2 || (kind != 3 && strict))
        return false;
    if (!beginModification(noteId, u"BuEditDelivery"_s, u"WarOpenSzle"_s, u"EditSzlev1"_s))
        return false;
    // The issue date becomes the day of the modification.
    DataSet &h = header();
    h.edit();
    h.fieldByName(u"ROGZDAT"_s)
        .setAsDateTime(QDateTime(QDate::currentDate(), QTime::currentTime()));
    h.post();
    afterDraftOpened();
    m_env.view.showEditorTab();
    return true;
}

QString DeliveryNoteEditor::missingRequiredData()
{
    return DraftDocumentEditor::missingRequiredData(u"DbgDeliveryItem"_s);
}

// The order matters: pending edits are stored first because the later checks read the draft by
// SQL, and the stock is decided only after the user has agreed to close. A refusal before
// CloseDelivery leaves the draft open, but with those edits already posted or dropped.
bool DeliveryNoteEditor::CloseCommand()
{
    if (!draftOpen())
        return false;
    DataSet &lines = lineSet();
    if (editing(header()))
        header().post();
    // A complete line is posted; a half-filled one is dropped, so it neither reaches the stored
    // note nor blocks the close.
    if (editing(lines)) {
        if (m_env.data.TetelKitoltve(lines))
            lines.post();
        else
            lines.cancel();
    }
    TConfig &config = m_env.config();
    // The test is worth running only if this close can move stock, either by the setting or by the
    // question asked later.
    const bool stockMoves = config.GetSzlev_ModifyKeszlet() || config.GetConfirm_ModifyKeszlet();
    if (stockMoves && m_env.negativeOrMinimumStock &&
        (config.GetFigyelmeztetes_KeszletNulla() || config.GetFigyelmeztetes_KeszletMin()) &&
        config.GetMinZeroStockCheckMode() == 0) {
        // The findings are shown in one message and do not stop the close. Answers 0, 2 and 1 for
        // three lines give two rows: a negative-stock and a minimum-stock warning.
        QStringList found;
        Cursor cursor = m_env.data.DataBase.openCursor(
            u"SELECT CIKKAZO, MENNYISEG, CIKKNEV FROM SZLEVT_TMP WHERE SZAMLAAZO=?"_s, {draftId()});
        while (cursor.next()) {
            const int answer =
                m_env.negativeOrMinimumStock(int(cursor.toInt(0)), cursor.toDouble(1));
            const QString name = u" "_s + cursor.toString(2);
            if (answer == 1)
                found.append(
                    m_env.text(u"MinimumKeszletWarning"_s).replace(u"%s"_s, name + u" "_s) +
                    u"   "_s);
            else if (answer == 2)
                found.append(m_env.text(u"NegativKeszletWarning"_s).replace(u"%s"_s, name) +
                             u"   "_s);
        }
        if (!found.isEmpty())
            m_env.dialogs.KVShowMessage(m_env.text(u"StockDecreaseCheckResultCaption"_s),
                                        found.join(u"\n"_s), TMsgDlgType(4));
    }
    // The returned control name is also where the balloon is shown, so it must match a control on
    // the page.
    const QString missing = missingRequiredData();
    if (!missing.isEmpty()) {
        m_env.view.balloon(missing, m_env.text(u"WarningCaption"_s) + u"!"_s,
                           m_env.text(u"MissingDataInformation"_s), itWarning);
        return false;
    }
    // Unlike the stock warning, a zero price ends the close, provided both settings ask for it.
    // The zero-quantity check below depends on its own setting alone.
    if (config.GetWarnNullPrice() && config.GetSzallito_BruttoAr() == 1 &&
        m_env.data.draftLines().CheckProductPriceIsZero(u"SZLEVT_TMP"_s, draftId()))
        return false;
    if (config.GetZeroQuantityCheckOnCertificate() &&
        m_env.data.draftLines().CheckProductQuantityIsZero(u"SZLEVT_TMP"_s, draftId()))
        return false;
    ConfirmationRequest question;
    question.text = m_env.text(u"CloseSzallitolevelConfirm"_s);
    if (m_env.dialogs.Confirmation(question) != crYes)
        return false;

    // The stock decision: a note made from a till receipt moves the stock only when the receipt
    // never did.
    bool moveStock = false;
    // An unset callback gives 0, the same as a note without a receipt, and leads to the settings
    // branch below.
    const int receipt = m_env.receiptId ? m_env.receiptId() : 0;
    if (receipt > 0) {
        // Compared as text, so a null does not pass for 0: just a stored 0 lets this note move the
        // stock.
        moveStock = m_env.data.DataBase
                        .scalar(u"SELECT STOCKHANDLED FROM RECEIPT WHERE ID=?"_s, {receipt})
                        .toString() == u"0"_s;
    } else {
        // Informs only; the user can still answer yes to the stock question that follows.
        const int fromInvoice = config.GetSzlaToSzlevID();
        if (config.GetConfirm_ModifyKeszlet() && config.GetStockMovementCheckAfterCertToCert() &&
            fromInvoice != 0 &&
            m_env.data.DataBase
                    .scalar(u"SELECT MODKESZLET FROM SZLAKIF WHERE ID=?"_s, {fromInvoice})
                    .toInt() == 1)
            m_env.dialogs.Information(m_env.text(u"InvoiceToDeliveryStockAlreadyMovedWarning"_s),
                                      false, itWarning);
        // When the confirmation setting is on, the answer alone decides and the automatic setting
        // is not consulted.
        if (config.GetConfirm_ModifyKeszlet()) {
            ConfirmationRequest stock;
            stock.text = m_env.text(u"ModifyKeszletConfirm"_s);
            moveStock = m_env.dialogs.Confirmation(stock) == crYes;
        } else {
            moveStock = config.GetSzlev_ModifyKeszlet();
        }
    }
    // Asked on every machine: without a printer the preview and the PDF file are offered.
    const DocumentOutputChoice output = askOutput(u"BilingualDeliveryCaption"_s);
    // The receipt is handed over only if its stock is moved here: receipt 12 with STOCKHANDLED 0
    // passes 12, with 1 it passes 0. In both cases receiptDone runs after a successful close.
    if (!CloseDelivery(moveStock, output, receipt > 0 && moveStock ? receipt : 0).has_value())
        return false;
    if (receipt > 0 && m_env.receiptDone)
        m_env.receiptDone();
    return true;
}

// Does not repeat CloseCommand's checks or questions, so a direct caller must have done them.
// Without an open draft it returns none.
std::optional<DocumentCloseStored>
DeliveryNoteEditor::CloseDelivery(bool moveStock, const DocumentOutputChoice &output,
                                  int stockReceipt)
{
    if (draftId() == 0)
        return std::nullopt;
    TConfig &config = m_env.config();
    DocumentCloseSetup setup;
    setup.moveStock = moveStock;
    setup.stockRounding.sensitivity = m_env.rounding.BaseRoundData().Sensitivity;
    setup.stockRounding.precisionLimit = config.GetRoundPrecisionLimit();
    setup.issueDate = withTimeNow(header().fieldByName(u"ROGZDAT"_s).asDateTime());
    setup.fulfilmentDate = withTimeNow(header().fieldByName(u"TELJDAT"_s).asDateTime());
    // Has to be read before closeDraft, because afterDraftDropped resets this setting to 0.
    setup.fromInvoiceId = config.GetSzlaToSzlevID();
    setup.stockReceiptId = stockReceipt;
    const std::optional<DocumentCloseStored> stored = closeDraft(setup);
    if (!stored)
        return stored;
    config.SetLastUsedDeliveryBookID(stored->bookId);
    // The note is already stored here, so a failed or declined output does not change the returned
    // result.
    OutputStored(stored->documentId, output);
    return stored;
}

// The bilingual choice is passed as a function, not a value, because the box is set while the
// question is open.
DocumentOutputChoice DeliveryNoteEditor::askOutput(const QString &secondLanguageCaptionKey) const
{
    return askDocumentOutput(m_env.dialogs, m_env.texts, u"confPrintSzlev"_s,
                             secondLanguageCaptionKey, [this] { return secondLanguageChosen(); });
}

// m_printing is passed beside the print callback because it also provides the file outputs; it may
// be null when no printing was set.
bool DeliveryNoteEditor::OutputStored(int noteId, const DocumentOutputChoice &output)
{
    return outputStoredDocument(
        output, noteId, [this](int id, bool second) { return PrintStored(id, second); },
        m_printing);
}

bool DeliveryNoteEditor::PrintStored(int noteId, bool secondLanguage)
{
    if (!m_printing)
        return false;
    TDataForm &data = m_env.data;
    // Fills the print datasets, so it must come before PrintDeliveryNote, which works from them.
    data.GetSzlePrintData(noteId, false);
    // A null, zero or negative copy count becomes 1; a stored 3 stays 3.
    const int copies = std::max(
        1, int(data.DataBase.scalar(u"SELECT PELDANYSZAM FROM SZLEVF WHERE ID=?"_s, {noteId})
                   .toInt()));
    const bool printed = m_printing->PrintDeliveryNote(noteId, copies, secondLanguage);
    // The printed mark is set only after success, so a failed print leaves it as it was.
    if (printed)
        data.SetNyomtatva(u"SZLEVF"_s, noteId, true);
    return printed;
}
