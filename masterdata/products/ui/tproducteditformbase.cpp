// The product editor's base values page: its controls bound to the product row, the type and
// sub type with the deposit-return kind, the VAT key, the class number, the barcode, the
// linked product and the categories.

#include "masterdata/products/ui/tproducteditform.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/storedtext.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/text/ean13.h"
#include "masterdata/products/ui/producteditwidgets.h"
#include "masterdata/products/ui/producttexts.h"
#include "masterdata/products/ui/tcategoryassignform.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

// Builds the page in two passes: first the widgets and their rows, then the connections. The order
// matters, because adding items to an empty combo box makes index 0 current and emits
// currentIndexChanged. With typeChanged already connected, that would write to the row while later
// controls are still null. The handlers that store a value test m_loading, so showing a row does
// not write it back.
QWidget *TProductEditForm::buildBaseTab()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    ui.EdName = named(new QLineEdit(page), u"EdName"_s);
    ui.EdName->setMaxLength(160);
    form->addRow(productText(u"NameCaption"_s, u"Name"_s) + u':', ui.EdName);

    auto *typeRow = new QHBoxLayout;
    ui.CbType = named(new QComboBox(page), u"CbType"_s);
    // The index itself is stored: typeChanged writes it to PRODUCTTYPE and treats 2 as a service.
    // A new type can go only at the end, or existing rows change their meaning.
    ui.CbType->addItems({productText(u"UnknownTypeCaption"_s, u"<Unknown>"_s),
                         productText(u"ProductTypeCaption"_s, u"Product"_s),
                         productText(u"ServiceTypeCaption"_s, u"Service"_s)});
    ui.CbSubType = named(new QComboBox(page), u"CbSubType"_s);
    // Here too the index is the stored value, PRODUCTSUBTYPE: 0 is normal, 1 is the deposit item
    // that subTypeChanged tests for.
    ui.CbSubType->addItems(
        {productText(u"NormalProductItem"_s), productText(u"DepositDRSProductItem"_s)});
    ui.ChbActive = named(new QCheckBox(productText(u"ActiveCaption"_s, u"Active"_s), page),
                         u"ChbActive"_s);
    typeRow->addWidget(ui.CbType);
    typeRow->addWidget(ui.CbSubType);
    typeRow->addWidget(ui.ChbActive);
    ui.BuDrsKind = named(new QPushButton(page), u"BuDrsKind"_s);
    ui.BuDrsKind->setFlat(true);
    ui.BuDrsKind->setToolTip(productText(u"DRSKindHint"_s));
    auto *drsMenu = new QMenu(ui.BuDrsKind);
    for (const auto &[kind, caption] : std::initializer_list<std::pair<int, QString>>{
             {1, productText(u"DRSKindOneWayItem"_s)},
             {2, productText(u"DRSKindMultiWayItem"_s)},
             {3, productText(u"DRSKindVoluntaryCaption"_s)}}) {
        QAction *action = drsMenu->addAction(caption);
        // A click on a checkable action flips its own tick, so choosing the ticked kind again
        // would clear it. chooseDrsKind ends with showDrsKind, which sets the ticks anew from the
        // row.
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
    // Created without text and used as the row's label, so that setClassType can change the
    // caption along with the kind of number.
    ui.LaClassNumber = named(new QLabel(page), u"LaClassNumber"_s);
    ui.BuClassType = named(new QPushButton(u"..."_s, page), u"BuClassType"_s);
    ui.BuClassType->setToolTip(productText(u"ClassNumberKindsHint"_s));
    auto *classMenu = new QMenu(ui.BuClassType);
    // The general kind has the value 0 but stands last in the menu. The type therefore travels in
    // the action's data and in the captured value, not in the menu position.
    for (const auto &[type, caption] : std::initializer_list<std::pair<int, QString>>{
             {1, u"VTSZ"_s},
             {2, u"SZJ"_s},
             {3, u"TESZOR"_s},
             {0, productText(u"ClassificationNumberCaption"_s)}}) {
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

    // Takes the two ui pointers by reference and fills them in, so one call both creates a net and
    // gross pair and makes it reachable for the rest of the form. The returned layout lets the
    // caller add more to the row.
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
    // Position 0 puts the check box in front of the net and gross edits that pairRow has already
    // added.
    special->insertWidget(0, ui.ChbSpecial);
    ui.ChbSpecial->setToolTip(productText(u"SpecialPriceCaption"_s, u"Special price"_s));
    ui.EdDiscount = priceEdit(page, u"EdDiscount"_s);
    ui.DeSpecialExpire = named(new QDateEdit(page), u"DeSpecialExpire"_s);
    ui.DeSpecialExpire->setCalendarPopup(true);
    ui.DeSpecialExpire->setToolTip(productText(u"DiscountExpiryDateCaption"_s));
    auto *discountRow = new QHBoxLayout;
    discountRow->addWidget(ui.EdDiscount);
    discountRow->addWidget(ui.DeSpecialExpire);
    form->addRow(productText(u"KedvezmenyCaption"_s, u"Reduction"_s) + u':', discountRow);
    ui.CbCurrency = named(new QComboBox(page), u"CbCurrency"_s);
    ui.CbCurrency->setToolTip(productText(u"ProductCurrencyCaption"_s, u"Product currency"_s));
    form->addRow(QString(), ui.CbCurrency);

    auto *barcodeRow = new QHBoxLayout;
    ui.EdBarcode = named(new QLineEdit(page), u"EdBarcode"_s);
    // An EAN-13 code has 13 digits, so a generated one just fits.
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
    ui.ChbReverseCharge =
        named(new QCheckBox(productText(u"ReverseChargeSalePossibleCaption"_s), page),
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
    ui.CbLinked->setToolTip(
        productText(u"ProdLinkedProductHint"_s,
                    u"Az itt kiválasztott termék/szolgáltatás automatikusan rákerül a "
                    "bizonylatra a fentivel együtt"_s) +
        u"\r"_s +
        productText(u"ProdLinkedDepositProductHint"_s,
                    u"A fenti termékhez visszaváltási díj (DRS) jellegű termék is itt "
                    "csatolható"_s));
    ui.BuUnlink = named(new QPushButton(u"X"_s, page), u"BuUnlink"_s);
    ui.BuUnlink->setToolTip(productText(u"RemoveLinkHint"_s));
    linkedRow->addWidget(ui.CbLinked, 1);
    linkedRow->addWidget(ui.BuUnlink);
    form->addRow(productText(u"LinkedProductCaption"_s) + u':', linkedRow);
    // Stores the chosen product's id, or an empty value when the entry carries no positive id, so
    // no link is never stored as 0. During loading neither the field nor the unlink button is
    // touched here.
    connect(ui.CbLinked, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading)
            return;
        runGuarded(this, [this] {
            const QVariant id = ui.CbLinked->currentData();
            setField(u"LINKEDPRODUCTID"_s, id.toInt() > 0 ? id : QVariant());
            ui.BuUnlink->setVisible(id.toInt() > 0);
        });
    });
    // Unlinking only selects the first entry; the handler above then clears the field and hides
    // the button. This relies on entry 0 carrying no positive id.
    connect(ui.BuUnlink, &QPushButton::clicked, this, [this] { ui.CbLinked->setCurrentIndex(0); });
    ui.ChbWebshop = named(
        new QCheckBox(productText(u"WebshopProductCaption"_s, u"Webshop product"_s), page),
        u"ChbWebshop"_s);
    form->addRow(QString(), ui.ChbWebshop);

    connectPriceEdits();

    // textEdited fires only for the user's typing, not for setText(). Code that changes one of
    // these edits itself must therefore also write the field, as generateBarcode does.
    const auto bindText = [this](QLineEdit *edit, const QString &field) {
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) {
            if (!m_loading)
                runGuarded(this, [&] { setField(field, text); });
        });
    };
    // The number goes into SZJ whichever kind is chosen; the kind is kept apart in CLASSNUMBERTYPE
    // by setClassType.
    bindText(ui.EdClassNumber, u"SZJ"_s);
    bindText(ui.EdArticleNr, u"ARTICLENR"_s);
    bindText(ui.EdProductionNr, u"PRODUCTIONNR"_s);
    bindText(ui.EdBarcode, u"BARCODE"_s);
    bindText(ui.EdNote, u"NOTE"_s);
    // Writes only when the price model can read the text as a number. While the text gives none,
    // for instance halfway through typing, the field keeps the last value that was readable.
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
    // Stores the state as 1 or 0. Unlike textEdited, toggled also fires when code sets the box, so
    // the m_loading test is what stops a load from writing.
    const auto bindCheck = [this](QCheckBox *box, const QString &field) {
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            if (!m_loading)
                runGuarded(this, [&] { setField(field, on ? 1 : 0); });
        });
    };
    bindCheck(ui.ChbActive, u"ACTIVEITEM"_s);
    bindCheck(ui.ChbReverseCharge, u"CONVERSEVATPAY"_s);
    bindCheck(ui.ChbMediated, u"MEDIATEDSERVICE"_s);
    // The button and the read-only state follow the box during loading as well, so a loaded row
    // comes up with the right controls; only the write is held back. A ticked box means the code
    // comes from the button and cannot be typed.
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
    // The unit box is editable, so this listens to the text, not to the index: a typed unit that
    // is not in the list has to reach the row too.
    connect(ui.CbUnit, &QComboBox::currentTextChanged, this, [this](const QString &unit) {
        if (m_loading)
            return;
        runGuarded(this, [&] {
            // QU takes at most six characters, so "kilogram" is stored as "kilogr". The tool tip
            // below is given the full text.
            setField(u"QU"_s, unit.left(6));
            const QVariant id = ui.CbUnit->currentData();
            // While free text is typed, the current index can still point to the entry picked
            // before. Comparing the texts keeps that entry's id from being written for a different
            // unit. With no entry current, currentData() is invalid and no id is written either.
            if (ui.CbUnit->currentText() == ui.CbUnit->itemText(ui.CbUnit->currentIndex()) &&
                id.isValid())
                setField(u"QUID"_s, id);
            ui.EdUnitWeight->setToolTip(storedTextTip(u"kg / "_s + unit));
        });
    });
    connect(ui.BuCategories, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { openCategories(); }); });
    return page;
}

