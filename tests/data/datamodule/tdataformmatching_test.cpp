/*
 * Tests how the form ties a document to the master data: its customer or supplier, the products on
 * its lines and their units. A test fills a document header or a line table, calls one of the
 * search methods, and then checks with SQL what was created, updated or left alone, and which id
 * was written back into the document. DocumentMatching supplies customers and headers;
 * ProductMatching builds on it with currencies, a VAT key and a page state the tests can switch.
 * Several tests make the database refuse an insert through a trigger, to prove that no
 * half-finished row stays in the datasets and that the next document still goes through.
 */
#include "data/datamodule/documentpagestate.h"
#include "data/datamodule/tdataform.h"

#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"
#include "tests/data/datamodule/masterdatatesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A document header of a page without the detailed address (a delivery note or goods receipt),
// as a memory table with the customer and supplier fields the matching reads.
std::unique_ptr<DataSet> plainHeader()
{
    auto header = std::make_unique<DataSet>();
    // What makes this header plain is what it lacks: there is no CUSTOMER_ADDRESSTYPE and no
    // CUSTOMER_HOUSENR, the two fields the invoice draft fills besides the street.
    header->addField(u"VEVOAZO"_s, FieldType::Integer);
    for (const QString &name :
         {u"VEVONEV"_s, u"VEVOIRSZ"_s, u"VEVOVAROS"_s, u"VEVOCIM"_s, u"VEVOBANKELOTAG"_s,
          u"VEVOBANK"_s, u"VEVOADOSZAM"_s, u"SZALLITONEV"_s, u"SZALLITOIRSZ"_s,
          u"SZALLITOVAROS"_s, u"SZALLITOCIM"_s, u"SZALLITOBANKELOTAG"_s, u"SZALLITOBANK"_s,
          u"SZALLITOADOSZAM"_s})
        header->addField(name, FieldType::String, 250);
    // The fields have to be in place before open(). The one empty row posted here stays current,
    // which is what lets setValues edit it.
    header->open();
    header->append();
    header->post();
    return header;
}

// Edits the current row and touches only the named fields. A second call on the same header
// therefore keeps the earlier values, and some tests count on that.
void setValues(DataSet &dataSet, const QList<std::pair<QString, QVariant>> &values)
{
    dataSet.edit();
    for (const auto &[name, value] : values)
        dataSet.fieldByName(name).setValue(value);
    dataSet.post();
}

class DocumentMatching : public MasterDataTest
{
protected:
    // ZIP and city are fixed at 1011 and Budapest, so a document meant to agree with this customer
    // has to repeat them. ACTIVEITEM is 1 because the customer dataset is normally filtered to
    // active rows.
    int insertCustomer(const QString &name, const QString &taxNr, const QString &address)
    {
        const int id = newId();
        db().execute(u"INSERT INTO CUSTOMER (ID, ACTIVEITEM, NAME, ZIP, CITY, ADDRESS, TAXNR) "
                     "VALUES (?, 1, ?, '1011', 'Budapest', ?, ?)"_s,
                     {id, name, address, taxNr});
        return id;
    }
    int customerCount() { return db().scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s).toInt(); }
    // The column name becomes part of the SQL text, so pass literals only. A null column comes
    // back as an empty string and cannot be told from empty text here.
    QString customerValue(int id, const QString &column)
    {
        return db()
            .scalar(u"SELECT "_s + column + u" FROM CUSTOMER WHERE ID=?"_s, {id})
            .toString();
    }
    // An invoice draft header (the detailed address) for the customer id.
    DataSet &invoiceDraft(int customerId)
    {
        // This is the form's own dataset and not a copy: the reference stays valid as long as the
        // form, and the matching writes into the same row the test reads afterwards.
        DataSet &draft = form().SzlakifT_TMP;
        draft.open();
        draft.append();
        draft.fieldByName(u"ID"_s).setAsInteger(newId());
        draft.fieldByName(u"VALUTAID"_s).setAsInteger(1);
        draft.fieldByName(u"ALAPVALUTAID"_s).setAsInteger(1);
        draft.fieldByName(u"VEVOAZO"_s).setAsInteger(customerId);
        // Both kinds of quotes and a semicolon are in the name on purpose: it must arrive in
        // CUSTOMER letter by letter, which holds only if it is passed as a value.
        draft.fieldByName(u"VEVONEV"_s).setAsString(u"O'Brien \"Kft\"; DROP TABLE X"_s);
        draft.fieldByName(u"VEVOIRSZ"_s).setAsString(u"6720"_s);
        draft.fieldByName(u"VEVOVAROS"_s).setAsString(u"Szeged"_s);
        draft.fieldByName(u"VEVOCIM"_s).setAsString(u"Kárász"_s);
        draft.fieldByName(u"CUSTOMER_ADDRESSTYPE"_s).setAsString(u"utca"_s);
        draft.fieldByName(u"CUSTOMER_HOUSENR"_s).setAsString(u"3"_s);
        draft.fieldByName(u"VEVOADOSZAM"_s).setAsString(u"11111111-2-06"_s);
        draft.post();
        return draft;
    }
};

