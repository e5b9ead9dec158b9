/*
 * Connects the data module under test to fakes for everything it asks of its surroundings.
 * FakeNeighbours answers from plain members and notes the page calls it receives, while the
 * webshop, fee-row and draft fakes put datasets over real tables of the test database.
 * MasterDataTest ties them together: SetUp starts the data form, then hands it the neighbours and
 * the webshop by pointer, so both must outlive the form. TearDown therefore drops the form first.
 */
#include "masterdatatesting.h"

#include "foundation/dataset/provider.h"
#include "foundation/numbers/rounding.h"
#include "foundation/text/addressjoin.h"

using namespace Qt::StringLiterals;

// The main window's own joiners, so that the data module's texts are checked as the program
// writes them.
QString FakeNeighbours::ConcateAddress(const QString &StreetName, const QString &StreetType,
                                       const QString &HouseNumber, const QString &LotNumber,
                                       const QString &District, const QString &Building,
                                       const QString &Stairway, const QString &Floor,
                                       const QString &Door, bool HungarianStyle) const
{
    return ::concateAddress(StreetName, StreetType, HouseNumber, LotNumber, District, Building,
                            Stairway, Floor, Door, HungarianStyle);
}

QString FakeNeighbours::ConcateCity(const QString &City, const QString &District) const
{
    return ::concateCity(City, District);
}

// Splits at the first comma followed by a space, and cuts the district at its first dot:
// "Budapest, XI. kerület" gives {0, "Budapest", "XI"}. A district without a dot is kept whole.
// Without a separator the entire text is the city, the district is empty and the first member is
// 1.
TExplodedCity FakeNeighbours::ExplodeCity(const QString &City) const
{
    const int comma = int(City.indexOf(u", "_s));
    if (comma < 0)
        return {1, City, QString()};
    return {0, City.left(comma), City.mid(comma + 2).section(u'.', 0, 0)};
}

QString FakeNeighbours::GetAsSecondLanguage(const QString &Key) const
{
    // The prefix keeps the key readable in the result, so a test can see both that the second
    // language was asked for and for which text.
    return u"EN:"_s + Key;
}

bool FakeNeighbours::IsHUFCurrency(int CurrencyID) const
{
    // Reads the currency's code through db, which is null until SetUp points it at the form's
    // connection.
    return hufCurrencyCodes.contains(
        db->scalar(u"SELECT CODE FROM CURRENCY WHERE ID=?"_s, {CurrencyID}).toString());
}

TRoundDataStorage FakeNeighbours::RoundData(TMainCertificateType kind) const
{
    // A rounding kept by SetRounding wins over the built-in ones below; the table stays empty
    // unless the test turns on appliesRoundings.
    if (const auto applied = appliedRoundings.constFind(int(kind));
        applied != appliedRoundings.cend())
        return *applied;
    if (kind == ctInvoice)
        return InvoiceRoundData();
    if (kind == ctQuotation)
        return QuotationRoundData();
    return {};
}

TRoundDataStorage FakeNeighbours::BaseRoundData() const
{
    TRoundDataStorage data;
    // Base, invoice and quotation totals have 0, 2 and 1 decimals, so the result shows which of
    // the three methods answered. Members other than TotalData keep their defaults.
    data.TotalData = {GetFormatStringByPrecision(0), 0};
    return data;
}

TRoundDataStorage FakeNeighbours::InvoiceRoundData() const
{
    TRoundDataStorage data;
    data.TotalData = {GetFormatStringByPrecision(2), 2};
    return data;
}

TRoundDataStorage FakeNeighbours::QuotationRoundData() const
{
    TRoundDataStorage data;
    data.TotalData = {GetFormatStringByPrecision(1), 1};
    return data;
}

QString FakeNeighbours::ShortDateText(const QDate &Date) const
{
    // 14 March 2025 becomes "2025. 03. 14."; an invalid date gives an empty text.
    return Date.toString(u"yyyy. MM. dd."_s);
}

void FakeNeighbours::IncomingCertSetPaymodes(const QStringList &Items)
{
    pageCalls.append(u"incomingCert"_s);
    // The list replaces the earlier one, while pageCalls grows with each call and keeps their
    // order.
    incomingCertPaymodes = Items;
}

