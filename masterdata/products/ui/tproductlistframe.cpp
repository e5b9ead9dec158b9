/*
 * Builds the product list page and connects its search box, filters, order box, keys and footer
 * buttons to the product list dataset held by m_ws. A filter box stores its choice in the TConfig
 * and has m_ws filter the list anew, while the search box narrows or positions the rows already
 * listed. Both kinds of relisting meet in showList, which applies a typed search again afterwards.
 * The m_loading flag keeps restored settings from being taken for user changes. The grid is read
 * and marked through the dataset's current row, so code that walks the rows remembers its place
 * and returns to it.
 */
#include "masterdata/products/ui/tproductlistframe.h"

#include "foundation/ui/choicewidth.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/searchfilter.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/uienvironment.h"
#include "masterdata/products/ui/producttexts.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Background of the search box when runSearch finds no row; the next search puts it back to white
// first.
const QColor ProductNotFoundColor(255, 138, 117);

// The sort fields of the order box's entries.
const QStringList OrderFields{u"PRODUCTDESCRIPTION.NAME"_s, u"LISTPRICE"_s, u"ARTICLENR"_s,
                              u"BARCODE"_s, u"QUANTITY"_s};

// Grid columns by position.
enum Column {
    // These positions must follow the column list given to setColumns in buildUi, since columns
    // are hidden and stretched by number. A new column goes into both at the same place.
    ColActive,
    ColType,
    ColSubtype,
    ColWebshop,
    ColName,
    ColLinked,
    ColEnvFee,
    ColQuantity,
    ColQu,
    ColTax,
    ColNetPrice,
    ColGrossPrice,
    ColCurrency,
    ColArticleNr,
    ColBarcode,
    ColPlu
};

} // namespace

// The host is held by reference, also inside the lambda given to m_actions, so it must outlive the
// page. That lambda asks the host at each call, so a webshop switched on later is noticed.
TProductListFrame::TProductListFrame(TDataForm &data, TWSDataForm &ws, DialogService &dialogs,
                                     ProductEditorHost &host,
                                     std::function<ProductEditorSettings()> settings,
                                     QWidget *parent)
    : TBaseFrame(parent)
    , m_data(data)
    , m_ws(ws)
    , m_dialogs(dialogs)
    , m_host(host)
    , m_session(std::make_unique<ProductEditSession>(data, ws, host))
    , m_actions(
          data, ws, dialogs, [&host] { return host.webshopEnabled(); },
          [](const QString &key) { return productText(key, key); })
{
    setObjectName(u"ProductsFrame"_s);
    // Must come before makeEditor, which passes m_settings on to the editor.
    m_settings = settings;
    makeEditor();
    // Typing restarts the 300 ms wait. Three letters typed 100 ms apart cause one search, 300 ms
    // after the last of them.
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(300);
    connect(&m_searchTimer, &QTimer::timeout, this,
            [this] { runGuarded(this, [this] { runSearch(); }); });
    buildUi();
    buildMenu();
    // The captions are registered by the two build calls above, so they can be applied only now.
    m_texts.apply(texts());
    // At a change of language every caption above is set again (the editor is made again in
    // the new language when it is opened next).
    Provider()->setOnNeedSet([this](QObject *) { m_texts.apply(texts()); });
    // When m_links has no config function yet, this takes the branch without settings; setLinks
    // reads the filters again once the links are there.
    loadFilters();
    RefreshList();
}

TProductListFrame::~TProductListFrame()
{
    // The dataset comes from m_ws, while the grid is a child widget that Qt destroys only after
    // this body has run. Detaching here stops the grid from following the dataset while the page
    // is being torn down.
    ui.DbgProductList->setDataSet(nullptr);
}

// New links can bring a different config, so the filter boxes are read again from it.
void TProductListFrame::setLinks(ProductListLinks links)
{
    m_links = std::move(links);
    loadFilters();
}

// Gives null both when no config function is linked and when that function returns null, so
// callers have to test the result.
TConfig *TProductListFrame::config() const
{
    return m_links.config ? m_links.config() : nullptr;
}

DataSet &TProductListFrame::list() const
{
    return m_ws.FilteredProductQ();
}

// Without a fallback the key itself is handed on as the fallback text.
QString TProductListFrame::text(const QString &key, const QString &fallback) const
{
    return productText(key, fallback.isEmpty() ? key : fallback);
}

