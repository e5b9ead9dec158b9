/*
 * Takes one user's goods receipt draft from opening to storage: started blank, for a supplier or
 * from a stored receipt, edited in two draft datasets, then closed or thrown away. The header and
 * line datasets are the working state, and the modification id in the configuration decides what a
 * close means: a positive id replaces that stored receipt, -1 adds a new one. A freshly opened
 * draft goes through afterDraftOpened(), and a finished or abandoned one through resetEditor(), so
 * view and datasets stay in step. CloseCommand() does the checks and questions; CloseReceipt()
 * then stores, empties the draft and only afterwards updates the webshop and prints. Storing and
 * deleting are left to GoodsReceiptStore, whose exceptions become messages here.
 */
#include "goodsreceipteditor.h"

#include "documents/editor/documentnumbering.h"
#include "data/datamodule/issueraddress.h"
#include "documents/editor/documentpagekind.h"
#include "documents/editor/documentpageparts.h"

#include "data/datamodule/currencydata.h"
#include "data/datamodule/documentcopies.h"
#include "data/datamodule/documentrounding.h"
#include "data/datamodule/draftlines.h"
#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/flagscope.h"
#include "foundation/shared/silentabort.h"
#include "foundation/translation/tkorvprovider.h"
#include "stock/tstockdataform.h"
#include "webshop/wsdataform.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// Covers a changed row and a newly added one alike. Callers ask this before post(), so that a
// dataset that is merely being browsed is not posted.
bool receiptEditing(const DataSet &set)
{
    return set.state() == DataSetState::Edit || set.state() == DataSetState::Insert;
}

const DocumentPageKind &kind()
{
    return goodsReceiptKind();
}

} // namespace

// The line editor works on the same two datasets that header() and lineSet() return. Its
// initialiser reads m_env because env has already been moved from, so m_env must stay declared
// ahead of m_lines. The callbacks capture this, which ties them to the editor's address.
GoodsReceiptEditor::GoodsReceiptEditor(GoodsReceiptEnvironment env)
    : m_env(std::move(env))
    , m_lines({.data = m_env.data,
               .webshop = m_env.webshop,
               .config = m_env.config,
               .header = m_env.stock.BebizfT_TMP,
               .lines = m_env.stock.BebiztT_TMP,
               .draftNumber = 4,
               .lineIncomplete =
                   [this](const QString &title, const QString &text, TInformationType icon) {
                       m_env.view.balloon(u"DbgIncomingCertItem"_s, title, text, icon);
                   },
               .text = [this](const QString &key) { return m_env.text(key); },
               .lineCaptionKey = u"IncomingCertItemCaption"_s})
{}

DataSet &GoodsReceiptEditor::header() const
{
    return m_env.stock.BebizfT_TMP;
}

DataSet &GoodsReceiptEditor::lineSet() const
{
    return m_env.stock.BebiztT_TMP;
}

// An open header without a row counts as no draft. The active test comes first, so emptiness is
// asked only of an open dataset.
bool GoodsReceiptEditor::draftOpen() const
{
    return header().isActive() && !header().isEmpty();
}

// 0 stands for no draft; CloseReceipt() relies on that to stop before it takes the lock.
int GoodsReceiptEditor::draftId() const
{
    return draftOpen() ? int(header().fieldByName(u"ID"_s).asInteger()) : 0;
}

// Without a draft the result is nine blanks, the same text resetEditor() puts in the number's
// place; with one, the blanks stand in front of the number.
QString GoodsReceiptEditor::numberText() const
{
    const QString spaces(9, u' ');
    if (!draftOpen())
        return spaces;
    const DataSet &h = header();
    return spaces + DocumentNumbering::numberText(h.fieldByName(u"ELOTAG"_s).asString(),
                                                  int(h.fieldByName(u"SORSZAM"_s).asInteger()),
                                                  int(h.fieldByName(u"UTOTAG"_s).asInteger()));
}

// A negative user id or a supervisor passes without the right being looked up. For the others a
// refusal is shown as a balloon on the given button, so callers just return false without a
// message of their own.
bool GoodsReceiptEditor::mayWrite(const QString &button)
{
    const TLoginedUserData &user = m_env.user;
    if (user.UserId < 0 || user.Supervisor || !TiltFunctionThisUser(kind().editRight, user))
        return true;
    m_env.view.balloon(button, m_env.text(u"WarningCaption"_s) + u"!"_s,
                       m_env.text(u"AccessDeniedInformation"_s), itWarning);
    return false;
}