TEST_F(DocumentMatching, AnUnknownCustomerIsCreatedAndItsIdWrittenIntoTheDocument)
{
    const int before = customerCount();
    // No customer has this id, so the matching has to create one although the document already
    // carries a number.
    DataSet &draft = invoiceDraft(999999);
    // The preset -1 makes it visible whether the method sets its output. The local also hides the
    // fixture's newId() from here on, so ids must be drawn before this line.
    int newId = -1;
    EXPECT_TRUE(form().SearchNewVevo(draft, false, newId));

    ASSERT_GT(newId, 0);
    EXPECT_EQ(customerCount(), before + 1);
    EXPECT_EQ(customerValue(newId, u"NAME"_s), u"O'Brien \"Kft\"; DROP TABLE X"_s);
    EXPECT_EQ(customerValue(newId, u"CITY"_s), u"Szeged"_s);
    EXPECT_EQ(customerValue(newId, u"ADDRESS"_s), u"Kárász"_s);
    EXPECT_EQ(customerValue(newId, u"ADDRESSTYPE"_s), u"utca"_s);
    EXPECT_EQ(customerValue(newId, u"HOUSENR"_s), u"3"_s);
    EXPECT_EQ(customerValue(newId, u"TAXNR"_s), u"11111111-2-06"_s);
    // The draft has the address in separate parts, and the new customer is marked accordingly. The
    // supplier test, which starts from a plain header, expects "0".
    EXPECT_EQ(customerValue(newId, u"SEPADDR"_s), u"1"_s);
    // Reads the draft's table instead of the dataset, to prove that the new customer id was posted
    // and does not just sit in the edited row.
    const int stored = db()
                           .scalar(u"SELECT VEVOAZO FROM SZLAKIF_TMP WHERE ID=?"_s,
                                   {draft.fieldByName(u"ID"_s).value()})
                           .toInt();
    EXPECT_EQ(stored, newId);
    // Back on active customers only.
    EXPECT_TRUE(m_webshop->customers.filtered());
    EXPECT_EQ(m_webshop->customers.filter(), u"ACTIVEITEM=1"_s);
}

TEST_F(DocumentMatching, DirectAsNewCreatesACustomerEvenWhenTheIdExists)
{
    const int existing = insertCustomer(u"Régi"_s, u"1"_s, u"Fő"_s);
    const int before = customerCount();
    DataSet &draft = invoiceDraft(existing);
    int newId = 0;
    // The second argument skips the match by id: the name on the draft differs from "Régi", yet
    // the existing customer is neither updated nor reused.
    EXPECT_TRUE(form().SearchNewVevo(draft, true, newId));
    EXPECT_NE(newId, existing);
    EXPECT_EQ(customerCount(), before + 1);
    EXPECT_EQ(customerValue(existing, u"NAME"_s), u"Régi"_s);
}

TEST_F(DocumentMatching, AChangedCustomerIsUpdatedAnAgreeingOneIsLeftAlone)
{
    struct Case {
        const char *what;
        QString documentTaxNr;
        QString expectedTaxNr;
    };
    // A differing tax number on the document replaces the stored one, but an empty one does not
    // erase it: 11111111-1-11 survives the second round.
    for (const Case &c : {Case{"tax number differs", u"22222222-2-22"_s, u"22222222-2-22"_s},
                          Case{"tax number left empty", QString(), u"11111111-1-11"_s}}) {
        SCOPED_TRACE(c.what);
        const int id = insertCustomer(u"Béta Bt."_s, u"11111111-1-11"_s, u"Fő"_s);
        auto header = plainHeader();
        setValues(*header, {{u"VEVOAZO"_s, id},
                            {u"VEVONEV"_s, u"Béta Bt."_s},
                            {u"VEVOIRSZ"_s, u"1011"_s},
                            {u"VEVOVAROS"_s, u"Budapest"_s},
                            {u"VEVOCIM"_s, u"Fő"_s},
                            {u"VEVOADOSZAM"_s, c.documentTaxNr}});
        const int before = customerCount();
        int newId = -1;
        // False together with newId 0 means that no customer was created. An update is not
        // reported, so the test has to look for it in the table.
        EXPECT_FALSE(form().SearchNewVevo(*header, false, newId));
        EXPECT_EQ(newId, 0);
        EXPECT_EQ(customerCount(), before);
        EXPECT_EQ(customerValue(id, u"TAXNR"_s), c.expectedTaxNr);
    }
}

