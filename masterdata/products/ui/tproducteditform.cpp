#include "masterdata/products/ui/tproducteditform.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/safehtmlbrowser.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/products/ean13.h"
#include "masterdata/products/ui/producttexts.h"
#include "masterdata/products/ui/tcategoryassignform.h"
#include "masterdata/products/ui/timageviewform.h"
#include "masterdata/products/ui/tproductenvfeeeditform.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Pair = ProductPriceModel::Pair;

template <typename W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QLineEdit *priceEdit(QWidget *parent, const QString &name)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

TProductEditForm::TProductEditForm(ProductEditSession &session, DialogService &dialogs,
                                   std::function<ProductEditorSettings()> settings,
                                   QWidget *parent)
    : TBaseForm(parent)
    , m_session(session)
    , m_dialogs(dialogs)
    , m_settingsSource(std::move(settings))
{
    setObjectName(u"ProductEditForm"_s);
    m_settings = m_settingsSource();
    m_prices = std::make_unique<ProductPriceModel>(ProductPriceModel::Settings{
        m_settings.grossEntry, m_settings.sensitivity, m_settings.format});
    buildUi();
    // The editor opens large enough for every row of its first tab.
    setClientSize(720, 740);
    chooseImageFile = [this](ProductImages::Kind kind) {
        const QString folder = ProductImages::folder(m_settings.programFolder);
        const QString current = rowText(m_session.ws().ProductT(),
                                        kind == ProductImages::Kind::Small ? u"IMAGE"_s
                                                                           : u"BIGIMAGE"_s);
        return QFileDialog::getOpenFileName(
            this, QString(), current.isEmpty() ? folder : QDir(folder).filePath(current),
            u"All (*.gif *.jpg *.jpeg *.png);;GIF Image (*.gif);;JPEG Image File (*.jpg *.jpeg)"_s);
    };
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
    connect(ui.BuOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(ui.CbLanguage, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded(this, [this] { languageChanged(); }); });
}