// Serves as the mark of the current language: ProductEditForm compares it with the value kept when
// the editor was made. It is empty when there is no language.
QString TProductListFrame::languageFile() const
{
    const TKorvLanguage *language = texts().KorvLanguage();
    return language ? language->Filename() : QString();
}

// Makes a new editor if the language has changed since the last one was made and that one is not
// on screen. This destroys the old editor, so callers should ask again each time and not keep the
// reference.
TProductEditForm &TProductListFrame::ProductEditForm()
{
    // An editor shown keeps its texts until it closes.
    if (m_editorLanguage != languageFile() && !m_editor->isVisible())
        makeEditor();
    return *m_editor;
}

// Replaces the editor held so far. The barcode link and the language mark belong to one editor
// object and therefore have to be set for each new one.
void TProductListFrame::makeEditor()
{
    m_editor = std::make_unique<TProductEditForm>(*m_session, m_dialogs, m_settings, window());
    m_editor->freshBarcodes = m_labelLinks.codes.freshCodes;
    m_editorLanguage = languageFile();
}

// The main provider of the user interface takes precedence; the page's own provider steps in when
// there is none.
const TKorvProvider &TProductListFrame::texts() const
{
    const TKorvProvider *main = uiEnvironment().mainProvider;
    return main ? *main : *Provider();
}

