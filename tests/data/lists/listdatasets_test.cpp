/*
 * Runs ListDataSets against a test database and checks the cells, labels, counts and sums its
 * lists show. Data goes in through plain SQL or a one-row select, the lists are filled by openList
 * or SetCreditDebitList, and the tests then walk the rows and read calculated fields. The basic
 * fixture joins the data form with a neighbours object whose formats are fixed, so that expected
 * texts can be spelled out. The second fixture adds receivables and payables dated relative to
 * today. Each set-up builds on the one beneath it and stops if that one failed.
 */
#include "data/lists/listdatasets.h"

#include "data/lists/listneighbours.h"
#include "foundation/dataset/provider.h"
#include "foundation/settings/tconfig.h"
#include "tests/data/datamodule/datamoduletesting.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Answers what ListDataSets asks of the rest of the program. The total formats differ in their
// decimals, two in rounding(), one in DeliveryRoundData and none in IncomingCertRoundData, so a
// list that takes the wrong one shows another text: 1234567.26 is 1 234 567,3 with one decimal and
// 1 234 567,26 with two.
class TestNeighbours : public ListNeighbours
{
public:
    explicit TestNeighbours(Connection &db)
        : m_db(db)
    {}
    TRoundDataStorage rounding() const
    {
        TRoundDataStorage data;
        data.TotalData = {u"#,##0.00"_s, 2};
        return data;
    }
    TRoundDataStorage BaseRoundData() const override { return rounding(); }
    TRoundDataStorage InvoiceRoundData() const override { return rounding(); }
    TRoundDataStorage QuotationRoundData() const override { return rounding(); }
    TRoundDataStorage DeliveryRoundData() const override
    {
        TRoundDataStorage data;
        data.TotalData = {u"#,##0.0"_s, 1};
        return data;
    }
    TRoundDataStorage IncomingCertRoundData() const override
    {
        TRoundDataStorage data;
        data.TotalData = {u"#,##0"_s, 0};
        return data;
    }
    TRoundDataStorage ChestInRoundData() const override { return rounding(); }
    TRoundDataStorage ChestOutRoundData() const override { return rounding(); }
    // A comma stands before the decimals and a space between thousands. The comma and point in the
    // format strings above are placeholders for these two, so 1000 in the two-decimal format reads
    // 1 000,00.
    NumberFormat ProgramNumberFormat() const override { return {u","_s, u" "_s}; }
    QString ShortDateText(const QDate &date) const override
    {
        return date.toString(u"yyyy.MM.dd"_s);
    }
    // Counts in the database at each call, so a test sets the number of reminders by inserting
    // rows. Type and id must both match, which keeps vouchers of different types with the same id
    // apart.
    int GetSentImperativeCount(int baseType, int id) const override
    {
        return m_db
            .scalar(u"SELECT COUNT(*) FROM SENTIMPERATIVES WHERE VOUCHERTYPE=? AND VOUCHERID=?"_s,
                    {baseType, id})
            .toInt();
    }
    int RemotePrintValidDays() const override { return validDays; }
    // Keeps the ids in the order of the calls, so a test can see which rows were reported and also
    // that none were.
    void InvoiceListScrolled(DataSet &list) override
    {
        scrolledTo.append(list.fieldByName(u"ID"_s).asInteger());
    }

    // Zero leaves a remote print without an expiry date; 5 puts the expiry five days after its
    // print date.
    int validDays = 0;
    QList<qint64> scrolledTo;

private:
    // Borrowed from the data form, which must still be there whenever reminders are counted.
    Connection &m_db;
};

// Builds upwards: the form first, the neighbours on the form's database, then the lists on both.
// The tests reach these through the accessors, which are valid only after a set-up without fatal
// failures.
class ListDataSetsTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // A fatal assertion ends only the function it stands in, so without this check the set-up
        // would go on with a base that is not ready.
        if (HasFatalFailure())
            return;
        // Set before the lists are made, so that their first labels use these words. The tests
        // also expect words that are not among these, such as Visszatartás and Össz.nettó.
        m_language.setItems({
            u"NormalCaption=Normál"_s,
            u"StornoCaption=Storno"_s,
            u"SztornozottCaption=Sztornózott"_s,
            u"HelyesbitoCaption=Helyesbítő"_s,
            u"DepositInvoiceCaption=Előleg"_s,
            u"FolyamatosCaption=Folyamatos"_s,
            u"PartlyCaption=Részben"_s,
            u"SzamlaErtekCaption=Számla érték"_s,
            u"BruttoShortCaption=Br."_s,
            u"TaxNumberCaption=Adószám"_s,
            u"VevoCaption=Vevő"_s,
            u"RPInvoiceStatus_Printed=Kinyomtatva"_s,
            u"Refresh=Frissítés"_s,
        });
        m_form = &startedDataForm();
        if (HasFatalFailure())
            return;
        m_neighbours = std::make_unique<TestNeighbours>(m_form->DataBase);
        m_lists =
            std::make_unique<ListDataSets>(*m_form, m_shell, m_dialogs, m_provider, *m_neighbours);
    }
    void TearDown() override
    {
        // The lists were built on the data form, so they go before the base fixture cleans up.
        m_lists.reset();
        DataModuleTest::TearDown();
    }

    TDataForm &form() { return *m_form; }
    ListDataSets &lists() { return *m_lists; }
    TestNeighbours &neighbours() { return *m_neighbours; }

    // Gives the list a new query and opens it. An open list is closed first, so one test can show
    // the same list several times with different data. The list must have a QueryProvider behind
    // it.
    void openList(DataSet &list, const QString &sql)
    {
        if (list.isActive())
            list.close();
        dynamic_cast<QueryProvider *>(list.provider())->setCommandText(sql);
        list.open();
    }
    // The date that many days from today, negative for the past, as text for the SQL. Lateness is
    // measured against the current date, so with fixed dates the expected results would change as
    // time passes.
    static QString day(int offset)
    {
        return QDate::currentDate().addDays(offset).toString(u"yyyy.MM.dd"_s);
    }

