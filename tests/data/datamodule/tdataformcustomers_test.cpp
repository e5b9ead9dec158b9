/*
 * Checks what the data module makes of customer records: duplicate detection, contact data,
 * reliability, tax kind, printable addresses and copies into document drafts. A test writes its
 * rows with SQL, calls a method through form(), then looks at the return value, the table or an
 * open data set. Lookups are also asked about an id without a row, which pins down their fallback
 * values. The copy tests need a posted draft row that names its customer in VEVOAZO. Address
 * printing, joining and splitting also depend on settings held in the shell's configuration, so
 * those are set before the call.
 */
#include "data/datamodule/tdataform.h"

#include "foundation/dataset/provider.h"
#include "foundation/settings/tconfig.h"
#include "tests/data/datamodule/masterdatatesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Lets a test insert a customer with just the columns it cares about, and read RELIABILITY without
// going through the data module.
class CustomerServices : public MasterDataTest
{
protected:
    // Columns left out of the map keep what the table gives them, which the tests of missing
    // values rely on. The keys go into the SQL text as they are and must be real column names; the
    // values are bound, so O'Brien needs no escaping. ID is added here, so the map must not name
    // it again.
    int insertCustomer(const QVariantMap &columns)
    {
        const int id = newId();
        QStringList names{u"ID"_s};
        QStringList marks{u"?"_s};
        QVariantList values{id};
        // Names, marks and values grow in the same pass, so the nth value belongs to the nth
        // column. NAME and ZIP give (ID,NAME,ZIP) VALUES (?,?,?).
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            names.append(it.key());
            marks.append(u"?"_s);
            values.append(it.value());
        }
        db().execute(
            u"INSERT INTO CUSTOMER (%1) VALUES (%2)"_s.arg(names.join(u','), marks.join(u',')),
            values);
        return id;
    }
    // Gives the raw column, not the limited value that GetCustomerReliability returns. A null
    // value becomes 0 through toInt.
    int reliability(int id)
    {
        return db().scalar(u"SELECT RELIABILITY FROM CUSTOMER WHERE ID=?"_s, {id}).toInt();
    }
};

TEST_F(CustomerServices, DuplicateCheckComparesNameAndAddressButNotItself)
{
    const int id = insertCustomer({{u"NAME"_s, u"O'Brien Kft."_s},
                                   {u"ZIP"_s, u"1111"_s},
                                   {u"CITY"_s, u"Budapest"_s},
                                   {u"ADDRESS"_s, u"Fő utca 1."_s}});
    // Id 0 excludes nobody, so the row just inserted counts as a duplicate.
    EXPECT_TRUE(form().CheckCustomerExists(u"O'Brien Kft."_s, u"1111"_s, 0, u"Fő utca 1."_s,
                                           u"Budapest"_s));
    // Passing the row's own id leaves it out of the comparison; without that a customer being
    // edited would clash with itself.
    EXPECT_FALSE(form().CheckCustomerExists(u"O'Brien Kft."_s, u"1111"_s, id, u"Fő utca 1."_s,
                                            u"Budapest"_s));
    // One differing part is enough: ZIP 1112 against the stored 1111 makes it another customer.
    EXPECT_FALSE(form().CheckCustomerExists(u"O'Brien Kft."_s, u"1112"_s, 0, u"Fő utca 1."_s,
                                            u"Budapest"_s));
}

TEST_F(CustomerServices, EmailContactAndPrintPreference)
{
    // The leading blank and the second address after the semicolon are there to tell the two
    // e-mail getters apart.
    const int id = insertCustomer({{u"EMAIL"_s, u" anna@pelda.hu;bela@pelda.hu"_s},
                                   {u"CONTACT"_s, u"Kiss Anna"_s},
                                   {u"REMOTEPRINTDISABLED"_s, 1}});
    // This getter returns the column untouched, while GetCustomerEmail with true cuts out the
    // first address and trims it.
    EXPECT_EQ(form().GetEmailByCustomerID(id), u" anna@pelda.hu;bela@pelda.hu"_s);
    EXPECT_EQ(form().GetCustomerEmail(id, true), u"anna@pelda.hu"_s);
    EXPECT_TRUE(form().CheckCustomerMoreEmailAddress(id));
    EXPECT_EQ(form().GetContactByCustomerID(id), u"Kiss Anna"_s);
    EXPECT_EQ(form().GetCustomerPrintPreference(id), 1);

    // No customer has this id; the answers are an empty text and false, not an error.
    EXPECT_EQ(form().GetCustomerEmail(99999, false), QString());
    EXPECT_FALSE(form().CheckCustomerMoreEmailAddress(99999));
}

