/*
 * Carries one document draft from opening to its end: a leftover draft is found again, a new one
 * is opened or a stored document is copied in, a book is chosen, and the draft is closed or
 * cancelled. One header and line dataset pair holds the draft, the other pair is the source for a
 * modification. The claim ties them together: beginModification sets it to the stored document's
 * id, closeDraft passes it on as the document being modified, and cancelling, a successful close
 * or a new document resets it to -1. Rounding follows the draft's book and currency, so it is set
 * again before totals are computed.
 */
#include "draftdocumenteditor.h"

#include "documentbooks.h"
#include "data/datamodule/issueraddress.h"
#include "documentnumbering.h"
#include "documentpageparts.h"
#include "documenttransactionparts.h"

#include "data/datamodule/documentcopies.h"
#include "data/datamodule/documentrounding.h"
#include "data/datamodule/invoicesums.h"
#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/flagscope.h"
#include "foundation/shared/silentabort.h"
#include "foundation/translation/tkorvprovider.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// Both states hold values that are not posted yet: Edit for an existing row, Insert for a new one.
bool inEdit(const DataSet &set)
{
    return set.state() == DataSetState::Edit || set.state() == DataSetState::Insert;
}

// The serial a new document of the book would take now (drafts do not count).
int provisionalSerial(Connection &db, const DocumentPageKind &kind,
                      const TCertificateBookData &book)
{
    // No lock is held on the book here, so another document may take this number before the draft
    // is closed.
    DocumentTransactionParts::LockedBook unlocked;
    unlocked.number.Elotag = book.Prefix;
    unlocked.number.Utotag = book.Suffix;
    unlocked.counter = book.Number;
    return DocumentTransactionParts::nextSerial(db, kind, unlocked, book.ID);
}

} // namespace

QString DocumentEditorBasics::text(const QString &key) const
{
    return texts.GetValue(key);
}

// The environment is moved into m_env, so the later initialisers read m_env and not env. The
// amount texts get the rounding as a function: they ask for it when they need it, and a change of
// book or currency needs no rebuilding of them.
DraftDocumentEditor::DraftDocumentEditor(DraftEditorEnvironment env, const DocumentPageKind &kind,
                                         DataSet &header, DataSet &lines, DataSet &stored,
                                         DataSet &storedLines)
    : m_env(std::move(env))
    , m_kind(kind)
    , m_header(header)
    , m_lines(lines)
    , m_stored(stored)
    , m_storedLines(storedLines)
    , m_amountTexts(std::make_unique<LineAmountTexts>(
          m_lines, QStringList{u"Egysegar_Origin"_s, u"Egysegar_Calc"_s}, QStringList{u"Ertek"_s},
          m_header, m_env.data.DataBase, [this] { return m_env.rounding.RoundData(m_kind.type); }))
{}

DraftDocumentEditor::~DraftDocumentEditor() = default;

// An active header without a row counts as no draft. Most operations here test this before they
// read a header field.
bool DraftDocumentEditor::draftOpen() const
{
    return m_header.isActive() && !m_header.isEmpty();
}

// 0 stands for no draft; closeDraft relies on it to stop early.
int DraftDocumentEditor::draftId() const
{
    return draftOpen() ? int(m_header.fieldByName(u"ID"_s).asInteger()) : 0;
}

int DraftDocumentEditor::bookId() const
{
    return draftOpen() ? int(m_header.fieldByName(m_kind.bookColumn).asInteger()) : 0;
}

// A dash gives nine spaces and blanks the number, even with a draft open. Another text is put
// after the spaces as it is, and an empty text builds the number from the header's prefix, serial
// and suffix. Without a draft there is no header row to read, so an empty text gives the blanks
// too.
QString DraftDocumentEditor::numberText(const QString &text) const
{
    const QString spaces(9, u' ');
    if (text == u"-"_s || (text.isEmpty() && !draftOpen()))
        return spaces;
    if (!text.isEmpty())
        return spaces + text;
    return spaces + DocumentNumbering::numberText(m_header.fieldByName(u"ELOTAG"_s).asString(),
                                                  int(m_header.fieldByName(u"SORSZAM"_s).asInteger()),
                                                  int(m_header.fieldByName(u"UTOTAG"_s).asInteger()));
}