private:
    // Not owned here; the reference comes from startedDataForm() in SetUp.
    TDataForm *m_form = nullptr;
    std::unique_ptr<TestNeighbours> m_neighbours;
    std::unique_ptr<ListDataSets> m_lists;
};

// The query gives each invoice the same amounts, net 1000, VAT 270 and a fee of 100 with 27 VAT,
// so the differences in the gross come from the invoice's own columns: 1397 with the whole fee,
// 1143 with it taken off, 1370 without its VAT and 1270 with no fee added.
TEST_F(ListDataSetsTest, InvoiceListShowsNumbersTypesAndGrossTotals)
{
    struct Invoice
    {
        int id;
        int serial;
        int tip;
        int cast;
        int export_;
        int feeInPrice;
        const char *fulfilment;
        int paid;
        int payType;
        double withheld;
    };
    const Invoice invoices[] = {
        {1, 42, 0, 1, 0, 0, nullptr, 1, 0, 0},           {2, 43, 1, 1, 0, 0, "2024.03.05", 0, 2, 0},
        {3, 1234567, 0, 1, 1, 0, "2024.03.05", 0, 2, 5}, {4, 44, 0, 2, 0, 0, "2024.03.05", 0, 0, 0},
        {5, 45, 4, 1, 0, 1, "2024.03.05", 0, 0, 0},
    };
    for (const Invoice &i : invoices) {
        // A null fulfilment pointer is stored as NULL, which the list shows as Folyamatos. The
        // payment date is the same on all five invoices, so the paid flag alone decides whether it
        // is shown.
        form().DataBase.execute(
            u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, SZAMLATIP, INVOICECAST, "
            u"ACTIVE_INVOICE, EXPORTSZAMLA, ENVFEEINPRODUCTPRICE, ENVFEEFUNCTION, TELJDAT, "
            u"FIZETVE, FIZETVEDATUM, PAYTYPE, RETENTION_W_AMOUNT, VALUTAID, ALAPVALUTAID, "
            u"VEVOADOSZAM) VALUES (?, 'SZ', ?, 2024, ?, ?, 1, ?, ?, 1, ?, ?, '2024.03.10', ?, ?, "
            u"1, 1, '12345678-1-42')"_s,
            {i.id, i.serial, i.tip, i.cast, i.export_, i.feeInPrice,
             i.fulfilment ? QVariant(QString::fromLatin1(i.fulfilment)) : QVariant(), i.paid,
             i.payType, i.withheld});
    }
    DataSet &list = form().SzlalistQ;
    openList(list, u"SELECT SZLAKIF.*, 1000.0 SUMNETTO, 270.0 SUMAFA, 100.0 ENVFEESUM_NETTO, "
                   u"27.0 ENVFEESUM_AFA, 500.0 SUMFELHASZNALHATO FROM SZLAKIF ORDER BY ID"_s);

    struct Row
    {
        QString number;
        QString type;
        double gross;
        QString fulfilment;
        QString paid;
        QString available;
    };
    // In the paid column an unpaid invoice with PAYTYPE 2 reads Részben, or Visszatartás when an
    // amount is withheld, like the 5 on invoice 3; PAYTYPE 0 gives a dash. Invoice 4 has the same
    // fee flags as invoice 1, but with INVOICECAST 2 no fee is added and its gross stays 1270.
    const Row rows[] = {
        {u"SZ000042/2024"_s, u"Normál"_s, 1397, u"Folyamatos"_s, u"2024.03.10"_s, u"500,00"_s},
        // The storno's gross total is reduced by its negated fee.
        {u"SZ000043/2024"_s, u"Storno"_s, 1143, u"2024.03.05"_s, u"Részben"_s, u"0,00"_s},
        // Export invoices carry no fee VAT; seven digits stay seven.
        {u"SZ1234567/2024"_s, u"Normál"_s, 1370, u"2024.03.05"_s, u"Visszatartás"_s, u"500,00"_s},
        {u"SZ000044/2024"_s, u"Előleg *"_s, 1270, u"2024.03.05"_s, u"-"_s, u"500,00"_s},
        // A fee inside the product price is not added again.
        {u"SZ000045/2024"_s, u"Helyesbítő"_s, 1270, u"2024.03.05"_s, u"-"_s, u"0,00"_s},
    };
    list.first();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.number.toStdString());
        EXPECT_EQ(list.fieldByName(u"Fullsorszam"_s).asString(), row.number);
        EXPECT_EQ(list.fieldByName(u"InvoiceType"_s).asString(), row.type);
        EXPECT_DOUBLE_EQ(list.fieldByName(u"SUMBRUTTO"_s).asFloat(), row.gross);
        EXPECT_EQ(list.fieldByName(u"TeljDateDisplay"_s).asString(), row.fulfilment);
        EXPECT_EQ(list.fieldByName(u"FizetveDisplay"_s).asString(), row.paid);
        // The query returns 500 for each row, yet the storno and the Helyesbítő invoice must show
        // 0,00.
        EXPECT_EQ(list.fieldByName(u"SumFelhasznalhato"_s).displayText(), row.available);
        list.next();
    }
    // The net is 1000 in each row, so it does not matter on which one the loop left the cursor.
    EXPECT_EQ(list.fieldByName(u"SUMNETTO"_s).displayText(), u"1 000,00"_s);
    // Labels like this join two texts, the second in brackets and lower case: Br. becomes (br.),
    // and Vevő becomes (vevő) below.
    EXPECT_EQ(list.fieldByName(u"SUMBRUTTO"_s).displayLabel(), u"Számla érték (br.)"_s);
    EXPECT_EQ(list.fieldByName(u"VEVOADOSZAM"_s).displayLabel(), u"Adószám (vevő)"_s);
    EXPECT_EQ(list.fieldByName(u"SymbolDisplay"_s).displayLabel(), u"¤"_s);
}

