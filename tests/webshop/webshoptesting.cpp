/*
 * Builds a started data module with the webshop data module on top of it, takes both down again,
 * and writes the rows the tests work on. Setting up loads the captions first, then starts the data
 * module, links the two modules to each other, and only then runs the webshop module's own
 * creation step. Taking down cuts those links before the webshop module is destroyed. The row
 * helpers write straight to the database by SQL, so tests refresh a dataset before they look for a
 * new row in it.
 */
#include "webshoptesting.h"

using namespace Qt::StringLiterals;

void WebshopTest::SetUp()
{
    DataModuleTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the failure has to be
    // asked for here.
    if (HasFatalFailure())
        return;
    m_language.setItems({
        u"Warn_CantDeleteItem=Nem törölhető!"_s,
        u"DeleteConfirm=Biztosan törli?"_s,
        u"ItemExistsInSzamla=Számlán szerepel."_s,
        u"ProductTypeCode=T"_s,
        u"ServiceTypeCode=S"_s,
        u"NameCaption=Név"_s,
        u"AfaCaption=ÁFA"_s,
        u"CountryCaption=Ország"_s,
        u"AddressCaption=Cím"_s,
        u"TelFaxCaption=Tel/Fax"_s,
        u"EmailCaption=E-mail cím"_s,
        u"CikkszamCaption=Cikkszám"_s,
        u"VonalkodCaption=Vonalkód"_s,
    });
    m_data = &startedDataForm();
    if (HasFailure())
        return;
    m_dataNeighbours.db = &m_data->DataBase;
    m_data->setMasterDataNeighbours(&m_dataNeighbours);
    m_ws = std::make_unique<TWSDataForm>(*m_data, m_shell, m_dialogs, m_provider);
    m_ws->setNeighbours(&m_wsNeighbours);
    m_data->setWebshopDataModule(m_ws.get());
    m_data->setProductEnvFeeRows(m_ws.get());
    m_ws->DataModuleCreate();
}

void WebshopTest::TearDown()
{
    // m_data is still null when SetUp gave up early. Otherwise the data module outlives m_ws, and
    // its two pointers must be cleared before m_ws is destroyed.
    if (m_data) {
        m_data->setWebshopDataModule(nullptr);
        m_data->setProductEnvFeeRows(nullptr);
    }
    m_ws.reset();
    resetDataForm();
    DataModuleTest::TearDown();
}

// The rate 27 goes into TAX while TAXID stays 0, so a test that needs the tax row sets TAXID
// itself.
int WebshopTest::addProduct(const QString &name, double listPrice, int currencyId, int status,
                            int wsProduct)
{
    const int id = data().GetNewID();
    data().DataBase.execute(u"INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, ACTIVEITEM, "
                 "QUANTITY, TAX, TAXID, QU) VALUES (?, ?, ?, ?, ?, 1, 0, 27, 0, 'db')"_s,
                 {id, listPrice, currencyId, status, wsProduct});
    data().DataBase.execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"_s,
                 {id, name});
    return id;
}

int WebshopTest::addCategory(const QString &name, int status)
{
    const int id = data().GetNewID();
    data().DataBase.execute(u"INSERT INTO CATEGORY (ID, NAME, STATUS, PARENTID) VALUES (?, ?, ?, 0)"_s,
                 {id, name, status});
    data().DataBase.execute(u"INSERT INTO CATEGORYDESCRIPTION (CATEGORYID, LOCALE, NAME) VALUES (?, 'hu', ?)"_s,
                 {id, name});
    return id;
}

int WebshopTest::addCurrency(const QString &code, double factor)
{
    const int id = data().GetNewID();
    data().DataBase.execute(u"INSERT INTO CURRENCY (ID, CODE, TITLE, CVALUE, ISDEFAULT) VALUES (?, ?, ?, ?, 0)"_s,
                 {id, code, code, factor});
    return id;
}

void WebshopTest::addInvoice(int customerId, int productId)
{
    const int invoice = data().GetNewID();
    const int currency = data().DataBase.scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
    data().DataBase.execute(
        u"INSERT INTO SZLAKIF (ID, VEVOAZO, VALUTAID, ALAPVALUTAID) VALUES (?, ?, ?, ?)"_s,
        {invoice, customerId, currency, currency});
    data().DataBase.execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO) VALUES (?, ?, ?)"_s,
                 {data().GetNewID(), invoice, productId});
}

QVariant WebshopTest::value(const QString &sql, const QVariantList &params)
{
    return data().DataBase.scalar(sql, params);
}