// Returns true when the user may go on. TiltFunctionThisUser answers true for a denied right,
// hence the negation; supervisors, and a user id below 0, pass without that check.
bool DraftDocumentEditor::mayUse(int right, const QString &button)
{
    const TLoginedUserData &user = m_env.user;
    if (user.UserId < 0 || user.Supervisor || !TiltFunctionThisUser(right, user))
        return true;
    m_env.view.balloon(button, m_env.text(u"WarningCaption"_s) + u"!"_s,
                       m_env.text(u"AccessDeniedInformation"_s), itWarning);
    return false;
}

// The user's name is left blank when there is no users object to ask.
void DraftDocumentEditor::showClaimedBy(int documentId, int holder)
{
    m_env.dialogs.Information(
        m_env.text(u"CertificateUnderEditingWarning"_s) + u"\r("_s +
            m_env.data.GetCertNumberByID(m_kind.headTable, documentId) + u") "_s +
            m_env.text(u"UserCaption"_s) + u": "_s +
            (m_env.users ? m_env.users->GetUserNameByUserId(holder) : QString()),
        false, itWarning);
}

bool DraftDocumentEditor::claimedByAnyone(int documentId)
{
    // The data module's check answers 0 for this user's own claim, a user id for another's.
    const int holder = m_env.data.CertificateUnderModifyCheck(m_kind.modifyClaimKey, documentId);
    // A negative answer means that the document is free. This user's own claim (0) refuses as
    // well, so the same document is not taken up for modification twice.
    if (holder < 0)
        return false;
    showClaimedBy(documentId, holder == 0 ? m_env.user.UserId : holder);
    return true;
}

// Loaded leaves one draft open in the editor, None leaves the way free for a new document, and
// Several means that the user kept more than one leftover draft and new documents are blocked.
DraftDocumentEditor::Leftover DraftDocumentEditor::findOpenDraft()
{
    // The draft of another user (before a change of user) leaves the editor.
    if (m_header.isActive() &&
        (!draftOpen() || m_header.fieldByName(u"USERID"_s).asInteger() != m_env.user.UserId)) {
        m_lines.close();
        m_header.close();
        resetEditor();
        m_env.view.showTotals({}, {}, {});
    }
    if (draftOpen())
        return Leftover::Loaded;
    QList<int> drafts;
    {
        // The block ends the cursor's life before the drafts are loaded or deleted below.
        Cursor cursor = m_env.data.DataBase.openCursor(
            u"SELECT ID FROM %1 WHERE USERID=? ORDER BY ID"_s.arg(m_kind.draftHeadTable),
            {m_env.user.UserId});
        while (cursor.next())
            drafts.append(int(cursor.toInt(0)));
    }
    if (drafts.isEmpty())
        return Leftover::None;
    if (drafts.size() == 1) {
        FlagScope notTyping(m_env.data.KitoltSemafor, false);
        // A draft that can no longer be located when it is loaded counts as none.
        return loadDraft(drafts.first()) ? Leftover::Loaded : Leftover::None;
    }
    // The editor holds one draft at a time and cannot tell which of several is wanted, so the user
    // decides whether all of them are deleted.
    const QString warning =
        m_env.text(u"WrongDatabaseWarning"_s).replace(u"%s"_s, m_env.text(m_kind.captionKey));
    ConfirmationRequest question;
    question.text = warning;
    if (m_env.dialogs.Confirmation(question) == crYes) {
        emptyDrafts();
        // The drafts are gone, and with them the modification they held: a claim left set would
        // make the next new document replace the claimed one.
        setClaim(-1);
        return Leftover::None;
    }
    // The drafts stay in their tables, so the same question comes again the next time they are
    // looked for.
    m_env.view.blockNew(warning);
    return Leftover::Several;
}