TEST_F(DocumentMatching, WithoutTheDetailedAddressAnUpdateKeepsTheStoredAddress)
{
    const int id = insertCustomer(u"Gamma"_s, u"1"_s, u"Fő utca 1"_s);
    auto header = plainHeader();
    // Name, address and tax number all differ from the stored customer. The first and the last are
    // taken over, while "Fő utca 1" stays, since the plain header has no separate address parts.
    setValues(*header, {{u"VEVOAZO"_s, id},
                        {u"VEVONEV"_s, u"Gamma Zrt."_s},
                        {u"VEVOCIM"_s, u"Másik út 2"_s},
                        {u"VEVOADOSZAM"_s, u"2"_s}});
    int newId = -1;
    EXPECT_FALSE(form().SearchNewVevo(*header, false, newId));
    EXPECT_EQ(customerValue(id, u"NAME"_s), u"Gamma Zrt."_s);
    EXPECT_EQ(customerValue(id, u"TAXNR"_s), u"2"_s);
    EXPECT_EQ(customerValue(id, u"ADDRESS"_s), u"Fő utca 1"_s);
}

TEST_F(DocumentMatching, ACustomerDeletedMeanwhileIsCreatedAgain)
{
    const int id = insertCustomer(u"Delta"_s, u"1"_s, u"Fő"_s);
    // The dataset must be open before the delete below. That delete goes straight to the database,
    // so the dataset still shows a customer that no longer exists, and updating that stale row
    // would store nothing.
    m_webshop->customers.open(); // holds the customer
    db().execute(u"DELETE FROM CUSTOMER WHERE ID=?"_s, {id});

    auto header = plainHeader();
    setValues(*header, {{u"VEVOAZO"_s, id}, {u"VEVONEV"_s, u"Delta"_s}});
    int newId = 0;
    EXPECT_TRUE(form().SearchNewVevo(*header, false, newId));
    EXPECT_NE(newId, id);
    EXPECT_EQ(customerValue(newId, u"NAME"_s), u"Delta"_s);
    // The document must follow to the new id; keeping the old one would leave it pointing to a
    // deleted customer.
    EXPECT_EQ(header->fieldByName(u"VEVOAZO"_s).asInteger(), newId);
}

TEST_F(DocumentMatching, ACustomerTheDatabaseRefusesLeavesNothingHalfWritten)
{
    // The trigger names this exception, so it has to exist first. Only the name "Refused" is
    // rejected, which lets the same test create another customer later.
    db().execute(u"CREATE EXCEPTION E_REFUSED 'refused'"_s);
    db().execute(u"CREATE TRIGGER T_REFUSE FOR CUSTOMER BEFORE INSERT AS BEGIN "
                 "IF (NEW.NAME = 'Refused') THEN EXCEPTION E_REFUSED; END"_s);
    const int before = customerCount();
    auto header = plainHeader();
    setValues(*header, {{u"VEVOAZO"_s, 12345}, {u"VEVONEV"_s, u"Refused"_s}});
    int newId = -1;
    EXPECT_ANY_THROW(form().SearchNewVevo(*header, false, newId));
    // The output is 0 even though the call threw, so a caller that catches the error does not
    // mistake the preset -1 for an id.
    EXPECT_EQ(newId, 0);
    EXPECT_EQ(customerCount(), before);
    EXPECT_EQ(header->fieldByName(u"VEVOAZO"_s).asInteger(), 12345);
    // A refused row left pending or in insert state would be sent again with the next customer and
    // make that one fail too.
    EXPECT_EQ(m_webshop->customers.pendingCount(), 0);
    EXPECT_NE(m_webshop->customers.state(), DataSetState::Insert);

    // The next document goes through.
    setValues(*header, {{u"VEVONEV"_s, u"Epszilon"_s}});
    // The header still carries 12345, an id without a customer, so this call takes the creating
    // path again, now with an accepted name.
    EXPECT_TRUE(form().SearchNewVevo(*header, false, newId));
    EXPECT_EQ(customerCount(), before + 1);
}

