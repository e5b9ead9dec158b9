#include "upgradetesting.h"

#include "data/users/quilmoauthdata.h"
#include "foundation/dataset/datasetsortkey.h"
#include "foundation/db/dberror.h"
#include "foundation/formats/tsymencoder.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/tdbconfig.h"
#include "foundation/settings/tsetup.h"
#include "foundation/text/codepage.h"

#include "tests/support/schemadatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The legacy master tables go once their successors hold rows, so they are compared apart.
const QStringList LegacyTables{u"VEVO"_s, u"CIKK"_s, u"VALUTA"_s};

// A database of the new installation is the reference the upgraded one must equal.
class DatabaseUpgradeTest : public SchemaDatabaseTest
{
protected:
    void expectSchemaOfNewDatabase(OldDatabase &old)
    {
        const QMap<QString, QString> expected = columnTypes(db(), LegacyTables);
        const QMap<QString, QString> actual = columnTypes(old.db(), LegacyTables);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_EQ(actual.value(it.key(), u"missing"_s), it.value()) << qPrintable(it.key());
        for (auto it = actual.cbegin(); it != actual.cend(); ++it)
            EXPECT_TRUE(expected.contains(it.key())) << "extra " << qPrintable(it.key());
        EXPECT_EQ(documentKeyIndexes(old.db()), documentKeyIndexes(db()));
        EXPECT_EQ(triggers(old.db()), triggers(db()));
        EXPECT_EQ(triggers(db()), u"CIKKSYNC_STAGEDBITS CUSTOMER_SORTKEYS FIZMODSYNC_STAGEDBITS "
                                  "INSTALMENT_INVOICE_DUEAMOUNT PRODUCTDESCRIPTION_NAMEKEY "
                                  "PRODUCT_SORTKEYS SENTIMPERATIVES_VOUCHERNUMBER "
                                  "SZLAKIF_DUEAMOUNT SZLAKIF_FEETOTALS SZLAKIF_REMINDERNUMBER "
                                  "SZLAKIF_TMP_DRAFTSOURCES SZLAKIT_ENVFEE_GROSSTOTAL "
                                  "SZLAKIT_ENVFEE_TOTALS SZLAKIT_FEETOTALS SZLAKIT_GROSSTOTAL "
                                  "SZLEVF_TMP_DRAFTSOURCES VALUTASYNC_STAGEDBITS "
                                  "VEVOSYNC_STAGEDBITS"_s);
    }

    // The database's own triggers (those that drop the sort key of a changed name, item number
    // or barcode, those that keep the product-fee list's sums, and those that drop what a
    // draft saw of its sources with the draft).
    static QString triggers(Connection &database)
    {
        Cursor cursor =
            database.openCursor(u"SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE "
                                "COALESCE(RDB$SYSTEM_FLAG, 0)=0 ORDER BY 1"_s);
        QStringList names;
        while (cursor.next())
            names.append(cursor.toString(0));
        return names.join(u' ');
    }

