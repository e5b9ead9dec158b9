// The webshop data module's life cycle, its shared helpers and the column captions.

#include "webshop/wsdataform.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/rounding.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"

using namespace Qt::StringLiterals;

WebshopListPage::~WebshopListPage() = default;
WebshopNeighbours::~WebshopNeighbours() = default;

// The six unnamed texts and the flag are ignored: this default builds an address from street name,
// type and house number alone.
QString WebshopNeighbours::ConcateAddress(const QString &StreetName, const QString &StreetType,
                                          const QString &HouseNumber, const QString &, const QString &,
                                          const QString &, const QString &, const QString &,
                                          const QString &, bool) const
{
    // An empty part leaves two blanks after the join, which simplified() folds into one: "Main",
    // "" and "12" give "Main 12", and three empty parts give an empty text.
    return QStringList{StreetName, StreetType, HouseNumber}.join(u' ').simplified();
}

// The four arguments are kept as references, so they have to outlive the module. The datasets are
// defined before the rules and the label links that hook into them.
TWSDataForm::TWSDataForm(TDataForm &data, ShellServices &shell, DialogService &dialogs,
                         TKorvProvider &provider)
    : m_data(data)
    , m_shell(shell)
    , m_dialogs(dialogs)
    , m_provider(provider)
{
    // Starting a running timer begins its 300 ms again, so a run of starts closer together than
    // that ends in one image load, after the last of them.
    ImageLoadTimer.setSingleShot(true);
    ImageLoadTimer.setInterval(300);
    // The neighbours are asked for when the timer fires, not here, so ones set after construction
    // are used. The timer is a member, so the connection ends with the module the lambda points
    // to.
    QObject::connect(&ImageLoadTimer, &QTimer::timeout,
                     [this] { neighbours().ShowCurrentProductImage(); });
    defineDataSets();
    attachRules();
    attachLabelLinks();
}

TWSDataForm::~TWSDataForm()
{
    // The links' callbacks hold this module's pointer and call applyLabels, so they are unhooked
    // while the module and its datasets are still whole.
    m_links.clear();
}

// Pages are kept by type as plain pointers that the module does not own; a second page of the same
// type replaces the first.
void TWSDataForm::setListPage(TPageType page, WebshopListPage *listPage)
{
    m_listPages.insert(int(page), listPage);
}

void TWSDataForm::DataModuleCreate()
{
    OpenTables();
    // The document editors' pick list reads its rows the first time anything uses it, not at
    // the start; that first open tells no page of a move.
    setProductListQuery(0, 0, false);
    // Set before the list is told to wait, so that the flag already stands whenever the first use
    // opens it.
    m_productListOpensQuietly = true;
    ProductListQ.openWhenUsed();
    NeedCustomerCharge = false;
    ProductAutoDelete = false;
}

void TWSDataForm::DataModuleDestroy()
{
    CloseTables();
}

// The view's name is read at each call and written into both statements, so this has to run again
// when the name changes; OpenTables does so before it readies the tables.
void TWSDataForm::SetProductViewQueries()
{
    const QString view = m_data.productViewName();
    m_productViewProvider->setCommandText(u"SELECT * FROM "_s + view + u" ORDER BY ID"_s);
    // A price of zero or NULL keeps a product out of the list. The expiry date is only read, not
    // compared, so a row whose date has passed is still listed.
    m_specialListProvider->setCommandText(
        u"SELECT ID, NAME, LISTPRICE, SPECIALPRICE, SPECIALEXPIRE, TAX FROM "_s + view +
        u" WHERE (SPECIALPRICE>0) AND (ID>0) ORDER BY NAME"_s);
}