// The query sums unrounded lines, 20.80 net and 3.328 VAT for a whole invoice, while the cells
// must show the totals of the invoice's VAT table. For invoice 1 the VAT of 2.808 becomes 3 and
// that of 0.52 becomes 1, so the cell reads 4,00 and not 3,33.
TEST_F(ListDataSetsTest, AnInvoicesCellsAreItsVatTablesTotalsInItsCurrencysDecimals)
{
    Connection &db = form().DataBase;
    const int forintBook = 9001;
    // The id is whatever the database gave this method. A missing one reads as 0, and the
    // assertion then stops the test before a book is made without proper rounding.
    const int method = db.scalar(u"SELECT ID FROM ROUNDINGMETHOD WHERE NAME='Forintos'"_s).toInt();
    ASSERT_GT(method, 0);
    db.execute(u"INSERT INTO INVOICEBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, ISACTIVE, "
               "ROUNDINGMETHODID) VALUES (?, 'Forint', 'SZ', 0, 2024, 1, ?)"_s,
               {forintBook, method});
    const int forint = db.scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
    const int euro = 9002;
    db.execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, ISDEFAULT, STATUS) VALUES (?, "
               "'Euro', 'EUR', 0.0025, 0, 0)"_s,
               {euro});
    // 10,40 at 27 % and 10,40 at 5 %: each rate rounded to whole forints gives 10 + 10 net and
    // 3 + 1 VAT; the whole invoice rounded at once would give 21 and 3. In euro the cents stay.
    const struct
    {
        int id;
        int currency;
        QString net, vat, gross;
    } rows[] = {
        {1, forint, u"20,00"_s, u"4,00"_s, u"24,00"_s},
        // The list narrowed to the 27 % line by a filter: the row's own sums.
        {2, forint, u"10,40"_s, u"2,81"_s, u"13,21"_s},
        {3, euro, u"20,80"_s, u"3,33"_s, u"24,13"_s},
    };
    for (const auto &row : rows) {
        db.execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, SZAMLATIP, INVOICEBOOKID, "
                   "VALUTAID, ALAPVALUTAID) VALUES (?, 'SZ', ?, 2024, 0, ?, ?, ?)"_s,
                   {row.id, row.id, forintBook, row.currency, forint});
        // Equal nets at two rates make two groups in the VAT table, which is what separates
        // rounding by rate from rounding the whole. The ids come from the generator, so the lines
        // of the three invoices cannot clash.
        for (const double rate : {27.0, 5.0})
            db.execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFA, AFAAZO) "
                       "VALUES (gen_id(IDGEN,1), ?, 1, 10.4, ?, ?)"_s,
                       {row.id, rate, rate == 27 ? 1 : 2});
    }
    DataSet &list = form().SzlalistQ;
    // Invoice 2 loses its 5 % line in the query only; the line is still in the table. The row's
    // sums and the invoice's full totals therefore disagree, and the cells must follow the row:
    // 10.40 net and 2.808 VAT, shown as 2,81.
    const QString lines = u"FROM SZLAKIT T WHERE T.SZAMLAAZO=F.ID AND (F.ID<>2 OR T.AFA=27)"_s;
    // The adjacent literals are one string before arg runs, and arg puts the same text in both
    // places marked %1.
    openList(list, u"SELECT F.*, (SELECT SUM(T.MENNYISEG*T.EGYSEGAR) %1) SUMNETTO, (SELECT "
                   "SUM(T.MENNYISEG*T.EGYSEGAR*T.AFA/100) %1) SUMAFA FROM SZLAKIF F ORDER BY "
                   "F.ID"_s.arg(lines));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_TRUE(list.locate(u"ID"_s, row.id));
        EXPECT_EQ(list.fieldByName(u"SUMNETTO"_s).displayText(), row.net);
        EXPECT_EQ(list.fieldByName(u"SUMAFA"_s).displayText(), row.vat);
        EXPECT_EQ(list.fieldByName(u"SUMBRUTTO"_s).displayText(), row.gross);
    }
}

