/*
 * Sets up the database and the objects that the receivables tests share, and inserts invoices for
 * them. SetUp() starts the data form, builds the lists on it and adds a small set of invoices with
 * known balances; tests add single ones with addInvoice() or a large mixed set with
 * addManyInvoices(). Dates are stored as text relative to today, so a late invoice stays late on
 * whatever day the tests run.
 */
#include "receivablestesting.h"

#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

#include <QDate>

using namespace Qt::StringLiterals;

TRoundDataStorage TestRounding::twoDecimals()
{
    TRoundDataStorage data;
    data.TotalData = {u"#,##0.00"_s, 2};
    return data;
}

QString TestRounding::ShortDateText(const QDate &date) const
{
    return date.toString(u"yyyy.MM.dd"_s);
}

// COUNT(*) yields a row even when nothing matches, so an invoice without reminders gives 0. For
// type 1 and id 7 the rows added in SetUp() give 2.
int TestRounding::GetSentImperativeCount(int baseType, int id) const
{
    return m_db
        .scalar(u"SELECT COUNT(*) FROM SENTIMPERATIVES WHERE VOUCHERTYPE=? AND VOUCHERID=?"_s,
                {baseType, id})
        .toInt();
}

void ReceivablesTest::SetUp()
{
    DataModuleTest::SetUp();
    // A fatal failure inside a called function only leaves that function, so SetUp() has to stop
    // by itself before it uses what was not set up.
    if (HasFatalFailure())
        return;
    m_language.setItems({
        u"Refresh=Frissítés"_s,
        u"VevoCaption=Vevő"_s,
        u"RetentionGoodPerformanceCaption=Jóteljesítési"_s,
        u"RetentionWarrantyCaption=Garanciális"_s,
        u"PayRemainderCaption=Fennmaradó"_s,
    });
    m_form = &startedDataForm();
    if (HasFatalFailure())
        return;
    // The order matters: the lists take the rounding object, and the receivables list takes both.
    m_rounding = std::make_unique<TestRounding>(db());
    m_lists = std::make_unique<ListDataSets>(*m_form, m_shell, m_dialogs, m_provider, *m_rounding);
    m_list = std::make_unique<ReceivablesList>(*m_form, *m_lists, m_dialogs, *m_rounding,
                                               m_provider, [this] { return m_shell.config(); });

    m_forint = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
    // CVALUE is euro per forint here: 127 euro / 0.0025 = 50 800 forint.
    db().execute(u"INSERT INTO CURRENCY (ID, LEFTSYMBOL, RIGHTSYMBOL, CODE, CVALUE) "
                 u"VALUES (?, '€', '', 'EUR', 0.0025)"_s,
                 {Euro});
    db().execute(u"INSERT INTO CUSTOMERGROUP (ID, NAME, COLOR) VALUES (5, 'Nagyker', ?)"_s,
                 {0x00336699});
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, CUSTOMERGROUPID) VALUES (?, 'Alfa Kft', 5)"_s,
                 {CustomerA});
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, CUSTOMERGROUPID) VALUES (?, 'Béta Bt', 0)"_s,
                 {CustomerB});
    // With one unit at 100 and 27% tax an invoice is 127 gross. Invoice 2 has quantity -1 and
    // counts as -127; 5 has 27 paid and leaves 100; 6 has 20 paid and 10 withheld. Invoice 3, with
    // FIZETVE 1, and invoice 4, with SZAMLATIP 1, are there to be left out of the list.
    addInvoice(1, 5, CustomerA, m_forint);
    addInvoice(2, -1, CustomerA, m_forint, 0, 0, 0, 4, -1);
    addInvoice(3, -5, CustomerA, m_forint, 0, 0, 1);
    addInvoice(4, -5, CustomerB, m_forint, 0, 0, 0, 1);
    addInvoice(5, -10, CustomerB, m_forint, 27);
    addInvoice(6, -8, CustomerB, m_forint, 20, 10);
    addInvoice(7, -3, CustomerA, m_forint);
    addInvoice(8, 2, CustomerB, Euro);
    for (int reminder : {1, 2})
        db().execute(u"INSERT INTO SENTIMPERATIVES (ID, VOUCHERID, VOUCHERTYPE) VALUES (?, 7, 1)"_s,
                     {reminder});
}

void ReceivablesTest::TearDown()
{
    // Reverse order of building, since the receivables list works on the list datasets, and both
    // before the base takes down what lies under them.
    m_list.reset();
    m_lists.reset();
    DataModuleTest::TearDown();
}