// Stores the type and adapts what depends on it: the sign allowed for prices, the mediated service
// box, the sub type box and the stock hint. Only the first write is skipped while loading; the
// controls are adapted in either case.
void TProductEditForm::typeChanged()
{
    // With no current entry the index is -1, which is stored as 0, the unknown type.
    const int type = qMax(0, ui.CbType->currentIndex());
    if (!m_loading)
        setField(u"PRODUCTTYPE"_s, type);
    const bool service = type == 2;
    m_prices->setAllowNegative(service);
    ui.ChbMediated->setVisible(service);
    // A product that already is a deposit item keeps its sub type box even with the setting off.
    // With drsEnabled false, PRODUCTTYPE 1 and PRODUCTSUBTYPE 1 the box is shown; with
    // PRODUCTSUBTYPE 0 it is hidden.
    const bool isDeposit = rowInt(m_session.ws().ProductT(), u"PRODUCTSUBTYPE"_s) == 1;
    ui.CbSubType->setVisible(type == 1 && (m_settings.drsEnabled || isDeposit));
    // A service has no sub type, so a deposit item turned into a service falls back to normal. The
    // field must be written here, because the box has just been hidden and subTypeChanged writes
    // only from a visible one. The blocker keeps the index change from running subTypeChanged
    // before the field is set; the explicit call then runs it once on the new value.
    if (service && ui.CbSubType->currentIndex() != 0) {
        const QSignalBlocker blocker(ui.CbSubType);
        ui.CbSubType->setCurrentIndex(0);
        setField(u"PRODUCTSUBTYPE"_s, 0);
        subTypeChanged();
    }
    ui.LaStock->setToolTip(service ? productText(u"ServiceStockInformation"_s) : QString());
}