bool DraftDocumentEditor::loadDraft(int id)
{
    m_env.data.OpenEventualTables(m_kind.type);
    if (!m_header.isActive())
        m_header.open();
    // On a failed locate the header is closed again; otherwise draftOpen would report whatever
    // other row the dataset stands on as the draft.
    if (!m_header.locate(u"ID"_s, id)) {
        m_header.close();
        return false;
    }
    if (!m_lines.isActive())
        m_lines.open();
    // afterDraftOpened computes the totals, so the rounding of the draft's book has to be in place
    // before it.
    applyBookRounding();
    afterDraftOpened();
    m_env.view.showEditorTab();
    return true;
}

// The datasets are closed before their tables are emptied. The claim is not touched here, so a
// caller that drops a modification must reset it too, as findOpenDraft and cancelDraft do.
void DraftDocumentEditor::emptyDrafts()
{
    m_lines.close();
    m_header.close();
    m_env.data.EmptyTmpTables(draftNumber());
}

// The totals are left alone: after a close the footer still shows them, and callers that want them
// blank clear them themselves.
void DraftDocumentEditor::resetEditor()
{
    m_env.view.showEditing(false);
    m_env.view.showNumber(numberText(u"-"_s));
    m_env.view.showDraft();
}

// loadDraft ends with this; openNewDraft and beginModification return without calling it.
void DraftDocumentEditor::afterDraftOpened()
{
    m_env.view.showEditing(true);
    m_env.view.showNumber(numberText());
    refreshPrice();
    m_env.view.showDraft();
    recomputeTotals();
}

// Does nothing here. cancelDraft and closeDraft call it once the datasets are closed and the claim
// is reset, before the editor is reset.
void DraftDocumentEditor::afterDraftDropped() {}

// An empty question key cancels without asking. False means that the user answered no and the
// draft is unchanged.
bool DraftDocumentEditor::cancelDraft(const QString &questionKey)
{
    if (!questionKey.isEmpty()) {
        ConfirmationRequest question;
        question.text = m_env.text(questionKey);
        if (m_env.dialogs.Confirmation(question) != crYes)
            return false;
    }
    emptyDrafts();
    // A modification is abandoned: the stored document stays as it was.
    setClaim(-1);
    afterDraftDropped();
    resetEditor();
    m_env.view.showTotals({}, {}, {});
    return true;
}

// Checks the right, the document and the editor, asks the user, claims the document and then
// copies it into the draft tables. True means that the draft is filled and its rounding set, but
// not yet shown.
bool DraftDocumentEditor::beginModification(int documentId, const QString &button,
                                            const QString &openDraftKey,
                                            const QString &questionKey)
{
    if (!mayWrite(button))
        return false;
    TDataForm &data = m_env.data;
    const QVariant type = data.DataBase.scalar(
        u"SELECT COALESCE(SZAMLATIP,0) FROM %1 WHERE ID=?"_s.arg(m_kind.headTable), {documentId});
    // COALESCE turns a null type into 0, so an invalid or null answer means that there is no row
    // with this id.
    if (!type.isValid() || type.isNull())
        return false;
    if (type.toInt() == 3) {
        m_env.view.balloon(button, m_env.text(u"WarningCaption"_s) + u"!"_s,
                           m_env.text(u"CantModifyDeletedItemWarning"_s), itWarning);
        return false;
    }
    if (m_header.isActive() && draftOpen()) {
        m_env.dialogs.Information(m_env.text(openDraftKey), false, itInformation);
        return false;
    }
    ConfirmationRequest question;
    question.text = m_env.text(questionKey);
    if (m_env.dialogs.Confirmation(question) != crYes)
        return false;
    // This is asked after the question, since another user may claim the document while the dialog
    // is open.
    if (claimedByAnyone(documentId))
        return false;
    // The claim is written first and checked again afterwards. Two users can both pass the check
    // above; the one who looks once the other's claim is in place sees it and steps back.
    const int formerClaim = claim();
    setClaim(documentId);
    // The re-check asks who else holds the document now.
    const int again =
        otherModificationClaim(data.DataBase, m_kind.modifyClaimKey, documentId, m_env.user.UserId);
    if (again > 0) {
        // Another user claimed it at the same moment: this user's claim is withdrawn, so that no
        // later close of this user replaces that user's document.
        setClaim(formerClaim == documentId ? -1 : formerClaim);
        showClaimedBy(documentId, again);
        return false;
    }

    data.OpenEventualTables(m_kind.type);
    if (!m_stored.isActive())
        m_stored.open();
    else
        m_stored.refresh();
    if (!m_stored.locate(u"ID"_s, documentId)) {
        // The document vanished after the check above, so the claim must not outlive this attempt.
        setClaim(-1);
        return false;
    }
    if (!m_storedLines.isActive())
        m_storedLines.open();
    if (!m_header.isActive())
        m_header.open();
    if (!m_lines.isActive())
        m_lines.open();
    {
        FlagScope notTyping(data.KitoltSemafor, false);
        data.documentCopies().CopySqlToTable(m_stored, m_storedLines, m_header, m_lines, 0);
    }
    applyBookRounding();
    return true;
}

