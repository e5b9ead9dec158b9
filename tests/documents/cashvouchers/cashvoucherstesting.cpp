/*
 * Builds the shared ground for the cash-in voucher tests: a database with one default book and one
 * invoice, and the voucher logic set over them. SetUp starts the data module first, then supplies
 * texts, neighbours and user, then inserts the rows, and creates the voucher object last from
 * environment(). That environment points at the fixture's own members, so tests steer the code by
 * changing those members. The insert helpers write rows directly, which lets a test set up states
 * that the voucher logic did not produce.
 */
#include "cashvoucherstesting.h"

#include "foundation/settings/tconfig.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

void CashVouchersTest::SetUp()
{
    BooksDataModuleTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so without this check the code
    // below would run on a data module that may not have started.
    if (HasFatalFailure())
        return;
    m_language.setItems({
        u"InvoiceNotFoundWarning=A számla nem található!"_s,
        u"PrintPenztarBizConfirm=Kinyomtatja a pénztárbizonylatot?"_s,
        u"BefizOsszegCaption=Befizetett összeg"_s,
        u"WarningCaption=Figyelem"_s,
        u"BePenztarBizCaption=Bevételi pénztárbizonylat"_s,
        u"SorszamCaption=Sorszám"_s,
        u"PaidAmountCaption=Kifizetett összeg"_s,
        u"CashVoucherCurrencyWarning=A kiválasztott tömb pénzneme eltérő!"_s,
        u"CashVoucherRenumberedInformation=A(z) %1 sorszámot közben felhasználták, a "
        "pénztárbizonylat a(z) %2 sorszámot kapta."_s,
        u"CashVoucherCopiesNotPrintedWarning=A pénztárbizonylat alábbi példánya nem "
        "nyomtatható ki: %1."_s,
    });
    m_mainWindow.db = &db();
    form().setMasterDataNeighbours(&m_mainWindow);
    form().setDocumentRounding(&m_mainWindow);
    m_user.UserId = 0;
    m_user.UserName = u"admin"_s;
    m_user.Supervisor = true;
    // Leaves the book inserted next as the only default one.
    db().execute(u"UPDATE CHESTINBOOKS SET ISDEFAULT=0"_s);
    // The counter starts at 0, so the first voucher made from this book has serial 1.
    insertBook(u"CHESTINBOOKS"_s, BookId, u"Pénztár"_s, u"KP"_s, 0, thisYear(),
               {{u"ISDEFAULT"_s, 1}, {u"CURRENCYID"_s, forintId()}, {u"COPIES"_s, 2}});
    insertInvoice(InvoiceId);
    m_vouchers = std::make_unique<CashInVouchers>(environment());
}

CashVoucherEnvironment CashVouchersTest::environment()
{
    // The fake main window fills two places here. The settings are passed as a function, so they
    // are looked up when asked for and not when the environment is made.
    return CashVoucherEnvironment{form(),      m_dialogs, m_provider, m_mainWindow,
                                  m_mainWindow, m_user,   [this]() -> TConfig & { return config(); },
                                  &m_printer};
}

TConfig &CashVouchersTest::config()
{
    return *m_shell.config();
}

// A null or missing value turns into 0, so a result of 0 does not prove that a row exists.
int CashVouchersTest::scalar(const QString &sql, const QVariantList &params)
{
    return db().scalar(sql, params).toInt();
}

// Pads the serial to six digits: prefix KP and serial 7 give KP000007, a slash and this year.
QString CashVouchersTest::expectedNumber(const QString &prefix, int serial) const
{
    return prefix + u"%1/%2"_s.arg(serial, 6, 10, QLatin1Char('0')).arg(thisYear());
}

void CashVouchersTest::insertInvoice(int id, const QVariantMap &more)
{
    QVariantMap values{{u"SZALLITONEV"_s, u"Kovács Kft."_s},
                       {u"SZALLITOIRSZ"_s, u"1111"_s},
                       {u"SZALLITOVAROS"_s, u"Budapest"_s},
                       {u"SZALLITOCIM"_s, u"Fő"_s},
                       {u"PROVIDER_ADDRESSTYPE"_s, u"utca"_s},
                       {u"PROVIDER_HOUSENR"_s, u"1"_s},
                       {u"VEVONEV"_s, u"Szabó Anna"_s},
                       {u"VEVOIRSZ"_s, u"6720"_s},
                       {u"VEVOVAROS"_s, u"Szeged"_s},
                       {u"VEVOCIM"_s, u"Kossuth"_s},
                       {u"CUSTOMER_ADDRESSTYPE"_s, u"tér"_s},
                       {u"CUSTOMER_HOUSENR"_s, u"5"_s},
                       {u"ISFOREIGNADDR"_s, 0},
                       {u"LEFTSYMBOL"_s, QString()},
                       {u"RIGHTSYMBOL"_s, u"Ft"_s},
                       {u"ROUNDTOFIVE"_s, 0}};
    // Comes after the defaults because inserting a map replaces equal keys: a ROUNDTOFIVE given by
    // the caller wins over the 0 above.
    values.insert(more);
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, id, 0, u"SZ"_s, 12, thisYear(), values);
}

// Leaves the book's counter alone, so a test can have stored vouchers that the counter does not
// know of. The year goes into the number only; the payment date is 1 March of the current year in
// every case.
void CashVouchersTest::insertVoucher(int id, int bookId, const QString &prefix, int serial,
                                     int year, int invoiceId, double amount)
{
    insertDocument(u"BEPENZTARBIZ"_s, u"CHESTINBOOKID"_s, id, bookId, prefix, serial, year,
                   {{u"SZAMLAAZO"_s, invoiceId},
                    {u"BEFIZOSSZEG"_s, amount},
                    {u"CERTTYPE"_s, 0},
                    {u"BEFIZDATUM"_s, QDateTime(QDate(thisYear(), 3, 1), QTime(0, 0))},
                    {u"CURRENCYID"_s, forintId()}});
}