    // The indexes by which stored documents, the drafts' fee rows, a product's stock movements
    // and the document, stock and product lists' orders are read, with their columns,
    // uniqueness and direction.
    static QString documentKeyIndexes(Connection &database)
    {
        Cursor cursor = database.openCursor(
            u"SELECT TRIM(I.RDB$RELATION_NAME) || '.' || TRIM(I.RDB$INDEX_NAME) || '(' || "
            "TRIM(S.RDB$FIELD_NAME) || ')' || COALESCE(I.RDB$UNIQUE_FLAG, 0) || "
            "COALESCE(I.RDB$INDEX_TYPE, 0) "
            "FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
            "WHERE I.RDB$INDEX_NAME IN ('SZLAKIF_ID', 'SZLAKIT_SZAMLAAZO', 'SZLEVF_ID', "
            "'SZLEVT_SZAMLAAZO', 'AJANLF_ID', 'AJANLT_SZAMLAAZO', 'BEBIZF_ID', 'BEBIZT_SZAMLAAZO', "
            "'TMP_ENVFEECODE_IDX', 'TMP_SZLAKITID_IDX', 'SZLAKIT_CIKKAZO', 'SZLEVT_CIKKAZO', "
            "'BEBIZT_CIKKAZO', 'LELTART_CIKKAZO', 'SZLEVF_DATEORDER', 'SZLEVF_DATEORDER_DESC', "
            "'SZLEVF_NUMBERORDER', 'SZLEVF_NUMBERORDER_DESC', 'SZLEVF_VEVO_DESC', "
            "'SZLEVF_NOTEORDER', 'SZLEVF_NOTEORDER_DESC', 'PRODUCT_QUANTITY_DESC', "
            "'PD_LOCALE_NAMEKEY', 'PD_LOCALE_NAMEKEY_DESC', 'PRODUCT_PRICEORDER', "
            "'PRODUCT_PRICEORDER_DESC', 'PRODUCT_QUANTITYORDER', 'PRODUCT_QUANTITYORDER_DESC', "
            "'PRODUCT_ARTICLENRKEY', 'PRODUCT_ARTICLENRKEY_DESC', 'PRODUCT_BARCODEKEY', "
            "'PRODUCT_BARCODEKEY_DESC', 'PRODUCT_SZJORDER', 'PRODUCT_ARTICLENRORDER', "
            "'PRODUCT_BARCODEORDER', 'PRODUCT_WSQUANTITY', 'PRODUCT_MINIMUMSTOCK', "
            "'PD_LOCALE_NAMEORDER', 'SENTIMPERATIVES_DATEORDER', 'SENTIMPERATIVES_CUSTOMER', "
            "'SENTIMPERATIVES_NUMBERORDER', 'CUSTOMER_NAMEORDER_DESC', "
            "'CUSTOMER_NAMEORDER', 'CUSTOMER_NAMEKEYORDER', 'CUSTOMER_CITYKEYORDER', "
            "'CUSTOMER_TAXNRKEYORDER', 'CUSTOMER_EMAILKEYORDER', 'CUSTOMER_COUNTRYKEYORDER', "
            "'PRODUCT_DISCOUNT', 'PRODUCT_SUBTYPE', "
            "'AJANLF_DATEORDER', "
            "'AJANLF_DATEORDER_DESC', "
            "'AJANLF_NUMBERORDER', 'AJANLF_NUMBERORDER_DESC', 'AJANLF_VEVO_DESC', "
            "'AJANLF_NOTEORDER', 'AJANLF_NOTEORDER_DESC', 'BEBIZF_ROGZDAT_DESC', "
            "'BEBIZF_SORSZAM_DESC', 'BEBIZF_SZALLITO_DESC', 'BEBIZF_FIZHATIDO_DESC', "
            "'BEBIZF_NOTEORDER', 'BEBIZF_NOTEORDER_DESC', 'BEPENZTARBIZ_ID', "
            "'BEPENZTARBIZ_PARTYORDER', 'BEPENZTARBIZ_PARTYORDER_DESC', "
            "'BEPENZTARBIZ_NUMBERORDER', 'BEPENZTARBIZ_NUMBERORDER_DESC', "
            "'BEPENZTARBIZ_DATEORDER', 'BEPENZTARBIZ_DATEORDER_DESC', 'KIPENZTARBIZ_PARTYORDER', "
            "'KIPENZTARBIZ_PARTYORDER_DESC', 'KIPENZTARBIZ_NUMBERORDER', "
            "'KIPENZTARBIZ_NUMBERORDER_DESC', 'KIPENZTARBIZ_DATEORDER', "
            "'KIPENZTARBIZ_DATEORDER_DESC') "
            "ORDER BY 1"_s);
        QStringList indexes;
        while (cursor.next())
            indexes.append(cursor.toString(0));
        return indexes.join(u' ');
    }
};

// What every upgraded database holds, whatever version it started from.
void expectDefaultRows(OldDatabase &old)
{
    // Books per year and prefix of the invoices, numbered on from them; active in the current year.
    Cursor books = old.db().openCursor(
        u"SELECT ID, NAME, PREFIX, FIRSTNUMBER, NUMBER, COPIES, ISACTIVE, ISDEFAULT, CURRENCYID "
        "FROM INVOICEBOOKS ORDER BY ID"_s);
    const QStringList expectedBooks{u"1 2012/1 A 1 1 2 0 0 1"_s, u"2 2012/2 B 7 7 3 0 0 2"_s,
                                    u"3 2013/1 A 5 5 2 1 1 1"_s};
    QStringList actualBooks;
    while (books.next()) {
        QStringList fields;
        for (int i = 0; i < 9; ++i)
            fields.append(books.toString(i));
        actualBooks.append(fields.join(u' '));
    }
    EXPECT_EQ(actualBooks, expectedBooks);
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM SZLAKIF WHERE INVOICEBOOKID=3"_s), 1);
    for (const QString &table : {u"DELIVERYBOOKS"_s, u"QUOTATIONBOOKS"_s, u"INCOMINGCERTBOOKS"_s,
                                 u"CHESTINBOOKS"_s, u"CHESTOUTBOOKS"_s})
        EXPECT_GE(old.count(u"SELECT COUNT(*) FROM "_s + table), 1) << qPrintable(table);

    // Rounding methods: the invoices' own first and default, then the forint and foreign ones.
    EXPECT_EQ(old.text(u"SELECT LIST(NAME, ',') FROM (SELECT NAME FROM ROUNDINGMETHOD ORDER BY "
                       "ID)"_s),
              u"Általános,Forintos,Devizás"_s);
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM INVOICEBOOKS WHERE ROUNDINGMETHODID=(SELECT ID "
                        "FROM ROUNDINGMETHOD WHERE ISDEFAULT=1)"_s),
              3);

    EXPECT_EQ(old.text(u"SELECT ME FROM ME WHERE ISDEFAULT=1"_s), u"db"_s);
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM NAVQU"_s), 16);
    EXPECT_EQ(old.text(u"SELECT LIST(NAVPAYMENTMETHODID, ',') FROM (SELECT NAVPAYMENTMETHODID "
                       "FROM FIZMOD ORDER BY ID)"_s),
              u"2,1,3"_s);
    EXPECT_EQ(old.count(u"SELECT INSPECIE FROM FIZMOD WHERE ID=1"_s), 1);

    EXPECT_EQ(old.text(u"SELECT RIGHTSYMBOL FROM CURRENCY WHERE ISDEFAULT=1"_s), u"Ft"_s);
    EXPECT_EQ(old.text(u"SELECT RIGHTSYMBOL FROM CURRENCY WHERE ID=2"_s), u"€"_s);
    EXPECT_EQ(old.text(u"SELECT LEFTSYMBOL FROM CURRENCY WHERE ID=3"_s), u"$"_s);

    EXPECT_EQ(old.text(u"SELECT NAME FROM TAX WHERE ID=-100"_s), u"FA"_s);
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM TAX WHERE NAME IN ('AAM', 'TAM')"_s), 2);
    EXPECT_EQ(old.text(u"SELECT NAME FROM TAX WHERE ISDEFAULT=1"_s), u"27%"_s);

    const std::pair<QString, int> templates[] = {
        {u"BARCODESABLON"_s, 13},
        {u"ENVELOPETEMPLATES"_s, 11},
        {u"ETIQUETTETEMPLATES"_s, 2},
        {u"CHEQUETEMPLATES"_s, 1},
        {u"IMPERATIVE_PMAIL_TEMPLATES"_s, 1},
        {u"IMPERATIVE_EMAIL_TEMPLATES"_s, 1},
        {u"PROFORMA_EMAIL_TEMPLATES"_s, 1},
        {u"CONFIGURATION"_s, 37},
        {u"ORDERTEMPLATE"_s, 4},
        {u"NEWSLETTERGROUP"_s, 1},
        {u"MANUFACTURER"_s, 1},
        {u"LANGUAGE"_s, 1},
    };
    for (const auto &[table, rows] : templates)
        EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM "_s + table), rows) << qPrintable(table);
}