// Returns the name of the control where the first missing item belongs, or an empty text when
// nothing is missing. Edits still open are posted first, so that the checks see them.
QString DraftDocumentEditor::missingRequiredData(const QString &lineGrid)
{
    // A line in edit is posted only when TetelKitoltve accepts it; one that is not posted does not
    // count in the line check below.
    if (inEdit(m_lines) && m_env.data.TetelKitoltve(m_lines))
        m_lines.post();
    if (inEdit(m_header))
        m_header.post();
    // The order of this list decides which missing field is reported first: the issuer's fields
    // come before the customer's.
    static const std::pair<QString, QString> required[] = {
        {u"SZALLITONEV"_s, u"DBESzallitoNev"_s},   {u"SZALLITOIRSZ"_s, u"DBESzallitoIrsz"_s},
        {u"SZALLITOVAROS"_s, u"DBESzallitoVaros"_s}, {u"SZALLITOCIM"_s, u"DBESzallitoCim"_s},
        {u"SZALLITOADOSZAM"_s, u"DBESzallitoAdoszam"_s}, {u"VEVONEV"_s, u"DBEVevoNev"_s},
        {u"VEVOIRSZ"_s, u"DBEVevoIrsz"_s},         {u"VEVOVAROS"_s, u"DBEVevoVaros"_s},
        {u"VEVOCIM"_s, u"DBEVevoCim"_s}};
    for (const auto &[field, control] : required)
        if (m_header.fieldByName(field).asString().isEmpty())
            return control;
    // Written as a negation so that a value that is not a number is refused along with 0 and
    // negative rates.
    if (!(m_header.fieldByName(u"EUROSZORZO"_s).asFloat() > 0))
        return u"DBSzorzo"_s;
    // The lines are counted in the table and not in the dataset, so a line still being typed is
    // not taken for a stored one.
    if (m_env.data.DataBase
            .scalar(u"SELECT COUNT(*) FROM %1 WHERE SZAMLAAZO=?"_s.arg(m_kind.draftLineTable),
                    {draftId()})
            .toInt() == 0)
        return lineGrid;
    return {};
}

QList<DraftDocumentEditor::BookChoice> DraftDocumentEditor::bookChoices()
{
    return bookChoicesOf(m_env.data, m_kind, bookId());
}