// Checks the right and the default book before it touches a dataset. True means that a draft is
// open in the editor, not that it is blank, because an earlier draft of the user may have been
// resumed.
bool GoodsReceiptEditor::New()
{
    if (!mayWrite(u"BuNewIncomingCert"_s))
        return false;
    TDataForm &data = m_env.data;
    if (data.GetDefaultCertificateBookID(ctIncomingCert) == 0) {
        m_env.dialogs.Information(m_env.text(u"ValidCertificateBookNotExistsWarning"_s), false,
                                  itWarning);
        return false;
    }
    // A user's unfinished draft is taken up again instead of a second one being started beside it;
    // the default book must exist even for that.
    if (FindOpenIncomingCert())
        return true;
    data.CheckCurrencySymbols();
    DataSet &h = header();
    if (!h.isActive())
        h.open();
    h.append(); // the stock module fills the new header
    try {
        const int bookId = int(h.fieldByName(u"INCOMINGCERTBOOKID"_s).asInteger());
        const TCertificateBookData book = data.GetCertificateBookDataByID(ctIncomingCert, bookId);
        // One above the number the call returns for this book: 41 gives 42.
        h.fieldByName(u"SORSZAM"_s).setAsInteger(data.GetMajorIncomingCertNumber(-1, book) + 1);
        // The own firm receives the goods.
        TConfig &config = m_env.config();
        // Cuts a value to its column's length, so a long company setting cannot overflow the
        // draft: with a size of 30, a name of 35 characters keeps its first 30. A size of 0 means
        // no limit is known and the value goes in whole.
        const auto set = [&h](const QString &field, const QString &value) {
            Field &column = h.fieldByName(field);
            column.setAsString(column.size() > 0 ? value.left(column.size()) : value);
        };
        set(u"VEVONEV"_s, config.GetSzallito_nev());
        set(u"VEVOIRSZ"_s, config.GetSzallito_irszam());
        set(u"VEVOVAROS"_s, config.GetSzallito_varos());
        set(u"VEVOCIM"_s, IssuerStreetLine(config));
        set(u"VEVOORSZAG"_s, config.GetSzallito_Orszag());
        set(u"VEVOADOSZAM"_s, config.GetSzallito_adoszam());
        set(u"VEVOKOZADOSZAM"_s, config.GetSzallito_KozAdoszam());
        set(u"FIZMOD"_s, data.GetDefaultPaymode());
        // Has to follow the payment mode set just above, which the due date and paid flag depend
        // on, and precede the post that stores them.
        applyPayMode();
        h.post();
    } catch (...) {
        // If a field or the post fails, the half-filled row is dropped so that draftOpen() does
        // not take it for a draft. After a successful post the state is no longer Insert and the
        // row stays. The error still goes on to the caller.
        if (h.state() == DataSetState::Insert)
            h.cancel();
        throw;
    }
    if (!lineSet().isActive())
        lineSet().open();
    // CloseReceipt() passes this id on as the receipt being modified, so a new draft must not
    // inherit one from earlier work.
    m_env.config().SetModBebiz_ID(-1);
    // Comes after the header's post and the opening of the lines, since a change of currency works
    // on both. It must also precede afterDraftOpened(), which shows the finished state.
    applyBookCurrency();
    afterDraftOpened();
    return true;
}

// True only if the draft's header ends up holding this customer's id. False does not mean that
// nothing happened: if the customer is not found after New() has succeeded, the draft stays open
// without that supplier.
bool GoodsReceiptEditor::NewForSupplier(int customerId)
{
    if (!mayWrite(u"BuNewIncomingCert"_s))
        return false;
    if (draftOpen()) {
        m_env.view.balloon(u"PaSupplier"_s, m_env.text(u"WarningCaption"_s) + u"!"_s,
                           m_env.text(u"OpenIncomingCertWarning"_s), itWarning);
        return false;
    }
    if (!New() || !draftOpen() || !m_env.webshop || customerId <= 0)
        return false;
    if (!locateCustomer(m_env.webshop->CustomerT(), customerId))
        return false;
    DataSet &h = header();
    // The customer dataset has to stand on the wanted row before this call, which is why
    // locateCustomer() runs first.
    m_env.data.VevoBeir(h);
    if (h.state() != DataSetState::Browse)
        h.post();
    m_env.view.showDraft();
    // Success is read back from the header rather than assumed from the calls above.
    return h.fieldByName(u"VEVOAZO"_s).asInteger() == customerId;
}

// Looks first at the draft already on screen, then in the draft table, so work left from an
// earlier session can be resumed. True means that a draft of this user is open; false leaves both
// datasets closed, and New() opens them again.
bool GoodsReceiptEditor::FindOpenIncomingCert()
{
    if (draftOpen() && header().fieldByName(u"USERID"_s).asInteger() == m_env.user.UserId)
        return true;
    // What is open here is either an empty header or a draft stored under another user id. It is
    // closed and cleared from the view before this user's own is looked for.
    if (header().isActive()) {
        lineSet().close();
        header().close();
        resetEditor();
    }
    // With several drafts the smallest id wins. With none, MIN yields NULL, which reads as 0 and
    // ends the search below.
    const int draft =
        m_env.data.DataBase
            .scalar(u"SELECT MIN(ID) FROM BEBIZF_TMP WHERE USERID=?"_s, {m_env.user.UserId})
            .toInt();
    if (draft <= 0)
        return false;
    DataSet &h = header();
    h.open();
    // The id was found by a direct query, but the dataset must hold the row as well; otherwise it
    // is closed again, so that no other row passes for the user's draft.
    if (!h.locate(u"ID"_s, draft)) {
        h.close();
        return false;
    }
    lineSet().open();
    afterDraftOpened();
    m_env.view.showEditorTab();
    return true;
}