// First carries the box's choice into the row, then sets up the page from the row. The second half
// therefore also works when the box is hidden or a row is being loaded.
void TProductEditForm::subTypeChanged()
{
    DataSet &products = m_session.ws().ProductT();
    // isVisibleTo(this) asks whether the box would show once the form does. isVisible() would be
    // false for as long as the window itself is not yet on screen.
    if (ui.CbSubType->isVisibleTo(this) && !m_loading) {
        const int subType = qMax(0, ui.CbSubType->currentIndex());
        setField(u"PRODUCTSUBTYPE"_s, subType);
        // A deposit item needs a kind, so one whose kind reads 0 starts as 1, one-way. A kind
        // chosen earlier stays: a row with DRSKIND 2 keeps 2.
        if (subType == 1 && rowInt(products, u"DRSKIND"_s) == 0)
            setField(u"DRSKIND"_s, 1);
    }
    const bool deposit = rowInt(products, u"PRODUCTSUBTYPE"_s) == 1;
    ui.BuDrsKind->setVisible(deposit);
    showDrsKind();
    // A deposit item does not use these values, so their controls are locked. Name, VAT key, unit
    // and the unit price are not in the list and stay open.
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.EdClassNumber, ui.BuClassType, ui.ChbMediated, ui.EdUnitWeight, ui.ChbReverseCharge,
             ui.EdNetPurchase, ui.EdGrossPurchase, ui.ChbSpecial, ui.EdNote, ui.EdArticleNr,
             ui.EdProductionNr, ui.EdBarcode, ui.ChbGenerated, ui.EdMinStock, ui.GrCategories,
             ui.BuCategories})
        w->setEnabled(!deposit);
    // The button also depends on the generated box, so it is set apart from the list above;
    // enabling it with the others would ignore an unticked box.
    ui.BuEan13->setEnabled(!deposit && ui.ChbGenerated->isChecked());
    // The special price controls need two conditions: the product is no deposit item, and the
    // special price is switched on in the price model.
    for (QWidget *w : std::initializer_list<QWidget *>{ui.EdNetSpecial, ui.EdGrossSpecial,
                                                       ui.EdDiscount, ui.DeSpecialExpire})
        w->setEnabled(!deposit && m_prices->specialOn());
    // The environmental fee page is addressed by its position, so inserting or moving a tab before
    // it means changing this 3.
    ui.PcProduct->setTabVisible(3, m_settings.envFeeEnabled && !deposit);
}