// Every document, line and payment of the first versions is still there, with its values.
void expectDocumentsKept(OldDatabase &old)
{
    EXPECT_EQ(old.text(u"SELECT LIST(ID, ',') FROM (SELECT ID FROM SZLAKIF ORDER BY ID)"_s),
              u"101,102,103"_s);
    EXPECT_EQ(old.count(u"SELECT ID FROM SZLAKIF_TMP"_s), 104); // the open one became a draft
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM SZLAKIT"_s), 4);
    EXPECT_EQ(old.count(u"SELECT SZAMLAAZO FROM SZLAKIT_TMP"_s), 104);
    EXPECT_DOUBLE_EQ(old.db().scalar(u"SELECT SUM(MENNYISEG*EGYSEGAR) FROM SZLAKIT"_s).toDouble(),
                     10 * 12.5 + 2 * 5000 + 3 * 0.5 + 99.99);
    EXPECT_EQ(old.text(u"SELECT LIST(RIGHTSYMBOL || '/' || DEFAULTRIGHTSYMBOL, ',') FROM (SELECT "
                       "RIGHTSYMBOL, DEFAULTRIGHTSYMBOL FROM SZLAKIF ORDER BY ID)"_s),
              u"Ft/Ft,EUR/Ft,Ft/Ft"_s);
    EXPECT_EQ(old.text(u"SELECT VEVONEV FROM SZLAKIF WHERE ID=101"_s), u"O'Brien Kft."_s);
    // Account numbers without separators came in groups of eight.
    EXPECT_EQ(old.text(u"SELECT LIST(VEVOBANK || '|' || SZALLITOBANK, ',') FROM (SELECT "
                       "VEVOBANK, SZALLITOBANK FROM SZLAKIF ORDER BY ID)"_s),
              u"12345678-12345678|,12345-678|11112222-33334444-55556666,"
              "1234567890|1234'678-        -        "_s);

    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM BEPENZTARBIZ"_s), 2);
    EXPECT_DOUBLE_EQ(old.db().scalar(u"SELECT SUM(BEFIZOSSZEG) FROM BEPENZTARBIZ"_s).toDouble(),
                     23875 + 104.99);
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM BEPENZTARBIZ WHERE CURRENCYID=1 AND "
                        "RIGHTSYMBOL='Ft'"_s),
              2);
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM SZLEVF"_s), 1);
    // Unpaid quotations from before the pro forma payment tracking count as settled.
    EXPECT_EQ(old.text(u"SELECT LIST(FIZETVE, ',') FROM (SELECT FIZETVE FROM AJANLF ORDER BY "
                       "ID)"_s),
              u"-1,0"_s);

    // Master data moved into the new tables, the acute accent made an apostrophe.
    EXPECT_EQ(old.text(u"SELECT NAME FROM CUSTOMER WHERE ID=20"_s), u"O'Brien Kft."_s);
    EXPECT_EQ(old.text(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=10"_s),
              u"Csavar 'M6'"_s);
    EXPECT_EQ(old.text(u"SELECT NOTE FROM PRODUCT WHERE ID=10"_s), u"It's here"_s);
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM PRODUCT WHERE ID=-1"_s), 1);
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM PRODUCT_CATEGORY"_s), 1);
}