QWidget *TProductEditForm::buildBaseTab()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    ui.EdName = named(new QLineEdit(page), u"EdName"_s);
    ui.EdName->setMaxLength(160);
    form->addRow(productText(u"NameCaption"_s, u"Name"_s) + u':', ui.EdName);

    auto *typeRow = new QHBoxLayout;
    ui.CbType = named(new QComboBox(page), u"CbType"_s);
    ui.CbType->addItems({productText(u"UnknownTypeCaption"_s, u"<Unknown>"_s),
                         productText(u"ProductTypeCaption"_s, u"Product"_s),
                         productText(u"ServiceTypeCaption"_s, u"Service"_s)});
    ui.CbSubType = named(new QComboBox(page), u"CbSubType"_s);
    ui.CbSubType->addItems({u"Normál termék"_s, u"Betétdíj / DRS jellegű termék"_s});
    ui.ChbActive = named(new QCheckBox(productText(u"ActiveCaption"_s, u"Active"_s), page),
                         u"ChbActive"_s);
    typeRow->addWidget(ui.CbType);
    typeRow->addWidget(ui.CbSubType);
    typeRow->addWidget(ui.ChbActive);
    ui.BuDrsKind = named(new QPushButton(page), u"BuDrsKind"_s);
    ui.BuDrsKind->setFlat(true);
    ui.BuDrsKind->setToolTip(u"Visszaváltási díj típusa - kattintással változtatható"_s);
    auto *drsMenu = new QMenu(ui.BuDrsKind);
    for (const auto &[kind, caption] : std::initializer_list<std::pair<int, QString>>{
             {1, u"Kötelezően visszaváltási díjas, nem újrahasználható (egyutas)"_s},
             {2, u"Kötelezően visszaváltási díjas, újrahasználható (többutas)"_s},
             {3, u"Önkéntesen visszaváltási díjas"_s}}) {
        QAction *action = drsMenu->addAction(caption);
        action->setCheckable(true);
        action->setData(kind);
        connect(action, &QAction::triggered, this,
                [this, kind] { runGuarded(this, [&] { chooseDrsKind(kind); }); });
    }
    ui.BuDrsKind->setMenu(drsMenu);
    typeRow->addWidget(ui.BuDrsKind);
    form->addRow(productText(u"TypeCaption"_s, u"Type"_s) + u':', typeRow);

    ui.CbVat = named(new QComboBox(page), u"CbVat"_s);
    form->addRow(productText(u"AfaCaption"_s, u"Vat"_s) + u':', ui.CbVat);
    ui.EdClassNumber = named(new QLineEdit(page), u"EdClassNumber"_s);
    ui.EdClassNumber->setMaxLength(10);
    ui.LaClassNumber = named(new QLabel(page), u"LaClassNumber"_s);
    ui.BuClassType = named(new QPushButton(u"..."_s, page), u"BuClassType"_s);
    ui.BuClassType->setToolTip(u"VTSZ / SZJ / TESZOR / Besorolási szám"_s);
    auto *classMenu = new QMenu(ui.BuClassType);
    for (const auto &[type, caption] : std::initializer_list<std::pair<int, QString>>{
             {1, u"VTSZ"_s}, {2, u"SZJ"_s}, {3, u"TESZOR"_s}, {0, u"Besorolási szám"_s}}) {
        QAction *action = classMenu->addAction(caption);
        action->setCheckable(true);
        action->setData(type);
        connect(action, &QAction::triggered, this,
                [this, type] { runGuarded(this, [&] { setClassType(type); }); });
    }
    ui.BuClassType->setMenu(classMenu);
    auto *classRow = new QHBoxLayout;
    classRow->addWidget(ui.EdClassNumber);
    classRow->addWidget(ui.BuClassType);
    form->addRow(ui.LaClassNumber, classRow);
    ui.EdArticleNr = named(new QLineEdit(page), u"EdArticleNr"_s);
    ui.EdArticleNr->setMaxLength(15);
    form->addRow(productText(u"CikkszamCaption"_s, u"Item number"_s) + u':', ui.EdArticleNr);
    ui.EdProductionNr = named(new QLineEdit(page), u"EdProductionNr"_s);
    ui.EdProductionNr->setMaxLength(24);
    form->addRow(productText(u"GyartasiszamCaption"_s, u"Product num."_s) + u':',
                 ui.EdProductionNr);
    ui.CbUnit = named(new QComboBox(page), u"CbUnit"_s);
    ui.CbUnit->setEditable(true);
    form->addRow(productText(u"MECaption"_s, u"QU"_s) + u':', ui.CbUnit);

    const auto pairRow = [&](const QString &caption, QLineEdit *&net, QLineEdit *&gross,
                             const QString &netName, const QString &grossName) {
        auto *row = new QHBoxLayout;
        net = priceEdit(page, netName);
        gross = priceEdit(page, grossName);
        net->setToolTip(productText(u"NettoCaption"_s, u"Net"_s));
        gross->setToolTip(productText(u"BruttoCaption"_s, u"Brutto"_s));
        row->addWidget(net);
        row->addWidget(gross);
        form->addRow(caption + u':', row);
        return row;
    };
    pairRow(productText(u"EgysegarCaption"_s, u"Unit price"_s), ui.EdNetPrice, ui.EdGrossPrice,
            u"EdNetPrice"_s, u"EdGrossPrice"_s);
    pairRow(productText(u"UtbeszarCaption"_s, u"Last acq. price"_s), ui.EdNetPurchase,
            ui.EdGrossPurchase, u"EdNetPurchase"_s, u"EdGrossPurchase"_s);
    QHBoxLayout *special = pairRow(productText(u"SpecialPriceCaption"_s, u"Special price"_s),
                                   ui.EdNetSpecial, ui.EdGrossSpecial, u"EdNetSpecial"_s,
                                   u"EdGrossSpecial"_s);
    ui.ChbSpecial = named(new QCheckBox(page), u"ChbSpecial"_s);
    special->insertWidget(0, ui.ChbSpecial);
    ui.EdDiscount = priceEdit(page, u"EdDiscount"_s);
    ui.DeSpecialExpire = named(new QDateEdit(page), u"DeSpecialExpire"_s);
    ui.DeSpecialExpire->setCalendarPopup(true);
    ui.DeSpecialExpire->setToolTip(u"Kedvezmény lejárati dátuma"_s);
    auto *discountRow = new QHBoxLayout;
    discountRow->addWidget(ui.EdDiscount);
    discountRow->addWidget(ui.DeSpecialExpire);
    form->addRow(productText(u"KedvezmenyCaption"_s, u"Reduction"_s) + u':', discountRow);
    ui.CbCurrency = named(new QComboBox(page), u"CbCurrency"_s);
    ui.CbCurrency->setToolTip(productText(u"ProductCurrencyCaption"_s, u"Product currency"_s));
    form->addRow(QString(), ui.CbCurrency);

    auto *barcodeRow = new QHBoxLayout;
    ui.EdBarcode = named(new QLineEdit(page), u"EdBarcode"_s);
    ui.EdBarcode->setMaxLength(13);
    ui.ChbGenerated = named(new QCheckBox(productText(u"GeneratedCaption"_s, u"Generated"_s), page),
                            u"ChbGenerated"_s);
    ui.BuEan13 = named(new QPushButton(u"EAN-13"_s, page), u"BuEan13"_s);
    barcodeRow->addWidget(ui.EdBarcode);
    barcodeRow->addWidget(ui.ChbGenerated);
    barcodeRow->addWidget(ui.BuEan13);
    form->addRow(productText(u"VonalkodCaption"_s, u"Barcode"_s) + u':', barcodeRow);
    ui.LaStock = named(new QLabel(page), u"LaStock"_s);
    form->addRow(productText(u"ActKeszletCaption"_s, u"Actual stock"_s) + u':', ui.LaStock);
    ui.EdMinStock = priceEdit(page, u"EdMinStock"_s);
    form->addRow(productText(u"MinKeszletCaption"_s, u"Min. stock"_s) + u':', ui.EdMinStock);
    ui.EdUnitWeight = priceEdit(page, u"EdUnitWeight"_s);
    form->addRow(productText(u"UnitWeightCaption"_s, u"Unit weight (kg / QU)"_s) + u':',
                 ui.EdUnitWeight);
    ui.ChbReverseCharge = named(
        new QCheckBox(u"Fordított áfás eladás lehetősége (ha a vevőnél is engedélyezett)"_s, page),
        u"ChbReverseCharge"_s);
    form->addRow(QString(), ui.ChbReverseCharge);
    ui.ChbMediated = named(
        new QCheckBox(productText(u"MediatedServiceCaption"_s, u"Mediated service"_s), page),
        u"ChbMediated"_s);
    form->addRow(QString(), ui.ChbMediated);
    ui.EdNote = named(new QLineEdit(page), u"EdNote"_s);
    ui.EdNote->setMaxLength(255);
    form->addRow(productText(u"NoteCaption"_s, u"Remark"_s) + u':', ui.EdNote);
    auto *categoryRow = new QHBoxLayout;
    ui.GrCategories = named(new TKvDBGridXE(page), u"GrCategories"_s);
    ui.GrCategories->setMaximumHeight(90);
    ui.BuCategories = named(new QPushButton(u"..."_s, page), u"BuCategories"_s);
    categoryRow->addWidget(ui.GrCategories);
    categoryRow->addWidget(ui.BuCategories);
    form->addRow(productText(u"ProductCategoryCaption"_s, u"Product categories"_s) + u':',
                 categoryRow);
    auto *linkedRow = new QHBoxLayout;
    ui.CbLinked = named(new QComboBox(page), u"CbLinked"_s);
    ui.CbLinked->setToolTip(u"Az itt kiválasztott termék/szolgáltatás automatikusan rákerül a "
                            "bizonylatra a fentivel együtt\rA fenti termékhez visszaváltási díj "
                            "(DRS) jellegű termék is itt csatolható"_s);
    ui.BuUnlink = named(new QPushButton(u"X"_s, page), u"BuUnlink"_s);
    ui.BuUnlink->setToolTip(u"Kapcsolat törlése"_s);
    linkedRow->addWidget(ui.CbLinked, 1);
    linkedRow->addWidget(ui.BuUnlink);
    form->addRow(u"Kapcsolt termék:"_s, linkedRow);
    connect(ui.CbLinked, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading)
            return;
        runGuarded(this, [this] {
            const QVariant id = ui.CbLinked->currentData();
            setField(u"LINKEDPRODUCTID"_s, id.toInt() > 0 ? id : QVariant());
            ui.BuUnlink->setVisible(id.toInt() > 0);
        });
    });
    connect(ui.BuUnlink, &QPushButton::clicked, this, [this] { ui.CbLinked->setCurrentIndex(0); });
    ui.ChbWebshop = named(
        new QCheckBox(productText(u"WebshopProductCaption"_s, u"Webshop product"_s), page),
        u"ChbWebshop"_s);
    form->addRow(QString(), ui.ChbWebshop);

    // Digits, the decimal separator and Backspace only: a minus sign is typed only for a
    // service, whose prices may be negative.
    for (QLineEdit *edit : {ui.EdNetPrice, ui.EdGrossPrice, ui.EdNetPurchase, ui.EdGrossPurchase,
                            ui.EdNetSpecial, ui.EdGrossSpecial, ui.EdUnitWeight})
        edit->installEventFilter(this);

    const auto onText = [this](QLineEdit *edit, std::function<void(const QString &)> handler) {
        connect(edit, &QLineEdit::textEdited, this, [this, handler](const QString &text) {
            if (m_loading)
                return;
            runGuarded(this, [&] {
                handler(text);
                showPrices();
                writePrices();
            });
        });
    };
    onText(ui.EdNetPrice, [this](const QString &t) { m_prices->typeNet(Pair::Unit, t); });
    onText(ui.EdGrossPrice, [this](const QString &t) { m_prices->typeGross(Pair::Unit, t); });
    onText(ui.EdNetPurchase, [this](const QString &t) { m_prices->typeNet(Pair::Purchase, t); });
    onText(ui.EdGrossPurchase,
           [this](const QString &t) { m_prices->typeGross(Pair::Purchase, t); });
    onText(ui.EdNetSpecial, [this](const QString &t) { m_prices->typeNet(Pair::Special, t); });
    onText(ui.EdGrossSpecial, [this](const QString &t) { m_prices->typeGross(Pair::Special, t); });
    onText(ui.EdDiscount, [this](const QString &t) { m_prices->typeDiscount(t); });
    connect(ui.ChbSpecial, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        runGuarded(this, [&] {
            m_prices->setSpecialOn(on);
            if (!on)
                setField(u"SPECIALEXPIRE"_s, 0);
            showPrices();
            writePrices();
        });
    });

    const auto bindText = [this](QLineEdit *edit, const QString &field) {
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) {
            if (!m_loading)
                runGuarded(this, [&] { setField(field, text); });
        });
    };
    bindText(ui.EdClassNumber, u"SZJ"_s);
    bindText(ui.EdArticleNr, u"ARTICLENR"_s);
    bindText(ui.EdProductionNr, u"PRODUCTIONNR"_s);
    bindText(ui.EdBarcode, u"BARCODE"_s);
    bindText(ui.EdNote, u"NOTE"_s);
    const auto bindNumber = [this](QLineEdit *edit, const QString &field) {
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) {
            if (m_loading)
                return;
            runGuarded(this, [&] {
                if (const auto value = m_prices->number(text))
                    setField(field, *value);
            });
        });
    };
    bindNumber(ui.EdMinStock, u"MINIMUMSTOCK"_s);
    bindNumber(ui.EdUnitWeight, u"UNITWEIGHT"_s);
    const auto bindCheck = [this](QCheckBox *box, const QString &field) {
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            if (!m_loading)
                runGuarded(this, [&] { setField(field, on ? 1 : 0); });
        });
    };
    bindCheck(ui.ChbActive, u"ACTIVEITEM"_s);
    bindCheck(ui.ChbReverseCharge, u"CONVERSEVATPAY"_s);
    bindCheck(ui.ChbMediated, u"MEDIATEDSERVICE"_s);
    connect(ui.ChbGenerated, &QCheckBox::toggled, this, [this](bool on) {
        ui.BuEan13->setEnabled(on);
        ui.EdBarcode->setReadOnly(on);
        if (!m_loading)
            runGuarded(this, [&] { setField(u"GENERATEDBARCODE"_s, on ? 1 : 0); });
    });
    connect(ui.BuEan13, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { generateBarcode(); }); });
    connect(ui.CbType, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            runGuarded(this, [this] { typeChanged(); });
    });
    connect(ui.CbSubType, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            runGuarded(this, [this] { subTypeChanged(); });
    });
    connect(ui.CbVat, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            runGuarded(this, [this] { vatChanged(); });
    });
    connect(ui.CbCurrency, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            runGuarded(this, [this] { setField(u"CURRENCYID"_s, ui.CbCurrency->currentData()); });
    });
    connect(ui.CbUnit, &QComboBox::currentTextChanged, this, [this](const QString &unit) {
        if (m_loading)
            return;
        runGuarded(this, [&] {
            setField(u"QU"_s, unit.left(6));
            const QVariant id = ui.CbUnit->currentData();
            if (ui.CbUnit->currentText() == ui.CbUnit->itemText(ui.CbUnit->currentIndex()) &&
                id.isValid())
                setField(u"QUID"_s, id);
            ui.EdUnitWeight->setToolTip(u"kg / "_s + unit);
        });
    });
    connect(ui.BuCategories, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { openCategories(); }); });
    return page;
}

