// The cash-in vouchers: a new voucher for an issued invoice, edit, view, the book change, the save
// with its numbering, and the vouchers of one invoice.

#include "cashinvouchers.h"
#include "cashvoucherrules.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/invoicesums.h"
#include "data/datamodule/masterdataneighbours.h"
#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"
#include "foundation/translation/tkorvprovider.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// USERLOG's columns reject over-long values instead of cutting them.
constexpr int LogUserNameLength = 32;
constexpr int LogTextLength = 255;

} // namespace

CashVoucherPrinter::~CashVoucherPrinter() = default;

CashInVouchers::CashInVouchers(CashVoucherEnvironment env)
    : m_env(std::move(env))
{
}

DataSet &CashInVouchers::voucher() const
{
    return m_env.data.BepenztarbizT;
}

QString CashInVouchers::text(const QString &key) const
{
    return m_env.texts.GetValue(key);
}

void CashInVouchers::NewBePenztarBiz(int InvoiceType, int SzamlaAzo, double BefizOsszeg)
{
    // A voucher left unsaved by a failed save is not carried into the new one.
    Finish();
    Cursor invoice = m_env.data.DataBase.openCursor(
        u"SELECT ELOTAG, SORSZAM, UTOTAG, ISFOREIGNADDR, VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, "
        "CUSTOMER_ADDRESSTYPE, CUSTOMER_HOUSENR, CUSTOMER_LOTNUMBER, CUSTOMER_DISTRICT, "
        "CUSTOMER_BUILDING, CUSTOMER_STAIRWAYNR, CUSTOMER_FLOOR, CUSTOMER_DOORNR, SZALLITONEV, "
        "SZALLITOIRSZ, SZALLITOVAROS, SZALLITOCIM, PROVIDER_ADDRESSTYPE, PROVIDER_HOUSENR, "
        "PROVIDER_DISTRICT, PROVIDER_BUILDING, PROVIDER_STAIRWAYNR, PROVIDER_FLOOR, "
        "PROVIDER_DOORNR, LEFTSYMBOL, RIGHTSYMBOL, VALUTAID, ROUNDTOFIVE FROM SZLAKIF WHERE ID=?"_s,
        {SzamlaAzo});
    if (!invoice.next()) {
        m_env.dialogs.Information(text(u"InvoiceNotFoundWarning"_s));
        abortSilently();
    }
    const auto column = [&invoice](const char *name) {
        return invoice.toString(invoice.indexOf(QString::fromLatin1(name)));
    };
    const auto integer = [&invoice](const char *name) {
        return int(invoice.toInt(invoice.indexOf(QString::fromLatin1(name))));
    };
    const bool hungarian = m_env.config().GetHUNAddressAddition();

    DataSet &row = voucher();
    row.open();
    row.append();
    m_mode = Mode::New;
    row.fieldByName(u"SZAMLAAZO"_s).setAsInteger(SzamlaAzo);
    row.fieldByName(u"CURRENCYID"_s).setAsInteger(integer("VALUTAID"));
    SetSorszamByBook(int(row.fieldByName(u"CHESTINBOOKID"_s).asInteger()));
    row.fieldByName(u"SZAMLASZAM"_s)
        .setAsString(CashVoucherRules::invoiceNumberText(InvoiceType, column("ELOTAG"),
                                                         integer("SORSZAM"), integer("UTOTAG")));

    row.fieldByName(u"KIBOCSATONEV"_s).setAsString(column("SZALLITONEV"));
    row.fieldByName(u"KIBOCSATOCIM"_s)
        .setAsString(CashVoucherRules::joinedAddress(
            column("SZALLITOIRSZ"), column("SZALLITOVAROS"),
            m_env.windows.ConcateAddress(column("SZALLITOCIM"), column("PROVIDER_ADDRESSTYPE"),
                                         column("PROVIDER_HOUSENR"), QString(),
                                         column("PROVIDER_DISTRICT"), column("PROVIDER_BUILDING"),
                                         column("PROVIDER_STAIRWAYNR"), column("PROVIDER_FLOOR"),
                                         column("PROVIDER_DOORNR"), hungarian)));
    row.fieldByName(u"BEFIZETONEV"_s).setAsString(column("VEVONEV"));
    row.fieldByName(u"BEFIZETOCIM"_s)
        .setAsString(CashVoucherRules::joinedAddress(
            column("VEVOIRSZ"), column("VEVOVAROS"),
            m_env.windows.ConcateAddress(
                column("VEVOCIM"), column("CUSTOMER_ADDRESSTYPE"), column("CUSTOMER_HOUSENR"),
                column("CUSTOMER_LOTNUMBER"), column("CUSTOMER_DISTRICT"),
                column("CUSTOMER_BUILDING"), column("CUSTOMER_STAIRWAYNR"),
                column("CUSTOMER_FLOOR"), column("CUSTOMER_DOORNR"),
                hungarian && integer("ISFOREIGNADDR") != 1)));
    row.fieldByName(u"BEFIZDATUM"_s).setAsDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    row.fieldByName(u"BEFIZOSSZEG"_s)
        .setAsFloat(cashPayable(BefizOsszeg, integer("ROUNDTOFIVE") == 1));
    row.fieldByName(u"LEFTSYMBOL"_s).setAsString(column("LEFTSYMBOL"));
    row.fieldByName(u"RIGHTSYMBOL"_s).setAsString(column("RIGHTSYMBOL"));
}