TEST_F(DocumentMatching, ASupplierIsFoundByNameInAnyLetterCaseOrCreated)
{
    const int existing = insertCustomer(u"Zéta Kft."_s, u"1"_s, u"Fő"_s);
    auto header = plainHeader();
    // VEVOAZO is left unset: a supplier is matched by name alone. The accented É must match é as
    // well, which a comparison that folds only plain Latin letters would miss.
    setValues(*header, {{u"SZALLITONEV"_s, u"ZÉTA KFT."_s}, {u"SZALLITOADOSZAM"_s, u"9"_s}});
    const int before = customerCount();
    EXPECT_FALSE(form().SearchNewSzallito(*header));
    EXPECT_EQ(customerCount(), before);
    EXPECT_EQ(customerValue(existing, u"TAXNR"_s), u"9"_s);
    // The match ignores letter case, but the update then takes over the document's spelling.
    EXPECT_EQ(customerValue(existing, u"NAME"_s), u"ZÉTA KFT."_s);

    setValues(*header, {{u"SZALLITONEV"_s, u"Éta 'Bt'"_s}, {u"SZALLITOCIM"_s, u"Kút utca"_s}});
    EXPECT_TRUE(form().SearchNewSzallito(*header));
    EXPECT_EQ(customerCount(), before + 1);
    // The header has no id field of its own for the supplier; the created customer's id is written
    // into VEVOAZO.
    const int created = int(header->fieldByName(u"VEVOAZO"_s).asInteger());
    EXPECT_EQ(customerValue(created, u"NAME"_s), u"Éta 'Bt'"_s);
    EXPECT_EQ(customerValue(created, u"ADDRESS"_s), u"Kút utca"_s);
    EXPECT_EQ(customerValue(created, u"SEPADDR"_s), u"0"_s);
}

TEST_F(DocumentMatching, ALineWithoutAProductNeedsTheProductSearch)
{
    const int invoice = newId();
    const int delivery = newId();
    const int product = insertProduct(u"Csavar"_s);
    // The product id is a QVariant so that a line can be stored with null as well as with 0; both
    // have to count as having no product.
    auto line = [this](const QString &table, int document, const QVariant &productId) {
        db().execute(u"INSERT INTO "_s + table + u" (ID, SZAMLAAZO, CIKKAZO) VALUES (?,?,?)"_s,
                     {newId(), document, productId});
    };
    line(u"SZLAKIT_TMP"_s, invoice, product);
    line(u"SZLEVT_TMP"_s, delivery, product);
    // The document has one line and that line has a product, so nothing is to be searched. The
    // lines added below turn the answer although the first line stays tied.
    EXPECT_FALSE(form().NeedSearchNewArticle(ctInvoice, invoice));
    EXPECT_FALSE(form().NeedSearchNewArticle(ctDelivery, delivery));

    line(u"SZLAKIT_TMP"_s, invoice, QVariant());
    line(u"SZLEVT_TMP"_s, delivery, 0);
    EXPECT_TRUE(form().NeedSearchNewArticle(ctInvoice, invoice));
    EXPECT_TRUE(form().NeedSearchNewArticle(ctDelivery, delivery));
    EXPECT_FALSE(form().NeedSearchNewArticle(ctQuotation, invoice)); // another kind's table
}

TEST_F(DocumentMatching, UnitsMissingInAnyLetterCaseAreAdded)
{
    form().MeT.open();
    const int before = db().scalar(u"SELECT COUNT(*) FROM ME"_s).toInt();
    // The stored unit must be there: without it the line unit "DB" would itself be added and the
    // count below would be off by one.
    ASSERT_TRUE(form().MeT.locate(u"ME"_s, u"db"_s));

    DataSet lines;
    lines.addField(u"ME"_s, FieldType::String, 8);
    lines.addField(u"DEPOSITID"_s, FieldType::Integer);
    lines.open();
    // Traced through: "DB" matches the stored db, "rekesz" is skipped because its line has a
    // deposit, "m'2" is added, "M'2" finds the one just added, and the last "DB" matches again.
    // That makes one new unit.
    for (const auto &[unit, deposit] : QList<std::pair<QString, int>>{
             {u"DB"_s, 0}, {u"rekesz"_s, 7}, {u"m'2"_s, 0}, {u"M'2"_s, 0}, {u"DB"_s, 0}}) {
        lines.append();
        lines.fieldByName(u"ME"_s).setAsString(unit);
        lines.fieldByName(u"DEPOSITID"_s).setAsInteger(deposit);
        lines.post();
    }
    form().SearchNewME(lines);

    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ME"_s).toInt(), before + 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ME WHERE ME=?"_s, {u"m'2"_s}).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ME WHERE ME='rekesz'"_s).toInt(), 0);
    // The remembered unit is that of the last line. Posting "m'2" also sets the last unit, as the
    // master data test shows for a posted unit, but that must not be the final value.
    EXPECT_EQ(m_shell.config()->GetLastME(), u"DB"_s);
    EXPECT_FALSE(lines.controlsDisabled());
}

