// The cash vouchers of either kind in the voucher window: edit, view, the book change, the save
// with its numbering, the print, and the vouchers of one paid document.

#include "cashvouchers.h"
#include "cashvoucheractions.h"
#include "cashvoucherrules.h"
#include "cashvoucherseries.h"

#include "documents/editor/workstationwait.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/masterdataneighbours.h"
#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QTime>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

CashVoucherPrinter::~CashVoucherPrinter() = default;

CashVouchers::CashVouchers(CashVoucherEnvironment env, const CashVoucherKind &kind)
    : m_env(std::move(env))
    , m_kind(kind)
{
}

// The current row of this data set is the working state the methods share: the book, number,
// amount and currency are read from it and not kept in members.
DataSet &CashVouchers::voucher() const
{
    return m_kind.incoming ? m_env.data.BepenztarbizT : m_env.data.KipenztarbizT;
}

DataSet &CashVouchers::books() const
{
    return m_kind.incoming ? m_env.data.ChestInBooksT : m_env.data.ChestOutBooksT;
}

QString CashVouchers::text(const QString &key) const
{
    return m_env.texts.GetValue(key);
}

// Starts an unsaved voucher for a document and leaves the row in insert state for the window to
// fill in. The number set here is provisional; saveNewOnce replaces it with the issued one.
DataSet &CashVouchers::appendNew(int documentId, int currencyId)
{
    DataSet &row = voucher();
    row.open();
    row.append();
    m_mode = Mode::New;
    row.fieldByName(m_kind.sourceColumn).setAsInteger(documentId);
    row.fieldByName(u"CURRENCYID"_s).setAsInteger(currencyId);
    // The mode must already be New, since SetSorszamByBook returns at once in any other mode. The
    // book is the one the appended row holds at this point.
    SetSorszamByBook(BookId());
    return row;
}

// Drops whatever was open before, then checks the right before the table is read. False means that
// no voucher has this id; a voucher that may not be edited throws instead.
bool CashVouchers::OpenForEdit(int ChestId)
{
    Finish();
    CashVoucherActions actions(m_env.data.DataBase, m_kind, m_env.user);
    actions.checkRight();
    DataSet &row = voucher();
    row.open();
    if (!row.locate(u"ID"_s, ChestId)) {
        row.close();
        return false;
    }
    try {
        actions.checkEditable(ChestId);
    } catch (...) {
        // The data set is closed before the refusal goes on, so no row stays open for a voucher
        // that cannot be edited; the mode is still None from Finish.
        row.close();
        throw;
    }
    row.edit();
    m_mode = Mode::Edit;
    return true;
}

// The View mode makes SetSorszamByBook do nothing, so a book change cannot renumber a voucher that
// is only looked at. The mode and the open data set stay even when the voucher is not found, until
// Finish or another opening.
bool CashVouchers::OpenForView(int PenztarbizAzo)
{
    Finish();
    m_mode = Mode::View;
    DataSet &row = voucher();
    row.open();
    return row.locate(u"ID"_s, PenztarbizAzo);
}

// Moves a new voucher to the given book and shows the number that book would give next. Book and
// number are set together, because the prefix, serial and year all come from the book's series.
void CashVouchers::SetSorszamByBook(int bookId)
{
    // A stored voucher keeps its book and its number.
    if (m_mode != Mode::New)
        return;
    const TCertificateBookData book = m_env.data.GetCertificateBookDataByID(m_kind.type, bookId);
    const Tpenztarbizsorszam number = m_env.data.GetNewPenztarBizSorszam(m_kind.incoming, book);
    DataSet &row = voucher();
    // Fields can only be set while the row is in insert or edit state.
    if (row.state() != DataSetState::Insert && row.state() != DataSetState::Edit)
        row.edit();
    row.fieldByName(m_kind.bookColumn).setAsInteger(bookId);
    row.fieldByName(u"SORSZAM"_s).setAsInteger(number.Sorszam);
    row.fieldByName(u"ELOTAG"_s).setAsString(number.Elotag);
    row.fieldByName(u"UTOTAG"_s).setAsInteger(number.Utotag);
}

// A cash-in voucher under edit shows its number without prefix and zeros, as 12/2024; in the other
// cases the full form is used, as KP000012/2024.
QString CashVouchers::DisplaySorszam() const
{
    const DataSet &row = voucher();
    const int serial = int(row.fieldByName(u"SORSZAM"_s).asInteger());
    const int year = int(row.fieldByName(u"UTOTAG"_s).asInteger());
    if (m_mode == Mode::Edit && m_kind.incoming)
        return QString::number(serial) + u'/' + QString::number(year);
    return CashVoucherRules::fullNumber(row.fieldByName(u"ELOTAG"_s).asString(), serial, year);
}