// Offers the active books of the current year, and falls back to the previous year when there are
// none. In 2031 the suffix 2031 is tried first; one active book there is enough, and the books of
// 2030 are then left out.
QList<DraftDocumentEditor::BookChoice>
DraftDocumentEditor::bookChoicesOf(TDataForm &data, const DocumentPageKind &m_kind, int draftBook)
{
    const int year = QDate::currentDate().year();
    QList<BookChoice> choices;
    for (const int suffix : {year, year - 1}) {
        // A kind of book without strict reckoning gets the constant 0 in place of the column, so
        // its table is not asked for it and column 6 can still be read below.
        Cursor books = data.DataBase.openCursor(
            u"SELECT B.ID, B.NAME, B.PREFIX, COALESCE(B.NUMBER,0), B.SUFFIX, (SELECT C.CODE FROM "
            "CURRENCY C WHERE C.ID=B.CURRENCYID), %2 FROM %1 B WHERE B.ISACTIVE=1 AND "
            "B.SUFFIX=? ORDER BY B.SUFFIX DESC, B.NAME"_s.arg(
                m_kind.bookTable, documentBookKind(m_kind.type).strictReckoning
                                      ? u"COALESCE(B.STRICTRECONING,0)"_s
                                      : u"0"_s),
            {suffix});
        while (books.next()) {
            BookChoice choice;
            choice.id = int(books.toInt(0));
            // The last argument tells the current year's books from those of the fallback year.
            const int serial = DocumentNumbering::menuSerial(
                int(books.toInt(3)), data.UsedCertificateBook(m_kind.type, choice.id),
                suffix == year);
            choice.caption =
                books.toString(1) + u"     ("_s +
                DocumentNumbering::numberText(books.toString(2), serial, int(books.toInt(4))) +
                u") - "_s + books.toString(5);
            choice.current = choice.id == draftBook;
            choice.strict = books.toInt(6) == 1;
            choices.append(choice);
        }
        if (!choices.isEmpty())
            break;
    }
    return choices;
}

// Puts the draft into another book, with that book's number parts, copies and issuer data. False
// leaves the draft untouched: no draft is open, or the lookup gave a book with id 0.
bool DraftDocumentEditor::chooseBook(int id)
{
    if (!draftOpen())
        return false;
    TDataForm &data = m_env.data;
    const TCertificateBookData book = data.GetCertificateBookDataByID(m_kind.type, id);
    if (book.ID == 0)
        return false;
    m_header.edit();
    m_header.fieldByName(m_kind.bookColumn).setAsInteger(id);
    m_header.fieldByName(u"ELOTAG"_s).setAsString(book.Prefix);
    m_header.fieldByName(u"SORSZAM"_s)
        .setAsInteger(provisionalSerial(data.DataBase, m_kind, book));
    m_header.fieldByName(u"UTOTAG"_s).setAsInteger(book.Suffix);
    m_header.fieldByName(u"PELDANYSZAM"_s).setAsInteger(book.Copies);
    // This must come before the post, because it writes header fields and does not post them
    // itself.
    refreshProviderData(book);
    m_header.post();
    applyBookRounding();
    // The book's currency can depend on the account that refreshProviderData has just written to
    // the header. If the currency changes, changeCurrency sets the rounding again for its
    // decimals.
    applyBookCurrency();
    m_env.view.showNumber(numberText());
    m_env.view.showDraft();
    return true;
}