// Document lines as the product matching reads them, one appended per call.
class LineTable
{
public:
    LineTable()
    {
        lines.addField(u"CIKKAZO"_s, FieldType::Integer);
        lines.addField(u"CIKKNEV"_s, FieldType::String, 160);
        for (const QString &name :
             {u"MENNYISEG"_s, u"EGYSEGAR"_s, u"Egysegar_Origin"_s, u"ENVFEEPRICE"_s, u"AFA"_s})
            lines.addField(name, FieldType::Float);
        lines.addField(u"AFAAZO"_s, FieldType::Integer);
        lines.addField(u"DEPOSITID"_s, FieldType::Integer);
        lines.addField(u"SZJ"_s, FieldType::String, 10);
        lines.addField(u"GYARTSZAM"_s, FieldType::String, 24);
        lines.addField(u"ME"_s, FieldType::String, 8);
        lines.open();
    }
    // A line of quantity 1 at the price, VAT key taxId (27 %), SZJ "8471" and unit "db".
    void add(const QString &name, const QVariant &productId, double price = 100,
             QList<std::pair<QString, QVariant>> more = {})
    {
        lines.append();
        lines.fieldByName(u"CIKKNEV"_s).setAsString(name);
        lines.fieldByName(u"CIKKAZO"_s).setValue(productId);
        lines.fieldByName(u"MENNYISEG"_s).setAsFloat(1);
        lines.fieldByName(u"EGYSEGAR"_s).setAsFloat(price);
        // Price and origin price start equal; a test that needs a discounted or gross line
        // overrides the origin through the extra values.
        lines.fieldByName(u"Egysegar_Origin"_s).setAsFloat(price);
        lines.fieldByName(u"AFA"_s).setAsFloat(27);
        lines.fieldByName(u"AFAAZO"_s).setAsInteger(taxId);
        lines.fieldByName(u"SZJ"_s).setAsString(u"8471"_s);
        lines.fieldByName(u"GYARTSZAM"_s).setAsString(u"GY-1"_s);
        lines.fieldByName(u"ME"_s).setAsString(u"db"_s);
        // Applied last, so these values win over the defaults above. ENVFEEPRICE and DEPOSITID
        // stay null unless they are given here.
        for (const auto &[field, value] : more)
            lines.fieldByName(field).setValue(value);
        lines.post();
    }
    // Rows are counted from 1. The call moves the cursor of the shared table and leaves it on that
    // row, so an edit() afterwards changes the row last asked for.
    QVariant productOf(int row)
    {
        lines.setRecNo(row);
        return lines.fieldByName(u"CIKKAZO"_s).value();
    }

    DataSet lines;
    // Set this before calling add(), which copies it into the line; with the initial 0 the line
    // has no valid VAT key.
    int taxId = 0;
};

// The page the main window shows, which decides what a new product takes from its line.
class ShownPage : public IdlePages
{
public:
    TPageType ActualPage() const override { return page; }
    TPageType page = pgInvoice;
};

class ProductMatching : public DocumentMatching
{
protected:
    void SetUp() override
    {
        DocumentMatching::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // code below would go on with a form that is not fully set up.
        if (HasFatalFailure())
            return;
        form().setDocumentPageState(&m_page);
        hufId = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        eurId = newId();
        // CVALUE is the worth of one forint in this currency: 0.0025 euro, so 400 forints make one
        // euro. The price tests calculate with this number.
        db().execute(u"INSERT INTO CURRENCY (ID, CODE, TITLE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL) "
                     "VALUES (?, 'EUR', 'Euró', 0.0025, '€', '')"_s,
                     {eurId});
        table.taxId = db().scalar(u"SELECT ID FROM TAX WHERE NAME='27%'"_s).toInt();
        ASSERT_GT(table.taxId, 0);
    }
    void TearDown() override
    {
        // The form must let go of the page state first: m_page belongs to this derived class and
        // is destroyed before the members of the base fixture.
        form().setDocumentPageState(nullptr);
        DocumentMatching::TearDown();
    }
    int productCount() { return db().scalar(u"SELECT COUNT(*) FROM PRODUCT"_s).toInt(); }
    // Returns the raw value, unlike customerValue, so that a test can tell a null tax key from 0.
    QVariant productValue(const QVariant &id, const QString &column)
    {
        return db().scalar(u"SELECT "_s + column + u" FROM PRODUCT WHERE ID=?"_s, {id});
    }
    QString nameOf(const QVariant &id)
    {
        // A product's name is not in PRODUCT but in PRODUCTDESCRIPTION, one row per locale; the
        // tests look at the Hungarian one.
        return db()
            .scalar(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=? AND LOCALE='hu'"_s,
                    {id})
            .toString();
    }
    int productWithCurrency(const QString &name, int currencyId, double listPrice)
    {
        const int id = insertProduct(name);
        db().execute(u"UPDATE PRODUCT SET CURRENCYID=?, LISTPRICE=? WHERE ID=?"_s,
                     {currencyId, listPrice, id});
        return id;
    }

    LineTable table;
    int hufId = 0;
    int eurId = 0;
    ShownPage m_page;
};