// The key is stored first, then its rate is read from TAX and handed to the price model. Only
// after changeTax do the edits and the row take the prices from the model; showing or writing them
// earlier would use the old rate.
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

// Serves the menu and the display alike: while m_loading is set only the caption and the ticks
// change, and the row is left alone.
void TProductEditForm::setClassType(int type)
{
    if (!m_loading)
        setField(u"CLASSNUMBERTYPE"_s, type);
    // The position in the list is the type. Type 2 gives "SZJ:", while 0 or a value outside 1 to
    // 3, such as 7, gets the general caption and never reaches the list.
    static const QStringList captions{QString(), u"VTSZ"_s, u"SZJ"_s, u"TESZOR"_s};
    ui.LaClassNumber->setText(
        (type >= 1 && type <= 3 ? captions[type] : productText(u"SZJCaption"_s, u"CN/CPA"_s)) +
        u':');
    for (QAction *action : ui.BuClassType->menu()->actions())
        action->setChecked(action->data().toInt() == type);
}

// Reads the kind from the row, so it has to run after DRSKIND is written. A kind outside 1 to 3
// leaves the button without text and no action ticked.
void TProductEditForm::showDrsKind()
{
    const int kind = rowInt(m_session.ws().ProductT(), u"DRSKIND"_s);
    const QStringList texts{QString(), productText(u"DRSKindOneWayShortCaption"_s),
                            productText(u"DRSKindMultiWayShortCaption"_s),
                            productText(u"DRSKindVoluntaryCaption"_s)};
    ui.BuDrsKind->setText(kind >= 1 && kind <= 3 ? texts[kind] : QString());
    for (QAction *action : ui.BuDrsKind->menu()->actions())
        action->setChecked(action->data().toInt() == kind);
}