int CashVouchers::BookId() const
{
    return int(voucher().fieldByName(m_kind.bookColumn).asInteger());
}

QString CashVouchers::BookName() const
{
    return m_env.data.GetCertificateBookDataByID(m_kind.type, BookId()).Name;
}

bool CashVouchers::BookStrictReconing() const
{
    return m_env.data.GetCertificateBookDataByID(m_kind.type, BookId()).StrictReconing;
}

// True means that the currencies differ and the warning is due, not that the check has passed.
bool CashVouchers::CheckBookCurrency() const
{
    const TCertificateBookData book = m_env.data.GetCertificateBookDataByID(m_kind.type, BookId());
    return voucher().fieldByName(u"CURRENCYID"_s).asInteger() != book.CurrencyID;
}

QString CashVouchers::CurrencyWarningText() const
{
    return text(u"CashVoucherCurrencyWarning"_s);
}

// Walks the shared books data set, so its current row is moved; callers must not rely on its
// position afterwards.
QList<CashInBookChoice> CashVouchers::Books() const
{
    // Books opened or closed since the list was read (another window, another workstation).
    DataSet &list = books();
    if (!list.isActive())
        list.open();
    else
        list.refresh();
    QList<CashInBookChoice> result;
    // The settings page may show the inactive books too; a voucher takes only an active one.
    for (list.first(); !list.eof(); list.next())
        if (list.fieldByName(u"ISACTIVE"_s).asInteger() == 1)
            result.append({int(list.fieldByName(u"ID"_s).asInteger()),
                           list.fieldByName(u"NAME"_s).asString()});
    return result;
}

QString CashVouchers::formatAmount(double amount) const
{
    return KvFormatFloat(m_env.rounding.RoundData(m_kind.type).TotalData, amount,
                         m_env.windows.ProgramNumberFormat());
}

QString CashVouchers::AmountDisplay() const
{
    return formatAmount(voucher().fieldByName(m_kind.amountColumn).asFloat()) +
           (m_kind.incoming ? u"  "_s : u" "_s);
}

// Unlike AmountDisplay, this does not use the kind's rounding data, and no spaces are added after
// the number.
QString CashVouchers::AmountEditText() const
{
    return generalFloatText(voucher().fieldByName(m_kind.amountColumn).asFloat(),
                            m_env.windows.ProgramNumberFormat());
}

// Stores the new voucher, waiting for a busy book where needed, and then offers to print it. The
// right and the amount are checked before the row or the settings are changed.
CashVouchers::SaveResult CashVouchers::SaveNew(const QDate &date)
{
    DataSet &row = voucher();
    CashVoucherActions(m_env.data.DataBase, m_kind, m_env.user).checkCreateRight();
    CashVoucherSeries::checkAmount(row.fieldByName(m_kind.amountColumn).asFloat());
    row.fieldByName(m_kind.dateColumn).setAsDateTime(QDateTime(date, QTime(0, 0)));
    // Remembered before the save, so the chosen book is kept as the last used one even when the
    // save fails.
    if (m_kind.incoming)
        m_env.config().SetLastUsedChestInBookID(BookId());
    else
        m_env.config().SetLastUsedChestOutBookID(BookId());
    // Taken before the save overwrites the number fields, so that the message below can name both
    // the old and the new number.
    const QString shown = DisplaySorszam();
    // What the voucher holds before the save: a failed save puts it back as a new row.
    QVariantList typed;
    // Values are kept by field position; restoreUnsaved puts them back in the same order.
    for (int i = 0; i < row.fieldCount(); ++i)
        typed.append(row.field(i).value());
    SaveResult saved;
    // Another workstation saving in the series holds its book: waited for while the user wants.
    WorkstationWait waiting(m_env.data.DataBase, m_env.dialogs, m_env.texts);
    if (m_waitQuestionEvery.count() > 0)
        waiting.setQuestionEvery(m_waitQuestionEvery);
    const WorkstationBusy book(WorkstationBusy::Held::Book, m_kind.bookTable, BookId());
    // The snapshot also holds the number first shown, so a retry after restoreUnsaved compares the
    // issued number with what the user saw and not with that of the failed attempt.
    CashVoucherSeries::withRetries(
        m_env.data.DataBase, [&] { saved = saveNewOnce(true); }, [&] { restoreUnsaved(typed); },
        &waiting, &book);
    // An exception leaving withRetries skips this, so the mode is cleared only for a stored
    // voucher.
    m_mode = Mode::None;
    if (saved.renumbered)
        m_env.dialogs.Information(text(u"CashVoucherRenumberedInformation"_s)
                                      .arg(shown, CashVoucherRules::fullNumber(saved.number)));
    const int id = int(row.fieldByName(u"ID"_s).asInteger());
    // The voucher is already committed here, so any other answer just leaves it unprinted.
    switch (m_env.dialogs.Confirmation([this] {
        ConfirmationRequest request;
        request.text = printQuestion(m_kind, m_env.texts);
        request.enablePrinterList = true;
        // Without a printer the voucher can still be seen and kept on file.
        request.previewEntry = text(u"PrintPreviewSzamla"_s);
        request.pdfEntry = text(u"InvEdSaveToPdfCaption"_s);
        return request;
    }())) {
    case crYes:
        PrintVoucher(id);
        break;
    case crPreview:
        if (m_env.printer)
            m_env.printer->preview(id);
        break;
    case crPdf:
        if (m_env.printer)
            m_env.printer->savePdf(id);
        break;
    default:
        break;
    }
    return saved;
}

