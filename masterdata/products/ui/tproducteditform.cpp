// The product editor window: its frame and buttons, the lists it offers, and the opening of a
// product with its row shown in the controls. The pages and the close are in the
// tproducteditform*.cpp files beside it.

#include "masterdata/products/ui/tproducteditform.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/typednumberfield.h"
#include "masterdata/products/ui/producteditwidgets.h"
#include "masterdata/products/ui/producttexts.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TProductEditForm::TProductEditForm(ProductEditSession &session, DialogService &dialogs,
                                   std::function<ProductEditorSettings()> settings,
                                   QWidget *parent)
    : TBaseForm(parent)
    , m_session(session)
    , m_dialogs(dialogs)
    , m_settingsSource(std::move(settings))
{
    setObjectName(u"ProductEditForm"_s);
    // The settings come through a callback, which prepare calls again for each product opened, so
    // the values read here only serve until then.
    m_settings = m_settingsSource();
    m_prices = std::make_unique<ProductPriceModel>(ProductPriceModel::Settings{
        m_settings.grossEntry, m_settings.sensitivity, m_settings.format});
    buildUi();
    // The editor opens large enough for every row of its first tab.
    setClientSize(720, 740);
    // The default way to pick a picture asks the user through askImageFile; the member can be
    // replaced to supply a path without asking.
    chooseImageFile = [this](ProductImages::Kind kind) { return askImageFile(kind); };
}

TProductEditForm::~TProductEditForm() = default;

void TProductEditForm::buildUi()
{
    setVisualCaption(productText(u"CikkCaption"_s, u"Items, services"_s));
    auto *layout = new QVBoxLayout(PaMain());
    auto *top = new QHBoxLayout;
    ui.CbLanguage = named(new QComboBox(this), u"CbLanguage"_s);
    ui.CbLanguage->setToolTip(productText(u"LanguageCaption"_s, u"Language"_s));
    top->addStretch();
    top->addWidget(ui.CbLanguage);
    layout->addLayout(top);
    ui.PcProduct = named(new QTabWidget(this), u"PcProduct"_s);
    ui.PcProduct->addTab(buildBaseTab(), productText(u"BaseValuesCaption"_s, u"Base values"_s));
    // This page has index 1, and prepare shows or hides it by that number, so a page inserted
    // before it must be matched there.
    ui.PcProduct->addTab(buildDescriptionTab(),
                         productText(u"DescriptionCaption"_s, u"Description"_s));
    ui.PcProduct->addTab(buildImageTab(), productText(u"ImageCaption"_s, u"Image"_s));
    ui.PcProduct->addTab(buildEnvFeeTab(), productText(u"EnvFeeShortCaption"_s, u"Env. fee"_s));
    layout->addWidget(ui.PcProduct);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    ui.BuOk = named(new QPushButton(productText(u"OkButton"_s, u"Ok"_s), this), u"BuOk"_s);
    ui.BuCancel = named(new QPushButton(productText(u"CancelButton"_s, u"Cancel"_s), this),
                        u"BuCancel"_s);
    buttons->addWidget(ui.BuOk);
    buttons->addWidget(ui.BuCancel);
    layout->addLayout(buttons);
    // OK closes the window only when pricesReadable accepts the typed prices; otherwise the editor
    // stays open. Cancel skips that check.
    connect(ui.BuOk, &QPushButton::clicked, this, [this] {
        if (pricesReadable())
            done(mrOk);
    });
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // The signal also fires when code changes the box's index, which is why prepare and
    // loadControls block it while they fill or set the box.
    connect(ui.CbLanguage, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded(this, [this] { languageChanged(); }); });
}

int TProductEditForm::execNew(int copyFrom)
{
    openNew(copyFrom);
    return exec();
}

// A product that cannot be opened gives mrCancel without the window ever appearing, so the caller
// sees the same result as when the user cancels.
int TProductEditForm::execExisting(int productId)
{
    if (!openExisting(productId))
        return mrCancel;
    return exec();
}

// The order matters: the session starts the new product, prepare fills the lists and binds the
// grids, the pending copy is carried out, and only then are the controls loaded, so that they show
// the copied values.
void TProductEditForm::openNew(int copyFrom)
{
    m_session.beginNew(copyFrom);
    prepare();
    m_session.copyPendingProduct();
    loadControls();
}