// Opens a header with the default book's data, then lets the caller add to it. The further
// function runs last among the field settings, so its values win over the defaults set here.
void DraftDocumentEditor::openNewDraft(int templateId,
                                       const std::function<void(DataSet &header)> &more)
{
    TDataForm &data = m_env.data;
    data.OpenEventualTables(m_kind.type);
    appendDraftHeader(m_header, [&](DataSet &header) {
        // The data module put the default book on the new header.
        const TCertificateBookData book = data.GetCertificateBookDataByID(
            m_kind.type, int(header.fieldByName(m_kind.bookColumn).asInteger()));
        header.fieldByName(u"SORSZAM"_s)
            .setAsInteger(provisionalSerial(data.DataBase, m_kind, book));
        header.fieldByName(u"ELOTAG"_s).setAsString(book.Prefix);
        header.fieldByName(u"UTOTAG"_s).setAsInteger(book.Suffix);
        header.fieldByName(u"LEZARVA"_s).setAsInteger(0);
        // One moment is taken for both dates, so the two fields start out equal.
        const QDateTime now(QDate::currentDate(), QTime::currentTime());
        header.fieldByName(u"ROGZDAT"_s).setAsDateTime(now);
        header.fieldByName(u"TELJDAT"_s).setAsDateTime(now);
        header.fieldByName(u"FIZETVE"_s).setAsInteger(0);
        header.fieldByName(u"NYOMTATVA"_s).setAsInteger(0);
        header.fieldByName(u"PELDANYSZAM"_s).setAsInteger(book.Copies);
        // A draft starts at rate 1, since missingRequiredData refuses a rate that is not above 0;
        // applyBookCurrency below may switch to another currency and its rate.
        header.fieldByName(u"EUROSZORZO"_s).setAsFloat(1);
        refreshProviderData(book);
        if (templateId > 0)
            header.fieldByName(u"EGYEBSZOVEG"_s).setAsString(data.GetTemplateById(templateId));
        if (more)
            more(header);
    });
    if (!m_lines.isActive())
        m_lines.open();
    // A new document is no modification.
    setClaim(-1);
    applyBookRounding();
    applyBookCurrency();
}

// Writes the issuer's data and bank account into the header without posting. The header must
// already accept values, as it does after the edit in chooseBook and while openNewDraft appends
// its row.
void DraftDocumentEditor::refreshProviderData(const TCertificateBookData &book)
{
    TConfig &config = m_env.config();
    const auto set = [this](const QString &field, const QString &value) {
        setFittedText(m_header.fieldByName(field), value);
    };
    set(u"SZALLITONEV"_s, config.GetSzallito_nev());
    set(u"SZALLITOIRSZ"_s, config.GetSzallito_irszam());
    set(u"SZALLITOVAROS"_s, config.GetSzallito_varos());
    set(u"SZALLITOCIM"_s, IssuerStreetLine(config));
    set(u"SZALLITOORSZAG"_s, config.GetSzallito_Orszag());
    set(u"SZALLITOADOSZAM"_s, config.GetSzallito_adoszam());
    set(u"SZALLITOKOZADOSZAM"_s, config.GetSzallito_KozAdoszam());
    TBankData bank;
    // The book's own account comes first; a book without one gets the account that the data module
    // returns for the issuer.
    if (book.BankDataID > 0)
        m_env.data.GetBankDataByID(book.BankDataID, bank);
    else
        m_env.data.GetProviderBankData(bank);
    set(u"BANKNEV"_s, bank.BankName);
    set(u"SZALLITOBANKELOTAG"_s, bank.IBAN);
    set(u"SZALLITOBANK"_s, bank.AccountNumber);
    set(u"SZALLITOSWIFTCODE"_s, bank.SwiftCode);
}

// Without a draft both the book and the currency are 0. The leading :: is needed because this
// method's name would otherwise hide the free function that does the work.
void DraftDocumentEditor::applyBookRounding()
{
    // Amounts in the document's currency keep the currency's decimals whatever the book rounds.
    const int currency = draftOpen() ? int(m_header.fieldByName(u"VALUTAID"_s).asInteger()) : 0;
    ::applyBookRounding(m_env.data, m_env.rounding, m_kind.type, bookId(),
                        currencyDecimals(m_env.data.DataBase, currency));
}

void DraftDocumentEditor::recomputeTotals()
{
    // Without a draft the method returns and leaves the footer as it is, instead of blanking it.
    if (!draftOpen())
        return;
    const DocumentTotalsText totals =
        documentTotals(m_env.data, m_env.rounding, m_kind, draftNumber(), m_header, m_lines,
                       totalsPerVatRate());
    m_env.view.showTotals(totals.net, totals.vat, totals.gross);
}