class FromVersion : public DatabaseUpgradeTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(FromVersion, EndsWithTheSchemaAndRowsOfANewDatabase)
{
    OldDatabase old(QString::fromLatin1(GetParam()));

    ASSERT_TRUE(old.run()) << qPrintable(old.upgrade().failedStep() + u": "_s +
                                         old.upgrade().failure());

    EXPECT_EQ(old.setupVersion(), u"85"_s);
    expectSchemaOfNewDatabase(old);
    expectDefaultRows(old);
    expectDocumentsKept(old);
    for (const QString &legacy : LegacyTables)
        EXPECT_FALSE(userTables(old.db()).contains(legacy)) << qPrintable(legacy);
    EXPECT_EQ(old.host().startupTexts, QStringList{u"Adatbázis upgrade"_s});
    EXPECT_EQ(old.host().splashShown, old.host().splashClosed);
}

INSTANTIATE_TEST_SUITE_P(OldVersions, FromVersion,
                         ::testing::Values("3", "3.2", "25", "26", "60", "84"));

// Values read from the database go into the upgrade's statements whole: a "%2" in a name or a
// "%1" in a prefix is text like any other.
TEST_F(DatabaseUpgradeTest, PercentSignsInNamesAndPrefixesStayText)
{
    OldDatabase old;
    old.db().execute(u"INSERT INTO VEVO (ID, VEVONEV, VEVOIRSZ, VEVOCIM, VEVOBANK, VEVOADOSZAM, "
                     "KEDVEZMENY) VALUES (21, 'Kiss ´%2´ Bt.', '1111', 'Budapest', '', '', 0)"_s);
    old.db().execute(u"INSERT INTO CIKK (ID, CIKKNEV, SZJ, CIKKSZAM, ME, AFA, AFAAZO, KESZLET, "
                     "EGYSEGAR, UTBESZAR, KEDVEZMENY, MEGJEGYZES) VALUES (11, 'Szeg ´%2´ %1', '', "
                     "'SZ-1', 'db', 27, 1, 5, 2, 1, 0, '')"_s);
    old.db().execute(
        u"INSERT INTO SZLAKIF (ID, ROGZDAT, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, "
        "VEVOBANK, SZALLITOBANK, PELDANYSZAM, LEZARVA, FIZETVE, VALUTAID, "
        "ALAPVALUTAID, VALUTANEV, ALAPVALUTANEV) VALUES (105, '2013.04.01', 3, '%1', "
        "2013, 21, 'Kiss Bt.', '', '', 2, 1, 1, 1, 1, 'Ft', 'Ft')"_s);

    ASSERT_TRUE(old.run()) << qPrintable(old.upgrade().failedStep() + u": "_s +
                                         old.upgrade().failure());

    EXPECT_EQ(old.text(u"SELECT NAME FROM CUSTOMER WHERE ID=21"_s), u"Kiss '%2' Bt."_s);
    EXPECT_EQ(old.text(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=11"_s),
              u"Szeg '%2' %1"_s);
    EXPECT_EQ(old.text(u"SELECT B.PREFIX || '|' || B.FIRSTNUMBER FROM SZLAKIF S JOIN INVOICEBOOKS "
                       "B ON B.ID=S.INVOICEBOOKID WHERE S.ID=105"_s),
              u"%1|3"_s);
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM SZLAKIF WHERE INVOICEBOOKID<=0"_s), 0);
}

TEST_F(DatabaseUpgradeTest, FirstVersionsKeepTheSettingsTheirStepsWrite)
{
    OldDatabase old;
    ASSERT_TRUE(old.run());

    TConfig &config = old.config();
    EXPECT_EQ(config.GetDBVersion(), u"25"_s); // the last version recorded among the settings
    EXPECT_EQ(config.GetLastBarcodePrintSablonId(),
              old.count(u"SELECT MAX(ID) FROM BARCODESABLON"_s));
    EXPECT_EQ(config.GetLastEnvelopeTemplateId(),
              old.count(u"SELECT MIN(ID) FROM ENVELOPETEMPLATES"_s));
    EXPECT_EQ(config.GetLastEtiquetteTemplateId(),
              old.count(u"SELECT MIN(ID) FROM ETIQUETTETEMPLATES"_s));
    EXPECT_EQ(config.GetSecondLanguage(), u"KVI_hungarian.lng"_s);
    EXPECT_TRUE(config.GetSavedTabsFixed_Done());
    EXPECT_EQ(config.Config().GetConfigKeyData(u"PrinterName"_s).IsGlobal, false);
}

TEST_F(DatabaseUpgradeTest, EmptyFirstVersionDatabaseGetsTheDefaultsOfANewOne)
{
    OldDatabase old(u"3"_s, false);
    ASSERT_TRUE(old.run());

    expectSchemaOfNewDatabase(old);
    // Without invoices: one book of the current year and the forint rounding as default.
    EXPECT_EQ(old.text(u"SELECT NAME || ' ' || ISDEFAULT || ISACTIVE FROM INVOICEBOOKS"_s),
              u"2013/1 11"_s);
    EXPECT_EQ(old.text(u"SELECT NAME FROM ROUNDINGMETHOD WHERE ISDEFAULT=1"_s), u"Forintos"_s);
    EXPECT_EQ(old.text(u"SELECT STRICTRECONING FROM CHESTINBOOKS"_s), u"1"_s);
    // With no customers the legacy customer table stays.
    EXPECT_TRUE(userTables(old.db()).contains(u"VEVO"_s));
}

// A step that fails ends the run; the version of the step before stays, the network upgrade flag
// is left as it was, and the next run goes on from the failed step without repeating the others.
TEST_F(DatabaseUpgradeTest, FailedStepStopsTheRunAndTheNextRunGoesOnFromIt)
{
    OldDatabase old(u"55"_s);
    TSetup(old.db()).SetUpgradeInProgress(true);
    // The step to 56 writes a setting: without the settings table that write fails.
    old.db().execute(u"DROP TABLE CONFIGKEY"_s);
    const int envelopes = old.count(u"SELECT COUNT(*) FROM ENVELOPETEMPLATES"_s);

    EXPECT_FALSE(old.run());
    EXPECT_EQ(old.upgrade().failedStep(), u"Upgrade55to56"_s);
    EXPECT_FALSE(old.upgrade().failure().isEmpty());
    EXPECT_EQ(old.setupVersion(), u"55"_s);
    EXPECT_TRUE(TSetup(old.db()).GetUpgradeInProgress());
    EXPECT_EQ(old.host().splashShown, old.host().splashClosed);

    old.db().execute(u"CREATE TABLE CONFIGKEY (ID INTEGER NOT NULL, ISGLOBAL SMALLINT DEFAULT 1, "
                     "KEYNAME VARCHAR(128), KEYVALUE VARCHAR(255), DESCRIPTIONID VARCHAR(128), "
                     "CONSTRAINT CONFIGKEY_PK PRIMARY KEY (ID))"_s);
    EXPECT_TRUE(old.run());
    EXPECT_EQ(old.setupVersion(), u"85"_s);
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM ENVELOPETEMPLATES"_s), envelopes);
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM PROFORMA_EMAIL_TEMPLATES"_s), 1);
    EXPECT_TRUE(TSetup(old.db()).GetUpgradeInProgress());
    expectSchemaOfNewDatabase(old);
    expectDocumentsKept(old);
}

TEST_F(DatabaseUpgradeTest, HeadersHeldTwiceStillUpgradeAndStatisticsAreRecomputed)
{
    OldDatabase old(u"84"_s);
    old.db().execute(u"INSERT INTO SZLAKIF (ID, VALUTAID, ALAPVALUTAID, VEVONEV) "
                     "SELECT ID, VALUTAID, ALAPVALUTAID, 'Twice' FROM SZLAKIF WHERE ID=101"_s);
    ASSERT_TRUE(old.run()) << qPrintable(old.upgrade().failure());
    EXPECT_EQ(old.setupVersion(), u"85"_s);
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM SZLAKIF WHERE ID=101"_s), 2);
    EXPECT_EQ(documentKeyIndexes(old.db()), documentKeyIndexes(db()));
    // The index was made on the filled table: its selectivity is no longer the 0 of an empty one.
    EXPECT_GT(old.db()
                  .scalar(u"SELECT RDB$STATISTICS FROM RDB$INDICES "
                          "WHERE RDB$INDEX_NAME='SZLAKIT_SZAMLAAZO'"_s)
                  .toDouble(),
              0.0);
}

// The reminders sent before the upgrade carry their invoice's number after it, as those sent
// later get it when written.
TEST_F(DatabaseUpgradeTest, RemindersSentBeforeCarryTheirInvoicesNumber)
{
    OldDatabase old(u"84"_s);
    old.db().execute(u"INSERT INTO SENTIMPERATIVES (ID, VOUCHERID, VOUCHERTYPE, SENTDATE, "
                     "IMPERATIVETYPE, CUSTOMERID) VALUES (900, 102, 1, '2013.05.01', 1, 20)"_s);
    ASSERT_TRUE(old.run()) << qPrintable(old.upgrade().failure());
    const QString number = old.text(u"SELECT UTOTAG || '|' || ELOTAG || '|' || SORSZAM FROM "
                                    "SZLAKIF WHERE ID=102"_s);
    EXPECT_FALSE(number.isEmpty());
    EXPECT_EQ(old.text(u"SELECT VOUCHERUTOTAG || '|' || VOUCHERELOTAG || '|' || VOUCHERSORSZAM "
                       "FROM SENTIMPERATIVES WHERE ID=900"_s),
              number);
}

// The customer page's sort keys are written by the upgrade, every customer's, so that the first
// login after it has none to write; the keys' indexes are made after them, walked in the list's
// order.
TEST_F(DatabaseUpgradeTest, TheCustomersSortKeysAreWrittenByTheUpgrade)
{
    OldDatabase old(u"84"_s);
    old.db().execute(u"INSERT INTO CUSTOMER (ID, NAME, CITY, TAXNR, EMAIL, COUNTRY) VALUES "
                     "(9001, 'Ábel Kft.', 'Szeged', '123', NULL, 'Magyarország')"_s);
    old.db().execute(u"INSERT INTO CUSTOMER (ID, NAME, CITY) VALUES (9002, 'Zsák Bt.', 'Eger')"_s);
    old.db().execute(u"INSERT INTO CUSTOMER (ID, NAME, CITY) VALUES (9003, 'Csiga Zrt.', "
                     "'Cegléd')"_s);
    ASSERT_TRUE(old.run()) << qPrintable(old.upgrade().failure());
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM CUSTOMER WHERE NAMEKEY IS NULL OR CITYKEY IS NULL "
                        "OR TAXNRKEY IS NULL OR EMAILKEY IS NULL OR COUNTRYKEY IS NULL"_s),
              0);
    Cursor keys = old.db().openCursor(u"SELECT NAME, CITY, TAXNR, EMAIL, COUNTRY, NAMEKEY, "
                                      "CITYKEY, TAXNRKEY, EMAILKEY, COUNTRYKEY FROM CUSTOMER "
                                      "WHERE ID=9001"_s);
    ASSERT_TRUE(keys.next());
    int c = 0;
    for (const auto &column : DataSetSortKey::CustomerKeyColumns) {
        EXPECT_EQ(keys.value(c + 5).toByteArray(),
                  DataSetSortKey::storedKey(keys.value(c), column.width))
            << column.key;
        ++c;
    }
    // Hungarian order: Cs after C, Á with A.
    QStringList names;
    Cursor byName = old.db().openCursor(u"SELECT NAME FROM CUSTOMER WHERE ID IN (9001, 9002, "
                                        "9003) ORDER BY NAMEKEY, NAME, ID"_s);
    while (byName.next())
        names.append(byName.toString(0));
    EXPECT_EQ(names, (QStringList{u"Ábel Kft."_s, u"Csiga Zrt."_s, u"Zsák Bt."_s}));
    EXPECT_EQ(old.db()
                  .prepare(u"SELECT ID FROM CUSTOMER ORDER BY CITYKEY, NAME, ID"_s)
                  .plan(),
              u"PLAN (CUSTOMER ORDER CUSTOMER_CITYKEYORDER)"_s);
}