// The shared last step of New(), FindOpenIncomingCert() and openFromStored(). Header and lines
// must be open and positioned by then, as the number and the totals are read from them.
void GoodsReceiptEditor::afterDraftOpened()
{
    m_env.view.showEditing(true);
    m_env.view.showNumber(numberText());
    m_env.view.showDraft();
    recomputeTotals();
}

// Changes the view only. The callers close the draft datasets first, so that showDraft() finds no
// draft left to show.
void GoodsReceiptEditor::resetEditor()
{
    m_env.view.showEditing(false);
    m_env.view.showNumber(QString(9, u' '));
    m_env.view.showTotals({}, {}, {});
    m_env.view.showDraft();
}

// Both datasets are closed before their tables are emptied, so neither keeps showing rows that are
// gone. The 4 is the draft number also given to the line editor and to documentTotals().
void GoodsReceiptEditor::emptyDrafts()
{
    lineSet().close();
    header().close();
    m_env.data.EmptyTmpTables(4);
}

// With ask false the draft is dropped without a question. False comes back only when the user
// declines, and then nothing has been touched.
bool GoodsReceiptEditor::Cancel(bool ask)
{
    if (ask) {
        ConfirmationRequest question;
        question.text = m_env.text(u"CancelBizonylatConfirm"_s);
        if (m_env.dialogs.Confirmation(question) != crYes)
            return false;
    }
    m_lines.closeProductList();
    emptyDrafts();
    // A modification is abandoned: the stored receipt stays as it was, and so does its claim.
    m_env.config().SetModBebiz_ID(-1);
    resetEditor();
    return true;
}

// Loads a stored receipt into the draft tables, either to replace it later or as the start of a
// new one. A modification keeps its number and claims the receipt against other users; a copy gets
// a number, dates and refreshed data of its own. Refusals and the question come before the draft
// is written.
bool GoodsReceiptEditor::openFromStored(int receiptId, bool modification)
{
    TDataForm &data = m_env.data;
    if (!mayWrite(modification ? u"BuEditIncomingCert"_s : u"BuCopyIncomingCert"_s))
        return false;
    // A state of 3 is refused for editing and copying alike. NULL counts as 0 and passes; an id
    // with no row also reads as 0 here and is caught by the locate further down.
    const int state =
        data.DataBase.scalar(u"SELECT COALESCE(SZAMLATIP,0) FROM BEBIZF WHERE ID=?"_s, {receiptId})
            .toInt();
    if (state == 3) {
        m_env.view.balloon(u"DBGIncomingCertList"_s, m_env.text(u"WarningCaption"_s) + u"!"_s,
                           m_env.text(u"CantModifyDeletedItemWarning"_s), itWarning);
        return false;
    }
    // Only a copy needs a default book, because numberCopy() may have to fall back on it. A
    // modification stays in the book it was numbered in.
    if (!modification && data.GetDefaultCertificateBookID(ctIncomingCert) == 0) {
        m_env.dialogs.Information(m_env.text(u"ValidCertificateBookNotExistsWarning"_s), false,
                                  itWarning);
        return false;
    }
    if (draftOpen()) {
        m_env.dialogs.Information(m_env.text(u"Warn_Openbebiz"_s), false, itInformation);
        return false;
    }
    ConfirmationRequest question;
    question.text =
        m_env.text(modification ? u"EditBebiz"_s : u"IncomingCertToIncomingCertConfirmation"_s);
    if (m_env.dialogs.Confirmation(question) != crYes)
        return false;
    TConfig &config = m_env.config();
    if (modification) {
        const auto claimedBy = [&](int holder) {
            m_env.dialogs.Information(
                m_env.text(u"CertificateUnderEditingWarning"_s) + u"\r("_s +
                    data.GetCertNumberByID(u"BEBIZF"_s, receiptId) + u") "_s +
                    m_env.text(u"UserCaption"_s) + u": "_s +
                    (m_env.users ? m_env.users->GetUserNameByUserId(holder) : QString()),
                false, itWarning);
        };
        const auto otherClaim = [&] {
            return otherModificationClaim(data.DataBase, kind().modifyClaimKey, receiptId,
                                          m_env.user.UserId);
        };
        // A claim that already exists is reported before this user's own is written. The second
        // look, after writing it, catches one made between the two steps.
        if (const int holder = otherClaim(); holder > 0) {
            claimedBy(holder);
            return false;
        }
        config.SetModBebiz_ID(receiptId);
        if (const int holder = otherClaim(); holder > 0) {
            // Claimed by another user at the same moment: this claim is withdrawn at once, so
            // that no later close of this user replaces that user's receipt.
            config.SetModBebiz_ID(-1);
            claimedBy(holder);
            return false;
        }
    } else {
        // A copy replaces nothing, so closing it must store a new receipt.
        config.SetModBebiz_ID(-1);
    }

    DataSet &stored = m_env.stock.BebizfT;
    DataSet &storedLines = m_env.stock.BebiztT;
    // A dataset left open earlier may not yet know receipts stored since; the refresh lets the
    // locate below find them.
    if (!stored.isActive())
        stored.open();
    else
        stored.refresh();
    // The claim has already been written by now, so it is withdrawn here; otherwise a receipt that
    // could not be opened would stay marked as under modification.
    if (!stored.locate(u"ID"_s, receiptId)) {
        config.SetModBebiz_ID(-1);
        return false;
    }
    if (!storedLines.isActive())
        storedLines.open();
    DataSet &h = header();
    if (!h.isActive())
        h.open();
    if (!lineSet().isActive())
        lineSet().open();
    {
        // The inner braces limit the flag's change to the copying; it ends before the header is
        // edited below.
        FlagScope notTyping(data.KitoltSemafor, false);
        data.documentCopies().CopySqlToTable(stored, storedLines, h, lineSet(), 0);
    }
    h.edit();
    // The draft belongs to whoever opened it, not to the user on the stored receipt.
    // FindOpenIncomingCert() searches by this field, so without the change the draft could not be
    // resumed by its editor.
    h.fieldByName(u"USERID"_s).setAsInteger(m_env.user.UserId);
    h.fieldByName(u"LEZARVA"_s).setAsInteger(0);
    if (!modification)
        numberCopy();
    h.post();
    // Waits for the post because linesChanged(), at the end of refreshCopy(), may itself edit and
    // post the header.
    if (!modification)
        refreshCopy();
    afterDraftOpened();
    m_env.view.showEditorTab();
    return true;
}