void TProductListFrame::buildUi()
{
    // Captions by their keys, set again at a change of language.
    const auto button = [this](const QString &name, const QString &key = {},
                               const QString &fallback = {}) {
        auto *member = new QPushButton(this);
        member->setObjectName(name);
        // In a dialog, Qt would otherwise let a push button answer the Return key, which the grid
        // uses to open the editor.
        member->setAutoDefault(false);
        // A button made without a key gets its text from the caller, as BuSoldQuantity does with
        // its sign.
        if (!key.isEmpty())
            m_texts.caption(member, key, fallback);
        return member;
    };
    // Takes a function and not a finished list, so the entries can be produced again in another
    // language.
    const auto combo = [this](const QString &name, const std::function<QStringList()> &items) {
        auto *member = new QComboBox(this);
        member->setObjectName(name);
        member->addItems(items());
        // The texts are replaced entry by entry and the box is not refilled. The chosen index
        // stays as it is, and no index change is signalled that would filter the list again.
        m_texts.text(member, {}, [member, items](const QString &) {
            const QStringList texts = items();
            for (int i = 0; i < texts.size() && i < member->count(); ++i)
                member->setItemText(i, texts[i]);
        });
        return member;
    };
    auto *root = new QHBoxLayout(this);
    auto *layout = new QVBoxLayout;
    root->addLayout(layout, 1);

    auto *searchBar = new QHBoxLayout;
    ui.EdSearch_ProductList = new QLineEdit(this);
    ui.EdSearch_ProductList->setObjectName(u"EdSearch_ProductList"_s);
    ui.EdSearch_ProductList->setClearButtonEnabled(true);
    // The entries must stand in the same order as OrderFields, because orderChanged uses the
    // index: entry 3, the barcode, sorts by BARCODE.
    ui.CobOrder_ProductList = combo(u"CobOrder_ProductList"_s, [this] {
        return QStringList{
            text(u"NameCaption"_s, u"Name"_s), text(u"EgysegarCaption"_s, u"Unit price"_s),
            text(u"CikkszamCaption"_s, u"Item number"_s), text(u"VonalkodCaption"_s, u"Barcode"_s),
            text(u"QuantityCaption"_s, u"Quantity"_s)};
    });
    keepEntriesWhole(ui.CobOrder_ProductList);
    m_texts.hint(ui.CobOrder_ProductList, u"RendezettsegCaption"_s, u"Order"_s);
    m_texts.hint(ui.EdSearch_ProductList, u"Kereses"_s, u"Search"_s);
    ui.BuOtherFunctions =
        button(u"BuOtherFunctions"_s, u"OtherFunctionsCaption"_s, u"Other functions"_s);
    searchBar->addWidget(ui.EdSearch_ProductList, 1);
    searchBar->addWidget(ui.CobOrder_ProductList);
    searchBar->addWidget(ui.BuOtherFunctions);
    ui.BuPrintBarcode = button(u"BuPrintBarcode"_s, u"VonalkodCaption"_s, u"Barcode"_s);
    searchBar->addWidget(ui.BuPrintBarcode);
    layout->addLayout(searchBar);

    auto *filterBar = new QHBoxLayout;
    ui.ChbActiveFilter = new QCheckBox(this);
    ui.ChbActiveFilter->setObjectName(u"ChbActiveFilter"_s);
    m_texts.caption(ui.ChbActiveFilter, u"ShowInactiveItemsCaption"_s, u"Show inactive items"_s);
    const auto all = [this] { return text(u"AllCaption"_s, u"All"_s); };
    ui.CobDiscountFilter = combo(u"CobDiscountFilter"_s, [this, all] {
        return QStringList{all(), text(u"ProductWithDiscountCaption"_s),
                           text(u"ProductWithoutDiscountCaption"_s)};
    });
    ui.CobProductTypeFilter = combo(u"CobProductTypeFilter"_s, [this, all] {
        // With the codes P and S and the fallback captions, the last two entries read "Product
        // [P]" and "Service [S]", and the first ends in "(P+S)".
        const QString productCode = text(u"ProductTypeCode"_s, u"P"_s);
        const QString serviceCode = text(u"ServiceTypeCode"_s, u"S"_s);
        return QStringList{
            all() + u" ("_s + productCode + u'+' + serviceCode + u')',
            text(u"ProductTypeCaption"_s, u"Product"_s) + u" ["_s + productCode + u']',
            text(u"ServiceTypeCaption"_s, u"Service"_s) + u" ["_s + serviceCode + u']'};
    });
    for (QComboBox *filter : {ui.CobDiscountFilter, ui.CobProductTypeFilter})
        keepEntriesWhole(filter);
    ui.LaSubtypeFilter = new QLabel(u"/"_s, this);
    ui.CobSubtypeFilter = combo(u"CobSubtypeFilter"_s, [this, all] {
        return QStringList{all(), text(u"NormalProductsCaption"_s),
                           text(u"DepositProductsCaption"_s)};
    });
    ui.CobWebshopFilter = combo(u"CobWebshopFilter"_s, [this] {
        return QStringList{text(u"AllProductsCaption"_s), text(u"WebshopProductsCaption"_s),
                           text(u"NonWebshopProductsCaption"_s)};
    });
    ui.BuProductListRefresh = button(u"BuProductListRefresh"_s, u"RefreshCaption"_s, u"Refresh"_s);
    filterBar->addWidget(ui.ChbActiveFilter);
    filterBar->addWidget(ui.CobDiscountFilter);
    filterBar->addWidget(ui.CobProductTypeFilter);
    filterBar->addWidget(ui.LaSubtypeFilter);
    filterBar->addWidget(ui.CobSubtypeFilter);
    filterBar->addWidget(ui.CobWebshopFilter);
    filterBar->addStretch();
    filterBar->addWidget(ui.BuProductListRefresh);
    layout->addLayout(filterBar);

    ui.DbgProductList = new TKvDBGridXE(this);
    ui.DbgProductList->setObjectName(u"DbgProductList"_s);
    ui.DbgProductList->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect | dgMultiSelect);
    // Both price columns are always defined, and ChangePriceColumn hides one of them. The order
    // here is the order of the Column enum.
    ui.DbgProductList->setColumns({
        GridColumn{u"ACTIVEITEM"_s, u"..."_s, 2},
        GridColumn{u"ProductTypeDisplay"_s, u"?"_s, 2},
        GridColumn{u"PRODUCTSUBTYPE"_s, u"/"_s, 2},
        GridColumn{u"WSPRODUCT"_s, u"W"_s, 2},
        GridColumn{u"NAME"_s, {}, 40},
        GridColumn{u"LINKEDPRODUCTID"_s, u">"_s, 2},
        GridColumn{u"ENVFEEADDED"_s, u"#"_s, 2},
        GridColumn{u"QUANTITY"_s, {}, 8},
        GridColumn{u"QU"_s, {}, 5},
        GridColumn{u"TAXName"_s, {}, 7},
        GridColumn{u"ListPrice_Display"_s, {}, 11},
        GridColumn{u"ListPrice_Display_Brutto"_s, {}, 11},
        GridColumn{u"CurrencyName"_s, u"¤"_s, 7},
        GridColumn{u"ARTICLENR"_s, {}, 12},
        GridColumn{u"BARCODE"_s, {}, 13},
        GridColumn{u"PLUID"_s, u"PLU"_s, 3},
    });
    ui.DbgProductList->setStrechedColumnIndex(ColName);
    ui.DbgProductList->OnDrawColumnCell = [this](const TKvGridDrawCell &cell) { paintCell(cell); };
    // Lets eventFilter see the grid's keys before the grid handles them.
    ui.DbgProductList->installEventFilter(this);
    layout->addWidget(ui.DbgProductList, 1);

    auto *soldBar = new QHBoxLayout;
    soldBar->addWidget(m_texts.caption(new QLabel(this), u"QuantitySoldInAGivenPeriodCaption"_s));
    // The period starts out as the last 30 days up to today: on 31 March it begins on 1 March.
    ui.DeSoldFrom = new QDateEdit(QDate::currentDate().addDays(-30), this);
    ui.DeSoldFrom->setObjectName(u"DeSoldFrom"_s);
    ui.DeSoldFrom->setCalendarPopup(true);
    ui.DeSoldTo = new QDateEdit(QDate::currentDate(), this);
    ui.DeSoldTo->setObjectName(u"DeSoldTo"_s);
    ui.DeSoldTo->setCalendarPopup(true);
    ui.BuSoldQuantity = button(u"BuSoldQuantity"_s);
    ui.BuSoldQuantity->setText(u"Σ"_s);
    m_texts.hint(ui.BuSoldQuantity, u"CalculateCaption"_s, u"Calculate"_s);
    soldBar->addWidget(ui.DeSoldFrom);
    soldBar->addWidget(ui.DeSoldTo);
    soldBar->addWidget(ui.BuSoldQuantity);
    soldBar->addStretch();
    layout->addLayout(soldBar);

    auto *footer = new QHBoxLayout;
    ui.BuEdit = button(u"BuEdit"_s, u"ModifyCaption"_s, u"Modify"_s);
    ui.BuNew = button(u"BuNew"_s, u"NewCaption"_s, u"New"_s);
    ui.BuDelete = button(u"BuDelete"_s, u"DeleteCaption"_s, u"Delete"_s);
    ui.BuNewBySelected =
        button(u"BuNewBySelected"_s, u"ProductByProductCaption"_s, u"New by selected"_s);
    ui.BuGroupAssign =
        button(u"BuGroupAssign"_s, u"GroupAssignButtonCaption"_s, u"Category assign"_s);
    ui.BuWebshopPopup = button(u"BuWebshopPopup"_s, u"WebShopCaption"_s, u"Webshop"_s);
    ui.BuUpload = button(u"BuUpload"_s, u"UploadCaption"_s, u"Upload"_s);
    for (QPushButton *member :
         {ui.BuEdit, ui.BuNew, ui.BuDelete, ui.BuNewBySelected, ui.BuGroupAssign})
        footer->addWidget(member);
    footer->addStretch();
    footer->addWidget(ui.BuWebshopPopup);
    footer->addWidget(ui.BuUpload);
    layout->addLayout(footer);
    // Built last but inserted at index 0, so the side panel comes before the list in the row.
    root->insertWidget(0, buildSidePanel());

    // Wraps an action for a signal whose arguments are not needed, since the returned lambda takes
    // none. Slots that need the argument call runGuarded themselves.
    const auto guarded = [this](auto work) { return [this, work] { runGuarded(this, work); }; };
    connect(ui.BuNew, &QPushButton::clicked, this, guarded([this] { NewProduct(); }));
    connect(ui.BuNewBySelected, &QPushButton::clicked, this,
            guarded([this] { NewProductBySelected(); }));
    connect(ui.BuEdit, &QPushButton::clicked, this, guarded([this] { ModifyProduct(); }));
    connect(ui.DbgProductList, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &cell) { runGuarded(this, [&] { showCellBalloon(cell); }); });
    connect(ui.DbgProductList, &QAbstractItemView::doubleClicked, this,
            guarded([this] { ModifyProduct(); }));
    connect(ui.BuDelete, &QPushButton::clicked, this, guarded([this] { DeleteProducts(); }));
    connect(ui.BuGroupAssign, &QPushButton::clicked, this, guarded([this] { AssignCategory(); }));
    connect(ui.BuSoldQuantity, &QPushButton::clicked, this,
            guarded([this] { ShowSoldQuantity(); }));
    connect(ui.BuProductListRefresh, &QPushButton::clicked, this,
            guarded([this] { RefreshList(); }));
    connect(ui.EdSearch_ProductList, &QLineEdit::textChanged, this,
            [this] { m_searchTimer.start(); });
    // The activated signal comes only from a choice by the user, also when the same entry is
    // picked again, so code that sets the index does not reorder the list.
    connect(ui.CobOrder_ProductList, &QComboBox::activated, this,
            [this](int item) { runGuarded(this, [&] { orderChanged(item); }); });
    connect(ui.ChbActiveFilter, &QCheckBox::toggled, this, [this](bool on) {
        filterChanged([on](TConfig &c) { c.SetShowInactiveProducts(on); });
    });
    // Unlike activated, this signal also fires when code sets the index. That is why loadFilters
    // raises m_loading while it fills the boxes.
    connect(ui.CobDiscountFilter, &QComboBox::currentIndexChanged, this, [this](int item) {
        filterChanged([item](TConfig &c) { c.SetProductListDiscountFilter(item); });
    });
    connect(ui.CobProductTypeFilter, &QComboBox::currentIndexChanged, this, [this](int item) {
        filterChanged([item](TConfig &c) { c.SetProductListTypeFilter(item); });
    });
    connect(ui.CobSubtypeFilter, &QComboBox::currentIndexChanged, this, [this](int item) {
        filterChanged([item](TConfig &c) { c.SetProductListSubTypeFilter(item); });
    });
    connect(ui.CobWebshopFilter, &QComboBox::currentIndexChanged, this, [this](int item) {
        filterChanged([item](TConfig &c) { c.SetProductTypeInProductList(item); });
    });
}