// Tag works as a switch on this list: at 0 a move reaches InvoiceListScrolled, at 1 it does not.
TEST_F(ListDataSetsTest, InvoicePageFollowsTheListOnlyWhileItsTagIsZero)
{
    for (int id : {1, 2, 3})
        form().DataBase.execute(
            u"INSERT INTO SZLAKIF (ID, VALUTAID, ALAPVALUTAID) VALUES (?, 1, 1)"_s, {id});
    DataSet &list = form().SzlalistQ;
    // The list carries its row mark of its own.
    ASSERT_NE(list.findField(u"SELECTED"_s), nullptr);
    EXPECT_EQ(list.fieldByName(u"SELECTED"_s).kind(), FieldKind::Internal);
    openList(list, u"SELECT SZLAKIF.*, 0 SUMNETTO, 0 SUMAFA FROM SZLAKIF ORDER BY ID"_s);
    // Forgets whatever opening the list has reported, so that only the next move is counted.
    neighbours().scrolledTo.clear();
    list.next();
    EXPECT_EQ(neighbours().scrolledTo, QList<qint64>{2});

    list.Tag = 1;
    list.next();
    // Zero again before the search below, so that an empty record there is owed to
    // MoreInvoiceSelected and not to the tag.
    list.Tag = 0;
    EXPECT_EQ(neighbours().scrolledTo, QList<qint64>{2});

    // Nothing selected: none found, and the list stays where it was without telling the page.
    neighbours().scrolledTo.clear();
    EXPECT_EQ(lists().MoreInvoiceSelected(true), 0);
    EXPECT_EQ(list.recNo(), 3);
    EXPECT_TRUE(neighbours().scrolledTo.isEmpty());
}

// A mark can be set only in a row that has been read, so the 50 unread invoices cannot hold one
// and counting has no need to fetch them.
TEST_F(ListDataSetsTest, InvoiceMarksLiveInTheListOnlyAndAreCountedWithoutReadingOn)
{
    DataSet &list = form().SzlalistQ;
    // 150 invoices: the list reads its first 100 rows at open.
    openList(list, u"WITH RECURSIVE R (N) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT N + 1 "
                   "FROM R WHERE N < 150) SELECT N AS ID, 0 SUMNETTO, 0 SUMAFA FROM R"_s);
    ASSERT_EQ(list.fetchedRecordCount(), 100);
    for (int recNo : {2, 5}) {
        list.setRecNo(recNo);
        list.edit();
        list.fieldByName(u"SELECTED"_s).setAsBoolean(true);
        list.post();
    }
    EXPECT_EQ(list.pendingCount(), 0); // a mark is never written to the database
    // With true the result is the number of marks; with false it is 1 although two rows are
    // marked.
    EXPECT_EQ(lists().MoreInvoiceSelected(true), 2);
    EXPECT_EQ(lists().MoreInvoiceSelected(false), 1);
    EXPECT_EQ(list.fetchedRecordCount(), 100);
    // Counting leaves the cursor where it was, on the row edited last.
    EXPECT_EQ(list.recNo(), 5);

    // Row 100 is the last one read, so the next step must fetch more. The two marks have to
    // survive that.
    list.setRecNo(100);
    list.next(); // reads on
    EXPECT_GT(list.fetchedRecordCount(), 100);
    EXPECT_EQ(lists().MoreInvoiceSelected(true), 2);

    // Built again: no marks.
    list.close();
    list.open();
    EXPECT_EQ(lists().MoreInvoiceSelected(true), 0);
}