TEST_F(CustomerServices, ReliabilityIsHeldWithinOneToTenAndHalvedRoundingUp)
{
    // stored goes into the column, reads is what the getter makes of it, and afterHalving is the
    // column after DivCustomerReliability.
    struct Row
    {
        QVariant stored;
        int reads;
        int afterHalving; // as stored
    };
    // Reading limits the value to 1..10, so 14 reads as 10 and a null as 1. Halving works on the
    // stored value: 7 becomes 4 and 1 becomes 1 (0.5 rounded up), but 14 lies outside the range
    // and stays 14.
    const Row rows[] = {
        {7, 7, 4},               // 3.5 rounds up
        {1, 1, 1},    {0, 1, 0}, // reads as 1; the update leaves it alone
        {14, 10, 14}, {QVariant(), 1, 0},
    };
    // Opened before the customers are inserted, so finding them in this list later proves that the
    // halving refreshed it.
    m_webshop->customers.open();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.stored.toString().toStdString());
        const int id = insertCustomer({{u"RELIABILITY"_s, row.stored}});
        EXPECT_EQ(form().GetCustomerReliability(id), row.reads);
        form().DivCustomerReliability(id);
        EXPECT_EQ(reliability(id), row.afterHalving);
        ASSERT_TRUE(m_webshop->customers.locate(u"ID"_s, id)); // the list was refreshed
        EXPECT_EQ(m_webshop->customers.fieldByName(u"RELIABILITY"_s).asInteger(), row.afterHalving);
    }
}

TEST_F(CustomerServices, TaxPayerKindAndFeeFlag)
{
    const int personal = insertCustomer({{u"TAXPAYERTYPE"_s, 0}, {u"ENVFEE_ENABLED"_s, 1}});
    // TAXPAYERTYPE and ENVFEE_ENABLED are left out, which must read as an unknown kind and a fee
    // that is off.
    const int unknown = insertCustomer({{u"NAME"_s, u"x"_s}});
    // 0 is a real kind, shown as P, so a missing one needs its own value: -1, shown as a dash. A
    // customer that does not exist gives the same -1.
    EXPECT_EQ(form().GetCustomerTaxPayerType(personal), 0);
    EXPECT_EQ(form().GetCustomerTaxPayerTypeStr(personal), u"P"_s);
    EXPECT_EQ(form().GetCustomerTaxPayerType(unknown), -1);
    EXPECT_EQ(form().GetCustomerTaxPayerTypeStr(unknown), u"-"_s);
    EXPECT_EQ(form().GetCustomerTaxPayerType(99999), -1);
    EXPECT_TRUE(form().GetEnvFeeEnabledForCustomer(personal));
    EXPECT_FALSE(form().GetEnvFeeEnabledForCustomer(unknown));
}

TEST_F(CustomerServices, PrintableAddressAndCityByZip)
{
    m_shell.config()->SetHUNAddressAddition(false);
    // The printed form is ZIP and city, a comma, a blank and a carriage return, then district,
    // street, type and house number parted by blanks.
    const int id = insertCustomer({{u"ZIP"_s, u"1111"_s},
                                   {u"CITY"_s, u"Budapest"_s},
                                   {u"ADDRESS"_s, u"Fő"_s},
                                   {u"ADDRESSTYPE"_s, u"utca"_s},
                                   {u"HOUSENR"_s, u"1"_s},
                                   {u"DISTRICT"_s, u"XI"_s}});
    // Without the Hungarian address addition the district stands bare.
    EXPECT_EQ(form().GetAddressByCustomerID(id), u"1111 Budapest, \rXI Fő utca 1"_s);

    db().execute(u"INSERT INTO ZIP_HUN (ZIP, CITY) VALUES ('1111', 'Budapest, XI. kerület')"_s);
    EXPECT_EQ(form().GetCityByZip(u"1111"_s), u"Budapest, XI. kerület"_s);
    // The quote has to stay part of the value, and no such ZIP exists. Joined into the SQL text it
    // would read ZIP='1111' OR ''='' and bring back the row above.
    EXPECT_EQ(form().GetCityByZip(u"1111' OR ''='"_s), QString());
    // The stored text is cut into its parts: the city before the comma, and XI without its dot and
    // the word after it.
    const TExplodedCity city = form().GetExplodedCityByZip(u"1111"_s);
    EXPECT_EQ(city.City, u"Budapest"_s);
    EXPECT_EQ(city.District, u"XI"_s);
}