FakeWebshop::FakeWebshop(Connection &db, const QString &productViewName)
{
    customers.objectName = u"CustomerT"_s;
    customers.setProvider(std::make_shared<TableProvider>(db, u"CUSTOMER"_s, u"ID"_s));
    products.objectName = u"ProductT"_s;
    products.setProvider(std::make_shared<TableProvider>(db, u"PRODUCT"_s, u"ID"_s));
    categories.objectName = u"ProductCategoryT"_s;
    categories.setProvider(
        std::make_shared<TableProvider>(db, u"PRODUCT_CATEGORY"_s, u"PRODUCTID;CATEGORYID"_s));
    // Rows with status 4 stay hidden; the condition is set here and switched on separately by the
    // next call.
    categories.setFilter(u"STATUS<>4"_s);
    categories.setFiltered(true);
    descriptions.objectName = u"ProductDescriptionT"_s;
    descriptions.setProvider(
        std::make_shared<TableProvider>(db, u"PRODUCTDESCRIPTION"_s, u"PRODUCTID;LOCALE"_s));
    // Ties the descriptions to the current product by PRODUCTID = ID. products is declared before
    // descriptions in the class, so it is destroyed later and the pointer holds for as long as
    // descriptions exists.
    descriptions.setMasterSource(&products, u"ID"_s, u"PRODUCTID"_s);
    productView.objectName = u"ProductViewT"_s;
    // With no view name productView gets no provider at all. A view name cannot be a bound
    // parameter, so it is joined into the statement.
    if (!productViewName.isEmpty())
        productView.setProvider(
            std::make_shared<QueryProvider>(db, u"SELECT * FROM "_s + productViewName));
    filteredProducts.objectName = u"FilteredProductQ"_s;
    filteredProducts.setProvider(std::make_shared<TableProvider>(db, u"PRODUCT"_s, u"ID"_s));
}

void MasterDataTest::SetUp()
{
    DataModuleTest::SetUp();
    // A fatal assertion only leaves the function it stands in, so a failed base SetUp has to be
    // noticed here.
    if (HasFatalFailure())
        return;
    m_language.setItems({
        u"Warn_CantDeleteItem=Nem törölhető!"_s,
        u"DeleteConfirm=Biztosan törli?"_s,
        u"CantDeleteInWebshopStateWarning=Webáruházban van!"_s,
        u"DefaultSimpleCaption=alapértelmezett"_s,
        u"YesCaption=Igen"_s,
        u"NoCaption=Nem"_s,
        u"DRSKind_1_MandatoryNotReusableCaption=Kötelező, nem újratölthető"_s,
        u"DRSKind_2_MandatoryReusableCaption=Kötelező, újratölthető"_s,
        u"DRSKind_3_VoluntaryCaption=Önkéntes"_s,
    });
    m_form = &startedDataForm();
    // Stops on non-fatal failures too, before the form is used below.
    if (HasFailure())
        return;
    m_neighbours.db = &form().DataBase;
    m_webshop = std::make_unique<FakeWebshop>(form().DataBase, form().productViewName());
    form().setMasterDataNeighbours(&m_neighbours);
    form().setDocumentRounding(&m_neighbours);
    form().setWebshopDataModule(m_webshop.get());
}

void MasterDataTest::TearDown()
{
    // The form goes before the webshop it points to.
    resetDataForm();
    m_webshop.reset();
    DataModuleTest::TearDown();
}

// Writes the product and its Hungarian name under one new id, which it returns for use in further
// rows.
int MasterDataTest::insertProduct(const QString &name, int taxId)
{
    const int id = newId();
    db().execute(u"INSERT INTO PRODUCT (ID, TAXID, QU) VALUES (?, ?, 'db')"_s, {id, taxId});
    db().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"_s,
                 {id, name});
    return id;
}

FakeProductEnvFeeRows::FakeProductEnvFeeRows(Connection &db, int productId)
{
    rows.setProvider(
        std::make_shared<TableProvider>(db, u"PRODUCT_ENVFEE"_s, u"PRODUCTID;ENVFEEID"_s));
    rows.setFilter(u"PRODUCTID="_s + QString::number(productId));
    rows.setFiltered(true);
}

FakeIncomingCertDraft::FakeIncomingCertDraft(Connection &db)
{
    // The two datasets are not linked: lines has no master source and shows the lines of every
    // draft, whichever header row is current.
    header.setProvider(std::make_shared<TableProvider>(db, u"BEBIZF_TMP"_s, u"ID"_s));
    lines.setProvider(std::make_shared<TableProvider>(db, u"BEBIZT_TMP"_s, u"ID"_s));
}