// Copies the stored settings into the boxes and columns. It does not list the products itself,
// because the signals it sets off end in filterChanged while m_loading is on.
void TProductListFrame::loadFilters()
{
    TConfig *settings = config();
    m_loading = true;
    if (settings) {
        ui.ChbActiveFilter->setChecked(settings->GetShowInactiveProducts());
        // Each of these boxes has three entries. A stored 5 becomes 2 and a stored -1 becomes 0,
        // where an index out of range would leave the box with nothing chosen.
        ui.CobDiscountFilter->setCurrentIndex(
            std::clamp(settings->GetProductListDiscountFilter(), 0, 2));
        ui.CobProductTypeFilter->setCurrentIndex(
            std::clamp(settings->GetProductListTypeFilter(), 0, 2));
        ui.CobSubtypeFilter->setCurrentIndex(
            std::clamp(settings->GetProductListSubTypeFilter(), 0, 2));
        ui.CobWebshopFilter->setCurrentIndex(
            std::clamp(settings->GetProductTypeInProductList(), 0, 2));
        ChangePriceColumn(settings->GetEgysegar_In_Brutto());
        SetDRSGUI(settings->GetDRSEnabled());
    } else {
        // Without settings the net price is shown and the sub-type column and box are hidden; the
        // other filter boxes keep their present state.
        ChangePriceColumn(false);
        SetDRSGUI(false);
    }
    WebshopGUIHandler(m_host.webshopEnabled());
    // Reset only after the calls above, since SetDRSGUI also ends in filterChanged, which has to
    // stay quiet here.
    m_loading = false;
}