TEST_F(ListDataSetsTest, DeliveryAndQuotationListsShowTheDateAndTheirOwnTotalFormat)
{
    // The date and the sum are SQL expressions, not values, so that a case can pass a typed NULL.
    // The first date is given with a time of day, 17:45:10, of which the cell shows nothing.
    struct Case
    {
        const char *what;
        DataSet *list;
        QString rogzdat;
        QString sumbrutto;
        QString shownDate;
        QString shownSum;
    };
    // RDB$DATABASE has exactly one row, which makes it the usual source for selecting constants.
    const QString row = u"SELECT 'SL' ELOTAG, 1 SORSZAM, 2024 UTOTAG, %1 ROGZDAT, %2 SUMBRUTTO "
                        u"FROM RDB$DATABASE"_s;
    const Case cases[] = {
        {"delivery note: one decimal", &form().SzlevlistaQ,
         u"CAST('2024.03.05 17:45:10' AS DATE)"_s, u"CAST(1234567.26 AS DOUBLE PRECISION)"_s,
         u"2024.03.05"_s, u"1 234 567,3"_s},
        {"quotation: two decimals", &form().AjanlatlistaQ, u"CAST('2024.12.31' AS DATE)"_s,
         u"CAST(-99.5 AS DOUBLE PRECISION)"_s, u"2024.12.31"_s, u"-99,50"_s},
        {"delivery note: nulls show nothing", &form().SzlevlistaQ, u"CAST(NULL AS DATE)"_s,
         u"CAST(NULL AS DOUBLE PRECISION)"_s, QString(), QString()},
        {"quotation: nulls show nothing", &form().AjanlatlistaQ, u"CAST(NULL AS DATE)"_s,
         u"CAST(NULL AS DOUBLE PRECISION)"_s, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each list serves two cases, so the nulls are shown by a list that has just held real
        // values.
        openList(*c.list, row.arg(c.rogzdat, c.sumbrutto));
        EXPECT_EQ(c.list->fieldByName(u"ROGZDAT"_s).displayText(), c.shownDate);
        EXPECT_EQ(c.list->fieldByName(u"SUMBRUTTO"_s).displayText(), c.shownSum);
    }
}

// A grid over a list not yet opened shows the list's labels as its titles, in the language of
// the moment; an amount's label names the currency once the list has opened in one.
TEST_F(ListDataSetsTest, ListsNotYetOpenedKeepTheirLabelsThroughALanguageSwitch)
{
    // Both lists stay closed for the first checks: keptFieldLabel has to answer without an open
    // query.
    DataSet &reminders = form().ImperativeListQ;
    DataSet &fees = form().EnvFeeCodeListQ;
    ASSERT_FALSE(reminders.isActive());
    ASSERT_FALSE(fees.isActive());
    EXPECT_EQ(reminders.keptFieldLabel(u"CUSTOMERNAME"_s), u"Vevő"_s);
    EXPECT_EQ(fees.keptFieldLabel(u"SUMCHARGES"_s), u"Össz.nettó"_s);

    // The new words go in before RefreshLanguage, which has to build the labels from them.
    m_language.setItems({u"VevoCaption=Customer"_s, u"InvRegFeeSumNetColumnCaption=Total net"_s});
    lists().RefreshLanguage();
    EXPECT_EQ(reminders.keptFieldLabel(u"CUSTOMERNAME"_s), u"Customer"_s);
    EXPECT_EQ(fees.keptFieldLabel(u"SUMCHARGES"_s), u"Total net"_s);

    const int forint =
        form().DataBase.scalar(u"SELECT FIRST 1 ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
    ASSERT_GT(forint, 0);
    // On this list Tag holds a currency id, unlike the on and off switch of SzlalistQ. Opening the
    // list adds that currency's code to the label of the amount.
    fees.Tag = forint;
    openList(fees, u"SELECT CAST(0 AS DOUBLE PRECISION) SUMCHARGES FROM RDB$DATABASE"_s);
    EXPECT_EQ(fees.fieldByName(u"SUMCHARGES"_s).displayLabel(), u"Total net (HUF)"_s);
    fees.close();
    // Closing does not lose the currency: the label built again still ends in (HUF), which it did
    // not have before the first opening.
    lists().RefreshLanguage();
    EXPECT_EQ(fees.keptFieldLabel(u"SUMCHARGES"_s), u"Total net (HUF)"_s);
}

TEST_F(ListDataSetsTest, CalculatedFieldsOfSmallerLists)
{
    openList(form().ConverseVatPayListQ,
             u"SELECT 1500.0 TAXBASE, 'A' ELOTAG, 1 SORSZAM, 2024 UTOTAG FROM RDB$DATABASE "
             u"UNION ALL SELECT 2500.0, 'A', 2, 2024 FROM RDB$DATABASE "
             u"UNION ALL SELECT 2501.0, 'A', 3, 2024 FROM RDB$DATABASE"_s);
    QList<double> thousands;
    for (DataSet &l = form().ConverseVatPayListQ; !l.eof(); l.next())
        thousands.append(l.fieldByName(u"TAXBASEINTHOUSAND"_s).asFloat());
    // 1.5 and 2.5 both give 2, and 2.501 gives 3: an exact half goes to the even thousand, not
    // simply upwards.
    EXPECT_EQ(thousands, (QList<double>{2, 2, 3}));

    openList(form().QuotationCreditListQ,
             u"SELECT 'Q' ELOTAG, 7 SORSZAM, 2024 UTOTAG, CAST('%1' AS DATE) FIZHATIDO, "
             u"'€' LEFTSYMBOL, '' RIGHTSYMBOL FROM RDB$DATABASE UNION ALL SELECT 'Q', 8, 2024, "
             u"CAST('%2' AS DATE), '€', '' FROM RDB$DATABASE"_s.arg(day(10), day(-3)));
    DataSet &credits = form().QuotationCreditListQ;
    // A date still ahead counts as 0 and not as -10; the second row, three days past its date,
    // gives 3.
    EXPECT_EQ(credits.fieldByName(u"ExpiredDay"_s).asInteger(), 0); // valid for ten more days
    // Prefix, serial filled with zeros to six digits, a slash and the suffix: Q, 7 and 2024.
    EXPECT_EQ(credits.fieldByName(u"FullCertNumber"_s).asString(), u"Q000007/2024"_s);
    credits.next();
    EXPECT_EQ(credits.fieldByName(u"ExpiredDay"_s).asInteger(), 3);

    const QString remoteSql = u"SELECT 'R' ELOTAG, 1 SORSZAM, 2024 UTOTAG, 1 RP_STATUS, "
                              u"CAST('2024.05.01' AS DATE) RP_DATE, '1111' VEVOIRSZ, "
                              u"'Budapest' VEVOVAROS, 'Fő u. 1.' VEVOCIM FROM RDB$DATABASE"_s;
    openList(form().RemotePrintListQ, remoteSql);
    DataSet &remote = form().RemotePrintListQ;
    EXPECT_TRUE(remote.fieldByName(u"ExpireDate"_s).isNull()); // validity 0 days
    EXPECT_EQ(remote.fieldByName(u"StatusDisplay"_s).asString(), u"Kinyomtatva"_s);
    EXPECT_EQ(remote.fieldByName(u"FullAddress"_s).asString(), u"1111 Budapest, Fő u. 1."_s);
    // The list is opened again after the change, so that the expiry is worked out with the new
    // validity: 1 May plus 5 days is 6 May.
    neighbours().validDays = 5;
    openList(remote, remoteSql);
    EXPECT_EQ(remote.fieldByName(u"ExpireDate"_s).asDateTime().date(), QDate(2024, 5, 6));
}

// Invoices 2 to 7 each vary the due date, currency, payment or type, so a wrong count or sum
// points to one rule. Each carries 127 gross, and the expected sums build on that.
class CreditDebitTest : public ListDataSetsTest
{
protected:
    void SetUp() override
    {
        ListDataSetsTest::SetUp();
        if (HasFatalFailure())
            return;
        Connection &db = form().DataBase;
        // The euro has a fixed id because addInvoice chooses the currency symbols by it. The
        // forint's id is looked up.
        db.execute(u"INSERT INTO CURRENCY (ID, LEFTSYMBOL, RIGHTSYMBOL, CODE) "
                   u"VALUES (9100, '€', '', 'EUR')"_s);
        // The customer of all the receivables is in group 5, so a filter on group 6 must leave
        // none of them.
        db.execute(u"INSERT INTO CUSTOMER (ID, CUSTOMERGROUPID) VALUES (9201, 5)"_s);
        const int huf = db.scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        // id, due in days, currency, withheld, retention date in days, paid flag, type
        addInvoice(1, 0, huf);              // due today: not late
        addInvoice(2, -1, huf);             // due yesterday: one day late
        addInvoice(3, -10, huf, 1000, 30);  // withheld covers it until next month
        addInvoice(4, 5, huf);              // partly paid by instalment
        addInvoice(5, 2, 9100);             // in euro
        addInvoice(6, -5, huf, 0, 0, 1);    // paid: not listed
        addInvoice(7, -5, huf, 0, 0, 0, 1); // storno: not listed
        db.execute(
            u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYVALUE) VALUES (1, 4, 100)"_s);
        db.execute(u"INSERT INTO SENTIMPERATIVES (ID, VOUCHERID, VOUCHERTYPE) VALUES (1, 2, 1)"_s);

        // One payable is a day late and the other is due in three days. Each gets a line of 2 x
        // 500 plus 27 %, 1270 gross.
        for (const auto &[id, due] : {std::pair{21, -1}, {22, 3}}) {
            db.execute(u"INSERT INTO BEBIZF (ID, ELOTAG, SORSZAM, UTOTAG, SZALLITONEV, FIZETVE, "
                       u"SZAMLATIP, VALUTAID, ALAPVALUTAID, FIZHATIDO, LEFTSYMBOL, RIGHTSYMBOL) "
                       u"VALUES (?, 'B', ?, 2024, 'Szállító', 0, 0, ?, ?, ?, '', 'Ft')"_s,
                       {id, id, huf, huf, day(due)});
            db.execute(u"INSERT INTO BEBIZT (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFA) "
                       u"VALUES (?, ?, 2, 500, 27)"_s,
                       {id + 100, id});
        }
    }

    // One line of 100 + 27% VAT on each invoice.
    void addInvoice(int id, int dueInDays, int currency, double withheld = 0,
                    int retentionInDays = 0, int paid = 0, int tip = 0)
    {
        Connection &db = form().DataBase;
        // ROGZDAT lies 20 minus id days back, so a higher id means a later date: invoice 2 is 18
        // days old, invoice 4 is 16. The date filter and the order among equal values are tested
        // with this. Zero retention days store NULL.
        db.execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VEVOAZO, VEVONEV, FIZETVE, "
                   u"SZAMLATIP, VALUTAID, ALAPVALUTAID, ROGZDAT, FIZHATIDO, RETENTION_W_AMOUNT, "
                   u"RETENTION_P_AMOUNT, RETENTIONDATE, LEFTSYMBOL, RIGHTSYMBOL) VALUES (?, 'SZ', "
                   u"?, 2024, 9201, 'Vevő', ?, ?, ?, 1, ?, ?, ?, 0, ?, ?, ?)"_s,
                   {id, id, paid, tip, currency, day(-20 + id), day(dueInDays), withheld,
                    retentionInDays ? QVariant(day(retentionInDays)) : QVariant(),
                    currency == 9100 ? u"€"_s : u""_s, currency == 9100 ? u""_s : u"Ft"_s});
        db.execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFA) "
                   u"VALUES (?, ?, 1, 100, 27)"_s,
                   {id + 100, id});
    }
};