bool TProductEditForm::openExisting(int productId)
{
    // On failure nothing is prepared or loaded, and the controls keep their former content.
    if (!m_session.beginExisting(productId))
        return false;
    prepare();
    loadControls();
    return true;
}

// Fills the combo boxes from the database, with the name as the text and the id as the item data.
// loadControls later finds entries by that data, so this must run before it. Each box is cleared
// first, because the same window can open several products in turn.
void TProductEditForm::fillLookups()
{
    Connection &db = m_session.data().DataBase;
    const auto fill = [&](QComboBox *box, const QString &sql) {
        box->clear();
        Cursor rows = db.openCursor(sql);
        while (rows.next())
            box->addItem(rows.toString(1), int(rows.toInt(0)));
    };
    fill(ui.CbVat, u"SELECT ID, NAME FROM TAX ORDER BY NAME"_s);
    fill(ui.CbCurrency, u"SELECT ID, CODE FROM CURRENCY ORDER BY CODE"_s);
    fill(ui.CbUnit, u"SELECT ID, ME FROM ME ORDER BY ME"_s);
    fill(ui.CbManufacturer, u"SELECT ID, NAME FROM MANUFACTURER WHERE ID>0 ORDER BY NAME"_s);
    // Id 0 with an empty text stands for no manufacturer. The query takes only ids above 0, so the
    // two cannot collide.
    ui.CbManufacturer->insertItem(0, QString(), 0);
    ui.CbDeadline->clear();
    Cursor deadlines = db.openCursor(
        u"SELECT ID, NAME FROM DELIVERYDEADLINE WHERE LOCALE=? ORDER BY ID"_s,
        {m_session.data().GetDefaultLanguageLocale()});
    while (deadlines.next())
        ui.CbDeadline->addItem(deadlines.toString(1), int(deadlines.toInt(0)));
    deadlines.close();
    ui.CbLinked->clear();
    ui.CbLinked->addItem(QString(), 0);
    // The inner join leaves out products that have no description in the default language;
    // inactive ones and the row with id -1 are left out too.
    Cursor products = db.openCursor(
        u"SELECT P.ID, D.NAME FROM PRODUCT P JOIN PRODUCTDESCRIPTION D ON D.PRODUCTID=P.ID AND "
        "D.LOCALE=? WHERE P.ID<>-1 AND P.ACTIVEITEM=1 ORDER BY D.NAME"_s,
        {m_session.data().GetDefaultLanguageLocale()});
    while (products.next())
        ui.CbLinked->addItem(products.toString(1), int(products.toInt(0)));
    ui.CbLanguage->clear();
    // The language table is the one held by the webshop data, not a private cursor: it is opened
    // only when needed, stays open, and is left standing at its end. Here the item data is the
    // locale text, which loadControls compares with the session's current locale.
    DataSet &languages = m_session.ws().LanguageT;
    if (!languages.isActive())
        languages.open();
    for (languages.first(); !languages.eof(); languages.next())
        ui.CbLanguage->addItem(fieldText(languages, u"NAME"_s),
                               fieldText(languages, u"LOCALE"_s));
}