QWidget *TProductEditForm::buildDescriptionTab()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    ui.EdModel = named(new QLineEdit(page), u"EdModel"_s);
    ui.EdModel->setMaxLength(32);
    form->addRow(productText(u"ModelCaption"_s, u"Model"_s) + u':', ui.EdModel);
    ui.EdWeight = priceEdit(page, u"EdWeight"_s);
    form->addRow(productText(u"WeightCaption"_s, u"Weight"_s) + u':', ui.EdWeight);
    ui.CbManufacturer = named(new QComboBox(page), u"CbManufacturer"_s);
    form->addRow(productText(u"ManufacturerCaption"_s, u"Manufacturer"_s) + u':',
                 ui.CbManufacturer);
    ui.ChbFirstPage = named(new QCheckBox(productText(u"ProductOnFirstPageCaption"_s,
                                                      u"Product on first page"_s),
                                          page),
                            u"ChbFirstPage"_s);
    ui.ChbWsActive = named(new QCheckBox(productText(u"ActiveWSProductCaption"_s,
                                                     u"Active webshop product"_s),
                                         page),
                           u"ChbWsActive"_s);
    form->addRow(ui.ChbFirstPage);
    form->addRow(ui.ChbWsActive);
    auto *deadlineRow = new QHBoxLayout;
    ui.ChbDeadline = named(new QCheckBox(productText(u"DeliveryDeadline"_s, u"Delivery deadline"_s),
                                         page),
                           u"ChbDeadline"_s);
    ui.CbDeadline = named(new QComboBox(page), u"CbDeadline"_s);
    deadlineRow->addWidget(ui.ChbDeadline);
    deadlineRow->addWidget(ui.CbDeadline, 1);
    form->addRow(deadlineRow);
    const auto bindBox = [this](QCheckBox *box, const QString &field) {
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            if (!m_loading)
                runGuarded(this, [&] { setField(field, on ? 1 : 0); });
        });
    };
    bindBox(ui.ChbFirstPage, u"SHOWONFIRSTPAGE"_s);
    bindBox(ui.ChbWsActive, u"ISACTIVE"_s);
    connect(ui.CbManufacturer, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            runGuarded(this, [this] {
                setField(u"MANUFACTURERID"_s, ui.CbManufacturer->currentData());
            });
    });
    connect(ui.ChbDeadline, &QCheckBox::toggled, this, [this](bool on) {
        ui.CbDeadline->setEnabled(on);
        if (m_loading)
            return;
        runGuarded(this, [&] {
            setField(u"DELIVERYDEADLINEID"_s, on ? ui.CbDeadline->currentData().toInt() : 0);
        });
    });
    connect(ui.CbDeadline, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading && ui.ChbDeadline->isChecked())
            runGuarded(this, [this] {
                setField(u"DELIVERYDEADLINEID"_s, ui.CbDeadline->currentData().toInt());
            });
    });
    ui.MeDescription = named(new QPlainTextEdit(page), u"MeDescription"_s);
    form->addRow(ui.MeDescription);
    ui.HtmlPreview = named(new SafeHtmlBrowser(page), u"HtmlPreview"_s);
    form->addRow(ui.HtmlPreview);
    form->addRow(new QLabel(productText(u"ProductDescriptionHelp1"_s,
                                        u"If you use HTML in description you have to put "
                                        "<!--break--> to force the end of teaser."_s) +
                                u' ' +
                                productText(u"ProductDescriptionHelp2"_s,
                                            u"Do not place it between 2 coherent HTML tags."_s),
                            page));
    connect(ui.EdModel, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_loading)
            runGuarded(this, [&] { setField(u"MODEL"_s, text); });
    });
    connect(ui.EdWeight, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_loading)
            return;
        runGuarded(this, [&] {
            if (const auto value = m_prices->number(text))
                setField(u"WEIGHT"_s, *value);
        });
    });
    connect(ui.MeDescription, &QPlainTextEdit::textChanged, this, [this] {
        QString text = ui.MeDescription->toPlainText();
        if (text.size() > 4096) {
            text.truncate(4096);
            ui.MeDescription->setPlainText(text);
            m_dialogs.Information(
                productText(u"MaxLengthInformation"_s, u"The value max length %d char!"_s)
                    .replace(u"%d"_s, u"4096"_s),
                false, itInformation);
        }
        ui.HtmlPreview->setHtml(text);
        if (!m_loading)
            runGuarded(this, [&] { setDescription(u"DESCRIPTION"_s, text); });
    });
    return page;
}