TEST_F(CreditDebitTest, ReceivablesAndPayablesWithLatenessAndSums)
{
    TCreditListFilter filter;
    TCreditDebitResult result;
    lists().SetCreditDebitList(0, 0, 1, filter, result, false);
    // Seven invoices less the paid 6 and the storno 7. Of the five left only invoice 2 is late,
    // since 3 moves to its retention date: the 1000 withheld is more than the 127 due.
    EXPECT_EQ(result.IncomingCount, 5);
    EXPECT_EQ(result.ExpiredIncomingCount, 1);
    EXPECT_EQ(result.OutgoingCount, 2);
    EXPECT_EQ(result.ExpiredOutgoingCount, 1);

    DataSet &incoming = form().IncomingListT;
    struct Row
    {
        bool expired;
        int day;
        double due;
        bool instalment;
        int reminders;
        int dueInDays;
    };
    const QMap<int, Row> expected = {
        {1, {false, 0, 127, false, 0, 0}},  {2, {true, 1, 127, false, 1, -1}},
        {3, {false, 0, 127, false, 0, 30}}, // due on the retention date
        {4, {false, 0, 27, true, 0, 5}},    {5, {false, 0, 127, false, 0, 2}},
    };
    incoming.first();
    EXPECT_EQ(incoming.fieldByName(u"CERTID"_s).asInteger(), 2); // latest first
    for (; !incoming.eof(); incoming.next()) {
        const int id = int(incoming.fieldByName(u"CERTID"_s).asInteger());
        SCOPED_TRACE(id);
        // For an unknown key QMap returns a default Row, so an invoice that should not be listed
        // would otherwise be compared with zeros.
        ASSERT_TRUE(expected.contains(id));
        const Row row = expected[id];
        EXPECT_EQ(incoming.fieldByName(u"EXPIRED"_s).asBoolean(), row.expired);
        EXPECT_EQ(incoming.fieldByName(u"DAY"_s).asInteger(), row.day);
        EXPECT_NEAR(incoming.fieldByName(u"SUMBRUTTO"_s).asFloat(), row.due, 1e-9);
        EXPECT_EQ(incoming.fieldByName(u"INSTALMENT"_s).asBoolean(), row.instalment);
        EXPECT_EQ(incoming.fieldByName(u"SENTIMPERATIVE"_s).asInteger(), row.reminders);
        EXPECT_EQ(incoming.fieldByName(u"FIZHATIDO"_s).asDateTime().date(),
                  QDate::currentDate().addDays(row.dueInDays));
        EXPECT_EQ(incoming.fieldByName(u"FULLSORSZAM"_s).asString(),
                  u"SZ%1/2024"_s.arg(id, 6, 10, QChar(u'0')));
    }

    // 1 keeps the late rows and 2 keeps them all; the value 0, used in a later test, keeps those
    // not yet late.
    lists().SetIncomingFilter(1);
    EXPECT_EQ(incoming.recordCount(), 1);
    lists().SetIncomingFilter(2);
    EXPECT_EQ(incoming.recordCount(), 5);

    DataSet &sums = form().IncomingSumByCurrencyT;
    QStringList shown;
    // The forint sum is 3 x 127 for invoices 1 to 3 plus the 27 still open on invoice 4, 408 in
    // all. The euro invoice has a row of its own and is not converted.
    for (sums.first(); !sums.eof(); sums.next())
        shown.append(sums.fieldByName(u"SumDisplay"_s).asString());
    // Sorted by left then right symbol: the forint sum has no left symbol.
    EXPECT_EQ(shown, (QStringList{u"408,00 Ft"_s, u"€ 127,00"_s}));

    DataSet &outgoing = form().OutgoingListT;
    outgoing.first();
    EXPECT_EQ(outgoing.fieldByName(u"SUMBRUTTO"_s).asString(), u"1 270"_s);
    EXPECT_TRUE(outgoing.fieldByName(u"EXPIRED"_s).asBoolean()); // the earlier due date first
    EXPECT_EQ(outgoing.fieldByName(u"FULLSORSZAM"_s).asString(), u"B000021/2024"_s);

    DataSet &outgoingSums = form().OutgoingSumQ; // overdue only
    // Payable 22 is not yet due, so the sum holds 21 alone.
    ASSERT_EQ(outgoingSums.recordCount(), 1);
    EXPECT_DOUBLE_EQ(outgoingSums.fieldByName(u"SUMBRUTTO"_s).asFloat(), 1270);
}