TEST_F(CustomerServices, CopyIntoTheInvoiceDraftKeepsTheStructuredAddress)
{
    const int id = insertCustomer({{u"NAME"_s, u"Alfa Kft."_s},
                                   {u"ZIP"_s, u"1111"_s},
                                   {u"CITY"_s, u"Budapest"_s},
                                   {u"ADDRESS"_s, u"Fő"_s},
                                   {u"ADDRESSTYPE"_s, u"utca"_s},
                                   {u"HOUSENR"_s, u"1"_s},
                                   {u"SEPADDR"_s, 1},
                                   {u"TAXNR"_s, u"12345678-1-42"_s},
                                   {u"EUCOMMUNITYMEMBER"_s, 1},
                                   {u"DISCOUNT"_s, 5}});
    DataSet &draft = form().SzlakifT_TMP;
    draft.open();
    draft.append();
    draft.fieldByName(u"ID"_s).setAsInteger(newId());
    draft.fieldByName(u"VALUTAID"_s).setAsInteger(1);
    draft.fieldByName(u"ALAPVALUTAID"_s).setAsInteger(1);
    // The draft names just the customer; the name, address, tax number and discount have to come
    // from the refresh.
    draft.fieldByName(u"VEVOAZO"_s).setAsInteger(id);
    draft.post();

    EXPECT_TRUE(form().RefreshCustomerDataInTable(draft, false));
    // Read with a separate query, so the copied values must have reached the table and not just
    // the data set's buffer.
    Cursor row = db().openCursor(u"SELECT VEVONEV, VEVOCIM, CUSTOMER_ADDRESSTYPE, "
                                 "CUSTOMER_HOUSENR, VEVOADOSZAM, EXPORTTOTHIRDSTATE, KEDVEZMENY, "
                                 "VEVOVAROS FROM SZLAKIF_TMP WHERE VEVOAZO=?"_s,
                                 {id});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.toString(0), u"Alfa Kft."_s);
    // The street stands alone here because type and house number have columns of their own in this
    // header; the next test covers one that gets them joined.
    EXPECT_EQ(row.toString(1), u"Fő"_s);
    EXPECT_EQ(row.toString(2), u"utca"_s);
    EXPECT_EQ(row.toString(3), u"1"_s);
    EXPECT_EQ(row.toString(4), u"12345678-1-42"_s);
    // EUCOMMUNITYMEMBER is 1 for this customer, so the draft is not marked as an export to a third
    // state.
    EXPECT_EQ(row.toInt(5), 0);
    EXPECT_DOUBLE_EQ(row.toDouble(6), 5);
    EXPECT_EQ(row.toString(7), u"Budapest"_s);
}