TEST_F(ProductMatching, LinesAreTiedToProductsByNameAndMissingProductsCreated)
{
    const int existing = insertProduct(u"Meglévő csavar"_s);
    const int other = insertProduct(u"Anya"_s);
    table.add(u"  Új fúró  "_s, QVariant(), 1000, {{u"ENVFEEPRICE"_s, 10.0}}); // 1: new
    table.add(u"Új fúró"_s, 0);                                                // 2: finds line 1's
    table.add(u"Kaució"_s, 0, 500, {{u"DEPOSITID"_s, 77}});                    // 3: deposit line
    table.add(u"Ingyen minta"_s, 0, 5, {{u"MENNYISEG"_s, 0.0}});               // 4: no quantity
    table.add(u"Szerelés"_s, -10);                                             // 5: type 2 product
    table.add(u"Meglévő csavar"_s, QVariant()); // 6: existing product
    table.add(u"Átnevezett anya"_s, other);     // 7: keeps its product
    table.add(u"O'Reilly 'kézikönyv'"_s, 0);    // 8: quotes in the name
    table.add(u"Szöveg sor"_s, -1);             // 9: never a product
    const int before = productCount();

    form().SearchNewCikk(ctInvoice, table.lines, u"SZLAKIT_TMP"_s, hufId);

    EXPECT_EQ(productCount(), before + 3);
    const QVariant drill = table.productOf(1);
    ASSERT_GT(drill.toInt(), 0);
    EXPECT_EQ(nameOf(drill), u"Új fúró"_s);
    // The unit price of 1000 includes the environmental fee of 10, so the product is stored at
    // 990.
    EXPECT_EQ(productValue(drill, u"LISTPRICE"_s).toDouble(), 990.0); // net of the fee
    EXPECT_EQ(productValue(drill, u"CURRENCYID"_s).toInt(), hufId);
    EXPECT_EQ(productValue(drill, u"TAXID"_s).toInt(), table.taxId);
    EXPECT_EQ(productValue(drill, u"TAX"_s).toDouble(), 27.0);
    EXPECT_EQ(productValue(drill, u"SZJ"_s).toString(), u"8471"_s);
    EXPECT_EQ(productValue(drill, u"PRODUCTIONNR"_s).toString(), u"GY-1"_s);
    EXPECT_EQ(productValue(drill, u"QU"_s).toString(), u"db"_s);
    EXPECT_EQ(table.productOf(2), drill);
    EXPECT_EQ(table.productOf(3).toInt(), 0);
    EXPECT_EQ(table.productOf(4).toInt(), 0);
    const QVariant service = table.productOf(5);
    EXPECT_GT(service.toInt(), 0);
    EXPECT_EQ(productValue(service, u"PRODUCTTYPE"_s).toInt(), 2);
    EXPECT_EQ(nameOf(service), u"Szerelés"_s);
    EXPECT_EQ(table.productOf(6).toInt(), existing);
    // A positive id wins over the name: the line says "Átnevezett anya", the product is called
    // "Anya", and no second product is made for the new name.
    EXPECT_EQ(table.productOf(7).toInt(), other);
    const QVariant book = table.productOf(8);
    EXPECT_EQ(nameOf(book), u"O'Reilly 'kézikönyv'"_s);
    EXPECT_EQ(form().GetProductIdByName(u"O'Reilly 'kézikönyv'"_s), book.toInt());
    EXPECT_EQ(table.productOf(9).toInt(), -1);

    // The progress maximum is the number of lines, including those that are skipped, and the depth
    // of 0 shows that the progress display was closed again.
    EXPECT_EQ(m_dialogs.progressMaxima.value(0), 9);
    EXPECT_EQ(m_dialogs.progressDepth, 0);
    // The run changes these states while it works; a Tag, a disabled control or a pending row left
    // behind would affect whatever uses the datasets next.
    EXPECT_EQ(m_webshop->products.Tag, 0);
    EXPECT_FALSE(m_webshop->products.controlsDisabled());
    EXPECT_FALSE(table.lines.controlsDisabled());
    EXPECT_EQ(m_webshop->products.pendingCount(), 0);
    EXPECT_EQ(m_webshop->descriptions.pendingCount(), 0);
}