bool CashInVouchers::OpenForEdit(int ChestId)
{
    Finish();
    DataSet &row = voucher();
    row.open();
    if (!row.locate(u"ID"_s, ChestId)) {
        row.close();
        return false;
    }
    row.edit();
    m_mode = Mode::Edit;
    return true;
}

bool CashInVouchers::OpenForView(int PenztarbizAzo)
{
    Finish();
    m_mode = Mode::View;
    DataSet &row = voucher();
    row.open();
    return row.locate(u"ID"_s, PenztarbizAzo);
}

void CashInVouchers::SetSorszamByBook(int bookId)
{
    const TCertificateBookData book = m_env.data.GetCertificateBookDataByID(ctChestIn, bookId);
    const Tpenztarbizsorszam number = m_env.data.GetNewPenztarBizSorszam(true, book);
    DataSet &row = voucher();
    if (row.state() != DataSetState::Insert && row.state() != DataSetState::Edit)
        row.edit();
    row.fieldByName(u"CHESTINBOOKID"_s).setAsInteger(bookId);
    row.fieldByName(u"SORSZAM"_s).setAsInteger(number.Sorszam);
    row.fieldByName(u"ELOTAG"_s).setAsString(number.Elotag);
    row.fieldByName(u"UTOTAG"_s).setAsInteger(number.Utotag);
}

QString CashInVouchers::DisplaySorszam() const
{
    const DataSet &row = voucher();
    const int serial = int(row.fieldByName(u"SORSZAM"_s).asInteger());
    const int year = int(row.fieldByName(u"UTOTAG"_s).asInteger());
    if (m_mode == Mode::Edit)
        return QString::number(serial) + u'/' + QString::number(year);
    return CashVoucherRules::fullNumber(row.fieldByName(u"ELOTAG"_s).asString(), serial, year);
}

int CashInVouchers::BookId() const
{
    return int(voucher().fieldByName(u"CHESTINBOOKID"_s).asInteger());
}

QString CashInVouchers::BookName() const
{
    return m_env.data.GetCertificateBookDataByID(ctChestIn, BookId()).Name;
}

bool CashInVouchers::BookStrictReconing() const
{
    return m_env.data.GetCertificateBookDataByID(ctChestIn, BookId()).StrictReconing;
}

bool CashInVouchers::CheckBookCurrency() const
{
    const TCertificateBookData book = m_env.data.GetCertificateBookDataByID(ctChestIn, BookId());
    return voucher().fieldByName(u"CURRENCYID"_s).asInteger() != book.CurrencyID;
}

QString CashInVouchers::CurrencyWarningText() const
{
    return u"A kiválasztott tömb pénzneme valamint a bizonylat alapjául szolgáló számla pénzneme "
           "eltérő!"_s;
}

QList<CashInBookChoice> CashInVouchers::Books() const
{
    // Books opened or closed since the list was read (another window, another workstation).
    DataSet &books = m_env.data.ChestInBooksT;
    if (!books.isActive())
        books.open();
    else
        books.refresh();
    QList<CashInBookChoice> result;
    for (books.first(); !books.eof(); books.next())
        result.append({int(books.fieldByName(u"ID"_s).asInteger()),
                       books.fieldByName(u"NAME"_s).asString()});
    return result;
}