// Expects a header that is already in edit and leaves the post to openFromStored().
void GoodsReceiptEditor::numberCopy()
{
    TDataForm &data = m_env.data;
    DataSet &h = header();
    // A copy is a new receipt of today: numbered in its own book while that book is active and
    // of this year, else in the default book, never under a closed year's prefix.
    int bookId = int(h.fieldByName(u"INCOMINGCERTBOOKID"_s).asInteger());
    if (!data.IsUsableCertificateBook(ctIncomingCert, bookId))
        bookId = data.GetDefaultCertificateBookID(ctIncomingCert);
    // Read only once the fallback is settled, so that number, prefix, suffix and copy count all
    // come from the same book.
    const TCertificateBookData book = data.GetCertificateBookDataByID(ctIncomingCert, bookId);
    h.fieldByName(u"INCOMINGCERTBOOKID"_s).setAsInteger(bookId);
    h.fieldByName(u"SORSZAM"_s).setAsInteger(data.GetMajorIncomingCertNumber(-1, book) + 1);
    h.fieldByName(u"ELOTAG"_s).setAsString(book.Prefix);
    h.fieldByName(u"UTOTAG"_s).setAsInteger(book.Suffix);
    h.fieldByName(u"PELDANYSZAM"_s).setAsInteger(book.Copies);
    // Today's dates; the due date and the paid flag follow the payment mode.
    const QDate today = QDate::currentDate();
    h.fieldByName(u"ROGZDAT"_s).setAsDateTime(QDateTime(today, QTime(0, 0)));
    h.fieldByName(u"TELJDAT"_s).setAsDateTime(QDateTime(today, QTime(0, 0)));
    applyPayMode();
    // The printed mark, state and recording time belong to the source receipt and must not carry
    // over to its copy.
    h.fieldByName(u"NYOMTATVA"_s).setAsInteger(0);
    h.fieldByName(u"SZAMLATIP"_s).setAsInteger(0);
    h.fieldByName(u"ROGZTIME"_s).clear();
}

// The order matters: the VAT is first set from the products, and linesChanged() then has the last
// word on it. Lines and header must both be posted before this runs.
void GoodsReceiptEditor::refreshCopy()
{
    TDataForm &data = m_env.data;
    TConfig &config = m_env.config();
    FlagScope notTyping(data.KitoltSemafor, false);
    // The supplier as the customer table holds it now; the lines' VAT and product data as the
    // products give them now (a foreign-currency receipt's lines lose the VAT again below).
    data.RefreshCustomerDataInTable(header(), true);
    data.UpdateAfaKeyInTetelTable(lineSet());
    // With the setting on, the product data is refreshed in full; otherwise only article number
    // and barcode are, and that needs the webshop module. With neither, the lines keep what was
    // copied.
    if (config.GetProductDataRefreshOnCopy())
        data.draftLines().RefreshProductDataInTable(lineSet(), config.GetCikkszam_To_Megj(),
                                                    config.GetVonalkod_To_Megj());
    else if (m_env.webshop)
        m_env.webshop->RefreshArticleNrAndBarcode(lineSet(), config.GetCikkszam_To_Megj(),
                                                  config.GetVonalkod_To_Megj());
    // On a foreign-currency receipt this sets the VAT just written back to 0; in either case it
    // recomputes the totals, so it must stay last.
    linesChanged();
}