QWidget *TProductEditForm::buildImageTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QHBoxLayout(page);
    const auto group = [&](ProductImages::Kind kind, const QString &title, QLabel *&display,
                           QLabel *&name, QPushButton *&load, QPushButton *&view,
                           QPushButton *&remove, const QString &prefix) {
        auto *box = new QGroupBox(title, page);
        auto *v = new QVBoxLayout(box);
        name = named(new QLabel(box), u"La"_s + prefix + u"Name"_s);
        auto *row = new QHBoxLayout;
        load = named(new QPushButton(u"..."_s, box), u"Bu"_s + prefix + u"Load"_s);
        view = named(new QPushButton(productText(u"ViewCaption"_s, u"View"_s), box),
                     u"Bu"_s + prefix + u"View"_s);
        remove = named(new QPushButton(productText(u"DeleteCaption"_s, u"Delete"_s), box),
                       u"Bu"_s + prefix + u"Delete"_s);
        row->addWidget(name, 1);
        row->addWidget(load);
        row->addWidget(view);
        row->addWidget(remove);
        v->addLayout(row);
        display = named(new QLabel(box), u"La"_s + prefix + u"Image"_s);
        display->setAlignment(Qt::AlignCenter);
        display->setMinimumSize(kind == ProductImages::Kind::Small ? QSize(100, 100)
                                                                   : QSize(240, 240));
        v->addWidget(display, 1);
        v->addWidget(new QLabel(
            productText(u"MaxImageSizeCaption"_s, u"Max image size: %s"_s)
                .replace(u"%s"_s, ProductImages::limitText(kind)),
            box));
        layout->addWidget(box);
        connect(load, &QPushButton::clicked, this, [this, kind] {
            runGuarded(this, [&] {
                const QString path = chooseImageFile(kind);
                if (!path.isEmpty())
                    loadImage(kind, path);
            });
        });
        connect(view, &QPushButton::clicked, this,
                [this, kind] { runGuarded(this, [&] { viewImage(kind); }); });
        connect(remove, &QPushButton::clicked, this,
                [this, kind] { runGuarded(this, [&] { deleteImage(kind); }); });
    };
    group(ProductImages::Kind::Small, productText(u"ImageCaption"_s, u"Image"_s),
          ui.LaSmallImage, ui.LaSmallName, ui.BuSmallLoad, ui.BuSmallView, ui.BuSmallDelete,
          u"Small"_s);
    group(ProductImages::Kind::Big, productText(u"BigImageCaption"_s, u"Big image"_s),
          ui.LaBigImage, ui.LaBigName, ui.BuBigLoad, ui.BuBigView, ui.BuBigDelete, u"Big"_s);
    return page;
}