// Common path of the filter boxes: store the choice, then filter the list again. An empty store
// function means relist only, as SetDRSGUI uses it, and without settings the choice is not kept
// but the list is still filtered.
void TProductListFrame::filterChanged(const std::function<void(TConfig &)> &store)
{
    if (m_loading)
        return;
    runGuarded(this, [&] {
        if (TConfig *settings = config(); settings && store)
            store(*settings);
        refilterList();
    });
}

void TProductListFrame::orderChanged(int item)
{
    // An index outside the list, such as -1, falls back to sorting by name.
    m_ws.ProductListOrderField = OrderFields.value(item, OrderFields.first());
    showList(false, false); // reopened at its first row
    // Clearing the box emits textChanged, which starts the search timer; the runSearch that
    // follows finds no text and takes the dataset's filter off.
    if (!ui.EdSearch_ProductList->text().isEmpty())
        ui.EdSearch_ProductList->clear();
}

// Has the product query itself refreshed, for when the products may have changed, and asks to stay
// on the current row. For a mere change of filter, refilterList is enough.
void TProductListFrame::RefreshList()
{
    showList(true, true);
}

void TProductListFrame::refilterList()
{
    showList(false, true);
}

void TProductListFrame::showList(bool productsChanged, bool keepCurrent)
{
    if (productsChanged)
        m_ws.RefreshProductListQuery(keepCurrent);
    else
        m_ws.RefilterProductList(keepCurrent);
    // The grid is bound at the first listing and afterwards only if m_ws returns another dataset
    // object.
    if (ui.DbgProductList->dataSet() != &list())
        ui.DbgProductList->setDataSet(&list());
    // The typed text has to be applied to the new rows, and the colour of the box judged anew.
    // This happens at once, without the timer.
    if (!ui.EdSearch_ProductList->text().trimmed().isEmpty())
        runSearch();
}