// A product's stock movements are read by the product from each line table, and the
// delivery-note and stock lists walk an index of their order from either end.
TEST_F(DatabaseUpgradeTest, TheProductLookUpsAndTheListOrdersGetTheirIndexes)
{
    OldDatabase old(u"84"_s);
    ASSERT_TRUE(old.run()) << qPrintable(old.upgrade().failure());
    for (const QString &table : {u"SZLAKIT"_s, u"SZLEVT"_s, u"BEBIZT"_s, u"LELTART"_s}) {
        const QString plan =
            old.db().prepare(u"SELECT T.ID FROM %1 T WHERE T.CIKKAZO=?"_s.arg(table)).plan();
        EXPECT_EQ(plan, u"PLAN (T INDEX (%1_CIKKAZO))"_s.arg(table));
    }
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_TYPE=1 AND "
                        "RDB$INDEX_NAME IN ('SZLEVF_DATEORDER_DESC', 'SZLEVF_NUMBERORDER_DESC', "
                        "'SZLEVF_VEVO_DESC', 'SZLEVF_NOTEORDER_DESC', 'PRODUCT_QUANTITY_DESC')"_s),
              5);
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM RDB$INDICES WHERE COALESCE(RDB$INDEX_TYPE,0)=0 "
                        "AND RDB$INDEX_NAME IN ('SZLEVF_DATEORDER', 'SZLEVF_NUMBERORDER', "
                        "'SZLEVF_NOTEORDER')"_s),
              3);
    EXPECT_EQ(documentKeyIndexes(old.db()), documentKeyIndexes(db()));
}