// Readies the tables without reading them: each is marked to open at its first use. The pick list
// is not among them, as DataModuleCreate marks it after setting its statement.
void TWSDataForm::OpenTables()
{
    SetProductViewQueries();
    for (DataSet *dataSet :
         {&PaymentT, &ShippingT, &LanguageT, &m_productT, &m_productViewT, &m_productDescriptionT,
          &m_productEnvFeeT, &ManufacturerT, &CategoryT, &CategoryDescriptionT, &m_productCategoryT,
          &CustomerGroupT, &m_customerT, &CustomerListQ, &ConfigurationT, &ProductFilterCategoryT,
          &ProductCategoryTreeT, &ProductOptionT, &ProductOptionValueT, &ProductParameterT,
          &ReviewsT, &ReviewsDescriptionT, &OrderT, &OrderProductT, &OrderProductOptionT,
          &OrderStatusT, &SpecialListQ, &OrderHistoryT}) {
        // A table already open is left at its rows, so a second call reads nothing again.
        if (!dataSet->isActive())
            dataSet->openWhenUsed();
        if (dataSet == &ProductFilterCategoryT) {
            // Disabling is counted, so one enable may not be enough: after two disables the loop
            // runs twice before the controls follow the table again.
            while (ProductFilterCategoryT.controlsDisabled())
                ProductFilterCategoryT.enableControls();
        }
    }
}

void TWSDataForm::CloseTables()
{
    // A table still waiting for its first use is not opened only to be closed.
    for (DataSet *dataSet : m_dataSets)
        dataSet->close();
}

QList<DataSet *> TWSDataForm::dataSets() const
{
    return m_dataSets;
}

WebshopNeighbours &TWSDataForm::neighbours() const
{
    // Callers get a usable object either way and need no null test. The cast only removes the
    // const that this const method puts on the module's own member.
    return m_neighbours ? *m_neighbours : const_cast<WebshopNeighbours &>(m_idleNeighbours);
}

// The settings are asked of the shell at every call and not kept, so the answer follows the shell;
// without them the call raises instead of giving defaults.
TConfig &TWSDataForm::config() const
{
    TConfig *config = m_shell.config();
    if (!config)
        throw std::logic_error("The webshop data module needs the program settings");
    return *config;
}

QString TWSDataForm::text(const QString &key) const
{
    return m_provider.GetValue(key);
}

QString TWSDataForm::textOr(const QString &key, const QString &fallback) const
{
    // An empty answer counts as no text, so a key whose text is deliberately empty gives the
    // fallback too.
    const QString answer = text(key);
    return answer.isEmpty() ? fallback : answer;
}

// Only an explicit yes counts; any other answer from the dialog is a refusal.
bool TWSDataForm::confirmed(const QString &key)
{
    ConfirmationRequest request;
    request.text = text(key);
    return m_dialogs.Confirmation(request) == crYes;
}

QString TWSDataForm::defaultLocale()
{
    return m_data.GetDefaultLanguageLocale();
}

// The rounding and the number format are taken from the neighbours at each call, so a change of
// either shows in the next text.
QString TWSDataForm::subtotalText(double value) const
{
    return KvFormatFloat(neighbours().BaseRoundData().SubtotalData, value,
                         neighbours().ProgramNumberFormat());
}

// A value that is null or no number comes back as 0, so a caller that must tell a missing value
// from a stored zero needs another query, such as anyRowOf.
int TWSDataForm::scalarInt(const QString &sql, const QVariantList &params)
{
    return m_data.DataBase.scalar(sql, params).toInt();
}

double TWSDataForm::scalarFloat(const QString &sql, const QVariantList &params)
{
    return m_data.DataBase.scalar(sql, params).toDouble();
}

// A null value comes back as an empty text, the same as a stored empty one.
QString TWSDataForm::scalarText(const QString &sql, const QVariantList &params)
{
    return m_data.DataBase.scalar(sql, params).toString();
}

bool TWSDataForm::anyRowOf(const QString &sql, const QVariantList &params)
{
    return anyRow(m_data.DataBase, sql, params);
}

double TWSDataForm::currencyFactor(int CurrencyID)
{
    return m_data.GetFactorByCurrencyID(CurrencyID);
}