TEST_F(CreditDebitTest, OpenDebtIsTheGrossTheInvoiceWasPrintedWith)
{
    // Three lines of 33.33 at 27%: net 99.99 and VAT 26.9973, which the invoice (its book
    // rounds totals to whole forints) prints as 100 + 27 = 127.
    Connection &db = form().DataBase;
    db.execute(u"UPDATE SZLAKIT SET MENNYISEG=3, EGYSEGAR=33.33 WHERE SZAMLAAZO=1"_s);
    // A product fee charged beside the prices, 2 x 10 on the line of invoice 4, in the line's
    // group: net 120, VAT 32.4 printed as 32; 100 of it is paid.
    db.execute(u"UPDATE SZLAKIF SET ENVFEE_ENABLED=1, ENVFEEINPRODUCTPRICE=0, ENVFEEFUNCTION=1 "
               u"WHERE ID=4"_s);
    db.execute(u"INSERT INTO SZLAKIT_ENVFEE (ENVFEEID, SZLAKITID, QUANTITY, CHARGES, TAX) "
               u"VALUES (1, 104, 2, 10, 27)"_s);

    TCreditDebitResult result;
    lists().SetCreditDebitList(1, 0, 0, TCreditListFilter{}, result, false);
    DataSet &incoming = form().IncomingListT;
    ASSERT_TRUE(incoming.locate(u"CERTID"_s, 1));
    // The raw sum would be 126.9873, and for invoice 4 below 152.4 - 100 = 52.4, so the exact
    // comparison tells the printed gross from the unrounded one.
    EXPECT_DOUBLE_EQ(incoming.fieldByName(u"SUMBRUTTO"_s).asFloat(), 127);
    ASSERT_TRUE(incoming.locate(u"CERTID"_s, 4));
    EXPECT_DOUBLE_EQ(incoming.fieldByName(u"SUMBRUTTO"_s).asFloat(), 152 - 100);
}

