/*
 * Takes a delivery note through its life as a draft: started or picked up again, moved to another
 * book, filled from a stored note for modification, then abandoned or closed into a stored note.
 * The draft is the current record of SzlevfT_TMP with its lines in SzlevtT_TMP, and an active,
 * non-empty header is what counts as an open draft. New, a loaded leftover and Edit meet in
 * afterDraftOpened; CloseCommand does the checks and questions, and CloseDelivery stores under
 * locks. ModSzlev_ID in the configuration tells the close whether it replaces a stored note (its
 * id) or makes a new one (-1), so dropping or storing a draft has to reset it.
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

// True while the set holds a record not yet posted, which SQL on the draft tables would not see.
bool editing(const DataSet &set)
{
    return set.state() == DataSetState::Edit || set.state() == DataSetState::Insert;
}

// Keeps the day and takes the time of the call: 5 March at 00:00, closed at 14:20, becomes 5 March
// 14:20. An invalid date becomes today.
QDateTime withTimeNow(const QDateTime &date)
{
    const QDate day = date.isValid() ? date.date() : QDate::currentDate();
    return QDateTime(day, QTime::currentTime());
}

} // namespace

QString DeliveryEditorEnvironment::text(const QString &key) const
{
    return texts.GetValue(key);
}

// m_lines is built from m_env, so m_env has to be declared first in the class. The callbacks
// capture this, which ties m_lines to the editor's address: the editor must not be moved or copied
// while they can be called. The draft number is the same 3 that emptying the tables and computing
// the totals use.
DeliveryNoteEditor::DeliveryNoteEditor(DeliveryEditorEnvironment env)
    : m_env(std::move(env))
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
               .lineCaptionKey = u"InvoiceItemCaption"_s})
{}

DataSet &DeliveryNoteEditor::header() const
{
    return m_env.data.SzlevfT_TMP;
}

DataSet &DeliveryNoteEditor::lineSet() const
{
    return m_env.data.SzlevtT_TMP;
}

// An active header without a record is no draft, so both conditions are needed before a header
// field is read.
bool DeliveryNoteEditor::draftOpen() const
{
    return header().isActive() && !header().isEmpty();
}

// Returns 0 when nothing is open; CloseDelivery relies on that to stop early.
int DeliveryNoteEditor::draftId() const
{
    return draftOpen() ? int(header().fieldByName(u"ID"_s).asInteger()) : 0;
}

// Gives the number shown in the editor, led by nine spaces. "-" blanks it, any other text is shown
// as given, and an empty text means the number of the open draft, built from prefix, serial and
// suffix, or just the spaces when there is no draft.
QString DeliveryNoteEditor::numberText(const QString &text) const
{
    const QString spaces(9, u' ');
    if (text == u"-"_s)
        return spaces;
    if (!text.isEmpty())
        return spaces + text;
    if (!draftOpen())
        return spaces;
    const DataSet &h = header();
    return spaces + DocumentNumbering::numberText(h.fieldByName(u"ELOTAG"_s).asString(),
                                                  int(h.fieldByName(u"SORSZAM"_s).asInteger()),
                                                  int(h.fieldByName(u"UTOTAG"_s).asInteger()));
}

bool DeliveryNoteEditor::mayWrite(const QString &button)
{
    return mayUse(deliveryNoteKind().editRight, button);
}

// A negative user id and a supervisor pass without a look at the rights; for others a true from
// TiltFunctionThisUser means blocked. The refusal is told here at the button, so callers just
// return.
bool DeliveryNoteEditor::mayUse(int right, const QString &button)
{
    const TLoginedUserData &user = m_env.user;
    if (user.UserId < 0 || user.Supervisor || !TiltFunctionThisUser(right, user))
        return true;
    m_env.view.balloon(button, m_env.text(u"WarningCaption"_s) + u"!"_s,
                       m_env.text(u"AccessDeniedInformation"_s), itWarning);
    return false;
}

// Names the note by its number and the holder by user name; without a user service the name stays
// empty.
void DeliveryNoteEditor::showClaimedBy(int noteId, int holder)
{
    m_env.dialogs.Information(
        m_env.text(u"CertificateUnderEditingWarning"_s) + u"\r("_s +
            m_env.data.GetCertNumberByID(u"SZLEVF"_s, noteId) + u") "_s +
            m_env.text(u"UserCaption"_s) + u": "_s +
            (m_env.users ? m_env.users->GetUserNameByUserId(holder) : QString()),
        false, itWarning);
}

// True means that a draft is open in the editor, not necessarily a fresh one. The checks run from
// right to book to leftover drafts, so nothing is created until all of them have passed.
bool DeliveryNoteEditor::New()
{
    if (!mayWrite(u"BuNewDelivery"_s))
        return false;
    TDataForm &data = m_env.data;
    if (data.GetDefaultCertificateBookID(ctDelivery) == 0) {
        m_env.dialogs.Information(m_env.text(u"ValidCertificateBookNotExistsWarning"_s), false,
                                  itWarning);
        return false;
    }
    data.CheckCurrencySymbols();
    // A leftover draft is given back to the user in place of a new one. Several means the user
    // kept the surplus drafts, and no further one is added to them.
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

// Looks for a draft of the current user and brings the editor to one of three states: one draft is
// loaded, none lets New go on, and several lead to a question. Only a Yes there turns several into
// none.
DeliveryNoteEditor::Leftover DeliveryNoteEditor::FindOpenDelivery()
{
    // A draft of the user before a change of user leaves the editor.
    if (header().isActive() &&
        (!draftOpen() || header().fieldByName(u"USERID"_s).asInteger() != m_env.user.UserId)) {
        lineSet().close();
        header().close();
        resetEditor();
        m_env.view.showTotals({}, {}, {});
    }
    // A draft of this user that is already open is used as it stands, without reading the table
    // again.
    if (draftOpen())
        return Leftover::Loaded;
    QList<int> drafts;
    {
        // The block ends the cursor's life before the drafts it lists are loaded or deleted.
        Cursor cursor = m_env.data.DataBase.openCursor(
            u"SELECT ID FROM SZLEVF_TMP WHERE USERID=? ORDER BY ID"_s, {m_env.user.UserId});
        while (cursor.next())
            drafts.append(int(cursor.toInt(0)));
    }
    if (drafts.isEmpty())
        return Leftover::None;
    if (drafts.size() == 1) {
        // KitoltSemafor is held false during the load, just as Edit and CloseDelivery do while
        // code and not the user fills the datasets.
        FlagScope notTyping(m_env.data.KitoltSemafor, false);
        // A draft that can't be located any more counts as none, so New carries on with a fresh
        // one.
        return LoadOpenDelivery(drafts.first()) ? Leftover::Loaded : Leftover::None;
    }
    const QString warning =
        m_env.text(u"WrongDatabaseWarning"_s).replace(u"%s"_s, m_env.text(u"DeliveryCaption"_s));
    ConfirmationRequest question;
    question.text = warning;
    // Any answer but Yes keeps the drafts and blocks new notes with the same warning text.
    if (m_env.dialogs.Confirmation(question) == crYes) {
        emptyDrafts();
        // The drafts are gone, and with them any modification they held.
        m_env.config().SetModSzlev_ID(-1);
        return Leftover::None;
    }
    m_env.view.blockNew(warning);
    return Leftover::Several;
}

// Opens the draft tables on the given draft and shows it. Returns false when the id is not there.
bool DeliveryNoteEditor::LoadOpenDelivery(int id)
{
    TDataForm &data = m_env.data;
    data.OpenEventualTables(ctDelivery);
    DataSet &h = header();
    if (!h.isActive())
        h.open();
    if (!h.locate(u"ID"_s, id)) {
        // Closed again, since an active header resting on another record would pass for an open
        // draft.
        h.close();
        return false;
    }
    if (!lineSet().isActive())
        lineSet().open();
    // The rounding must be set before afterDraftOpened, which computes the totals with it.
    applyBookRounding();
    afterDraftOpened();
    m_env.view.showEditorTab();
    return true;
}

// Adds the header of a new draft with its number, dates, own firm data and default text, then
// brings the editor up on it. An exception while filling takes the half-made record back and goes
// on to the caller.
void DeliveryNoteEditor::newDraft()
{
    TDataForm &data = m_env.data;
    data.OpenEventualTables(ctDelivery);
    DataSet &h = header();
    if (!h.isActive())
        h.open();
    h.append();
    try {
        // Nothing here sets the book, so it must already be in the record after append; number,
        // copies and bank account all follow from it.
        const int bookId = int(h.fieldByName(u"DELIVERYBOOKID"_s).asInteger());
        const TCertificateBookData book = data.GetCertificateBookDataByID(ctDelivery, bookId);
        // The next serial follows the one reported for the book: 41 gives 42.
        h.fieldByName(u"SORSZAM"_s).setAsInteger(data.GetMajorDeliveryNumber(-1, book) + 1);
        h.fieldByName(u"ELOTAG"_s).setAsString(book.Prefix);
        h.fieldByName(u"UTOTAG"_s).setAsInteger(book.Suffix);
        h.fieldByName(u"LEZARVA"_s).setAsInteger(0);
        const QDateTime today(QDate::currentDate(), QTime::currentTime());
        h.fieldByName(u"ROGZDAT"_s).setAsDateTime(today);
        h.fieldByName(u"TELJDAT"_s).setAsDateTime(today);
        h.fieldByName(u"FIZETVE"_s).setAsInteger(0);
        h.fieldByName(u"NYOMTATVA"_s).setAsInteger(0);
        h.fieldByName(u"PELDANYSZAM"_s).setAsInteger(book.Copies);
        // A rate of 1 to start with; missingRequiredData refuses a note whose rate is not above
        // zero.
        h.fieldByName(u"EUROSZORZO"_s).setAsFloat(1);
        refreshProviderData(book);
        // An id of 0 or less means no default template, and the text is left alone.
        const int templateId = m_env.config().GetDefaultTemplate_Delivery();
        if (templateId > 0)
            h.fieldByName(u"EGYEBSZOVEG"_s).setAsString(data.GetTemplateById(templateId));
        h.post();
    } catch (...) {
        // Only a record still being inserted needs to be cancelled.
        if (h.state() == DataSetState::Insert)
            h.cancel();
        // An empty header left active would make Edit refuse with the message about an open note.
        if (h.isEmpty())
            h.close();
        throw;
    }
    if (!lineSet().isActive())
        lineSet().open();
    // A new note is no modification.
    m_env.config().SetModSzlev_ID(-1);
    // Rounding and currency both have to be settled before the first totals are computed.
    applyBookRounding();
    applyBookCurrency();
    afterDraftOpened();
}

// Lists the active books of the current year, marking the one the draft uses. Books of the year
// before are offered only when the current year has none, as at the turn of the year.
QList<DeliveryNoteEditor::BookChoice> DeliveryNoteEditor::bookChoices()
{
    TDataForm &data = m_env.data;
    const int year = QDate::currentDate().year();
    const int draftBook =
        draftOpen() ? int(header().fieldByName(u"DELIVERYBOOKID"_s).asInteger()) : 0;
    QList<BookChoice> choices;
    for (const int suffix : {year, year - 1}) {
        Cursor books = data.DataBase.openCursor(
            u"SELECT B.ID, B.NAME, B.PREFIX, COALESCE(B.NUMBER,0), B.SUFFIX, "
            "COALESCE(B.STRICTRECONING,0), (SELECT C.CODE FROM CURRENCY C WHERE "
            "C.ID=B.CURRENCYID) FROM DELIVERYBOOKS B WHERE B.ISACTIVE=1 AND B.SUFFIX=? ORDER BY "
            "B.SUFFIX DESC, B.NAME"_s,
            {suffix});
        while (books.next()) {
            BookChoice choice;
            choice.id = int(books.toInt(0));
            // The serial is worked out from the book's own number and whether the book has been
            // used; the last argument tells books of the current year from older ones.
            const int serial = DocumentNumbering::menuSerial(
                int(books.toInt(3)), data.UsedCertificateBook(ctDelivery, choice.id),
                suffix == year);
            choice.caption =
                books.toString(1) + u"     ("_s +
                DocumentNumbering::numberText(books.toString(2), serial, int(books.toInt(4))) +
                u") - "_s + books.toString(6);
            choice.current = choice.id == draftBook;
            choice.strict = books.toInt(5) == 1;
            choices.append(choice);
        }
        // Stops at the first year that gave a book, so the two years are not mixed in one list.
        if (!choices.isEmpty())
            break;
    }
    return choices;
}

// Moves the open draft to another book, which renumbers it and replaces the copies, the own firm's
// data and the bank account. False means that there is no draft or no such book, and the draft is
// unchanged.
bool DeliveryNoteEditor::chooseBook(int bookId)
{
    if (!draftOpen())
        return false;
    TDataForm &data = m_env.data;
    const TCertificateBookData book = data.GetCertificateBookDataByID(ctDelivery, bookId);
    // An unknown book comes back with ID 0; the test stands before edit() so that the header isn't
    // left in the edit state.
    if (book.ID == 0)
        return false;
    DataSet &h = header();
    h.edit();
    h.fieldByName(u"DELIVERYBOOKID"_s).setAsInteger(bookId);
    h.fieldByName(u"ELOTAG"_s).setAsString(book.Prefix);
    h.fieldByName(u"SORSZAM"_s).setAsInteger(data.GetMajorDeliveryNumber(-1, book) + 1);
    h.fieldByName(u"UTOTAG"_s).setAsInteger(book.Suffix);
    h.fieldByName(u"PELDANYSZAM"_s).setAsInteger(book.Copies);
    // Has to come before applyBookCurrency, which may look up the currency by the account number
    // written here.
    refreshProviderData(book);
    h.post();
    applyBookRounding();
    applyBookCurrency();
    m_env.view.showNumber(numberText(QString()));
    m_env.view.showDraft();
    return true;
}

// A book without a rounding method changes nothing: the rounding set earlier stays in force.
void DeliveryNoteEditor::applyBookRounding()
{
    TDataForm &data = m_env.data;
    const int bookId = int(header().fieldByName(u"DELIVERYBOOKID"_s).asInteger());
    TRoundingMethodData method;
    data.GetRoundingMethodDataByID(data.GetRoundingMethodIDByBookID(bookId, ctDelivery), method);
    if (method.ID > 0)
        m_env.rounding.SetRounding(ctDelivery, method);
}

// Brings the note to the currency its book calls for. With VALUTAID 1 and a book account in
// currency 2 the note is changed to 2; if both are 1 nothing happens.
void DeliveryNoteEditor::applyBookCurrency()
{
    TDataForm &data = m_env.data;
    const int bookId = int(header().fieldByName(u"DELIVERYBOOKID"_s).asInteger());
    // The book's currency: its bank account's, else that of the account on the note, else the
    // book's own.
    const TCertificateBookData book = data.GetCertificateBookDataByID(ctDelivery, bookId);
    int currency = 0;
    if (book.BankDataID > 0)
        currency =
            data.DataBase
                .scalar(u"SELECT CURRENCYID FROM PROVIDERBANKDATA WHERE ID=?"_s, {book.BankDataID})
                .toInt();
    // Reached when the book has no account or the account has no currency, since a query without a
    // row gives 0. Where several accounts share the number, one row is taken.
    if (currency <= 0)
        currency = data.DataBase
                       .scalar(u"SELECT FIRST 1 CURRENCYID FROM PROVIDERBANKDATA WHERE "
                               "ACCOUNTNUMBER=?"_s,
                               {header().fieldByName(u"SZALLITOBANK"_s).asString()})
                       .toInt();
    if (currency <= 0)
        currency = book.CurrencyID;
    // An unchanged currency is skipped so that changeCurrency runs only for a real change; the
    // title test below passes over an id for which no currency is found.
    if (currency > 0 && currency != header().fieldByName(u"VALUTAID"_s).asInteger()) {
        TCurrencyData chosen;
        data.GetCurrencyDataByID(currency, chosen);
        if (!chosen.Title.isEmpty())
            changeCurrency(chosen.Title);
    }
}

// Writes into the current header without calling edit or post, so the caller must have the record
// in edit or insert state and post it afterwards.
void DeliveryNoteEditor::refreshProviderData(const TCertificateBookData &book)
{
    // The own firm's data, and the bank account of the book (else the firm's default one).
    TConfig &config = m_env.config();
    DataSet &h = header();
    const auto set = [&h](const QString &field, const QString &value) {
        // Values are cut to the column's size, so a 40-character name in a column of 35 keeps its
        // first 35. A size of 0 is taken as no limit.
        Field &column = h.fieldByName(field);
        column.setAsString(column.size() > 0 ? value.left(column.size()) : value);
    };
    set(u"SZALLITONEV"_s, config.GetSzallito_nev());
    set(u"SZALLITOIRSZ"_s, config.GetSzallito_irszam());
    set(u"SZALLITOVAROS"_s, config.GetSzallito_varos());
    set(u"SZALLITOCIM"_s, config.GetSzallito_cim());
    set(u"SZALLITOORSZAG"_s, config.GetSzallito_Orszag());
    set(u"SZALLITOADOSZAM"_s, config.GetSzallito_adoszam());
    set(u"SZALLITOKOZADOSZAM"_s, config.GetSzallito_KozAdoszam());
    TBankData bank;
    if (book.BankDataID > 0)
        m_env.data.GetBankDataByID(book.BankDataID, bank);
    else
        m_env.data.GetProviderBankData(bank);
    set(u"BANKNEV"_s, bank.BankName);
    set(u"SZALLITOBANKELOTAG"_s, bank.IBAN);
    set(u"SZALLITOBANK"_s, bank.AccountNumber);
    set(u"SZALLITOSWIFTCODE"_s, bank.SwiftCode);
}

// The common end of opening a draft, whether new, leftover or copied from a stored note. Header
// and lines must both be open by now, because the totals are computed from them.
void DeliveryNoteEditor::afterDraftOpened()
{
    m_env.view.showEditing(true);
    m_env.view.showNumber(numberText(QString()));
    m_env.view.showDraft();
    recomputeTotals();
}

// The datasets are closed before the tables are emptied, as they would otherwise go on holding
// rows that are gone. Afterwards draftOpen is false.
void DeliveryNoteEditor::emptyDrafts()
{
    lineSet().close();
    header().close();
    m_env.data.EmptyTmpTables(3);
}

// Resets the view alone and touches no data. The totals are left out on purpose of the callers:
// after a close the footer keeps them, while Cancel clears them itself.
void DeliveryNoteEditor::resetEditor()
{
    m_env.view.showEditing(false);
    m_env.view.showNumber(numberText(u"-"_s));
    m_env.view.showDraft();
}

// Drops the draft. False comes back only when the user was asked and didn't say yes; with ask
// false it goes without a question.
bool DeliveryNoteEditor::Cancel(bool ask)
{
    if (ask) {
        ConfirmationRequest question;
        question.text = m_env.text(u"CancelSzallitolevelConfirm"_s);
        if (m_env.dialogs.Confirmation(question) != crYes)
            return false;
    }
    // The product list is closed while the line set it works for is still open.
    m_lines.closeProductList();
    emptyDrafts();
    // A modification is abandoned: the stored note stays as it was.
    m_env.config().SetModSzlev_ID(-1);
    // The link to a source invoice is dropped too, or the next new note would be stored as made
    // from that invoice.
    m_env.config().SetSzlaToSzlevID(0);
    resetEditor();
    m_env.view.showTotals({}, {}, {});
    return true;
}

// Copies a stored note into the draft tables and claims it for this user; the stored note is
// replaced only at the close. False means that no modification was started.
bool DeliveryNoteEditor::Edit(int noteId)
{
    if (!mayWrite(u"BuEditDelivery"_s))
        return false;
    TDataForm &data = m_env.data;
    // Stays -1 when the query finds no note, and the test below then refuses it.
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
    // Kind 3 is the one refused kind that gets an explanation; the others end silently above.
    if (kind == 3) {
        m_env.view.balloon(u"BuEditDelivery"_s, m_env.text(u"WarningCaption"_s) + u"!"_s,
                           m_env.text(u"CantModifyDeletedItemWarning"_s), itWarning);
        return false;
    }
    // The copy needs the draft tables to itself, so a draft already open must be closed or
    // cancelled first.
    if (header().isActive()) {
        m_env.dialogs.Information(m_env.text(u"WarOpenSzle"_s), false, itInformation);
        return false;
    }
    ConfirmationRequest question;
    question.text = m_env.text(u"EditSzlev1"_s);
    if (m_env.dialogs.Confirmation(question) != crYes)
        return false;
    const auto claimedBy = [&](int holder) { showClaimedBy(noteId, holder); };
    // The first check catches the usual case, a note held for some time, before anything is
    // written.
    const int holder = data.CertificateUnderModifyCheck(u"ModSzlev_ID"_s, noteId);
    if (holder > 0) {
        claimedBy(holder);
        return false;
    }
    TConfig &config = m_env.config();
    // Kept for putting back if the claim fails: with a former claim on 7 and a try for 12 it
    // returns to 7, while a former claim on 12 itself becomes -1.
    const int formerClaim = config.GetModSzlev_ID();
    // The claim is written before the second check. Checking alone would let two users who ask at
    // the same moment both find the note free.
    config.SetModSzlev_ID(noteId);
    // The re-check asks who else holds the note now (the data module's check answers this
    // user's own claim first and would never name the other one).
    const int again = otherModificationClaim(data.DataBase, deliveryNoteKind().modifyClaimKey,
                                             noteId, m_env.user.UserId);
    if (again > 0) {
        // Another user claimed it at the same moment: this user's claim is withdrawn, so that
        // no later close of this user replaces that user's note.
        config.SetModSzlev_ID(formerClaim == noteId ? -1 : formerClaim);
        claimedBy(again);
        return false;
    }

    data.OpenEventualTables(ctDelivery);
    DataSet &stored = data.SzlevfT;
    DataSet &storedLines = data.SzlevtT;
    // A set already open may hold an older state of the note, so it is read again before copying.
    if (!stored.isActive())
        stored.open();
    else
        stored.refresh();
    if (!stored.locate(u"ID"_s, noteId)) {
        // The note has gone in the meantime, so the claim on it is given up as well.
        config.SetModSzlev_ID(-1);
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
        // The flag covers the copying only; the change of the issue date below runs outside it.
        FlagScope notTyping(data.KitoltSemafor, false);
        data.documentCopies().CopySqlToTable(stored, storedLines, h, lineSet(), 0);
    }
    // The issue date becomes the day of the modification.
    h.edit();
    h.fieldByName(u"ROGZDAT"_s)
        .setAsDateTime(QDateTime(QDate::currentDate(), QTime::currentTime()));
    h.post();
    afterDraftOpened();
    m_env.view.showEditorTab();
    return true;
}

// Returns the name of the control where the first missing value belongs, for the caller's balloon,
// or an empty text when the note is complete.
QString DeliveryNoteEditor::missingRequiredData()
{
    DataSet &h = header();
    // Pending input is posted first so that the field checks and the count below see it. A line
    // not yet filled in is left unposted.
    if (editing(lineSet()) && m_env.data.TetelKitoltve(lineSet()))
        lineSet().post();
    if (editing(h))
        h.post();
    // The order of the pairs decides which control is pointed at when several are empty: the own
    // firm's data come before the customer's.
    for (const auto &[field, control] :
         {std::pair{u"SZALLITONEV"_s, u"DBESzallitoNev"_s},
          std::pair{u"SZALLITOIRSZ"_s, u"DBESzallitoIrsz"_s},
          std::pair{u"SZALLITOVAROS"_s, u"DBESzallitoVaros"_s},
          std::pair{u"SZALLITOCIM"_s, u"DBESzallitoCim"_s},
          std::pair{u"SZALLITOADOSZAM"_s, u"DBESzallitoAdoszam"_s},
          std::pair{u"VEVONEV"_s, u"DBEVevoNev"_s}, std::pair{u"VEVOIRSZ"_s, u"DBEVevoIrsz"_s},
          std::pair{u"VEVOVAROS"_s, u"DBEVevoVaros"_s}, std::pair{u"VEVOCIM"_s, u"DBEVevoCim"_s}}) {
        if (h.fieldByName(field).asString().isEmpty())
            return control;
    }
    // Written as a negated comparison, so zero, negative values and a NaN are all refused.
    if (!(h.fieldByName(u"EUROSZORZO"_s).asFloat() > 0))
        return u"DBSzorzo"_s;
    // Counted in the table itself, so only posted lines count and the position of the line set is
    // not disturbed.
    const int lines =
        m_env.data.DataBase
            .scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP WHERE SZAMLAAZO=?"_s, {draftId()})
            .toInt();
    if (lines == 0)
        return u"DbgDeliveryItem"_s;
    return {};
}

// Runs the whole close as the user sees it: pending input, warnings, required data, confirmation,
// the stock decision and printing, then the storing. True means that the note was stored; every
// earlier exit leaves the draft open for correction.
bool DeliveryNoteEditor::CloseCommand()
{
    if (!draftOpen())
        return false;
    DataSet &lines = lineSet();
    if (editing(header()))
        header().post();
    // A line begun but not filled in is dropped, so it can't hold up the close.
    if (editing(lines)) {
        if (m_env.data.TetelKitoltve(lines))
            lines.post();
        else
            lines.cancel();
    }
    TConfig &config = m_env.config();
    const bool stockMoves = config.GetSzlev_ModifyKeszlet() || config.GetConfirm_ModifyKeszlet();
    // Runs only when the note may move stock at all, a check is supplied and at least one warning
    // is switched on. The findings are shown in one message and don't stop the close.
    if (stockMoves && m_env.negativeOrMinimumStock &&
        (config.GetFigyelmeztetes_KeszletNulla() || config.GetFigyelmeztetes_KeszletMin()) &&
        config.GetMinZeroStockCheckMode() == 0) {
        QStringList found;
        Cursor cursor = m_env.data.DataBase.openCursor(
            u"SELECT CIKKAZO, MENNYISEG, CIKKNEV FROM SZLEVT_TMP WHERE SZAMLAAZO=?"_s, {draftId()});
        while (cursor.next()) {
            const int answer =
                m_env.negativeOrMinimumStock(int(cursor.toInt(0)), cursor.toDouble(1));
            const QString name = u" "_s + cursor.toString(2);
            // Answer 1 is reported as reaching the minimum and 2 as going negative; with any other
            // answer the line is passed over.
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
    const QString missing = missingRequiredData();
    if (!missing.isEmpty()) {
        m_env.view.balloon(missing, m_env.text(u"WarningCaption"_s) + u"!"_s,
                           m_env.text(u"MissingDataInformation"_s), itWarning);
        return false;
    }
    // Here and in the quantity check below, a true answer ends the close and keeps the draft.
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
    // Without the callback the id is 0, and the note is treated as not made from a receipt.
    const int receipt = m_env.receiptId ? m_env.receiptId() : 0;
    if (receipt > 0) {
        moveStock = m_env.data.DataBase
                        .scalar(u"SELECT STOCKHANDLED FROM RECEIPT WHERE ID=?"_s, {receipt})
                        .toString() == u"0"_s;
    } else {
        const int fromInvoice = config.GetSzlaToSzlevID();
        // Only a notice that the source invoice has already moved the stock; the decision is still
        // made below.
        if (config.GetConfirm_ModifyKeszlet() && config.GetStockMovementCheckAfterCertToCert() &&
            fromInvoice != 0 &&
            m_env.data.DataBase
                    .scalar(u"SELECT MODKESZLET FROM SZLAKIF WHERE ID=?"_s, {fromInvoice})
                    .toInt() == 1)
            m_env.dialogs.Information(m_env.text(u"InvoiceToDeliveryStockAlreadyMovedWarning"_s),
                                      false, itWarning);
        // With confirmation switched on the user's answer decides; otherwise the setting does,
        // without a question.
        if (config.GetConfirm_ModifyKeszlet()) {
            ConfirmationRequest stock;
            stock.text = m_env.text(u"ModifyKeszletConfirm"_s);
            moveStock = m_env.dialogs.Confirmation(stock) == crYes;
        } else {
            moveStock = config.GetSzlev_ModifyKeszlet();
        }
    }
    bool print = false;
    // Without a printer there is no question and print stays false. Asking before the storing
    // keeps all the questions outside the locks.
    if (m_env.printerFound && m_env.printerFound()) {
        ConfirmationRequest printing;
        printing.text = m_env.text(u"confPrintSzlev"_s);
        printing.enablePrinterList = true;
        printing.enableLanguageList = true;
        printing.secondLanguageCheckboxText = m_env.text(u"BilingualDeliveryCaption"_s);
        print = m_env.dialogs.Confirmation(printing) == crYes;
    }
    if (!CloseDelivery(moveStock, print).has_value())
        return false;
    if (receipt > 0) {
        // Its stock went with the note: a later document of the receipt moves it no more.
        if (moveStock)
            m_env.data.DataBase.execute(
                u"UPDATE RECEIPT SET STOCKHANDLED=2 WHERE ID=? AND STOCKHANDLED=0"_s, {receipt});
        // Called once the note is stored, whether or not the stock moved with it.
        if (m_env.receiptDone)
            m_env.receiptDone();
    }
    return true;
}

// Stores the draft in three stages: typed customer, products and units become master data, the
// transaction writes the note, and the draft and its settings are cleared. An empty result means
// nothing was stored and those settings are untouched.
std::optional<DocumentCloseStored> DeliveryNoteEditor::CloseDelivery(bool moveStock, bool print)
{
    TDataForm &data = m_env.data;
    TConfig &config = m_env.config();
    const int draft = draftId();
    if (draft == 0)
        return std::nullopt;
    // The cooperative locks of the close; the lock service says why it gave up.
    const DocumentCloseLock lock(m_env.users, deliveryNoteKind().closeLockTables,
                                 m_env.lockOwner);
    // The lock object lives to the end of the method, so master data, transaction and clearing all
    // run under it.
    if (!lock.taken())
        return std::nullopt;

    DocumentCloseSetup setup;
    setup.moveStock = moveStock;
    // An id above 0 makes this a modification, which the log caption below follows.
    setup.modifiedId = config.GetModSzlev_ID();
    setup.userId = m_env.user.UserId;
    setup.userName = m_env.user.UserName;
    setup.logCaption = m_env.text(setup.modifiedId > 0 ? u"UserLogRecord_ModifyDelivery"_s
                                                       : u"UserLogRecord_NewDelivery"_s);
    setup.stockRounding.sensitivity = m_env.rounding.BaseRoundData().Sensitivity;
    setup.stockRounding.precisionLimit = config.GetRoundPrecisionLimit();
    // Both dates keep their day and take the time of the close.
    setup.issueDate = withTimeNow(header().fieldByName(u"ROGZDAT"_s).asDateTime());
    setup.fulfilmentDate = withTimeNow(header().fieldByName(u"TELJDAT"_s).asDateTime());
    TCurrencyData base;
    data.GetDefaultCurrencyData(base);
    setup.baseCurrencyId = base.ID;
    setup.defaultLeftSymbol = base.LeftSymbol;
    setup.defaultRightSymbol = base.RightSymbol;
    setup.fromInvoiceId = config.GetSzlaToSzlevID();

    // The typed customer and the lines without a product become master data first; they stay
    // even when the close below fails, and the draft keeps their ids.
    QString failure;
    try {
        FlagScope notTyping(data.KitoltSemafor, false);
        // The search runs when the draft has lines with products still to be created, or when
        // closing is set to update product prices.
        if (data.NeedSearchNewArticle(ctDelivery, draft) ||
            config.GetUpdateProductPriceOnCertClose())
            data.SearchNewCikk(ctDelivery, lineSet(), u"SZLEVT_TMP"_s,
                               int(header().fieldByName(u"VALUTAID"_s).asInteger()));
        int newCustomer = 0;
        data.SearchNewVevo(header(), false, newCustomer);
        data.SearchNewME(lineSet());
    } catch (const SilentAbort &) {
        // Ends the close without a message from here, unlike the two handlers below, whose text is
        // shown further down.
        return std::nullopt;
    } catch (const DbError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }

    std::optional<DocumentCloseStored> stored;
    // Skipped when the master data failed, so a note isn't stored with its customer or products
    // unresolved.
    if (failure.isEmpty()) {
        try {
            DocumentCloseTransaction transaction(data.DataBase, deliveryNoteKind());
            transaction.setStepObserver(m_stepObserver);
            stored = transaction.close(draft, setup);
        } catch (const DbError &e) {
            failure = e.message();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    if (!stored) {
        // The draft is as it was: its datasets read it again.
        if (lineSet().isActive())
            lineSet().refresh();
        if (header().isActive())
            header().refresh();
        // One place reports the failures of both stages, after the datasets have been read again.
        m_env.dialogs.Information(failure, false, itError);
        return std::nullopt;
    }

    // After the commit: none of this undoes the stored note.
    config.SetLastUsedDeliveryBookID(stored->bookId);
    config.SetSzlaToSzlevID(0);
    config.SetModSzlev_ID(-1);
    recomputeTotals(); // the footer keeps the closed note's totals
    lineSet().close();
    header().close();
    // Any other leftover draft of this user goes with it.
    data.EmptyTmpTables(3);
    resetEditor();
    // Printing comes after the draft is cleared, and its outcome doesn't change the result: the
    // note is stored either way.
    if (print)
        PrintStored(stored->documentId, false);
    return stored;
}

// Prints a stored note and marks it as printed only if the printing reports success. Without a
// printing service it returns false at once.
bool DeliveryNoteEditor::PrintStored(int noteId, bool secondLanguage)
{
    if (!m_printing)
        return false;
    TDataForm &data = m_env.data;
    data.GetSzlePrintData(noteId, false);
    // At least one copy is printed: a stored 0 or an empty value gives 1, while 3 stays 3.
    const int copies = std::max(
        1, int(data.DataBase.scalar(u"SELECT PELDANYSZAM FROM SZLEVF WHERE ID=?"_s, {noteId})
                   .toInt()));
    const bool printed = m_printing->PrintDeliveryNote(noteId, copies, secondLanguage);
    if (printed)
        data.SetNyomtatva(u"SZLEVF"_s, noteId, true);
    return printed;
}

// Sends fresh net, tax and gross texts to the view.
void DeliveryNoteEditor::recomputeTotals()
{
    // Without a draft the footer is left as it is and not cleared, which is why Cancel clears it
    // explicitly.
    if (!draftOpen()) {
        return;
    }
    const DocumentTotalsText totals =
        documentTotals(m_env.data, m_env.rounding, deliveryNoteKind(), 3, header(), lineSet());
    m_env.view.showTotals(totals.net, totals.vat, totals.gross);
}