// Stores the draft as a document in stages: the locks, the master data, the transaction, and then
// the clearing of the editor. An empty result means that nothing was closed and the draft stays; a
// failure caught here has already been shown to the user.
std::optional<DocumentCloseStored> DraftDocumentEditor::closeDraft(DocumentCloseSetup setup)
{
    TDataForm &data = m_env.data;
    const int draft = draftId();
    if (draft == 0)
        return std::nullopt;
    // The cooperative locks, released however the close ends.
    const DocumentCloseLock lock(m_env.users, m_kind.closeLockTables, m_env.lockOwner);
    if (!lock.taken())
        return std::nullopt;
    // A claim above 0 makes this close a modification of that stored document, and the log caption
    // follows the same test.
    setup.modifiedId = claim();
    setup.userId = m_env.user.UserId;
    setup.userName = m_env.user.UserName;
    setup.logCaption = m_env.text(setup.modifiedId > 0 ? m_kind.modifyLogKey : m_kind.newLogKey);
    TCurrencyData base;
    data.GetDefaultCurrencyData(base);
    setup.baseCurrencyId = base.ID;
    setup.defaultLeftSymbol = base.LeftSymbol;
    setup.defaultRightSymbol = base.RightSymbol;

    // The typed customer and the lines without a product become master data first; they stay
    // even when the close below fails, and the draft keeps their ids.
    QString failure;
    try {
        FlagScope notTyping(data.KitoltSemafor, false);
        // The search for new articles also runs when product prices are to be updated on closing,
        // even if no line needs a new product.
        if (data.NeedSearchNewArticle(m_kind.type, draft) ||
            m_env.config().GetUpdateProductPriceOnCertClose())
            data.SearchNewCikk(m_kind.type, m_lines, m_kind.draftLineTable,
                               int(m_header.fieldByName(u"VALUTAID"_s).asInteger()));
        int newCustomer = 0;
        data.SearchNewVevo(m_header, false, newCustomer);
        data.SearchNewME(m_lines);
    } catch (const SilentAbort &) {
        // A silent abort ends the close without a message from here.
        return std::nullopt;
    } catch (const DbError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }

    std::optional<DocumentCloseStored> stored;
    bool givenUp = false;
    // A failure while the master data was stored skips the transaction and goes to the common
    // failure handling below.
    if (failure.isEmpty()) {
        try {
            // Another workstation holding the book or a product: waited for while the user
            // wants, named in the waiting window from the first second.
            WorkstationWait waiting(data.DataBase, m_env.dialogs, m_env.texts);
            // With no positive interval set, the wait keeps its own.
            if (m_waitQuestionEvery.count() > 0)
                waiting.setQuestionEvery(m_waitQuestionEvery);
            DocumentCloseTransaction transaction(data.DataBase, m_kind);
            transaction.setStepObserver(m_stepObserver);
            transaction.setWait(&waiting);
            stored = transaction.close(draft, setup);
        } catch (const WaitGivenUp &) {
            givenUp = true; // the user gave up the wait: nothing more to say
        } catch (const CloseSourceChanged &e) {
            failure = closeSourceChangedText(m_env.texts, e);
        } catch (const DbError &e) {
            failure = e.message();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    if (!stored) {
        // The draft is as it was: its datasets read it again.
        if (m_lines.isActive())
            m_lines.refresh();
        if (m_header.isActive())
            m_header.refresh();
        // A wait that the user gave up needs no error box; other failures reach the user here.
        if (!givenUp)
            m_env.dialogs.Information(failure, false, itError);
        return std::nullopt;
    }

    // After the commit: none of this undoes the stored document.
    setClaim(-1);
    // This has to run while the header is still open, because recomputeTotals does nothing without
    // a draft.
    recomputeTotals(); // the footer keeps the closed document's totals
    m_lines.close();
    m_header.close();
    // Any other leftover draft of this user goes with it.
    data.EmptyTmpTables(draftNumber());
    afterDraftDropped();
    // Unlike cancelDraft, no empty totals are shown after this, which is what keeps the footer
    // filled.
    resetEditor();
    return stored;
}