QWidget *TProductEditForm::buildEnvFeeTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *info = new QLabel(
        u"A környezetvédelmi termékdíj köteles tételeket tudjuk az adott termékekhez "
        "hozzárendelni. Így határozzuk meg, hogy egy terméket milyen termékdíj fizetési "
        "kötelezettség terhel. Egy termékhez több termékdíj köteles tétel is tartozhat. "
        "Válassza ki a termékdíjköteles tétel kódját, majd adja meg a termékre vonatkozó "
        "mennyiséget (kg-ban)."_s,
        page);
    info->setWordWrap(true);
    layout->addWidget(info);
    ui.GrEnvFee = named(new TKvDBGridXE(page), u"GrEnvFee"_s);
    layout->addWidget(ui.GrEnvFee, 1);
    auto *buttons = new QHBoxLayout;
    ui.BuEnvFeeNew = named(new QPushButton(productText(u"NewCaption"_s, u"New"_s), page),
                           u"BuEnvFeeNew"_s);
    ui.BuEnvFeeModify = named(new QPushButton(productText(u"ModifyCaption"_s, u"Modify"_s), page),
                              u"BuEnvFeeModify"_s);
    ui.BuEnvFeeDelete = named(new QPushButton(productText(u"DeleteCaption"_s, u"Delete"_s), page),
                              u"BuEnvFeeDelete"_s);
    buttons->addWidget(ui.BuEnvFeeNew);
    buttons->addWidget(ui.BuEnvFeeModify);
    buttons->addWidget(ui.BuEnvFeeDelete);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(ui.BuEnvFeeNew, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { editEnvFee(true); }); });
    connect(ui.BuEnvFeeModify, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { editEnvFee(false); }); });
    connect(ui.GrEnvFee, &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded(this, [this] { editEnvFee(false); }); });
    connect(ui.BuEnvFeeDelete, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            DataSet &fees = m_session.ws().ProductEnvFeeT();
            if (fees.isActive() && !fees.isEmpty())
                fees.remove();
        });
    });
    return page;
}

int TProductEditForm::execNew(int copyFrom)
{
    openNew(copyFrom);
    return exec();
}

int TProductEditForm::execExisting(int productId)
{
    if (!openExisting(productId))
        return mrCancel;
    return exec();
}

void TProductEditForm::openNew(int copyFrom)
{
    m_session.beginNew(copyFrom);
    prepare();
    m_session.copyPendingProduct();
    loadControls();
}

bool TProductEditForm::openExisting(int productId)
{
    if (!m_session.beginExisting(productId))
        return false;
    prepare();
    loadControls();
    return true;
}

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
    Cursor products = db.openCursor(
        u"SELECT P.ID, D.NAME FROM PRODUCT P JOIN PRODUCTDESCRIPTION D ON D.PRODUCTID=P.ID AND "
        "D.LOCALE=? WHERE P.ID<>-1 AND P.ACTIVEITEM=1 ORDER BY D.NAME"_s,
        {m_session.data().GetDefaultLanguageLocale()});
    while (products.next())
        ui.CbLinked->addItem(products.toString(1), int(products.toInt(0)));
    ui.CbLanguage->clear();
    DataSet &languages = m_session.ws().LanguageT;
    if (!languages.isActive())
        languages.open();
    for (languages.first(); !languages.eof(); languages.next())
        ui.CbLanguage->addItem(fieldText(languages, u"NAME"_s),
                               fieldText(languages, u"LOCALE"_s));
}