namespace {

// Sets the display label of a field; a field the dataset lacks raises unless tolerant.
void setLabel(DataSet &dataSet, const QString &field, const QString &label, bool tolerant = false)
{
    // The raise ends the labelling where it stands: captions set before it stay, and later fields
    // and datasets are not reached.
    if (Field *f = dataSet.findField(field))
        f->setDisplayLabel(label);
    else if (!tolerant)
        throw DataSetError(u"%1: no field %2"_s.arg(dataSet.objectName, field));
}

} // namespace

// Null stands for every dataset. Those still waiting for their first use are passed over here and
// get the new language from their link when they open.
void TWSDataForm::RefreshDatasetLanguage()
{
    applyLabels(nullptr);
}

void TWSDataForm::attachLabelLinks()
{
    // A dataset has its fields only once open: each opening takes the labels of its language.
    DataSet *const labelled[] = {
        &m_productCategoryT, &m_productDescriptionT, &m_productT,   &m_productViewT,
        &m_customerT,        &ManufacturerT,         &ReviewsDescriptionT, &PaymentT,
        &ShippingT,          &LanguageT,             &OrderT,       &OrderHistoryT,
        &OrderProductT,      &OrderProductOptionT,   &SpecialListQ, &m_productEnvFeeT,
        &CategoryT,          &CustomerGroupT,        &ProductListQ, &CustomerPageQ};
    // A dataset labelled in applyLabels has to be in this list as well: without a link, one that
    // opens later would show no captions until the next language refresh. The products page's list
    // is the exception, since its own openings label it.
    for (DataSet *dataSet : labelled)
        m_links.push_back(std::make_unique<OnOpenLink>(
            *dataSet, [this](DataSet &opened) { applyLabels(&opened); }));
}