TEST_F(ProductMatching, TheNewProductsTaxAndSzjFollowThePageAndItsSettings)
{
    struct Case
    {
        const char *what;
        TPageType page;
        bool quotationSetting;
        bool deliverySetting;
        bool taxAndSzj;
        bool szj;
    };
    // In the quotation and delivery cases the setting of the other page has the opposite value, so
    // a mix-up of the two settings would fail. The goods receipt takes the SZJ but no tax,
    // whatever the settings.
    const Case cases[] = {
        {"invoice page", pgInvoice, false, false, true, true},
        {"quotation page without the setting", pgAjanlat, false, true, false, false},
        {"quotation page with the setting", pgAjanlat, true, false, true, true},
        {"delivery page without the setting", pgSzallitolevel, true, false, false, false},
        {"delivery page with the setting", pgSzallitolevel, false, true, true, true},
        {"goods-receipt page", pgBejovoBizonylat, false, false, false, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_page.page = c.page;
        m_shell.config()->SetModifyTaxAndSzj_OnQuotationClose(c.quotationSetting);
        m_shell.config()->SetModifyTaxAndSzj_OnDeliveryClose(c.deliverySetting);
        LineTable one;
        one.taxId = table.taxId;
        // The counter gives each case a new name. A repeated name would find the product of the
        // case before, and nothing would be created from this line.
        one.add(u"Termék %1"_s.arg(++n), QVariant());
        // The kind is ctInvoice in all cases, so the differences in the results can come only from
        // the page and its settings.
        form().SearchNewCikk(ctInvoice, one.lines, QString(), hufId);
        const QVariant id = one.productOf(1);
        ASSERT_GT(id.toInt(), 0);
        EXPECT_EQ(productValue(id, u"TAXID"_s).isNull(), !c.taxAndSzj);
        EXPECT_EQ(productValue(id, u"SZJ"_s).toString(), c.szj ? u"8471"_s : QString());
    }

    // The reverse-charge key is never looked up.
    m_page.page = pgInvoice;
    LineTable reverse;
    reverse.taxId = -100;
    reverse.add(u"Fordított"_s, QVariant());
    form().SearchNewCikk(ctInvoice, reverse.lines, QString(), hufId);
    EXPECT_TRUE(productValue(reverse.productOf(1), u"TAXID"_s).isNull());
}

TEST_F(ProductMatching, TheNewProductsListPriceIsConvertedAndNeverSetFromAGoodsReceipt)
{
    struct Case
    {
        const char *what;
        TMainCertificateType kind;
        bool euro;
        double price;
        QVariant listPrice;
    };
    // The new row starts without a currency (factor 1); the euro's factor is 0.0025.
    const Case cases[] = {
        {"forint invoice", ctInvoice, false, 250.0, 250.0},
        {"euro quotation", ctQuotation, true, 10.0, 4000.0},
        {"zero price", ctDelivery, false, 0.0, 0.0},
        {"goods receipt", ctIncomingCert, false, 250.0, 0.0},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LineTable one;
        one.taxId = table.taxId;
        one.add(u"Ár %1"_s.arg(++n), QVariant(), c.price);
        const int currency = c.euro ? eurId : hufId;
        // The page stays on pgInvoice here, the reverse of the test before: it is the kind passed
        // in that keeps the goods receipt's 250 out of the list price.
        form().SearchNewCikk(c.kind, one.lines, QString(), currency);
        const QVariant id = one.productOf(1);
        EXPECT_DOUBLE_EQ(productValue(id, u"LISTPRICE"_s).toDouble(), c.listPrice.toDouble());
        EXPECT_EQ(productValue(id, u"CURRENCYID"_s).toInt(), currency);
    }
}

TEST_F(ProductMatching, WithTheSettingFoundProductsTakeTheLinesNetPrice)
{
    struct Case
    {
        const char *what;
        TMainCertificateType kind;
        bool gross;
        int productCurrency;
        double unitPrice;
        double origin;
        double expected;
    };
    const int huf = hufId;
    const int eur = eurId;
    // Three of the cases need arithmetic: the gross line gives 127 / 1.27 = 100, the line with
    // origin 0 falls back to its unit price of 300, and 400 forints become 400 × 0.0025 = 1 euro.
    // The two cases expecting 7 keep the starting price.
    const Case cases[] = {
        {"same currency", ctInvoice, false, huf, 500, 500, 500},
        {"discounted line: the origin price", ctInvoice, false, huf, 450, 500, 500},
        {"gross entry: the origin price without VAT", ctQuotation, true, huf, 100, 127, 100},
        {"origin 0: the unit price", ctDelivery, false, huf, 300, 0, 300},
        {"forint line, euro product", ctInvoice, false, eur, 400, 400, 1},
        {"goods receipt: unchanged", ctIncomingCert, false, huf, 999, 999, 7},
        {"zero price: unchanged", ctInvoice, false, huf, 0, 0, 7},
    };
    m_shell.config()->SetUpdateProductPriceOnCertClose(true);
    DataSet &filtered = m_webshop->filteredProducts;
    // Has to be open before the loop: the check below is that an already open product list shows
    // the new price.
    filtered.open();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // This is state of the form and not an argument, so it is set for each case and put back
        // to false after the loop.
        form().fUnitPriceInBrutto = c.gross;
        const int id = productWithCurrency(u"Ár %1"_s.arg(++n), c.productCurrency, 7);
        LineTable one;
        one.taxId = table.taxId;
        one.add(u"Ár %1"_s.arg(n), id, c.unitPrice, {{u"Egysegar_Origin"_s, c.origin}});
        if (m_webshop->productView.isActive()) // the product page shows the new product
            m_webshop->productView.refresh();
        form().SearchNewCikk(c.kind, one.lines, QString(), hufId);
        EXPECT_DOUBLE_EQ(productValue(id, u"LISTPRICE"_s).toDouble(), c.expected);
        // The starting price of 7 doubles as the mark for "unchanged", so a new case must not
        // expect 7 as the result of an update.
        if (c.expected != 7) { // a changed price: the filtered product list was read again
            ASSERT_TRUE(filtered.locate(u"ID"_s, id));
            EXPECT_DOUBLE_EQ(filtered.fieldByName(u"LISTPRICE"_s).asFloat(), c.expected);
        }
    }
    form().fUnitPriceInBrutto = false;

    // Without the setting a found product keeps its price.
    m_shell.config()->SetUpdateProductPriceOnCertClose(false);
    const int kept = productWithCurrency(u"Marad"_s, hufId, 7);
    LineTable one;
    // Without an id the product is found by its name. It is tied to the line, and the line's price
    // of 1234 is ignored.
    one.add(u"Marad"_s, QVariant(), 1234);
    form().SearchNewCikk(ctInvoice, one.lines, QString(), hufId);
    EXPECT_EQ(one.productOf(1).toInt(), kept);
    EXPECT_DOUBLE_EQ(productValue(kept, u"LISTPRICE"_s).toDouble(), 7);
}