// Readies the window for the next product, before loadControls. The m_loading flag is raised for
// the whole method and gets its earlier value back on every way out, exceptions included.
void TProductEditForm::prepare()
{
    const QScopedValueRollback loading(m_loading, true);
    m_settings = m_settingsSource();
    // The price model is rebuilt from the fresh settings and starts without prices; loadControls
    // fills it afterwards.
    m_prices = std::make_unique<ProductPriceModel>(ProductPriceModel::Settings{
        m_settings.grossEntry, m_settings.sensitivity, m_settings.format});
    // Clearing and refilling the language box changes its index, which would otherwise run
    // languageChanged in the middle of the preparation.
    const QSignalBlocker blocker(ui.CbLanguage);
    fillLookups();
    TWSDataForm &ws = m_session.ws();
    ui.GrCategories->setDataSet(&ws.ProductCategoryT());
    ui.GrCategories->setColumns({GridColumn{u"CategoryName"_s, QString(), 30}});
    ui.GrEnvFee->setDataSet(&ws.ProductEnvFeeT());
    ui.GrEnvFee->setColumns(
        {GridColumn{u"CodeDisplay"_s, productText(u"CodeCaption"_s, u"Code"_s), 14},
         GridColumn{u"NameDisplay"_s, productText(u"DenominationCaption"_s, u"Item name"_s), 30},
         GridColumn{u"QUANTITY"_s, productText(u"QuantityCaption"_s, u"Quantity"_s) + u" (kg)"_s,
                    10},
         GridColumn{u"ChargeDisplay"_s,
                    productText(u"ChargeCaption"_s, u"Charge"_s) + u" (Ft/kg)"_s, 10}});
    // Neighbours may be null, which counts as no webshop. The description page, the language box
    // and the webshop check box are then hidden, though loadControls still fills them.
    const bool webshop = m_session.ws().Neighbours() &&
                         m_session.ws().Neighbours()->WebShopEnabled();
    ui.PcProduct->setTabVisible(1, webshop);
    ui.CbLanguage->setVisible(webshop);
    ui.ChbWebshop->setVisible(webshop);
    ui.PcProduct->setCurrentIndex(0);
    // The entry side of each price pair is bold and reached by Tab; the other side is not.
    for (QLineEdit *edit : {ui.EdNetPrice, ui.EdNetPurchase, ui.EdNetSpecial, ui.EdGrossPrice,
                            ui.EdGrossPurchase, ui.EdGrossSpecial}) {
        const bool gross = edit == ui.EdGrossPrice || edit == ui.EdGrossPurchase ||
                           edit == ui.EdGrossSpecial;
        // With gross entry on, EdGrossPrice compares true with true and is the entry side, while
        // EdNetPrice compares false with true and takes focus by click only.
        const bool entry = gross == m_settings.grossEntry;
        QFont font = edit->font();
        font.setBold(entry);
        edit->setFont(font);
        edit->setFocusPolicy(entry ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

// Copies the current product and description rows into the controls and the price model. The
// m_loading flag is up throughout, marking these changes as not made by the user. It relies on
// prepare having filled the lists and built the price model.
void TProductEditForm::loadControls()
{
    const QScopedValueRollback loading(m_loading, true);
    DataSet &products = m_session.ws().ProductT();
    DataSet &names = m_session.ws().ProductDescriptionT();
    // An id missing from the list gives index -1, which leaves the box without a selection rather
    // than showing a wrong entry.
    const auto select = [](QComboBox *box, const QVariant &data) {
        box->setCurrentIndex(box->findData(data));
    };
    ui.EdName->setText(rowText(names, u"NAME"_s));
    const int type = rowInt(products, u"PRODUCTTYPE"_s);
    // A type outside 0 to 2 is shown as entry 1. The raw value is kept for the price rule below: a
    // stored 5 shows entry 1 and does not allow negative prices.
    ui.CbType->setCurrentIndex(type >= 0 && type <= 2 ? type : 1);
    const int subType = rowInt(products, u"PRODUCTSUBTYPE"_s);
    ui.CbSubType->setCurrentIndex(subType == 1 ? 1 : 0);
    ui.ChbActive->setChecked(rowInt(products, u"ACTIVEITEM"_s) == 1);
    select(ui.CbVat, rowInt(products, u"TAXID"_s));
    select(ui.CbCurrency, rowInt(products, u"CURRENCYID"_s));
    // The product row holds the unit's text, not its id, so this box is set by text, unlike the
    // others.
    ui.CbUnit->setCurrentText(rowText(products, u"QU"_s));
    ui.EdClassNumber->setText(rowText(products, u"SZJ"_s));
    ui.EdArticleNr->setText(rowText(products, u"ARTICLENR"_s));
    ui.EdProductionNr->setText(rowText(products, u"PRODUCTIONNR"_s));
    ui.EdBarcode->setText(rowText(products, u"BARCODE"_s));
    ui.ChbGenerated->setChecked(rowInt(products, u"GENERATEDBARCODE"_s) == 1);
    // A generated barcode and a typed one exclude each other: when the box is checked the EAN-13
    // button works and the field is read-only, otherwise the reverse.
    ui.BuEan13->setEnabled(ui.ChbGenerated->isChecked());
    ui.EdBarcode->setReadOnly(ui.ChbGenerated->isChecked());
    ui.LaStock->setText(m_prices->numberText(floatOrZero(products, u"QUANTITY"_s)) + u" / "_s +
                        m_prices->numberText(floatOrZero(products, u"WSQUANTITY"_s)));
    ui.EdMinStock->setText(m_prices->numberText(floatOrZero(products, u"MINIMUMSTOCK"_s)));
    ui.EdUnitWeight->setText(m_prices->numberText(floatOrZero(products, u"UNITWEIGHT"_s)));
    ui.ChbReverseCharge->setChecked(rowInt(products, u"CONVERSEVATPAY"_s) == 1);
    ui.ChbMediated->setChecked(rowInt(products, u"MEDIATEDSERVICE"_s) == 1);
    ui.EdNote->setText(rowText(products, u"NOTE"_s));
    // Any positive value counts as a webshop product, whereas the other flags must be exactly 1.
    ui.ChbWebshop->setChecked(rowInt(products, u"WSPRODUCT"_s) > 0);
    ui.EdModel->setText(rowText(products, u"MODEL"_s));
    select(ui.CbManufacturer, rowInt(products, u"MANUFACTURERID"_s));
    ui.ChbFirstPage->setChecked(rowInt(products, u"SHOWONFIRSTPAGE"_s) == 1);
    ui.ChbWsActive->setChecked(rowInt(products, u"ISACTIVE"_s) == 1);
    const int deadline = rowInt(products, u"DELIVERYDEADLINEID"_s);
    ui.ChbDeadline->setChecked(deadline > 0);
    ui.CbDeadline->setEnabled(deadline > 0);
    // Without a deadline the disabled box simply keeps the index it had after filling.
    if (deadline > 0)
        select(ui.CbDeadline, deadline);
    const int linked = rowInt(products, u"LINKEDPRODUCTID"_s);
    // A linked product that the list leaves out gives -1, which qMax turns into 0, the empty
    // entry. The unlink button goes by the stored id, so it shows even then.
    ui.CbLinked->setCurrentIndex(qMax(0, ui.CbLinked->findData(linked)));
    ui.BuUnlink->setVisible(linked > 0);
    setClassType(rowInt(products, u"CLASSNUMBERTYPE"_s));
    ui.EdWeight->setText(m_prices->numberText(floatOrZero(products, u"WEIGHT"_s)));
    ui.MeDescription->setPlainText(rowText(names, u"DESCRIPTION"_s));
    const int language = ui.CbLanguage->findData(m_session.currentLocale());
    // When the locale is not in the list, both the box and the remembered index stay as they were.
    // The blocker keeps languageChanged from running for a language that is already current.
    if (language >= 0) {
        const QSignalBlocker blocker(ui.CbLanguage);
        ui.CbLanguage->setCurrentIndex(language);
        m_languageIndex = language;
    }
    // The expiry is stored as seconds since the epoch and read in UTC, so the day does not shift
    // with the computer's time zone. With 0 or less, the date field proposes 30 days from today,
    // but the price model below still gets the stored value.
    const qint64 expire = rowValue(products, u"SPECIALEXPIRE"_s).toLongLong();
    ui.DeSpecialExpire->setDate(expire > 0
                                    ? QDateTime::fromSecsSinceEpoch(expire, QTimeZone::utc()).date()
                                    : QDate::currentDate().addDays(30));
    // Type 2 may have negative prices; the rule is set before the load, so it already holds when
    // the prices arrive.
    m_prices->setAllowNegative(type == 2);
    m_prices->load(floatOrZero(products, u"LISTPRICE"_s),
                   floatOrZero(products, u"LASTINITIALCOST"_s),
                   floatOrZero(products, u"SPECIALPRICE"_s), floatOrZero(products, u"DISCOUNT"_s),
                   expire, floatOrZero(products, u"TAX"_s));
    showPrices();
    // These run last, once the fields and prices are in place, and are called directly so that
    // they take effect even if setting the boxes changed no index.
    typeChanged();
    subTypeChanged();
    showImages();
}

// Puts the product row into edit mode if needed and changes one field; nothing is posted here.
void TProductEditForm::setField(const QString &name, const QVariant &value)
{
    DataSet &products = m_session.ws().ProductT();
    editIfNeeded(products);
    products.fieldByName(name).setValue(value);
}

void TProductEditForm::setDescription(const QString &name, const QVariant &value)
{
    DataSet &names = m_session.ws().ProductDescriptionT();
    // With no description row there is nothing to edit, so the value is dropped and the caller is
    // not told.
    if (names.isEmpty())
        return;
    editIfNeeded(names);
    names.fieldByName(name).setValue(value);
}


#include "moc_tproducteditform.cpp"