// One attempt at the save: the number, the voucher row and the log entry share a transaction and
// are committed together. SaveNew runs it through withRetries, so it must be repeatable from the
// restored row.
CashVouchers::SaveResult CashVouchers::saveNewOnce(bool waiting)
{
    Connection &db = m_env.data.DataBase;
    DataSet &row = voucher();
    const auto transaction = CashVoucherSeries::attemptTransaction(db, waiting);
    TransactionScope &scope = *transaction;
    SaveResult saved;
    saved.number = CashVoucherSeries::issue(db, m_kind, BookId(), [&](const Tpenztarbizsorszam &number) {
        // Compared before the fields are overwritten. If the row shows 12 and another workstation
        // has taken it, 13 is issued and renumbered becomes true.
        saved.renumbered = row.fieldByName(u"SORSZAM"_s).asInteger() != number.Sorszam ||
                           row.fieldByName(u"ELOTAG"_s).asString() != number.Elotag ||
                           row.fieldByName(u"UTOTAG"_s).asInteger() != number.Utotag;
        row.fieldByName(u"SORSZAM"_s).setAsInteger(number.Sorszam);
        row.fieldByName(u"ELOTAG"_s).setAsString(number.Elotag);
        row.fieldByName(u"UTOTAG"_s).setAsInteger(number.Utotag);
        // Posted inside the callback, so the voucher is written under its number before issue
        // returns.
        row.post();
    });
    const Tpenztarbizsorszam &number = saved.number;
    writeCashVoucherLog(db, m_env.user,
                        m_kind.newLog + u" ( "_s + CashVoucherRules::fullNumber(number) + u" )"_s);
    scope.commit();
    // Refreshed after the commit, so that the shared books list shows the state just stored.
    m_env.data.ForceRefreshTable(books());
    return saved;
}

// Rebuilds the insert row after a failed attempt, so that the user's input is kept and the save
// can run again.
void CashVouchers::restoreUnsaved(const QVariantList &typed)
{
    // The rolled-back insert must not stay queued: the next save would send it again.
    DataSet &row = voucher();
    row.cancelUpdates();
    row.close();
    row.open();
    row.append();
    // Only fields of kind Data take a value back; the others are skipped without shifting the
    // positions.
    for (int i = 0; i < row.fieldCount() && i < typed.size(); ++i)
        if (row.field(i).kind() == FieldKind::Data)
            row.field(i).setValue(typed.at(i));
    m_mode = Mode::New;
}

// Stores the changes to an existing voucher under its old book and number. A refusal is thrown
// before the commit and leaves the mode at Edit.
void CashVouchers::SaveEdit(const QDate &date)
{
    DataSet &row = voucher();
    CashVoucherSeries::checkAmount(row.fieldByName(m_kind.amountColumn).asFloat());
    row.fieldByName(m_kind.dateColumn).setAsDateTime(QDateTime(date, QTime(0, 0)));
    const int id = int(row.fieldByName(u"ID"_s).asInteger());
    Connection &db = m_env.data.DataBase;
    // Opened ahead of the check, so that the row update, the counter and the voucher are committed
    // together or not at all.
    TransactionScope scope(db);
    // Voided, cancelled into or deleted by another workstation since it was opened: refused.
    CashVoucherActions(db, m_kind, m_env.user).checkEditable(id);
    // The assignment changes no value, but the update holds the row against other workstations
    // until the transaction ends. A count other than 1 means the voucher was deleted or is no
    // longer normal since the check.
    if (db.execute(u"UPDATE %1 SET CERTTYPE=CERTTYPE WHERE ID=? AND CERTTYPE=0"_s.arg(m_kind.table),
                   {id}) != 1)
        throw CashVoucherRefused(CashVoucherRefusal::NotNormal);
    // The counter keeps the last issued serial: an edited older voucher does not set it back.
    CashVoucherSeries::raiseBookNumber(db, m_kind, BookId(),
                                       int(row.fieldByName(u"SORSZAM"_s).asInteger()));
    row.post();
    scope.commit();
    m_env.data.ForceRefreshTable(books());
    m_mode = Mode::None;
}