TEST_F(CustomerServices, CopyIntoOtherHeadersJoinsTheAddress)
{
    m_shell.config()->SetHUNAddressAddition(false);
    const int joined = insertCustomer({{u"NAME"_s, u"Béta"_s},
                                       {u"CITY"_s, u"Budapest"_s},
                                       {u"DISTRICT"_s, u"XI"_s},
                                       {u"ADDRESS"_s, u"Fő"_s},
                                       {u"ADDRESSTYPE"_s, u"utca"_s},
                                       {u"HOUSENR"_s, u"2"_s},
                                       {u"SEPADDR"_s, 1}});
    const int plain = insertCustomer({{u"NAME"_s, u"Gamma"_s},
                                      {u"CITY"_s, u"Pécs"_s},
                                      {u"ADDRESS"_s, u"Kossuth tér 1."_s},
                                      {u"SEPADDR"_s, 0}});
    DataSet &draft = form().SzlevfT_TMP;
    draft.open();
    struct Row
    {
        int customer;
        bool separated;
        QString city;
        QString street;
    };
    // Fő, utca and 2 join into "Fő utca 2", and district XI moves to the city text as "XI. ker.".
    const Row rows[] = {
        {joined, true, u"Budapest, XI. ker."_s, u"Fő utca 2"_s}, // district left out of the street
        {plain, false, u"Pécs"_s, u"Kossuth tér 1."_s},          // ADDRESS as it is
    };
    // Each customer gets a draft row of its own. The last one, Gamma's, stays current and serves
    // the checks after the loop.
    for (const Row &row : rows) {
        draft.append();
        draft.fieldByName(u"ID"_s).setAsInteger(newId());
        draft.fieldByName(u"VALUTAID"_s).setAsInteger(1);
        draft.fieldByName(u"ALAPVALUTAID"_s).setAsInteger(1);
        draft.fieldByName(u"VEVOAZO"_s).setAsInteger(row.customer);
        draft.post();
        // The result follows the customer's SEPADDR, not the layout of the copy: it is true for
        // Béta although the street was joined.
        EXPECT_EQ(form().RefreshCustomerDataInTable(draft, false), row.separated);
        EXPECT_EQ(draft.fieldByName(u"VEVOVAROS"_s).asString(), row.city);
        EXPECT_EQ(draft.fieldByName(u"VEVOCIM"_s).asString(), row.street);
    }

    // The partner as supplier: the supplier's street stays.
    draft.edit();
    draft.fieldByName(u"SZALLITOCIM"_s).setAsString(u"Régi út 5."_s);
    draft.post();
    // With true the SZALLITO columns are filled instead, still from the customer in VEVOAZO; name
    // and city follow, the street does not.
    EXPECT_FALSE(form().RefreshCustomerDataInTable(draft, true));
    EXPECT_EQ(draft.fieldByName(u"SZALLITONEV"_s).asString(), u"Gamma"_s);
    EXPECT_EQ(draft.fieldByName(u"SZALLITOVAROS"_s).asString(), u"Pécs"_s);
    EXPECT_EQ(draft.fieldByName(u"SZALLITOCIM"_s).asString(), u"Régi út 5."_s);

    // No customer, or one deleted meanwhile: nothing changes.
    draft.edit();
    draft.fieldByName(u"VEVOAZO"_s).setAsInteger(99999);
    draft.post();
    // False means here that no customer was found, while for Gamma it meant an address not kept in
    // parts. The result alone does not tell the two apart.
    EXPECT_FALSE(form().RefreshCustomerDataInTable(draft, false));
    EXPECT_EQ(draft.fieldByName(u"VEVONEV"_s).asString(), u"Gamma"_s);
}

TEST_F(CustomerServices, OutstandingSumConvertsOtherCurrencies)
{
    const int huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
    const int eur = newId();
    // CVALUE is what one forint is worth in the currency, so a euro amount is divided by it.
    db().execute(u"INSERT INTO CURRENCY (ID, CODE, TITLE, CVALUE, ISDEFAULT) "
                 "VALUES (?, 'EUR', 'Euro', 0.0025, 0)"_s,
                 {eur});
    // The sum is taken from the rows of this data set, which the test fills by hand after
    // declaring the two fields it needs.
    DataSet &sums = form().IncomingSumByCurrencyT;
    sums.addField(u"VALUTAID"_s, FieldType::Integer);
    sums.addField(u"SUMBRUTTO"_s, FieldType::Float);
    sums.open();
    for (const auto &[currency, gross] : {std::pair{huf, 1000.0}, std::pair{eur, 10.0}}) {
        sums.append();
        sums.fieldByName(u"VALUTAID"_s).setAsInteger(currency);
        sums.fieldByName(u"SUMBRUTTO"_s).setAsFloat(gross);
        sums.post();
    }
    // 10 euros divided by 0.0025 are 4000 forints, so the total is 5000.
    EXPECT_DOUBLE_EQ(form().GetSumCreditInDefaultCurrency(), 1000.0 + 10.0 / 0.0025);
    // Controls must be enabled again afterwards, or whatever is bound to the set would stop
    // following it.
    EXPECT_FALSE(sums.controlsDisabled());
}