QString CashInVouchers::formatAmount(double amount) const
{
    return KvFormatFloat(m_env.rounding.RoundData(ctChestIn).TotalData, amount,
                         m_env.windows.ProgramNumberFormat());
}

QString CashInVouchers::AmountDisplay() const
{
    return formatAmount(voucher().fieldByName(u"BEFIZOSSZEG"_s).asFloat()) + u"  "_s;
}

QString CashInVouchers::AmountEditText() const
{
    return generalFloatText(voucher().fieldByName(u"BEFIZOSSZEG"_s).asFloat(),
                            m_env.windows.ProgramNumberFormat());
}

CashInVouchers::SaveResult CashInVouchers::SaveNew(const QDate &date)
{
    DataSet &row = voucher();
    row.fieldByName(u"BEFIZDATUM"_s).setAsDateTime(QDateTime(date, QTime(0, 0)));
    m_env.config().SetLastUsedChestInBookID(BookId());
    const QString shown = DisplaySorszam();
    // What the voucher holds before the save: a failed save puts it back as a new row.
    QVariantList typed;
    for (int i = 0; i < row.fieldCount(); ++i)
        typed.append(row.field(i).value());
    SaveResult saved;
    for (int attempt = 1;; ++attempt) {
        try {
            saved = saveNewOnce();
            break;
        } catch (...) {
            restoreUnsaved(typed);
            bool retry = false;
            try {
                throw;
            } catch (const DbError &e) {
                retry = e.isConflict() && attempt < SaveAttempts &&
                        !m_env.data.DataBase.inTransaction();
            } catch (...) {
            }
            if (!retry)
                throw;
        }
        QThread::usleep(QRandomGenerator::global()->bounded(500u, 5000u));
    }
    m_mode = Mode::None;
    if (saved.renumbered)
        m_env.dialogs.Information(
            u"A(z) %1 sorszámot közben egy másik munkaállomás felhasználta, ezért a "
            "pénztárbizonylat a(z) %2 sorszámot kapta."_s.arg(shown,
                                                               CashVoucherRules::fullNumber(
                                                                   saved.number)));
    if (m_env.dialogs.Confirmation([this] {
            ConfirmationRequest request;
            request.text = text(u"PrintPenztarBizConfirm"_s);
            request.enablePrinterList = true;
            return request;
        }()) == crYes)
        PrintVoucher(int(row.fieldByName(u"ID"_s).asInteger()));
    return saved;
}

CashInVouchers::SaveResult CashInVouchers::saveNewOnce()
{
    Connection &db = m_env.data.DataBase;
    DataSet &row = voucher();
    const int bookId = BookId();
    TransactionScope scope(db);
    const TCertificateBookData book = m_env.data.GetCertificateBookDataByID(ctChestIn, bookId);
    // Every book of the series (same prefix and year) is held until the commit: a second
    // workstation saving in the series waits here and then draws after this voucher.
    const int held = db.execute(u"UPDATE CHESTINBOOKS SET NUMBER=NUMBER "
                                "WHERE (ID=?) OR (COALESCE(PREFIX,'')=? AND SUFFIX=?)"_s,
                                {bookId, book.Prefix, book.Suffix});
    // Without its book the voucher could be numbered by no one's counter.
    if (held == 0 || !db.openCursor(u"SELECT ID FROM CHESTINBOOKS WHERE ID=?"_s, {bookId}).next())
        throw std::runtime_error(
            u"A pénztárbizonylat tömbje nem található, a bizonylat nem menthető."_s.toStdString());
    const Tpenztarbizsorszam number = m_env.data.GetNewPenztarBizSorszam(true, book);
    SaveResult saved;
    saved.number = number;
    saved.renumbered = row.fieldByName(u"SORSZAM"_s).asInteger() != number.Sorszam ||
                       row.fieldByName(u"ELOTAG"_s).asString() != number.Elotag ||
                       row.fieldByName(u"UTOTAG"_s).asInteger() != number.Utotag;
    row.fieldByName(u"SORSZAM"_s).setAsInteger(number.Sorszam);
    row.fieldByName(u"ELOTAG"_s).setAsString(number.Elotag);
    row.fieldByName(u"UTOTAG"_s).setAsInteger(number.Utotag);
    row.post();
    m_env.data.SetCertificateBookNumber(ctChestIn, bookId, number.Sorszam);
    writeUserLog(u"Új bevételi pénztárbizonylat ( "_s + CashVoucherRules::fullNumber(number) +
                 u" )"_s);
    scope.commit();
    return saved;
}