// The product-fee list's kept sums start from the fee rows stored before the upgrade, once
// however often the step runs, and follow the fee rows stored after it.
TEST_F(DatabaseUpgradeTest, TheFeeRowsStoredBeforeGetTheirKeptSumsOnce)
{
    OldDatabase old(u"84"_s);
    old.db().execute(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID, ENVFEECODE, NAME, "
                     "QUANTITY, CHARGES, TAX) SELECT ID, 1 + MOD(ID, 2), 'KT1', 'Doboz', 0.5, "
                     "100, 27 FROM SZLAKIT"_s);
    const auto sums = [&](const QString &groups) {
        return old.text(u"SELECT LIST(R, ';') FROM (SELECT "_s + groups + u" ORDER BY 1)"_s)
            .toStdString();
    };
    const QString kept =
        u"ENVFEEID || '/' || VALUTAID || '/' || COALESCE(SZAMLATIP, -1) || '/' || "
        "CAST(SUM(ROWSN) AS INTEGER) || '/' || CAST(SUM(QUANTITY) * 10000 AS INTEGER) || '/' || "
        "CAST(SUM(BRUTTO) * 10000 AS INTEGER) R FROM ENVFEETOTALS "
        "GROUP BY ENVFEEID, ENVFEECODE, NAME, VALUTAID, SZAMLATIP, TELJDAT "
        "HAVING SUM(ROWSN) <> 0"_s;
    const QString everyRow =
        u"SZ.ENVFEEID || '/' || F.VALUTAID || '/' || COALESCE(F.SZAMLATIP, -1) || '/' || "
        "CAST(COUNT(*) AS INTEGER) || '/' || CAST(SUM(SZ.QUANTITY*T.MENNYISEG) * 10000 AS "
        "INTEGER) || '/' || CAST(SUM(SZ.QUANTITY*T.MENNYISEG*SZ.CHARGES*((SZ.TAX/100)+1)) * "
        "10000 AS INTEGER) R "
        "FROM SZLAKIT_ENVFEE SZ JOIN SZLAKIT T ON T.ID=SZ.SZLAKITID JOIN SZLAKIF F ON "
        "F.ID=T.SZAMLAAZO GROUP BY SZ.ENVFEEID, SZ.ENVFEECODE, SZ.NAME, F.VALUTAID, "
        "F.SZAMLATIP, F.TELJDAT"_s;

    ASSERT_TRUE(old.run()) << qPrintable(old.upgrade().failure());
    const std::string before = sums(everyRow);
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM SZLAKIT_ENVFEE"_s), 4);
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(sums(kept), before);

    ASSERT_TRUE(old.run(84)) << qPrintable(old.upgrade().failure());
    EXPECT_EQ(sums(kept), before);

    old.db().execute(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID, ENVFEECODE, NAME, "
                     "QUANTITY, CHARGES, TAX) SELECT FIRST 1 ID, 1, 'KT1', 'Doboz', 2, 100, 27 "
                     "FROM SZLAKIT"_s);
    EXPECT_NE(sums(everyRow), before);
    EXPECT_EQ(sums(kept), sums(everyRow));
}