// Applies the typed text to the column the list is sorted by. Name, item number and barcode can be
// filtered; the other columns only have the cursor moved to a matching row.
void TProductListFrame::runSearch()
{
    // showList also calls this directly, so a wait still running would repeat the same search.
    m_searchTimer.stop();
    DataSet &rows = list();
    const QString typed = ui.EdSearch_ProductList->text();
    QPalette palette = ui.EdSearch_ProductList->palette();
    palette.setColor(QPalette::Base, QColor(Qt::white));
    // Text of blanks only counts as no search: the filter is lifted and the white background
    // restored.
    if (typed.trimmed().isEmpty()) {
        rows.setFilter(QString());
        rows.setFiltered(false);
        ui.EdSearch_ProductList->setPalette(palette);
        return;
    }
    QString field =
        m_ws.ProductListOrderField.isEmpty() ? OrderFields.first() : m_ws.ProductListOrderField;
    // Turns the sort field into the column name of the list. PRODUCTDESCRIPTION.NAME becomes NAME,
    // and LISTPRICE has no dot and stays whole. MANUFACTURER.NAME needs its own case, as cutting
    // at the dot would make it NAME, the product's name.
    field = field == u"PRODUCTDESCRIPTION.NAME"_s ? u"NAME"_s
            : field == u"MANUFACTURER.NAME"_s     ? u"MANUFACTURERNAME"_s
                                                  : field.section(u'.', -1);
    TConfig *settings = config();
    // Without settings the new method is used.
    const bool newMethod = !settings || settings->GetNewSearchMethod();
    const bool filtered =
        newMethod && (field == u"NAME"_s || field == u"ARTICLENR"_s || field == u"BARCODE"_s);
    bool found = false;
    try {
        if (filtered) {
            rows.setFilter(filterTextToSearch(field, typed));
            rows.setFiltered(true);
        }
        found = rows.locate(field, typed, LocateOption::CaseInsensitive | LocateOption::PartialKey);
        // Locate looks for a value that begins with the typed text. Rows that passed the filter
        // count as a hit even if none of them begins that way.
        if (!found && filtered && rows.recordCount() > 0)
            found = true;
    } catch (const std::exception &) {
        // A search that fails with an exception is shown like one without a hit.
        found = false;
    }
    if (!found)
        palette.setColor(QPalette::Base, ProductNotFoundColor);
    ui.EdSearch_ProductList->setPalette(palette);
}

// Returns 0 when the list is closed or empty, so callers can take 0 as "no product".
int TProductListFrame::currentProductId() const
{
    const DataSet &rows = list();
    if (!rows.isActive() || rows.isEmpty())
        return 0;
    return int(rows.fieldByName(u"ID"_s).asInteger());
}

// Tells about the row the dataset stands on: its bookmark is looked up among the marked rows.
bool TProductListFrame::isProductRowSelected(const DataSet &rows) const
{
    return rows.isActive() && ui.DbgProductList->SelectedRows().contains(rows.bookmark());
}

bool TProductListFrame::anyProductRowSelected() const
{
    return !ui.DbgProductList->SelectedRows().isEmpty();
}

bool TProductListFrame::categoryFilterOn() const
{
    // A category check box that has not been made counts as switched off.
    return ui.ChbFilter && ui.ChbFilter->isChecked();
}