void CashInVouchers::restoreUnsaved(const QVariantList &typed)
{
    // The rolled-back insert must not stay queued: the next save would send it again.
    DataSet &row = voucher();
    row.cancelUpdates();
    row.close();
    row.open();
    row.append();
    for (int i = 0; i < row.fieldCount() && i < typed.size(); ++i)
        if (row.field(i).kind() == FieldKind::Data)
            row.field(i).setValue(typed.at(i));
    m_mode = Mode::New;
}

void CashInVouchers::writeUserLog(const QString &logText)
{
    if (m_env.user.UserId == -1)
        return;
    m_env.data.DataBase.execute(
        u"INSERT INTO USERLOG (USERID, USERNAME, LOGDATE, LOGTEXT) VALUES (?, ?, ?, ?)"_s,
        {m_env.user.UserId, m_env.user.UserName.left(LogUserNameLength),
         QDateTime::currentDateTime(), logText.left(LogTextLength)});
}

void CashInVouchers::SaveEdit(const QDate &date)
{
    DataSet &row = voucher();
    row.fieldByName(u"BEFIZDATUM"_s).setAsDateTime(QDateTime(date, QTime(0, 0)));
    TransactionScope scope(m_env.data.DataBase);
    // The book's counter takes the saved voucher's serial, an edited older one's too (new
    // serials follow the highest stored one, not the counter).
    m_env.data.SetCertificateBookNumber(ctChestIn, BookId(),
                                        int(row.fieldByName(u"SORSZAM"_s).asInteger()));
    row.post();
    scope.commit();
    m_mode = Mode::None;
}

void CashInVouchers::Discard()
{
    DataSet &row = voucher();
    if (row.state() == DataSetState::Insert || row.state() == DataSetState::Edit)
        row.cancel();
    m_mode = Mode::None;
}

void CashInVouchers::Finish()
{
    Discard();
    voucher().cancelUpdates();
    if (voucher().isActive())
        voucher().close();
}

void CashInVouchers::PrintVoucher(int voucherId)
{
    if (!m_env.printer)
        return;
    m_env.data.GetBePenztarBizData(voucherId);
    const bool onePage = m_env.config().GetOnePageTwoChest();
    const int bookId = int(m_env.data.bepenztarbiz_printQ.isEmpty()
                               ? 0
                               : m_env.data.bepenztarbiz_printQ.fieldByName(u"CHESTINBOOKID"_s)
                                     .asInteger());
    // A book without a copy count still prints the voucher once.
    const int copies = std::max(1, m_env.data.GetCertificateBookDataByID(ctChestIn, bookId).Copies);
    const int runs = onePage ? 1 : copies;
    const int total = onePage ? 2 : copies;
    QStringList failed;
    {
        m_env.printer->setPrintingInProgress(true);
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
        m_env.dialogs.Information(u"A pénztárbizonylat alábbi példánya nem nyomtatható ki: %1."_s
                                      .arg(failed.join(u", "_s)),
                                  false, itError);
}

bool CashInVouchers::BePenzBizExists(int SzamlaAzo, const QString &LeftSymbol,
                                     QStringList &TmpPnztList, const QString &RightSymbol)
{
    Cursor rows = m_env.data.DataBase.openCursor(
        u"SELECT ID, ELOTAG, SORSZAM, UTOTAG, BEFIZOSSZEG, BEFIZDATUM FROM BEPENZTARBIZ "
        "WHERE SZAMLAAZO=? ORDER BY UTOTAG, ELOTAG, SORSZAM"_s,
        {SzamlaAzo});
    QStringList lines;
    while (rows.next()) {
        lines.append(CashVoucherRules::fullNumber(rows.toString(1), int(rows.toInt(2)),
                                                  int(rows.toInt(3))) +
                     u". - "_s + m_env.windows.ShortDateText(rows.toDate(5)) + u" - "_s +
                     text(u"BefizOsszegCaption"_s) + u": "_s +
                     (LeftSymbol + u' ' + formatAmount(rows.toDouble(4)) + u' ' + RightSymbol)
                         .trimmed());
    }
    if (lines.isEmpty())
        return false;
    TmpPnztList = lines;
    return true;
}