// Brings the line being typed to a definite end: a filled one is posted, an incomplete one is
// discarded. Needed before anything that reads or rewrites the draft lines by SQL, which sees
// posted rows only.
void GoodsReceiptEditor::settleEditedLine()
{
    if (!receiptEditing(lineSet()))
        return;
    if (m_env.data.TetelKitoltve(lineSet()))
        lineSet().post();
    else
        lineSet().cancel();
}

bool GoodsReceiptEditor::Edit(int receiptId)
{
    return openFromStored(receiptId, true);
}

bool GoodsReceiptEditor::Copy(int receiptId)
{
    return openFromStored(receiptId, false);
}

// Returns the name of the first control whose data is missing, for the caller's balloon, or an
// empty string when the draft is complete. The order of the list decides which gap is reported
// first. Pending edits are posted beforehand so that the checks see them.
QString GoodsReceiptEditor::missingRequiredData()
{
    DataSet &h = header();
    // Unlike settleEditedLine(), this leaves a half-filled line in edit instead of discarding it.
    if (receiptEditing(lineSet()) && m_env.data.TetelKitoltve(lineSet()))
        lineSet().post();
    if (receiptEditing(h))
        h.post();
    for (const auto &[field, control] :
         {std::pair{u"SZALLITONEV"_s, u"DBESzallitoNev"_s},
          std::pair{u"SZALLITOIRSZ"_s, u"DBESzallitoIrsz"_s},
          std::pair{u"SZALLITOVAROS"_s, u"DBESzallitoVaros"_s},
          std::pair{u"SZALLITOCIM"_s, u"DBESzallitoCim"_s},
          std::pair{u"VEVONEV"_s, u"DBEVevoNev"_s}, std::pair{u"VEVOIRSZ"_s, u"DBEVevoIrsz"_s},
          std::pair{u"VEVOVAROS"_s, u"DBEVevoVaros"_s}, std::pair{u"VEVOCIM"_s, u"DBEVevoCim"_s},
          std::pair{u"FIZMOD"_s, u"DBCfizmod"_s}}) {
        // Trimmed first, so a field holding nothing but blanks counts as missing.
        if (h.fieldByName(field).asString().trimmed().isEmpty())
            return control;
    }
    // Written as a negated comparison so that NaN is refused together with 0 and negative factors;
    // 0.5 passes.
    if (!(h.fieldByName(u"EUROSZORZO"_s).asFloat() > 0))
        return u"DBSzorzo"_s;
    // Counted in the table by the draft's id, so a line still being typed does not count.
    if (m_env.data.DataBase
            .scalar(u"SELECT COUNT(*) FROM BEBIZT_TMP WHERE SZAMLAAZO=?"_s, {draftId()})
            .toInt() == 0)
        return u"DbgIncomingCertItem"_s;
    return {};
}

// The webshop's counter is chosen only if the link callback is set, reports a link and the setting
// asks for it; any other case books on the program's own counter. CloseCommand() and
// CloseReceipt() both ask here, so check and booking follow one rule.
StockCounter GoodsReceiptEditor::chosenCounter()
{
    return m_env.webshopLink && m_env.webshopLink() &&
                   m_env.config().GetIncomingCertToWebshopQuantity()
               ? StockCounter::Webshop
               : StockCounter::Program;
}

// Gathers every check and answer before CloseReceipt() takes its lock, so no other workstation
// waits while the user thinks. True means the receipt was stored, whether or not it was printed.
bool GoodsReceiptEditor::CloseCommand()
{
    if (!draftOpen())
        return false;
    if (!mayWrite(u"BuCloseIncomingCert"_s))
        return false;
    if (receiptEditing(header()))
        header().post();
    // An incomplete line is dropped here. A draft whose only line was half typed therefore fails
    // the line count in missingRequiredData() and is not closed.
    settleEditedLine();
    const QString missing = missingRequiredData();
    if (!missing.isEmpty()) {
        m_env.view.balloon(missing, m_env.text(u"WarningCaption"_s) + u"!"_s,
                           m_env.text(u"MissingDataInformation"_s), itWarning);
        return false;
    }
    // The zero-price check also needs GetBebizAr(), the setting CloseReceipt() hands on as
    // recordPrices. In this check and the quantity check, true stops the close.
    TConfig &config = m_env.config();
    // Only this draft's lines are checked, never another user's.
    if (config.GetWarnNullPrice() && config.GetBebizAr() &&
        m_env.data.draftLines().CheckProductPriceIsZero(u"BEBIZT_TMP"_s, draftId()))
        return false;
    if (config.GetZeroQuantityCheckOnCertificate() &&
        m_env.data.draftLines().CheckProductQuantityIsZero(u"BEBIZT_TMP"_s, draftId()))
        return false;
    // Products not yet sent block the close only when the quantities would go to the webshop's
    // counter.
    if (chosenCounter() == StockCounter::Webshop && m_env.webshop &&
        m_env.webshop->HasUnsentProduct()) {
        m_env.dialogs.Information(m_env.text(u"UnsentProductFunctionDisabledInformation"_s), false,
                                  itWarning);
        return false;
    }
    ConfirmationRequest question;
    question.text = m_env.text(u"CloseBebizConfirm"_s);
    if (m_env.dialogs.Confirmation(question) != crYes)
        return false;
    // Stock moves unless the setting makes it a question and the user does not say yes; the
    // receipt is closed either way.
    bool moveStock = true;
    if (config.GetConfirm_ModifyKeszlet()) {
        ConfirmationRequest stock;
        stock.text = m_env.text(u"ModifyKeszletConfirm"_s);
        moveStock = m_env.dialogs.Confirmation(stock) == crYes;
    }
    // Asked on every machine: without a printer the preview and the PDF file are offered.
    DocumentOutputChoice output = askOutput();
    // The printer is checked before the close: a printer that is not ready prints nothing, and
    // the receipt is closed all the same.
    if (output.target == DocumentOutputChoice::Printer && m_env.printerUsable) {
        const QString printer = config.GetPrinterName();
        if (!m_env.printerUsable(printer)) {
            m_env.dialogs.Information(
                m_env.text(u"PrinterNotAvailableWarning"_s) + u"\r"_s + printer, false, itWarning);
            output = {};
        }
    }
    return CloseReceipt(moveStock, output).has_value();
}