// Visits each marked row to read its ID and then returns to the starting row. With nothing marked
// the result is empty; the current row does not stand in for a selection.
QList<int> TProductListFrame::selectedProductIds() const
{
    QList<int> ids;
    DataSet &rows = list();
    if (!rows.isActive())
        return ids;
    const QList<Bookmark> marked = ui.DbgProductList->SelectedRows();
    if (marked.isEmpty())
        return ids;
    const Bookmark start = rows.bookmark();
    // Keeps the grid from following the cursor through the marked rows. It must be matched by
    // enableControls, so exceptions in between are caught here.
    rows.disableControls();
    for (const Bookmark &mark : marked) {
        // A mark can outlive its row, for instance after the list was refreshed; such marks are
        // left out of the result.
        if (!rows.bookmarkValid(mark))
            continue;
        try {
            rows.gotoBookmark(mark);
            ids.append(int(rows.fieldByName(u"ID"_s).asInteger()));
        } catch (const std::exception &) {
        }
    }
    try {
        rows.gotoBookmark(start);
    } catch (const std::exception &) {
    }
    rows.enableControls();
    return ids;
}

// The kind '+' marks the rows, '-' removes the marks and anything else inverts them. With rows A,
// B and C and only B marked, '*' leaves A and C marked.
void TProductListFrame::SetAllSelectedCikk(QChar kind)
{
    DataSet &rows = list();
    TKvDBGridXE &grid = *ui.DbgProductList;
    if (kind == u'-' || !rows.isActive()) {
        grid.clearSelectedRows();
        grid.viewport()->update();
        return;
    }
    const Bookmark start = rows.bookmark();
    rows.disableControls();
    // setCurrentRowSelected works on the dataset's current row, so the cursor has to travel
    // through the list to mark it.
    for (rows.first(); !rows.eof(); rows.next())
        grid.setCurrentRowSelected(kind == u'+' ? true
                                                : !grid.SelectedRows().contains(rows.bookmark()));
    try {
        rows.gotoBookmark(start);
    } catch (const std::exception &) {
    }
    rows.enableControls();
    // Controls were disabled during the walk, so the new marks are painted by an explicit update.
    grid.viewport()->update();
}

// Shows exactly one of the two price columns.
void TProductListFrame::ChangePriceColumn(bool showBruttoPrice)
{
    ui.DbgProductList->setColumnHidden(ColNetPrice, showBruttoPrice);
    ui.DbgProductList->setColumnHidden(ColGrossPrice, !showBruttoPrice);
}

void TProductListFrame::SetDRSGUI(bool enableDrs)
{
    ui.DbgProductList->setColumnHidden(ColSubtype, !enableDrs);
    ui.CobSubtypeFilter->setVisible(enableDrs);
    ui.LaSubtypeFilter->setVisible(enableDrs);
    // The kept sub-type choice counts only while the box is shown: a switch of the setting
    // lists the products again (not while the page reads its settings).
    filterChanged({});
}

void TProductListFrame::WebshopGUIHandler(bool enableWebshop)
{
    ui.CobWebshopFilter->setVisible(enableWebshop);
    ui.BuWebshopPopup->setVisible(enableWebshop);
    ui.BuUpload->setVisible(enableWebshop);
    // The menu entry is hidden through its action, because the visibility of a QMenu itself means
    // whether it is popped up.
    if (ui.MiWebshop)
        ui.MiWebshop->menuAction()->setVisible(enableWebshop);
    ui.DbgProductList->setColumnHidden(ColWebshop, !enableWebshop);
}

void TProductListFrame::showEvent(QShowEvent *event)
{
    TBaseFrame::showEvent(event);
    runGuarded(this, [this] {
        // The settings of the user logged in since the page was made.
        loadFilters();
    });
}