void ReceivablesTest::addInvoice(int id, int dueInDays, int customer, int currency, double paid,
                                 double withheld, int fizetve, int type, int quantity)
{
    const bool euro = currency == Euro;
    db().execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VEVOAZO, VEVONEV, FIZETVE, "
                 u"SZAMLATIP, VALUTAID, ALAPVALUTAID, ROGZDAT, FIZHATIDO, RETENTION_W_AMOUNT, "
                 u"RETENTION_P_AMOUNT, LEFTSYMBOL, RIGHTSYMBOL) VALUES (?, 'SZ', ?, 2024, ?, ?, "
                 u"?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"_s,
                 {id, id, customer, customer == CustomerA ? u"Alfa Kft"_s : u"Béta Bt"_s,
                  fizetve, type, currency, m_forint, day(-20 + id), day(dueInDays), withheld,
                  euro ? u"€"_s : u""_s, euro ? u""_s : u"Ft"_s});
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFA) "
                 u"VALUES (?, ?, ?, 100, 27)"_s,
                 {id + 100, id, quantity});
    if (paid != 0)
        db().execute(u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYVALUE) VALUES (?, ?, ?)"_s,
                     {id + 200, id, paid});
}

void ReceivablesTest::addManyInvoices(int count)
{
    // Clears the amount withheld on invoice 6 from SetUp(), so no invoice in the large set has
    // one.
    db().execute(u"UPDATE SZLAKIF SET RETENTION_W_AMOUNT=0"_s);
    Statement head = db().prepare(
        u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VEVOAZO, VEVONEV, FIZETVE, "
        u"SZAMLATIP, VALUTAID, ALAPVALUTAID, ROGZDAT, FIZHATIDO, RETENTION_W_AMOUNT, "
        u"RETENTION_P_AMOUNT, LEFTSYMBOL, RIGHTSYMBOL) VALUES (?, 'SZ', ?, 2024, ?, ?, ?, 0, ?, "
        u"?, ?, ?, 0, 0, ?, ?)"_s);
    Statement line = db().prepare(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, "
                                  u"AFA) VALUES (?, ?, ?, ?, 27)"_s);
    Statement paid = db().prepare(
        u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYVALUE) VALUES (?, ?, ?)"_s);
    // The remainders spread the special cases over the rows, the same on each run. For i = 0 that
    // is a euro invoice of customer B, one day late, with 50 paid.
    for (int i = 0; i < count; ++i) {
        const int id = 1000 + i;
        const bool euro = i % 13 == 0;
        const int customer = i % 3 == 0 ? CustomerB : CustomerA;
        // Late by 1 to 17 days on even rows, due in 0 to 6 days on odd ones; none on a few.
        const QVariant due = i % 23 == 5 ? QVariant()
                                         : QVariant(day(i % 2 == 0 ? -1 - i % 17 : i % 7));
        head.execute({id, id, customer, customer == CustomerA ? u"Alfa Kft"_s : u"Béta Bt"_s,
                      i % 31 == 7 ? 1 : 0, euro ? Euro : m_forint, m_forint, day(-(i % 40)), due,
                      euro ? u"€"_s : u""_s, euro ? u""_s : u"Ft"_s});
        // Rows such as i = 3 and 32 get a head without a line. The prices give sums that need
        // rounding: i = 1 is 2 x 100.55 = 201.10 net, 255.397 gross.
        if (i % 29 != 3)
            line.execute({id + 1000, id, 1 + i % 9, 100 + i % 7 * 0.55});
        if (i % 11 == 0)
            paid.execute({id + 2000, id, 50});
    }
}

// Returns the invoice ids in the order of the dataset, empty if it has no rows. The walk moves the
// current record, so the bookmark puts it back afterwards if it still names a row.
QList<int> ReceivablesTest::shownIds()
{
    QList<int> ids;
    DataSet &rows = list().rows();
    const Bookmark position = rows.bookmark();
    for (rows.first(); !rows.eof(); rows.next())
        ids.append(int(rows.fieldByName(u"CERTID"_s).asInteger()));
    if (position.isValid() && rows.bookmarkValid(position))
        rows.gotoBookmark(position);
    return ids;
}

QString ReceivablesTest::day(int offset)
{
    return QDate::currentDate().addDays(offset).toString(u"yyyy.MM.dd"_s);
}