TEST_F(ProductMatching, AProductTheDatabaseRefusesLeavesNothingHalfWritten)
{
    db().execute(u"CREATE EXCEPTION E_NO_PRODUCT 'refused'"_s);
    // The trigger tests the production number because the name is stored in another table and is
    // not visible to an insert into PRODUCT.
    db().execute(u"CREATE TRIGGER T_NO_PRODUCT FOR PRODUCT BEFORE INSERT AS BEGIN "
                 "IF (NEW.PRODUCTIONNR = 'TILTOTT') THEN EXCEPTION E_NO_PRODUCT; END"_s);
    table.add(u"Tiltott"_s, QVariant(), 100, {{u"GYARTSZAM"_s, u"TILTOTT"_s}});
    const int before = productCount();
    EXPECT_ANY_THROW(form().SearchNewCikk(ctInvoice, table.lines, QString(), hufId));

    // The line must not receive an id before the product is stored; otherwise it would point to a
    // product that does not exist.
    EXPECT_TRUE(table.productOf(1).isNull());
    EXPECT_EQ(productCount(), before);
    EXPECT_EQ(m_webshop->products.pendingCount(), 0);
    EXPECT_NE(m_webshop->products.state(), DataSetState::Insert);
    EXPECT_EQ(m_webshop->products.Tag, 0);
    EXPECT_FALSE(table.lines.controlsDisabled());
    EXPECT_EQ(m_dialogs.progressDepth, 0);
    // The next document goes through.
    table.lines.edit();
    // Only the production number changes. The name stays the same, so the product created now also
    // proves that nothing named "Tiltott" was kept from the refused attempt.
    table.lines.fieldByName(u"GYARTSZAM"_s).setAsString(u"GY-2"_s);
    table.lines.post();
    form().SearchNewCikk(ctInvoice, table.lines, QString(), hufId);
    EXPECT_EQ(nameOf(table.productOf(1)), u"Tiltott"_s);
    EXPECT_EQ(productCount(), before + 1);
}

TEST_F(ProductMatching, AProductWhoseNameIsRefusedIsNotKeptWithoutIt)
{
    db().execute(u"CREATE EXCEPTION E_NO_NAME 'refused'"_s);
    // Here the insert into PRODUCT succeeds and only the name is refused afterwards, so the
    // product that is already written has to be taken back.
    db().execute(u"CREATE TRIGGER T_NO_NAME FOR PRODUCTDESCRIPTION BEFORE INSERT AS BEGIN "
                 "IF (NEW.NAME = 'Névtelen') THEN EXCEPTION E_NO_NAME; END"_s);
    m_webshop->products.open();
    const int before = productCount();
    // Ties the dataset to the table before the attempt: only if both hold the same number of rows
    // does the later recordCount check show that the extra row is gone.
    ASSERT_EQ(m_webshop->products.recordCount(), before);
    table.add(u"Névtelen"_s, QVariant());
    EXPECT_ANY_THROW(form().SearchNewCikk(ctInvoice, table.lines, QString(), hufId));

    // Neither the product nor its row in the product dataset stays behind.
    EXPECT_EQ(productCount(), before);
    EXPECT_EQ(m_webshop->products.recordCount(), before);
    EXPECT_EQ(m_webshop->products.pendingCount(), 0);
    EXPECT_EQ(m_webshop->descriptions.pendingCount(), 0);
    EXPECT_TRUE(table.productOf(1).isNull());
    EXPECT_EQ(m_dialogs.progressDepth, 0);
}

} // namespace