DocumentOutputChoice GoodsReceiptEditor::askOutput() const
{
    return askDocumentOutput(m_env.dialogs, m_env.texts, u"PrintBebizConfirm"_s, QString(), {});
}

bool GoodsReceiptEditor::OutputStored(int receiptId, const DocumentOutputChoice &output)
{
    return outputStoredDocument(
        output, receiptId, [this](int id, bool second) { return PrintStored(id, second); },
        m_printing);
}

// Runs in fixed phases: lock, setup, master data, store, then the follow-up work. An empty result
// means nothing was stored and the draft is still there to be closed again; after the commit it
// always returns the stored receipt.
std::optional<DocumentCloseStored>
GoodsReceiptEditor::CloseReceipt(bool moveStock, const DocumentOutputChoice &output)
{
    TDataForm &data = m_env.data;
    TConfig &config = m_env.config();
    const int draft = draftId();
    if (draft == 0)
        return std::nullopt;
    // The cooperative lock is held until the commit; the webshop call and the print after it
    // keep no other workstation waiting.
    std::optional<DocumentCloseLock> lock;
    // Held in an optional so that it can be released before the function ends. The early returns
    // below release it as well, through its destructor.
    lock.emplace(m_env.users, kind().closeLockTables, m_env.lockOwner);
    if (!lock->taken())
        return std::nullopt;

    GoodsReceiptStore::CloseSetup setup;
    DocumentCloseSetup &document = setup.document;
    document.moveStock = moveStock;
    // Either the id of the receipt being replaced or -1; the sign also picks the log text for a
    // modification or a new receipt.
    document.modifiedId = config.GetModBebiz_ID();
    document.userId = m_env.user.UserId;
    document.userName = m_env.user.UserName;
    document.logCaption =
        m_env.text(document.modifiedId > 0 ? kind().modifyLogKey : kind().newLogKey);
    // Delete() fills the same two values from the same sources; keep them alike, so that stock is
    // taken back by the rounding it was booked with.
    document.stockRounding.sensitivity = m_env.rounding.BaseRoundData().Sensitivity;
    document.stockRounding.precisionLimit = config.GetRoundPrecisionLimit();
    document.stockCounter = chosenCounter();
    TCurrencyData base;
    data.GetDefaultCurrencyData(base);
    document.baseCurrencyId = base.ID;
    document.defaultLeftSymbol = base.LeftSymbol;
    document.defaultRightSymbol = base.RightSymbol;
    setup.recordPrices = config.GetBebizAr();
    // Equal currencies return the price as it is, without a rate lookup: 250 from currency 1 to 1
    // stays 250. Without the webshop module the converter is left unset.
    if (TWSDataForm *ws = m_env.webshop)
        setup.convert = [ws](int from, int to, double price) {
            return from == to ? price : ws->GetPriceInNewCurrency(from, to, price);
        };

    // The typed supplier and the lines without a product become master data first; they stay
    // even when the close below fails, and the draft keeps their ids.
    QString failure;
    // Errors are kept as text instead of returning at once, so that they reach the shared failure
    // branch below, which also refreshes the draft. A SilentAbort leaves directly, without a
    // message.
    try {
        FlagScope notTyping(data.KitoltSemafor, false);
        const int supplier = int(header().fieldByName(u"VEVOAZO"_s).asInteger());
        if (!(m_env.webshop && supplier > 0 && m_env.webshop->CheckCustomerSepAddr(supplier)))
            data.SearchNewSzallito(header());
        // Runs if the draft's lines call for it, or on every close when product prices are to be
        // updated.
        if (data.NeedSearchNewArticle(ctIncomingCert, draft) ||
            config.GetUpdateProductPriceOnCertClose())
            data.SearchNewCikk(ctIncomingCert, lineSet(), u"BEBIZT_TMP"_s,
                               int(header().fieldByName(u"VALUTAID"_s).asInteger()));
        data.SearchNewME(lineSet());
    } catch (const SilentAbort &) {
        return std::nullopt;
    } catch (const DbError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }

    std::optional<DocumentCloseStored> stored;
    bool givenUp = false;
    if (failure.isEmpty()) {
        try {
            // Another workstation holding the book or a product: waited for while the user
            // wants, named in the waiting window from the first second.
            WorkstationWait waiting(data.DataBase, m_env.dialogs, m_env.texts);
            // A count of 0 means no interval was set, and the waiting window keeps its own.
            if (m_waitQuestionEvery.count() > 0)
                waiting.setQuestionEvery(m_waitQuestionEvery);
            // The wait object is declared before the store and so outlives it; the store is handed
            // its address.
            GoodsReceiptStore store(data.DataBase);
            store.setWait(&waiting);
            stored = store.close(draft, setup);
        } catch (const WaitGivenUp &) {
            givenUp = true; // the user gave up the wait: nothing more to say
        } catch (const DbError &e) {
            failure = e.message();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    // Reached after a failed master data step as well as a failed store. The refresh brings the
    // draft on screen in line with its tables, since the steps above may have written ids into it.
    // Giving up the wait is the user's own choice and shows no error.
    if (!stored) {
        if (lineSet().isActive())
            lineSet().refresh();
        if (header().isActive())
            header().refresh();
        if (!givenUp)
            m_env.dialogs.Information(failure, false, itError);
        return std::nullopt;
    }

    // After the commit: none of this undoes the stored receipt.
    lock.reset();
    config.SetLastUsedIncomingCertBookID(stored->bookId);
    // Once cleared, the finished receipt no longer counts as under modification, and Delete()
    // stops refusing it for this user.
    config.SetModBebiz_ID(-1);
    lineSet().close();
    header().close();
    data.EmptyTmpTables(4);
    resetEditor();
    // The webshop's quantities follow after the commit: a modification's old quantities taken
    // back where they had moved the webshop's stock, the new ones added, netted per product. A
    // failed send has said why and the products stay marked changed for the next upload.
    QList<QPair<int, double>> webshopMoves;
    // Keeps only the moves booked on the webshop's counter: of product 7 with +3 on Webshop and
    // product 9 with +2 on Program, just 7 with +3 is passed on.
    for (const DocumentStockMove &move : std::as_const(stored->stockMoves))
        if (move.counter == StockCounter::Webshop)
            webshopMoves.append({move.product, move.delta});
    if (!webshopMoves.isEmpty() && m_env.webshopQuantities)
        m_env.webshopQuantities(webshopMoves);
    m_env.view.storedChanged();
    // The result is not looked at, because a failed or skipped print does not change that the
    // receipt is stored.
    OutputStored(stored->documentId, output);
    return stored;
}

// True only when the receipt was removed. The store can still refuse because of another user's
// modification, which the check of this user's own id cannot see.
bool GoodsReceiptEditor::Delete(int receiptId)
{
    if (!mayWrite(u"BuDeleteIncomingCert"_s))
        return false;
    ConfirmationRequest question;
    question.text = m_env.text(u"DeleteBebizConfirm"_s);
    if (m_env.dialogs.Confirmation(question) != crYes)
        return false;
    TConfig &config = m_env.config();
    // A receipt this user has under modification is not deleted under his editor.
    if (config.GetModBebiz_ID() == receiptId) {
        m_env.dialogs.Information(m_env.text(u"Warn_Openbebiz"_s), false, itInformation);
        return false;
    }
    GoodsReceiptStore::DeleteSetup setup;
    setup.stockRounding.sensitivity = m_env.rounding.BaseRoundData().Sensitivity;
    setup.stockRounding.precisionLimit = config.GetRoundPrecisionLimit();
    setup.keepStockAfterInventory = config.GetStockMovementException();
    // A missing key reads as 0.
    setup.claimKeyId =
        m_env.data.DataBase
            .scalar(u"SELECT ID FROM CONFIGKEY WHERE KEYNAME=?"_s, {kind().modifyClaimKey})
            .toInt();
    setup.userId = m_env.user.UserId;
    setup.userName = m_env.user.UserName;
    setup.logCaption = m_env.text(u"UserLogRecord_DeleteIncomingCert"_s);
    GoodsReceiptStore::Deleted deleted;
    try {
        WorkstationWait waiting(m_env.data.DataBase, m_env.dialogs, m_env.texts);
        GoodsReceiptStore store(m_env.data.DataBase);
        store.setWait(&waiting);
        deleted = store.remove(receiptId, setup);
    } catch (const WaitGivenUp &) {
        return false; // the user gave up the wait: nothing changed
    } catch (const GoodsReceiptNotDeleted &e) {
        // The holder's id comes from the exception, so the message names the user the store found.
        // Other reasons show the exception's own text.
        if (e.reason() == GoodsReceiptNotDeleted::Reason::UnderModification)
            m_env.dialogs.Information(
                m_env.text(u"CertificateUnderEditingWarning"_s) + u"\r("_s +
                    m_env.data.GetCertNumberByID(u"BEBIZF"_s, receiptId) + u") "_s +
                    m_env.text(u"UserCaption"_s) + u": "_s +
                    (m_env.users ? m_env.users->GetUserNameByUserId(e.userId()) : QString()),
                false, itWarning);
        else
            m_env.dialogs.Information(QString::fromUtf8(e.what()), false, itWarning);
        // The list is reloaded after a refusal too, since the receipt may no longer be as the list
        // shows it.
        m_env.view.storedChanged();
        return false;
    } catch (const DbError &e) {
        m_env.dialogs.Information(e.message(), false, itError);
        return false;
    } catch (const std::exception &e) {
        m_env.dialogs.Information(QString::fromUtf8(e.what()), false, itError);
        return false;
    }
    // Needed only if stock was really taken back and on the webshop's counter. Unlike the close,
    // which sends quantities per product, this passes the receipt's id.
    if (deleted.stockTakenBack && deleted.counter == StockCounter::Webshop && m_env.webshopUpload)
        m_env.webshopUpload(receiptId, true);
    m_env.view.storedChanged();
    return true;
}

// The number of copies comes from the stored receipt, and the printed mark is set only after
// printing succeeded. Without a printing service nothing is loaded or marked.
bool GoodsReceiptEditor::PrintStored(int receiptId, bool secondLanguage)
{
    if (!m_printing)
        return false;
    m_env.stock.GetBebizPrintData(receiptId, false);
    // A missing receipt or an empty copy count reads as 0 and ends without printing.
    const int copies =
        m_env.data.DataBase.scalar(u"SELECT PELDANYSZAM FROM BEBIZF WHERE ID=?"_s, {receiptId})
            .toInt();
    if (copies <= 0)
        return false;
    const bool printed = m_printing->PrintGoodsReceipt(receiptId, copies, secondLanguage);
    if (printed)
        m_env.data.SetNyomtatva(u"BEBIZF"_s, receiptId, true);
    return printed;
}

// Posts the line and the header so that a preview working from the returned id finds the current
// data in the tables. Returns 0 without a draft.
int GoodsReceiptEditor::draftForPreview()
{
    if (!draftOpen())
        return 0;
    settleEditedLine();
    DataSet &h = header();
    if (!receiptEditing(h))
        h.edit();
    // Worked out anew for each preview, because it depends on the currency and the payment mode,
    // and either may have changed since the draft was opened.
    h.fieldByName(u"ROUNDTOFIVE"_s)
        .setAsInteger(m_env.data.GetNeedRoundToFive(int(h.fieldByName(u"VALUTAID"_s).asInteger()),
                                                    h.fieldByName(u"FIZMOD"_s).asString(),
                                                    m_env.rounding.RoundData(ctIncomingCert))
                          ? 1
                          : 0);
    h.post();
    return draftId();
}

// Does nothing without a draft, so callers need not check first. The figures are shown, not
// returned.
void GoodsReceiptEditor::recomputeTotals()
{
    if (!draftOpen())
        return;
    const DocumentTotalsText totals =
        documentTotals(m_env.data, m_env.rounding, kind(), 4, header(), lineSet());
    m_env.view.showTotals(totals.net, totals.vat, totals.gross);
}

// The draft's own book is passed along as the current one; 0 says that there is none.
QList<DraftDocumentEditor::BookChoice> GoodsReceiptEditor::bookChoices()
{
    const int current =
        draftOpen() ? int(header().fieldByName(u"INCOMINGCERTBOOKID"_s).asInteger()) : 0;
    return DraftDocumentEditor::bookChoicesOf(m_env.data, goodsReceiptKind(), current);
}

// Only a new draft may change its book; a modification keeps the book and number it was stored
// under. The number is taken afresh, since each book counts for itself.
bool GoodsReceiptEditor::chooseBook(int bookId)
{
    if (!draftOpen() || m_env.config().GetModBebiz_ID() != -1)
        return false;
    TDataForm &data = m_env.data;
    const TCertificateBookData book = data.GetCertificateBookDataByID(ctIncomingCert, bookId);
    // An unknown id comes back as a book with ID 0; it is refused before the header is put in
    // edit, so the draft stays unchanged.
    if (book.ID == 0)
        return false;
    DataSet &h = header();
    h.edit();
    h.fieldByName(u"INCOMINGCERTBOOKID"_s).setAsInteger(bookId);
    h.fieldByName(u"ELOTAG"_s).setAsString(book.Prefix);
    h.fieldByName(u"SORSZAM"_s).setAsInteger(data.GetMajorIncomingCertNumber(-1, book) + 1);
    h.fieldByName(u"UTOTAG"_s).setAsInteger(book.Suffix);
    h.fieldByName(u"PELDANYSZAM"_s).setAsInteger(book.Copies);
    h.post();
    // Reads the book id back from the header, so it has to follow the post. A book without a
    // currency, or with the one already in use, leaves the draft's currency alone.
    applyBookCurrency();
    m_env.view.showNumber(numberText());
    return true;
}