TEST_F(DatabaseUpgradeTest, VersionsOutsideTheChainRunNothing)
{
    OldDatabase old(u"60"_s);
    for (const QString &version : {u"85"_s, u"86"_s, u"2"_s, u"-5"_s}) {
        SCOPED_TRACE(version.toStdString());
        old.db().execute(u"UPDATE SETUP SET DBVERSION=?"_s, {version});
        const QMap<QString, QString> before = columnTypes(old.db());

        EXPECT_TRUE(old.run());
        EXPECT_EQ(old.setupVersion(), version);
        EXPECT_EQ(columnTypes(old.db()), before);
    }
}

// A version that cannot be read counts as the first one: the whole chain runs again over a
// database that has its changes, and nothing is lost or doubled.
TEST_F(DatabaseUpgradeTest, UnreadableVersionRunsTheWholeChainWithoutLosingData)
{
    OldDatabase old(u"60"_s);
    old.db().execute(u"UPDATE SETUP SET DBVERSION='6O'"_s);
    EXPECT_EQ(old.upgrade().storedVersion(), 3);

    ASSERT_TRUE(old.run()) << qPrintable(old.upgrade().failedStep() + u": "_s +
                                         old.upgrade().failure());
    EXPECT_EQ(old.setupVersion(), u"85"_s);
    expectSchemaOfNewDatabase(old);
    expectDocumentsKept(old);
    expectDefaultRows(old);
}

TEST_F(DatabaseUpgradeTest, StoredVersionAndStartVersion)
{
    OldDatabase old(u"60"_s);
    const std::pair<QString, int> rows[] = {
        {u"60"_s, 60}, {u"3.1"_s, 3}, {u"3.2"_s, 3}, {u""_s, 3}, {u" 61 "_s, 61}};
    for (const auto &[stored, version] : rows) {
        old.db().execute(u"UPDATE SETUP SET DBVERSION=?"_s, {stored});
        EXPECT_EQ(old.upgrade().storedVersion(), version) << qPrintable(stored);
    }

    // A start version replaces the stored one: the steps from 40 on run again.
    old.db().execute(u"UPDATE SETUP SET DBVERSION='60'"_s);
    old.db().execute(u"UPDATE CUSTOMER SET TAXNUMBERTYPE=2, TAXNR='12345678-1-42', "
                     "TAXGROUPIDNR=NULL"_s);
    ASSERT_TRUE(old.run(40));
    EXPECT_EQ(old.text(u"SELECT TAXGROUPIDNR || '|' || TAXNR || '|' || TAXNUMBERTYPE FROM "
                       "CUSTOMER"_s),
              u"12345678-1-42||0"_s);
    expectSchemaOfNewDatabase(old);
}

