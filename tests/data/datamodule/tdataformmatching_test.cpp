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
    header->addField(u"VEVOAZO"_s, FieldType::Integer);
    for (const QString &name :
         {u"VEVONEV"_s, u"VEVOIRSZ"_s, u"VEVOVAROS"_s, u"VEVOCIM"_s, u"VEVOBANKELOTAG"_s,
          u"VEVOBANK"_s, u"VEVOADOSZAM"_s, u"SZALLITONEV"_s, u"SZALLITOIRSZ"_s,
          u"SZALLITOVAROS"_s, u"SZALLITOCIM"_s, u"SZALLITOBANKELOTAG"_s, u"SZALLITOBANK"_s,
          u"SZALLITOADOSZAM"_s})
        header->addField(name, FieldType::String, 250);
    header->open();
    header->append();
    header->post();
    return header;
}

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
    int insertCustomer(const QString &name, const QString &taxNr, const QString &address)
    {
        const int id = newId();
        db().execute(u"INSERT INTO CUSTOMER (ID, ACTIVEITEM, NAME, ZIP, CITY, ADDRESS, TAXNR) "
                     "VALUES (?, 1, ?, '1011', 'Budapest', ?, ?)"_s,
                     {id, name, address, taxNr});
        return id;
    }
    int customerCount() { return db().scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s).toInt(); }
    QString customerValue(int id, const QString &column)
    {
        return db()
            .scalar(u"SELECT "_s + column + u" FROM CUSTOMER WHERE ID=?"_s, {id})
            .toString();
    }
    // An invoice draft header (the detailed address) for the customer id.
    DataSet &invoiceDraft(int customerId)
    {
        DataSet &draft = form().SzlakifT_TMP;
        draft.open();
        draft.append();
        draft.fieldByName(u"ID"_s).setAsInteger(newId());
        draft.fieldByName(u"VALUTAID"_s).setAsInteger(1);
        draft.fieldByName(u"ALAPVALUTAID"_s).setAsInteger(1);
        draft.fieldByName(u"VEVOAZO"_s).setAsInteger(customerId);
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
    DataSet &draft = invoiceDraft(999999);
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
    EXPECT_EQ(customerValue(newId, u"SEPADDR"_s), u"1"_s);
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
    m_webshop->customers.open(); // holds the customer
    db().execute(u"DELETE FROM CUSTOMER WHERE ID=?"_s, {id});

    auto header = plainHeader();
    setValues(*header, {{u"VEVOAZO"_s, id}, {u"VEVONEV"_s, u"Delta"_s}});
    int newId = 0;
    EXPECT_TRUE(form().SearchNewVevo(*header, false, newId));
    EXPECT_NE(newId, id);
    EXPECT_EQ(customerValue(newId, u"NAME"_s), u"Delta"_s);
    EXPECT_EQ(header->fieldByName(u"VEVOAZO"_s).asInteger(), newId);
}

TEST_F(DocumentMatching, ACustomerTheDatabaseRefusesLeavesNothingHalfWritten)
{
    db().execute(u"CREATE EXCEPTION E_REFUSED 'refused'"_s);
    db().execute(u"CREATE TRIGGER T_REFUSE FOR CUSTOMER BEFORE INSERT AS BEGIN "
                 "IF (NEW.NAME = 'Refused') THEN EXCEPTION E_REFUSED; END"_s);
    const int before = customerCount();
    auto header = plainHeader();
    setValues(*header, {{u"VEVOAZO"_s, 12345}, {u"VEVONEV"_s, u"Refused"_s}});
    int newId = -1;
    EXPECT_ANY_THROW(form().SearchNewVevo(*header, false, newId));
    EXPECT_EQ(newId, 0);
    EXPECT_EQ(customerCount(), before);
    EXPECT_EQ(header->fieldByName(u"VEVOAZO"_s).asInteger(), 12345);
    EXPECT_EQ(m_webshop->customers.pendingCount(), 0);
    EXPECT_NE(m_webshop->customers.state(), DataSetState::Insert);

    // The next document goes through.
    setValues(*header, {{u"VEVONEV"_s, u"Epszilon"_s}});
    EXPECT_TRUE(form().SearchNewVevo(*header, false, newId));
    EXPECT_EQ(customerCount(), before + 1);
}

TEST_F(DocumentMatching, ASupplierIsFoundByNameInAnyLetterCaseOrCreated)
{
    const int existing = insertCustomer(u"Zéta Kft."_s, u"1"_s, u"Fő"_s);
    auto header = plainHeader();
    setValues(*header, {{u"SZALLITONEV"_s, u"ZÉTA KFT."_s}, {u"SZALLITOADOSZAM"_s, u"9"_s}});
    const int before = customerCount();
    EXPECT_FALSE(form().SearchNewSzallito(*header));
    EXPECT_EQ(customerCount(), before);
    EXPECT_EQ(customerValue(existing, u"TAXNR"_s), u"9"_s);
    EXPECT_EQ(customerValue(existing, u"NAME"_s), u"ZÉTA KFT."_s);

    setValues(*header, {{u"SZALLITONEV"_s, u"Éta 'Bt'"_s}, {u"SZALLITOCIM"_s, u"Kút utca"_s}});
    EXPECT_TRUE(form().SearchNewSzallito(*header));
    EXPECT_EQ(customerCount(), before + 1);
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
    auto line = [this](const QString &table, int document, const QVariant &productId) {
        db().execute(u"INSERT INTO "_s + table + u" (ID, SZAMLAAZO, CIKKAZO) VALUES (?,?,?)"_s,
                     {newId(), document, productId});
    };
    line(u"SZLAKIT_TMP"_s, invoice, product);
    line(u"SZLEVT_TMP"_s, delivery, product);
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
    ASSERT_TRUE(form().MeT.locate(u"ME"_s, u"db"_s));

    DataSet lines;
    lines.addField(u"ME"_s, FieldType::String, 8);
    lines.addField(u"DEPOSITID"_s, FieldType::Integer);
    lines.open();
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
    EXPECT_EQ(m_shell.config()->GetLastME(), u"DB"_s);
    EXPECT_FALSE(lines.controlsDisabled());
}

} // namespace