// Cancels only a row still in insert or edit state; the data set stays open, and changes already
// posted to it are left to Finish.
void CashVouchers::Discard()
{
    DataSet &row = voucher();
    if (row.state() == DataSetState::Insert || row.state() == DataSetState::Edit)
        row.cancel();
    m_mode = Mode::None;
}

void CashVouchers::Finish()
{
    Discard();
    // Changes posted but not yet applied would outlive Discard, so they are dropped before the
    // data set is closed.
    voucher().cancelUpdates();
    if (voucher().isActive())
        voucher().close();
}

// Prints a stored voucher by its id, independent of the row in the window. runs counts the print
// calls and total is the number of copies told to printCopy. A one-page sheet of two takes a
// single run; otherwise cash-out makes 2 copies and cash-in as many as its book says.
void CashVouchers::PrintVoucher(int voucherId)
{
    if (!m_env.printer)
        return;
    const bool onePage = m_env.config().GetOnePageTwoChest();
    int runs = onePage ? 1 : 2;
    int total = 2;
    if (m_kind.incoming) {
        // Loads the voucher into bepenztarbiz_printQ, from which the book is read next, so this
        // call has to come first.
        m_env.data.GetBePenztarBizData(voucherId);
        DataSet &printed = m_env.data.bepenztarbiz_printQ;
        const int bookId =
            int(printed.isEmpty() ? 0 : printed.fieldByName(m_kind.bookColumn).asInteger());
        // A book without a copy count still prints the voucher once.
        const int copies =
            std::max(1, m_env.data.GetCertificateBookDataByID(ctChestIn, bookId).Copies);
        // With 3 copies and separate pages the loop calls printCopy(1, 3), (2, 3) and (3, 3).
        runs = onePage ? 1 : copies;
        total = onePage ? 2 : copies;
    } else {
        m_env.data.GetKiPenztarBizData(voucherId);
    }
    QStringList failed;
    {
        m_env.printer->setPrintingInProgress(true);
        // The guard clears the flag even when a print call throws.
        const auto done = qScopeGuard([this] { m_env.printer->setPrintingInProgress(false); });
        for (int copy = 1; copy <= runs; ++copy) {
            // A copy that cannot be prepared is skipped; the others are still tried.
            const bool printed = onePage ? m_env.printer->printSheetOfTwo()
                                         : m_env.printer->printCopy(copy, total);
            if (!printed)
                failed.append(QString::number(copy));
        }
    }
    if (!failed.isEmpty())
        m_env.dialogs.Information(
            text(u"CashVoucherCopiesNotPrintedWarning"_s).arg(failed.join(u", "_s)), false,
            itError);
}

// Lists the vouchers already paid against a document, one line each, in the form the existing
// callback of CashVoucherOffer asks for. Note that the output list stands between the two currency
// symbols.
bool CashVouchers::vouchersOfDocument(int documentId, const QString &LeftSymbol,
                                      QStringList &TmpPnztList, const QString &RightSymbol)
{
    // Table and column names come from the kind, while the document id is bound as a parameter.
    // Rows are read by position below: 4 is the amount and 5 the date, so the column order must
    // stay.
    Cursor rows = m_env.data.DataBase.openCursor(
        u"SELECT ID, ELOTAG, SORSZAM, UTOTAG, %2, %3 FROM %1 WHERE %4=? "
        "ORDER BY UTOTAG, ELOTAG, SORSZAM"_s.arg(m_kind.table, m_kind.amountColumn,
                                                 m_kind.dateColumn, m_kind.sourceColumn),
        {documentId});
    const QString caption =
        text(m_kind.incoming ? u"BefizOsszegCaption"_s : u"PaidAmountCaption"_s);
    QStringList lines;
    while (rows.next()) {
        // The amount is trimmed together with its symbols, so an empty left or right symbol leaves
        // no stray space.
        lines.append(CashVoucherRules::fullNumber(rows.toString(1), int(rows.toInt(2)),
                                                  int(rows.toInt(3))) +
                     u". - "_s + m_env.windows.ShortDateText(rows.toDate(5)) + u" - "_s +
                     caption + u": "_s +
                     (LeftSymbol + u' ' + formatAmount(rows.toDouble(4)) + u' ' + RightSymbol)
                         .trimmed() +
                     (m_kind.incoming ? QString() : u" "_s));
    }
    // Without vouchers the caller's list stays as it was; otherwise it is replaced, not added to.
    if (lines.isEmpty())
        return false;
    TmpPnztList = lines;
    return true;
}