bool TProductListFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The category keys are tried first, as this filter is not only for the grid.
    if (categoryKey(watched, event))
        return true;
    if (watched != ui.DbgProductList || event->type() != QEvent::KeyPress)
        return TBaseFrame::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Plus, minus and asterisk act on the marks only from the numeric keypad; on the main keys
    // they go on to the grid. Insert and Delete are the reverse: they need no modifier, so their
    // keypad versions pass through.
    const bool keypad = key->modifiers() & Qt::KeypadModifier;
    // Only the last branch clears this, so a key that matched an action is not handed to the grid
    // as well.
    bool taken = true;
    runGuarded(this, [&] {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ModifyProduct();
        } else if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            // Switches the mark of the current row and steps on, so pressing Insert repeatedly
            // marks a run of rows.
            ui.DbgProductList->setCurrentRowSelected(!isProductRowSelected(list()));
            list().next();
        } else if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            DeleteProducts();
        } else if (keypad && key->key() == Qt::Key_Asterisk) {
            SetAllSelectedCikk(u'*');
        } else if (keypad && key->key() == Qt::Key_Plus) {
            SetAllSelectedCikk(u'+');
        } else if (keypad && key->key() == Qt::Key_Minus) {
            SetAllSelectedCikk(u'-');
        } else {
            taken = false;
        }
    });
    if (taken)
        ui.DbgProductList->viewport()->update();
    return taken || TBaseFrame::eventFilter(watched, event);
}

// Redraws a cell only where it differs from plain text: marker columns, inactive products, and
// prices of discounted products. Other cells keep what the grid has drawn.
void TProductListFrame::paintCell(const TKvGridDrawCell &cell) const
{
    if (!cell.painter || !cell.field)
        return;
    // Field names come in mixed case, such as ListPrice_Display, so they are compared in upper
    // case.
    const QString name = cell.field->name().toUpper();
    const bool inactive = cell.value(u"ACTIVEITEM"_s).toInt() == 0;
    const bool discounted = cell.value(u"DISCOUNT"_s).toDouble() > 0;
    QString shown = cell.text;
    bool icon = true;
    if (name == u"ACTIVEITEM"_s)
        shown = inactive ? QString() : u"✓"_s;
    else if (name == u"WSPRODUCT"_s)
        shown = cell.value(u"WSPRODUCT"_s).toInt() > 0 ? u"W"_s : QString();
    else if (name == u"LINKEDPRODUCTID"_s)
        shown = cell.value(u"LINKEDPRODUCTID"_s).toInt() > 0 ? u">"_s : QString();
    else if (name == u"ENVFEEADDED"_s)
        shown = cell.value(u"ENVFEEADDED"_s).toInt() > 0 ? u"#"_s : QString();
    else if (name == u"PRODUCTSUBTYPE"_s)
        shown = cell.value(u"PRODUCTSUBTYPE"_s).toInt() == 1 ? u"D"_s : QString();
    else if (name == u"PLUID"_s)
        shown = cell.value(u"PLUID"_s).toInt() > 0 ? u"▣"_s : QString();
    else
        icon = false;
    // The prefix covers both the net and the gross column.
    const bool priceColumn = name.startsWith(u"LISTPRICE_DISPLAY"_s) || name == u"CURRENCYNAME"_s;
    if (!icon && !inactive && !(discounted && priceColumn))
        return; // the grid's own drawing stands
    QPainter &painter = *cell.painter;
    painter.save();
    // Covers the text the grid has already drawn, keeping the background for the current or marked
    // row.
    painter.fillRect(cell.rect, cell.current    ? cell.painter->background().color()
                                : cell.selected ? QColor(200, 215, 240)
                                                : QColor(Qt::white));
    QFont font = painter.font();
    font.setItalic(inactive);
    painter.setFont(font);
    QColor colour = inactive ? QColor(Qt::gray) : QColor(Qt::black);
    // Comes after the grey of inactive products, so a discounted price keeps its discount colour
    // even then. Without settings the colour chosen above stays.
    if (discounted && priceColumn) {
        if (TConfig *settings = config()) {
            // The stored number holds red in its lowest byte, then green, then blue: 0xFF8000
            // gives red 0, green 128 and blue 255.
            const auto bgr = quint32(settings->GetDiscountColor());
            colour = QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
        }
    }
    painter.setPen(colour);
    // Markers are centred; text follows the alignment of its field, or stands left if the field
    // has none.
    const Qt::Alignment alignment =
        icon ? Qt::AlignCenter
             : (cell.field->alignment() ? cell.field->alignment() : Qt::AlignLeft);
    painter.drawText(cell.rect.adjusted(2, 0, -2, 0), int(alignment | Qt::AlignVCenter), shown);
    painter.restore();
}

#include "moc_tproductlistframe.cpp"