// Serves both the language change (every dataset) and a single opening (only that one). The field
// names here must match the datasets' fields: outside the tolerant calls a missing one raises, at
// the opening of that dataset.
void TWSDataForm::applyLabels(const DataSet *only)
{
    auto t = [this](const QString &key) { return text(key); };
    auto labels = [&](DataSet &ds, std::initializer_list<std::pair<const char16_t *, QString>> items,
                      bool tolerant = false) {
        // Datasets are told apart by address. The texts were already looked up as arguments by
        // then, so a single opening still fetches the captions of the others and only skips
        // setting them.
        if (only && &ds != only)
            return;
        // A table still waiting for its first use takes the labels when it opens.
        if (ds.opensWhenUsed() || (!ds.isActive() && ds.fieldCount() == 0))
            return;
        // A closed dataset gets this far when it still has its fields, so its captions are renewed
        // without opening it.
        for (const auto &[field, label] : items)
            setLabel(ds, QString::fromUtf16(field), label, tolerant);
    };
    const QString afa = t(u"AfaCaption"_s) + u"(%)"_s;
    labels(m_productCategoryT, {{u"CategoryName", t(u"CategoryCaption"_s)}});
    labels(m_productDescriptionT, {{u"NAME", t(u"DenominationCaption"_s)}});
    // Named because the product table and the view both take it; the array behind the list lives
    // as long as this variable, so both calls can read it.
    const std::initializer_list<std::pair<const char16_t *, QString>> productCommon = {
        {u"SZJ", t(u"SZJCaption"_s)},
        {u"ARTICLENR", t(u"CikkszamCaption"_s)},
        {u"PRODUCTIONNR", t(u"GyartasiszamCaption"_s)},
        {u"QU", t(u"MECaption"_s)},
        {u"LISTPRICE", t(u"EgysegarCaption"_s)},
        {u"DISCOUNT", t(u"KedvCaption"_s) + u"(%)"_s},
        {u"BARCODE", t(u"VonalkodCaption"_s)},
        {u"QUANTITY", t(u"KeszletCaption"_s)},
        {u"LASTINITIALCOST", t(u"UtbeszarCaption"_s)},
        {u"MINIMUMSTOCK", t(u"MinKeszletCaption"_s)},
        {u"NOTE", t(u"NoteCaption"_s)}};
    // Strict, unlike the view's call below: the product table must have each of these columns.
    labels(m_productT, productCommon);
    // The plain and the Brutto display price share one caption, so the heading reads the same
    // whichever of the two columns a grid shows.
    labels(m_productT, {{u"TAX", afa},
                        {u"TaxName", afa},
                        {u"ListPrice_Display", t(u"EgysegarCaption"_s)},
                        {u"ListPrice_Display_Brutto", t(u"EgysegarCaption"_s)}});
    // The view's columns follow the product table as this workstation's view was made.
    labels(m_productViewT, productCommon, true);
    labels(m_productViewT, {{u"TAX", afa}, {u"NAME", t(u"NameCaption"_s)}}, true);
    // The suffix brings its own leading blank: with "P" as the short text, a caption "City"
    // becomes "City (P)", which keeps the postal columns apart from the main address with the same
    // captions.
    const QString postal = u" ("_s + t(u"PostalShortCaption"_s) + u")"_s;
    const std::initializer_list<std::pair<const char16_t *, QString>> customerLabels = {
        {u"NAME", t(u"NameCaption"_s)},
        {u"ZIP", t(u"ZipCaption"_s)},
        {u"COUNTRY", t(u"CountryCaption"_s)},
        {u"CITY", t(u"CityCaption"_s)},
        {u"ADDRESS", t(u"AddressCaption"_s)},
        {u"FullAddress", t(u"AddressCaption"_s)},
        {u"POSTNAME", t(u"NameCaption"_s) + postal},
        {u"POSTZIP", t(u"ZipCaption"_s) + postal},
        {u"POSTCITY", t(u"CityCaption"_s) + postal},
        {u"POSTADDRESS", t(u"AddressCaption"_s) + postal},
        {u"EMAIL", t(u"EmailCaption"_s)},
        {u"PHONE", t(u"TelFaxCaption"_s)},
        {u"FAX", t(u"TelFaxCaption"_s)},
        {u"DISCOUNT", t(u"DiscountCaption"_s)},
        {u"TAXNR", t(u"TaxNumberCaption"_s)},
        {u"EUTAXNR", t(u"KozAdoszamCaption"_s)},
        {u"ACCOUNTPREFIX", t(u"IBANCaption"_s)},
        {u"ACCOUNTNR", t(u"BankAccountCaption"_s)},
        {u"CONTACT", t(u"ContactPersonCaption"_s)},
        {u"COMMENT", t(u"CommentCaption"_s)}};
    // CustomerT must have every one of these fields, FullAddress included; the customer page's
    // list takes the same captions for those it has.
    labels(m_customerT, customerLabels);
    // The page's list has some of the columns only.
    labels(CustomerPageQ, customerLabels, true);
    labels(ManufacturerT, {{u"NAME", t(u"NameCaption"_s)}});
    // The review columns other than the calculated product name are the review tables' own.
    labels(ReviewsDescriptionT, {{u"ProductName", t(u"ProductNameCaption"_s)},
                                 {u"CustomerName", t(u"VevoCaption"_s)},
                                 {u"ReviewRate", t(u"ReviewRateCaption"_s)},
                                 {u"ReviewDate", t(u"DateCaption"_s)}},
           true);
    labels(PaymentT, {{u"NAME", t(u"NameCaption"_s)},
                      {u"PRICE", t(u"EgysegarCaption"_s)},
                      {u"DESCRIPTION", t(u"DescriptionCaption"_s)}});
    labels(ShippingT, {{u"NAME", t(u"NameCaption"_s)},
                       {u"PRICE", t(u"EgysegarCaption"_s)},
                       {u"DESCRIPTION", t(u"DescriptionCaption"_s)},
                       {u"TaxName", t(u"AfaCaption"_s)}});
    // These are the captions of the language list's own columns, so they too change with the
    // program's language.
    labels(LanguageT, {{u"LOCALE", t(u"CodeCaption"_s)}, {u"NAME", t(u"NameCaption"_s)}});
    labels(OrderT, {{u"ID", t(u"OrderNumShortCaption"_s)},
                    {u"ORDERDATE", t(u"PurchaseDateCaption"_s)},
                    {u"INVOICENAME", t(u"NameCaption"_s)},
                    {u"FullInvoiceAddress", t(u"AddressCaption"_s)},
                    {u"STATUS", t(u"StateCaption"_s)},
                    {u"CONTACT", t(u"ContactPersonCaption"_s)},
                    {u"StatusDisplay", t(u"StatusCaption"_s)},
                    {u"EMAIL", t(u"EmailCaption"_s)},
                    {u"PaymentStatusName", t(u"FizetveCaption"_s)}});
    labels(OrderHistoryT,
           {{u"StatusName", t(u"StateCaption"_s)}, {u"CreatedDate", t(u"DatumCaption"_s)}});
    // The raw price and its display field share a caption in each pair, PRICE with
    // Price_Display_Netto and FINALPRICE with Price_Display_Brutto, so either can stand in a grid.
    labels(OrderProductT, {{u"PRODUCTNAME", t(u"DenominationCaption"_s)},
                           {u"QUANTITY", t(u"QuantityCaption"_s)},
                           {u"PRICE", t(u"EgysegarCaption"_s)},
                           {u"Price_Display_Netto", t(u"EgysegarCaption"_s)},
                           {u"FINALPRICE", t(u"BruttoPriceCaption"_s)},
                           {u"Price_Display_Brutto", t(u"BruttoPriceCaption"_s)},
                           {u"TAXRATE", t(u"AfaKulcsCaption"_s) + u"(%)"_s}});
    // The operator's heading is a sign and not a text, so it is the same in every language.
    labels(OrderProductOptionT, {{u"OPTIONNAME", t(u"ProductOptionsCaption"_s)},
                                 {u"OPTIONVALUENAME", t(u"AttributeValuesCaptioin"_s)},
                                 {u"OPERATOR", u"+/-"_s},
                                 {u"PRICE", t(u"OptionsValuesPrice"_s)}});
    // Of these only NAME comes from the statement SetProductViewQueries sets; the three display
    // fields have to be defined on the dataset itself, or its opening raises here.
    labels(SpecialListQ, {{u"NAME", t(u"ProductFrameCaption"_s)},
                          {u"ListPriceDisplay", t(u"EgysegarCaption"_s)},
                          {u"SpecialPriceDisplay", t(u"SpecialPriceCaption"_s)},
                          {u"ExpireDateDisplay", t(u"ExpiresCaption"_s)}});
    // The units are fixed text added to the translated captions: quantities in kg, charges in Ft
    // per kg, whatever the language.
    labels(m_productEnvFeeT, {{u"NameDisplay", t(u"DenominationCaption"_s)},
                              {u"CodeDisplay", t(u"CodeCaption"_s)},
                              {u"QUANTITY", t(u"QuantityCaption"_s) + u" (kg)"_s},
                              {u"ChargeDisplay", t(u"ChargeCaption"_s) + u" (Ft/kg)"_s}});
    labels(CategoryT, {{u"NAME", t(u"DenominationCaption"_s)},
                       {u"CORDER", u"Sorrend"_s},
                       {u"IMAGE", t(u"ImageCaption"_s)}});
    labels(CustomerGroupT,
           {{u"NAME", t(u"CustomerGroupCaption"_s)}, {u"NOTE", t(u"NoteCaption"_s)}});
    // The product choice of the document lines.
    labels(ProductListQ,
           {{u"NAME", t(u"NameCaption"_s)},
            {u"ARTICLENR", t(u"CikkszamCaption"_s)},
            {u"BARCODE", t(u"VonalkodCaption"_s)}},
           true);
    // The products page's list, labelled at each of its openings.
    if ((!only || only == &m_filteredProductQ) && m_filteredProductQ.isActive())
        setFilteredProductLabels(m_filteredProductQ);
}