TEST_F(CustomerServices, SeparatingAddressesSplitsEveryTableOnceApostrophesIncluded)
{
    TConfig &config = *m_shell.config();
    // SeparateAddress does its work once and sets this flag at the end; it must be off for the
    // first run to do anything.
    config.SetAddressSeparateDone(false);
    config.SetSzallito_cim(u"Szeged, Tisza L. krt. 2."_s);
    db().execute(u"INSERT INTO VEVO (ID, VEVOCIM, VEVOLEVCIM) "
                 "VALUES (1, 'Budapest, O''Neill utca 1.', '1111 Budapest')"_s);
    db().execute(u"INSERT INTO SZLEVF (ID, VALUTAID, ALAPVALUTAID, VEVOCIM, SZALLITOCIM) "
                 "VALUES (2, 1, 1, 'Pécs, D''Artagnan tér 3', 'Győr, Fő u. 1')"_s);
    // This header already has a customer city but no supplier city, which shows that the two sides
    // are decided separately.
    db().execute(
        u"INSERT INTO SZLEVF (ID, VALUTAID, ALAPVALUTAID, VEVOCIM, VEVOVAROS, SZALLITOCIM) "
        "VALUES (3, 1, 1, 'Eger, Dobó tér', 'Miskolc', 'Vác, Híd u. 1')"_s);

    form().SeparateAddress();

    // The text before the first comma becomes the city and the rest the street, without the blank
    // between them.
    EXPECT_EQ(config.GetSzallito_varos(), u"Szeged"_s);
    EXPECT_EQ(config.GetSzallito_cim(), u"Tisza L. krt. 2."_s);
    EXPECT_TRUE(config.GetAddressSeparateDone());
    Cursor vevo = db().openCursor(
        u"SELECT VEVOVAROS, VEVOCIM, VEVOLEVVAROS, VEVOLEVCIM FROM VEVO WHERE ID=1"_s);
    ASSERT_TRUE(vevo.next());
    EXPECT_EQ(vevo.toString(0), u"Budapest"_s);
    EXPECT_EQ(vevo.toString(1), u"O'Neill utca 1."_s); // the apostrophe no longer skips the row
    // The mailing address has no comma, so no city comes out of it.
    EXPECT_EQ(vevo.toString(2), QString());
    EXPECT_EQ(vevo.toString(3), u"Budapest"_s);

    struct Row
    {
        int id;
        QString customerCity;
        QString customerStreet;
        QString supplierCity;
        QString supplierStreet;
    };
    const Row rows[] = {
        {2, u"Pécs"_s, u"D'Artagnan tér 3"_s, u"Győr"_s, u"Fő u. 1"_s},
        {3, u"Miskolc"_s, u"Eger, Dobó tér"_s, u"Vác"_s, u"Híd u. 1"_s}, // had a city: kept
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        Cursor header = db().openCursor(u"SELECT VEVOVAROS, VEVOCIM, SZALLITOVAROS, SZALLITOCIM "
                                        "FROM SZLEVF WHERE ID=?"_s,
                                        {row.id});
        ASSERT_TRUE(header.next());
        EXPECT_EQ(header.toString(0), row.customerCity);
        EXPECT_EQ(header.toString(1), row.customerStreet);
        EXPECT_EQ(header.toString(2), row.supplierCity);
        EXPECT_EQ(header.toString(3), row.supplierStreet);
    }

    // A second run after the setting is on changes nothing.
    db().execute(u"UPDATE VEVO SET VEVOCIM='Sopron, Új u. 2', VEVOVAROS=NULL WHERE ID=1"_s);
    // The row can be split again, having a comma and no city, so it is the flag from the first run
    // that keeps it as it is.
    form().SeparateAddress();
    EXPECT_EQ(db().scalar(u"SELECT VEVOCIM FROM VEVO WHERE ID=1"_s).toString(),
              u"Sopron, Új u. 2"_s);
}

} // namespace