// The kind is stored even when no fitting VAT key turns up. The key is changed through the combo
// box, so TAXID and the prices follow by way of vatChanged. If ATK has ID 7 and stands at index 3,
// selecting index 3 makes vatChanged write 7 to TAXID.
void TProductEditForm::chooseDrsKind(int kind)
{
    setField(u"DRSKIND"_s, kind);
    Connection &db = m_session.data().DataBase;
    // The name is compared in upper case, so "Atk" is found as well. FIRST 1 keeps the result to
    // one row if several keys match.
    const QVariant key =
        kind == 1 ? db.scalar(u"SELECT FIRST 1 ID FROM TAX WHERE UPPER(NAME)='ATK'"_s)
                  : db.scalar(u"SELECT FIRST 1 ID FROM TAX WHERE ISDEFAULT=1"_s);
    // The index is -1 both when the query finds no key and when the key found is not in the list,
    // so the two cases are handled alike below.
    const int index = key.isValid() ? ui.CbVat->findData(key.toInt()) : -1;
    if (index < 0) {
        // Only the one-way kind depends on a particular key, so only it brings a warning. For the
        // other kinds a missing default key leaves the current choice as it is, without a message.
        if (kind == 1)
            m_dialogs.Information(
                productText(u"ProdDepositOutsideVatWarning"_s,
                            u"A kötelezően visszaváltási díjas, nem újrahasználható (egyutas) "
                            "termékek esetén a visszaváltási díj nem tartozik az áfa alapjába, "
                            "vagyis áfa tárgyi hatályán kívüli tételként (ATK kulccsal) "
                            "számlázandó!"_s) +
                    u"\r"_s +
                    productText(u"ProdAddAtkVatKeyInformation"_s,
                                u"Amennyiben szükséges, az ATK kulcsot az áfakulcsok "
                                "karbantartásánál tudja felvenni."_s),
                false, itWarning);
    } else if (index != ui.CbVat->currentIndex()) {
        ui.CbVat->setCurrentIndex(index); // runs the VAT change
    }
    showDrsKind();
}

void TProductEditForm::generateBarcode()
{
    // Asks only when there is a code to lose; blanks alone count as none. Any answer other than
    // yes keeps the old code.
    if (!ui.EdBarcode->text().trimmed().isEmpty()) {
        ConfirmationRequest request;
        request.text = productText(u"BarcodeReplaceConfirmation"_s);
        if (m_dialogs.Confirmation(request) != crYes)
            return;
    }
    QString code;
    // When a source of codes is set, it alone decides: if it has none left, the user is told and
    // the barcode stays unchanged, with no fallback to the in-store generator.
    if (freshBarcodes) {
        const QStringList codes = freshBarcodes(1);
        if (codes.isEmpty()) {
            m_dialogs.Information(productText(u"Ean13RanOutWarning"_s), false, itWarning);
            return;
        }
        code = codes.first();
    } else {
        code = Ean13::generate();
    }
    setField(u"BARCODE"_s, code);
    ui.EdBarcode->setText(code);
}

void TProductEditForm::openCategories()
{
    // The dialog works on the same session as this form and is modal, so the editor waits until it
    // closes. Its result is not evaluated here.
    TCategoryAssignForm form(m_session, this);
    form.exec();
}