void TProductEditForm::prepare()
{
    const QScopedValueRollback loading(m_loading, true);
    m_settings = m_settingsSource();
    m_prices = std::make_unique<ProductPriceModel>(ProductPriceModel::Settings{
        m_settings.grossEntry, m_settings.sensitivity, m_settings.format});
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
        const bool entry = gross == m_settings.grossEntry;
        QFont font = edit->font();
        font.setBold(entry);
        edit->setFont(font);
        edit->setFocusPolicy(entry ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void TProductEditForm::loadControls()
{
    const QScopedValueRollback loading(m_loading, true);
    DataSet &products = m_session.ws().ProductT();
    DataSet &names = m_session.ws().ProductDescriptionT();
    const auto select = [](QComboBox *box, const QVariant &data) {
        box->setCurrentIndex(box->findData(data));
    };
    ui.EdName->setText(rowText(names, u"NAME"_s));
    const int type = rowInt(products, u"PRODUCTTYPE"_s);
    ui.CbType->setCurrentIndex(type >= 0 && type <= 2 ? type : 1);
    const int subType = rowInt(products, u"PRODUCTSUBTYPE"_s);
    ui.CbSubType->setCurrentIndex(subType == 1 ? 1 : 0);
    ui.ChbActive->setChecked(rowInt(products, u"ACTIVEITEM"_s) == 1);
    select(ui.CbVat, rowInt(products, u"TAXID"_s));
    select(ui.CbCurrency, rowInt(products, u"CURRENCYID"_s));
    ui.CbUnit->setCurrentText(rowText(products, u"QU"_s));
    ui.EdClassNumber->setText(rowText(products, u"SZJ"_s));
    ui.EdArticleNr->setText(rowText(products, u"ARTICLENR"_s));
    ui.EdProductionNr->setText(rowText(products, u"PRODUCTIONNR"_s));
    ui.EdBarcode->setText(rowText(products, u"BARCODE"_s));
    ui.ChbGenerated->setChecked(rowInt(products, u"GENERATEDBARCODE"_s) == 1);
    ui.BuEan13->setEnabled(ui.ChbGenerated->isChecked());
    ui.EdBarcode->setReadOnly(ui.ChbGenerated->isChecked());
    ui.LaStock->setText(m_prices->numberText(floatOrZero(products, u"QUANTITY"_s)) + u" / "_s +
                        m_prices->numberText(floatOrZero(products, u"WSQUANTITY"_s)));
    ui.EdMinStock->setText(m_prices->numberText(floatOrZero(products, u"MINIMUMSTOCK"_s)));
    ui.EdUnitWeight->setText(m_prices->numberText(floatOrZero(products, u"UNITWEIGHT"_s)));
    ui.ChbReverseCharge->setChecked(rowInt(products, u"CONVERSEVATPAY"_s) == 1);
    ui.ChbMediated->setChecked(rowInt(products, u"MEDIATEDSERVICE"_s) == 1);
    ui.EdNote->setText(rowText(products, u"NOTE"_s));
    ui.ChbWebshop->setChecked(rowInt(products, u"WSPRODUCT"_s) > 0);
    ui.EdModel->setText(rowText(products, u"MODEL"_s));
    select(ui.CbManufacturer, rowInt(products, u"MANUFACTURERID"_s));
    ui.ChbFirstPage->setChecked(rowInt(products, u"SHOWONFIRSTPAGE"_s) == 1);
    ui.ChbWsActive->setChecked(rowInt(products, u"ISACTIVE"_s) == 1);
    const int deadline = rowInt(products, u"DELIVERYDEADLINEID"_s);
    ui.ChbDeadline->setChecked(deadline > 0);
    ui.CbDeadline->setEnabled(deadline > 0);
    if (deadline > 0)
        select(ui.CbDeadline, deadline);
    const int linked = rowInt(products, u"LINKEDPRODUCTID"_s);
    ui.CbLinked->setCurrentIndex(qMax(0, ui.CbLinked->findData(linked)));
    ui.BuUnlink->setVisible(linked > 0);
    setClassType(rowInt(products, u"CLASSNUMBERTYPE"_s));
    ui.EdWeight->setText(m_prices->numberText(floatOrZero(products, u"WEIGHT"_s)));
    ui.MeDescription->setPlainText(rowText(names, u"DESCRIPTION"_s));
    const int language = ui.CbLanguage->findData(m_session.currentLocale());
    if (language >= 0) {
        const QSignalBlocker blocker(ui.CbLanguage);
        ui.CbLanguage->setCurrentIndex(language);
        m_languageIndex = language;
    }
    const qint64 expire = rowValue(products, u"SPECIALEXPIRE"_s).toLongLong();
    ui.DeSpecialExpire->setDate(expire > 0
                                    ? QDateTime::fromSecsSinceEpoch(expire, QTimeZone::utc()).date()
                                    : QDate::currentDate().addDays(30));
    m_prices->setAllowNegative(type == 2);
    m_prices->load(floatOrZero(products, u"LISTPRICE"_s),
                   floatOrZero(products, u"LASTINITIALCOST"_s),
                   floatOrZero(products, u"SPECIALPRICE"_s), floatOrZero(products, u"DISCOUNT"_s),
                   expire, floatOrZero(products, u"TAX"_s));
    showPrices();
    typeChanged();
    subTypeChanged();
    showImages();
}

void TProductEditForm::showPrices()
{
    const QScopedValueRollback loading(m_loading, true);
    const auto show = [](QLineEdit *edit, const QString &text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    show(ui.EdNetPrice, m_prices->netText(Pair::Unit));
    show(ui.EdGrossPrice, m_prices->grossText(Pair::Unit));
    show(ui.EdNetPurchase, m_prices->netText(Pair::Purchase));
    show(ui.EdGrossPurchase, m_prices->grossText(Pair::Purchase));
    show(ui.EdNetSpecial, m_prices->netText(Pair::Special));
    show(ui.EdGrossSpecial, m_prices->grossText(Pair::Special));
    show(ui.EdDiscount, m_prices->discountText());
    ui.ChbSpecial->setChecked(m_prices->specialOn());
    for (QWidget *w : std::initializer_list<QWidget *>{ui.EdNetSpecial, ui.EdGrossSpecial,
                                                       ui.EdDiscount, ui.DeSpecialExpire})
        w->setEnabled(m_prices->specialOn());
    const QString red = m_prices->specialAboveUnitPrice() ? u"color: red"_s : QString();
    for (QLineEdit *edit : {ui.EdNetSpecial, ui.EdGrossSpecial, ui.EdDiscount})
        edit->setStyleSheet(red);
}

void TProductEditForm::writePrices()
{
    DataSet &products = m_session.ws().ProductT();
    editIfNeeded(products);
    const auto set = [&](const QString &field, double value) {
        if (products.fieldByName(field).asFloat() != value || products.fieldByName(field).isNull())
            products.fieldByName(field).setAsFloat(value);
    };
    set(u"LISTPRICE"_s, m_prices->listPrice());
    set(u"LASTINITIALCOST"_s, m_prices->lastInitialCost());
    set(u"SPECIALPRICE"_s, m_prices->specialPrice());
    set(u"DISCOUNT"_s, m_prices->discount());
    set(u"TAX"_s, m_prices->tax());
}

void TProductEditForm::setField(const QString &name, const QVariant &value)
{
    DataSet &products = m_session.ws().ProductT();
    editIfNeeded(products);
    products.fieldByName(name).setValue(value);
}

void TProductEditForm::setDescription(const QString &name, const QVariant &value)
{
    DataSet &names = m_session.ws().ProductDescriptionT();
    if (names.isEmpty())
        return;
    editIfNeeded(names);
    names.fieldByName(name).setValue(value);
}

void TProductEditForm::typeChanged()
{
    const int type = qMax(0, ui.CbType->currentIndex());
    if (!m_loading)
        setField(u"PRODUCTTYPE"_s, type);
    const bool service = type == 2;
    m_prices->setAllowNegative(service);
    ui.ChbMediated->setVisible(service);
    const bool isDeposit = rowInt(m_session.ws().ProductT(), u"PRODUCTSUBTYPE"_s) == 1;
    ui.CbSubType->setVisible(type == 1 && (m_settings.drsEnabled || isDeposit));
    if (service && ui.CbSubType->currentIndex() != 0) {
        const QSignalBlocker blocker(ui.CbSubType);
        ui.CbSubType->setCurrentIndex(0);
        setField(u"PRODUCTSUBTYPE"_s, 0);
        subTypeChanged();
    }
    ui.LaStock->setToolTip(service ? productText(u"ServiceStockInformation"_s,
                                                 u"Szolgáltatásnak csak statisztikai készlete van!"_s)
                                   : QString());
}

void TProductEditForm::subTypeChanged()
{
    DataSet &products = m_session.ws().ProductT();
    if (ui.CbSubType->isVisibleTo(this) && !m_loading) {
        const int subType = qMax(0, ui.CbSubType->currentIndex());
        setField(u"PRODUCTSUBTYPE"_s, subType);
        if (subType == 1 && rowInt(products, u"DRSKIND"_s) == 0)
            setField(u"DRSKIND"_s, 1);
    }
    const bool deposit = rowInt(products, u"PRODUCTSUBTYPE"_s) == 1;
    ui.BuDrsKind->setVisible(deposit);
    showDrsKind();
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.EdClassNumber, ui.BuClassType, ui.ChbMediated, ui.EdUnitWeight, ui.ChbReverseCharge,
             ui.EdNetPurchase, ui.EdGrossPurchase, ui.ChbSpecial, ui.EdNote, ui.EdArticleNr,
             ui.EdProductionNr, ui.EdBarcode, ui.ChbGenerated, ui.EdMinStock, ui.GrCategories,
             ui.BuCategories})
        w->setEnabled(!deposit);
    ui.BuEan13->setEnabled(!deposit && ui.ChbGenerated->isChecked());
    for (QWidget *w : std::initializer_list<QWidget *>{ui.EdNetSpecial, ui.EdGrossSpecial,
                                                       ui.EdDiscount, ui.DeSpecialExpire})
        w->setEnabled(!deposit && m_prices->specialOn());
    ui.PcProduct->setTabVisible(3, m_settings.envFeeEnabled && !deposit);
}

void TProductEditForm::vatChanged()
{
    const int taxId = ui.CbVat->currentData().toInt();
    setField(u"TAXID"_s, taxId);
    const double rate = m_session.data()
                            .DataBase.scalar(u"SELECT TAXVALUE FROM TAX WHERE ID=?"_s, {taxId})
                            .toDouble();
    m_prices->changeTax(rate);
    showPrices();
    writePrices();
}

void TProductEditForm::languageChanged()
{
    const QString locale = ui.CbLanguage->currentData().toString();
    setDescription(u"NAME"_s, ui.EdName->text());
    if (!m_session.switchLanguage(locale, true)) {
        const QSignalBlocker blocker(ui.CbLanguage);
        ui.CbLanguage->setCurrentIndex(m_languageIndex);
        m_dialogs.Information(productText(u"ProductNameMustBeUnique"_s,
                                          u"The product name must be unique!"_s),
                              false, itInformation);
        return;
    }
    m_languageIndex = ui.CbLanguage->currentIndex();
    const QScopedValueRollback loading(m_loading, true);
    DataSet &names = m_session.ws().ProductDescriptionT();
    ui.EdName->setText(rowText(names, u"NAME"_s));
    ui.MeDescription->setPlainText(rowText(names, u"DESCRIPTION"_s));
}

void TProductEditForm::setClassType(int type)
{
    if (!m_loading)
        setField(u"CLASSNUMBERTYPE"_s, type);
    static const QStringList captions{QString(), u"VTSZ"_s, u"SZJ"_s, u"TESZOR"_s};
    ui.LaClassNumber->setText(
        (type >= 1 && type <= 3 ? captions[type] : productText(u"SZJCaption"_s, u"CN/CPA"_s)) +
        u':');
    for (QAction *action : ui.BuClassType->menu()->actions())
        action->setChecked(action->data().toInt() == type);
}

void TProductEditForm::showDrsKind()
{
    const int kind = rowInt(m_session.ws().ProductT(), u"DRSKIND"_s);
    static const QStringList texts{QString(), u"Kötelezően visszaváltási díjas, egyutas"_s,
                                   u"Kötelezően visszaváltási díjas, többutas"_s,
                                   u"Önkéntesen visszaváltási díjas"_s};
    ui.BuDrsKind->setText(kind >= 1 && kind <= 3 ? texts[kind] : QString());
    for (QAction *action : ui.BuDrsKind->menu()->actions())
        action->setChecked(action->data().toInt() == kind);
}

void TProductEditForm::chooseDrsKind(int kind)
{
    setField(u"DRSKIND"_s, kind);
    Connection &db = m_session.data().DataBase;
    const QVariant key =
        kind == 1 ? db.scalar(u"SELECT FIRST 1 ID FROM TAX WHERE UPPER(NAME)='ATK'"_s)
                  : db.scalar(u"SELECT FIRST 1 ID FROM TAX WHERE ISDEFAULT=1"_s);
    const int index = key.isValid() ? ui.CbVat->findData(key.toInt()) : -1;
    if (index < 0) {
        if (kind == 1)
            m_dialogs.Information(
                u"A kötelezően visszaváltási díjas, nem újrahasználható (egyutas) termékek "
                "esetén a visszaváltási díj nem tartozik az áfa alapjába, vagyis áfa tárgyi "
                "hatályán kívüli tételként (ATK kulccsal) számlázandó!\rAmennyiben szükséges, "
                "az ATK kulcsot az áfakulcsok karbantartásánál tudja felvenni."_s,
                false, itWarning);
    } else if (index != ui.CbVat->currentIndex()) {
        ui.CbVat->setCurrentIndex(index); // runs the VAT change
    }
    showDrsKind();
}

void TProductEditForm::generateBarcode()
{
    if (!ui.EdBarcode->text().trimmed().isEmpty()) {
        ConfirmationRequest request;
        request.text = u"Már létezik vonalkód a termékhez, újat generál?"_s;
        if (m_dialogs.Confirmation(request) != crYes)
            return;
    }
    const QString code = Ean13::generate();
    setField(u"BARCODE"_s, code);
    ui.EdBarcode->setText(code);
}

void TProductEditForm::loadImage(ProductImages::Kind kind, const QString &path)
{
    using ProductImages::Check;
    const QString limit = productText(u"MaxImageSizeCaption"_s, u"Max image size: %s"_s)
                              .replace(u"%s"_s, ProductImages::limitText(kind));
    switch (ProductImages::checkFile(path, kind)) {
    case Check::NameTooLong:
    case Check::BadName:
        m_dialogs.Information(productText(u"ProductImageLengthWarning"_s,
                                          u"The image name is longer than 64 characters can be!"_s),
                              false, itWarning);
        return;
    case Check::TooLarge:
        m_dialogs.Information(productText(u"ImageTooLargeMessage"_s,
                                          u"Image size is too large. Reduce the file size!"_s) +
                                  u"\n "_s + limit,
                              false, itWarning);
        return;
    case Check::NeedsConfirmation: {
        ConfirmationRequest request;
        request.text = productText(u"ImageLargeWarningConfirmation"_s,
                                   u"Image size is may be large. Do you continue?"_s);
        if (m_dialogs.Confirmation(request) != crYes)
            return;
        break;
    }
    case Check::Ok:
        break;
    }
    const QString folder = ProductImages::folder(m_settings.programFolder);
    const QString name = QFileInfo(path).fileName();
    if (QFileInfo::exists(ProductImages::filePath(folder, name)) &&
        QFileInfo(path).canonicalFilePath() !=
            QFileInfo(ProductImages::filePath(folder, name)).canonicalFilePath()) {
        ConfirmationRequest request;
        request.text = productText(u"ImageOverWriteConfirmation"_s,
                                   u"File already exists. Overwrite?"_s);
        if (m_dialogs.Confirmation(request) != crYes)
            return;
    }
    // A failed copy leaves the product's picture as it was.
    const QString stored = ProductImages::copyIn(path, folder);
    if (stored.isEmpty())
        return;
    const bool small = kind == ProductImages::Kind::Small;
    setField(small ? u"IMAGE"_s : u"BIGIMAGE"_s, stored);
    setField(small ? u"IMAGESTATUS"_s : u"BIGIMAGESTATUS"_s, 1);
    showImages();
}

void TProductEditForm::deleteImage(ProductImages::Kind kind)
{
    const bool small = kind == ProductImages::Kind::Small;
    setField(small ? u"IMAGE"_s : u"BIGIMAGE"_s, QString());
    setField(small ? u"IMAGESTATUS"_s : u"BIGIMAGESTATUS"_s, 1);
    showImages();
}

void TProductEditForm::showImages()
{
    showImage(ProductImages::Kind::Small);
    showImage(ProductImages::Kind::Big);
}

void TProductEditForm::showImage(ProductImages::Kind kind)
{
    const bool small = kind == ProductImages::Kind::Small;
    const QString name = rowText(m_session.ws().ProductT(), small ? u"IMAGE"_s : u"BIGIMAGE"_s);
    QLabel *display = small ? ui.LaSmallImage : ui.LaBigImage;
    (small ? ui.LaSmallName : ui.LaBigName)->setText(name);
    const bool enabled = ProductImages::buttonsEnabled(name);
    (small ? ui.BuSmallView : ui.BuBigView)->setEnabled(enabled);
    (small ? ui.BuSmallDelete : ui.BuBigDelete)->setEnabled(enabled);
    QPixmap picture;
    const QString file = ProductImages::filePath(ProductImages::folder(m_settings.programFolder),
                                                 name);
    if (file.isEmpty() || !picture.load(file)) {
        display->setPixmap(QPixmap());
        display->setText(u"?"_s);
        return;
    }
    const QSize box = small ? QSize(100, 100) : display->size() - QSize(4, 4);
    display->setPixmap(picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    display->setProperty("fullPicture", picture);
}

void TProductEditForm::viewImage(ProductImages::Kind kind)
{
    QLabel *display = kind == ProductImages::Kind::Small ? ui.LaSmallImage : ui.LaBigImage;
    const QPixmap picture = display->property("fullPicture").value<QPixmap>();
    if (picture.isNull())
        return;
    TImageViewForm viewer(this);
    viewer.DisplayFullImage(picture);
}

void TProductEditForm::openCategories()
{
    TCategoryAssignForm form(m_session, this);
    form.exec();
}

void TProductEditForm::editEnvFee(bool append)
{
    DataSet &fees = m_session.ws().ProductEnvFeeT();
    if (!fees.isActive())
        fees.open();
    if (!append && fees.isEmpty())
        return;
    if (append)
        fees.append();
    else
        fees.edit();
    TProductEnvFeeEditForm form(m_session.data(), fees, append, m_dialogs, this);
    if (form.exec() == mrOk) {
        if (isEditing(fees))
            fees.post();
    } else if (isEditing(fees)) {
        fees.cancel();
    }
}

QWidget *TProductEditForm::fieldOf(ProductField field) const
{
    switch (field) {
    case ProductField::Name:
        return ui.EdName;
    case ProductField::Vat:
        return ui.CbVat;
    case ProductField::Currency:
        return ui.CbCurrency;
    case ProductField::Unit:
        return ui.CbUnit;
    case ProductField::Language:
        return ui.CbLanguage;
    case ProductField::DepositKind:
        return ui.CbSubType;
    case ProductField::None:
        break;
    }
    return nullptr;
}

void TProductEditForm::tell(const ProductCheckResult &result)
{
    const QString text =
        result.messageKey.isEmpty() ? result.text : productText(result.messageKey, result.text);
    if (QWidget *field = fieldOf(result.field)) {
        ui.PcProduct->setCurrentIndex(0);
        field->setFocus();
    }
    if (!result.title.isEmpty())
        m_dialogs.Information(result.title, text, false,
                              result.kind == ProductCheckResult::Refusal ? itError : itWarning,
                              iobtDisabled);
    else
        m_dialogs.Information(text, false,
                              result.kind == ProductCheckResult::Refusal ? itWarning
                                                                         : itInformation);
}

ProductCloseDialogs::Answer TProductEditForm::askSave()
{
    ConfirmationRequest request;
    request.text = productText(u"CanSaveConfirm"_s, u"Do you want to save?"_s);
    request.enableCancel = true;
    switch (m_dialogs.Confirmation(request)) {
    case crYes:
        return Answer::Yes;
    case crNo:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

bool TProductEditForm::askPriceTooSmall()
{
    ui.PcProduct->setCurrentIndex(0);
    (m_settings.grossEntry ? ui.EdNetPrice : ui.EdGrossPrice)->setFocus();
    ConfirmationRequest request;
    request.text = productText(u"PriceIsTooSmallQuestion2"_s,
                               u"Az alábbi termékeknél a beírt egységár kisebb mint az utolsó "
                               "beszerzési ár! Ennek ellenére menthető a tétel?"_s);
    return m_dialogs.Confirmation(request) == crYes;
}

bool TProductEditForm::askDeleteImportAssignments()
{
    ConfirmationRequest request;
    request.text = u"A termék inaktiválásra került, töröljük a hozzá tartozó számlaimport "
                   "összerendeléseket is?"_s;
    return m_dialogs.Confirmation(request) == crYes;
}

void TProductEditForm::done(int result)
{
    // A close that fails on the way (a refused lock among others) leaves the window open.
    bool close = result != mrOk;
    runGuarded(this, [&] {
        if (result == mrOk) {
            if (ui.EdDiscount->text().trimmed().isEmpty())
                ui.EdDiscount->setText(u"0"_s);
            ProductEditSession::CloseOptions options;
            options.name = ui.EdName->text();
            options.webshopBox = ui.ChbWebshop->isChecked();
            options.specialOn = ui.ChbSpecial->isChecked();
            options.specialExpiry = ui.DeSpecialExpire->date();
            options.warnPriceTooSmall = m_settings.warnPriceTooSmall;
            close = m_session.closeWithOk(options, *this) !=
                    ProductEditSession::CloseResult::Aborted;
        } else {
            m_session.closeWithCancel(*this);
        }
    });
    if (close)
        TBaseForm::done(result);
}

bool TProductEditForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (!text.isEmpty() && text[0].isPrint()) {
            const QChar c = text[0];
            const bool accepted = c.isDigit() || text == m_settings.format.decimalSeparator ||
                                  (c == u'-' && m_prices->allowNegative());
            if (!accepted || c.unicode() > 255)
                return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}

void TProductEditForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *focus = focusWidget();
        if (focus == ui.MeDescription || (focus == ui.EdBarcode && m_settings.barcodeScanner))
            return;
        done(mrOk);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        done(mrCancel);
        return;
    }
    TBaseForm::keyPressEvent(event);
}