TEST_F(CreditDebitTest, DateAndGroupConditionsAndTheRememberedFilter)
{
    TCreditListFilter filter;
    TCreditDebitResult result;
    lists().SetCreditDebitList(1, 0, 0, filter, result, false);
    // Not set again below: the next build has to apply it by itself.
    lists().SetIncomingFilter(0); // only rows not yet late

    filter.UseDateFilter = true;
    // Counted from today, -18 to -16 takes in the dates of invoices 2, 3 and 4, both ends
    // included.
    filter.StartDate = DateTimeValue::fromDate(QDate::currentDate().addDays(-18));
    filter.EndDate = DateTimeValue::fromDate(QDate::currentDate().addDays(-16));
    filter.OrderType = 2;
    lists().SetCreditDebitList(1, 0, 0, filter, result, false);
    // The count is taken over the rows built, before the remembered filter, hence 3 here and 2 in
    // the table.
    EXPECT_EQ(result.IncomingCount, 3); // invoices 2, 3 and 4
    EXPECT_EQ(result.OutgoingCount, 0); // payables were not asked for
    DataSet &incoming = form().IncomingListT;
    EXPECT_TRUE(incoming.filtered());
    EXPECT_EQ(incoming.recordCount(), 2); // invoice 2 is late
    EXPECT_EQ(incoming.indexName(), u"SORSZAM_IDX"_s);

    // With the last argument true the build keeps to the customer group held in the config.
    m_shell.config()->SetCustomerGroupFilterID(6);
    lists().SetCreditDebitList(1, 0, 0, TCreditListFilter{}, result, true);
    EXPECT_EQ(result.IncomingCount, 0);

    // No group chosen: the default group, the one the group filter shows.
    form().DataBase.execute(u"INSERT INTO CUSTOMERGROUP (ID, NAME, ISDEFAULT) VALUES "
                            u"(5, 'Alap', 1)"_s);
    m_shell.config()->SetCustomerGroupFilterID(0);
    lists().SetCreditDebitList(1, 0, 0, TCreditListFilter{}, result, true);
    EXPECT_EQ(result.IncomingCount, 5);
}

TEST_F(CreditDebitTest, EachBuildShowsItsOrderWithEqualValuesInDateOrder)
{
    // An open invoice without a line is no receivable.
    addInvoice(8, -3, form().DataBase.scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s)
                          .toInt());
    // addInvoice always writes a line, so it is taken away again. At three days late, invoice 8
    // would lead the first case if it were listed.
    form().DataBase.execute(u"DELETE FROM SZLAKIT WHERE SZAMLAAZO=8"_s);

    struct Case
    {
        int order;
        QList<int> ids;
    };
    // Each build follows the one before, whose order the table still has while it fills.
    const Case cases[] = {
        {0, {2, 1, 3, 4, 5}}, // days late, most first; the rest in date order
        {4, {4, 1, 2, 3, 5}}, // the amount due: 27 before the four of 127
        {5, {2, 1, 5, 4, 3}}, // the due date, invoice 3's the retention date
        {1, {1, 2, 3, 4, 5}},
        {0, {2, 1, 3, 4, 5}},
    };
    DataSet &incoming = form().IncomingListT;
    // Order 0 comes first and last, so its second run starts from a table left in another order
    // and must still give the same rows.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order);
        TCreditListFilter filter;
        filter.OrderType = c.order;
        TCreditDebitResult result;
        lists().SetCreditDebitList(1, 0, 0, filter, result, false);
        EXPECT_EQ(result.IncomingCount, 5);
        QList<int> ids;
        for (incoming.first(); !incoming.eof(); incoming.next())
            ids.append(int(incoming.fieldByName(u"CERTID"_s).asInteger()));
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(CreditDebitTest, GoFirstSelectedFindsTheFirstMarkedRow)
{
    TCreditDebitResult result;
    lists().SetCreditDebitList(1, 0, 0, TCreditListFilter{}, result, false);
    DataSet &incoming = form().IncomingListT;
    incoming.setIndexName(u"SORSZAM_IDX"_s);
    ListDataSets::GoFirstSelected(incoming, u"SELECTED"_s);
    // Without a mark the search ends behind the last row and does not go back to where it began.
    EXPECT_TRUE(incoming.eof()); // none selected

    ASSERT_TRUE(incoming.locate(u"CERTID"_s, 4));
    incoming.edit();
    incoming.fieldByName(u"SELECTED"_s).setAsBoolean(true);
    incoming.post();
    ListDataSets::GoFirstSelected(incoming, u"SELECTED"_s);
    EXPECT_EQ(incoming.fieldByName(u"CERTID"_s).asInteger(), 4);
    // One marked row is enough for true.
    EXPECT_TRUE(ListDataSets::MoreCustomerSelected(incoming));
}

} // namespace