// Below the settings store the steps record their progress among the settings, and a run that
// stopped there goes on from it.
TEST_F(DatabaseUpgradeTest, EarlyVersionsGoOnFromTheVersionRecordedInTheSettings)
{
    const std::pair<QString, int> rows[] = {{u"3.1"_s, 4}, {u"3.2"_s, 5}, {u"12"_s, 12}};
    for (const auto &[reached, version] : rows) {
        OldDatabase old(reached);
        EXPECT_EQ(old.upgrade().storedVersion(), version) << qPrintable(reached);
    }
    OldDatabase old(u"12"_s);
    ASSERT_TRUE(old.run());
    expectSchemaOfNewDatabase(old);
    expectDocumentsKept(old);
}

} // namespace

// Older versions kept the settings' passwords scrambled or in clear and the technical users'
// secrets in clear; the upgrade leaves them sealed (the password as its digest), readable as
// before, and a second run changes nothing.
TEST_F(DatabaseUpgradeTest, SecretsKeptInClearOrScrambledAreSealed)
{
    OldDatabase old(u"84"_s);
    TSymEncoder encoder;
    TDbConfig store(old.db(), 0);
    store.SetString(u"Pwd"_s,
                    CodePage::fromWin1250(encoder.Encrypt(CodePage::toWin1250(u"régi jelszó"_s))),
                    true);
    store.SetString(u"APE_FTP_Password"_s, u"ftp-jelszó"_s, true);
    store.SetString(u"ProxyPassword"_s, QString(), true);
    old.db().execute(u"UPDATE SETUP SET QUILMO_LOGIN='ceg', QUILMO_PASSWORD='Ceg-Jelszo1', "
                     "QUILMO_SIGNATUREKEY='ceg-alairo-kulcs', QUILMO_EXCHANGEKEY=NULL"_s);
    old.db().execute(u"INSERT INTO USERLIST (ID, USERNAME, SUPERVISOR, QUILMO_PASSWORD, "
                     "QUILMO_SIGNATUREKEY, QUILMO_EXCHANGEKEY) VALUES (0, 'admin', 1, "
                     "'tech-jelszo', 'sajat-alairo', 'sajat-csere')"_s);

    ASSERT_TRUE(old.run()) << qPrintable(old.upgrade().failure());

    const auto storedSetting = [&](const QString &key) {
        return old.text(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME='"_s + key + u'\'');
    };
    EXPECT_TRUE(InstallationKey::isSealed(storedSetting(u"Pwd"_s)));
    EXPECT_TRUE(InstallationKey::isSealed(storedSetting(u"APE_FTP_Password"_s)));
    EXPECT_EQ(storedSetting(u"ProxyPassword"_s), QString()); // nothing to seal
    EXPECT_FALSE(old.config().Config().KeyExists(u"Imperative_Email_SMTP_Password"_s));
    EXPECT_EQ(old.config().GetPassword(), u"régi jelszó"_s);
    EXPECT_EQ(old.config().GetAPE_FTP_Password(), u"ftp-jelszó"_s);

    const InstallationKey &key = old.config().installationKey();
    const auto column = [&](const QString &table, const QString &name) {
        return old.text(u"SELECT "_s + name + u" FROM "_s + table +
                        (table == u"SETUP"_s ? u""_s : u" WHERE ID=0"_s));
    };
    EXPECT_EQ(column(u"SETUP"_s, u"QUILMO_LOGIN"_s), u"ceg"_s);
    EXPECT_EQ(column(u"SETUP"_s, u"QUILMO_PASSWORD"_s),
              QuilmoSecrets::passwordHash(u"Ceg-Jelszo1"_s));
    EXPECT_EQ(
        key.open(column(u"SETUP"_s, u"QUILMO_SIGNATUREKEY"_s), u"SETUP.QUILMO_SIGNATUREKEY"_s),
        u"ceg-alairo-kulcs"_s);
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM SETUP WHERE QUILMO_EXCHANGEKEY IS NULL"_s), 1);
    EXPECT_EQ(column(u"USERLIST"_s, u"QUILMO_PASSWORD"_s),
              QuilmoSecrets::passwordHash(u"tech-jelszo"_s));
    EXPECT_EQ(key.open(column(u"USERLIST"_s, u"QUILMO_SIGNATUREKEY"_s),
                       u"USERLIST.QUILMO_SIGNATUREKEY"_s),
              u"sajat-alairo"_s);
    EXPECT_EQ(
        key.open(column(u"USERLIST"_s, u"QUILMO_EXCHANGEKEY"_s), u"USERLIST.QUILMO_EXCHANGEKEY"_s),
        u"sajat-csere"_s);

    // Sealed values are kept as they are by another run of the step.
    const QString sealedPassword = storedSetting(u"Pwd"_s);
    const QString sealedKey = column(u"USERLIST"_s, u"QUILMO_SIGNATUREKEY"_s);
    ASSERT_TRUE(old.run(84));
    EXPECT_EQ(storedSetting(u"Pwd"_s), sealedPassword);
    EXPECT_EQ(column(u"USERLIST"_s, u"QUILMO_SIGNATUREKEY"_s), sealedKey);
}
