/*
 * Builds a two-tab page of stock options and keeps it in step with a TConfig reached through the
 * services. Construction runs in a fixed order: widgets first, then translated texts, then stored
 * values, since each step uses what the one before created. After that, every user action writes
 * its option straight to the config, and some actions also redraw the diagram or call back a
 * service. The confirm box and the two radio buttons act as one group that decides which diagram
 * labels are enabled.
 */
#include "stock/ui/tstocksettingsframe.h"

#include "foundation/ui/accentroom.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The right number that UserTiltHandler passes to the allowed service.
constexpr int StockSettingsRight = 34;

// Hands the widget back in its own type, so it can be created, named and assigned in a single
// expression.
template <class T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

// The page translates itself once here because the combo boxes get their items only in
// ProviderNeedSet. An index selected before that would find an empty box and be lost. The
// provider's callback holds this object and repeats the same translation later.
TStockSettingsFrame::TStockSettingsFrame(StockSettingsServices services, QWidget *parent)
    : TBaseSettingsFrame(parent)
    , m_services(std::move(services))
{
    setObjectName(u"StockSettingsFrame"_s);
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
    LoadFrame();
}

TStockSettingsFrame::~TStockSettingsFrame() = default;

// The returned text follows the provider's language at the time of the call, so a caption has to
// be fetched again whenever ProviderNeedSet runs.
QString TStockSettingsFrame::text(const QString &key) const
{
    return Provider()->GetValue(key);
}

// Creates the widgets without captions and connects them. ProviderNeedSet, Load and updateDiagram
// dereference the ui pointers without a test, so this has to run before any of them.
void TStockSettingsFrame::buildUi()
{
    // The two pages are created without a parent because addTab takes them over. Their order
    // matters: ProviderNeedSet sets the titles by index, 0 and 1, and Load returns to index 0.
    ui.PcStockSettings = named(new QTabWidget(this), u"PcStockSettings"_s);
    auto *first = named(new QWidget, u"TsStockSettings1"_s);
    auto *second = named(new QWidget, u"TsStockSettings2"_s);
    ui.PcStockSettings->addTab(first, QString());
    ui.PcStockSettings->addTab(second, QString());

    // The member is taken by reference to the pointer, so the helper fills the ui field itself and
    // not a copy.
    const auto check = [](QCheckBox *&member, const QString &name, QWidget *parent) {
        member = named(new QCheckBox(parent), name);
    };
    const auto combo = [](QComboBox *&member, const QString &name, QWidget *parent) {
        member = named(new QComboBox(parent), name);
    };
    // Both radio buttons share the parent page, which makes Qt treat them as mutually exclusive
    // without a button group.
    ui.RB_SzamlaModKeszlet = named(new QRadioButton(first), u"RB_SzamlaModKeszlet"_s);
    ui.RB_SzlevModKeszlet = named(new QRadioButton(first), u"RB_SzlevModKeszlet"_s);
    check(ui.ChB_ConfirmKeszletMod, u"ChB_ConfirmKeszletMod"_s, first);
    check(ui.ChbStockMovementCheckAfterCertToCert, u"ChbStockMovementCheckAfterCertToCert"_s,
          first);
    combo(ui.CoB_OpenLeltarTermek, u"CoB_OpenLeltarTermek"_s, first);
    combo(ui.CoB_OpenLeltarKeszlet, u"CoB_OpenLeltarKeszlet"_s, first);
    check(ui.ChB_WarnKeszletNulla, u"ChB_WarnKeszletNulla"_s, first);
    check(ui.ChB_WarnKeszletMin, u"ChB_WarnKeszletMin"_s, first);
    combo(ui.CobMinZeroStockCheckMode, u"CobMinZeroStockCheckMode"_s, first);
    check(ui.ChbIncomingCertToWebshopQuantity, u"ChbIncomingCertToWebshopQuantity"_s, first);
    check(ui.ChbInvoiceFromOrderFromWsQuantity, u"ChbInvoiceFromOrderFromWsQuantity"_s, first);
    check(ui.ChbLastInitCostSumOnInventory, u"ChbLastInitCostSumOnInventory"_s, first);
    check(ui.ChbStockMovementException, u"ChbStockMovementException"_s, second);
    check(ui.ChbBruttoPriceInStockMovement, u"ChbBruttoPriceInStockMovement"_s, second);

    auto *firstLayout = new QVBoxLayout(first);
    // The order of this list is the order on the page from top to bottom, independent of the order
    // of creation above.
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.RB_SzamlaModKeszlet, ui.RB_SzlevModKeszlet, ui.ChB_ConfirmKeszletMod,
             ui.ChbStockMovementCheckAfterCertToCert, ui.CoB_OpenLeltarTermek,
             ui.CoB_OpenLeltarKeszlet, ui.ChB_WarnKeszletNulla, ui.ChB_WarnKeszletMin,
             ui.CobMinZeroStockCheckMode, ui.ChbIncomingCertToWebshopQuantity,
             ui.ChbInvoiceFromOrderFromWsQuantity, ui.ChbLastInitCostSumOnInventory})
        firstLayout->addWidget(w);
    firstLayout->addStretch();

    // The diagram: what raises, moves either way or lowers the stock.
    auto *secondLayout = new QVBoxLayout(second);
    // Creates one diagram label and records it with its translation key, so ProviderNeedSet can
    // set its text again after each language change. Only the labels that updateDiagram switches
    // on and off are also kept in ui.
    const auto entry = [this, second, secondLayout](const QString &name, const QString &caption) {
        auto *label = named(new QLabel(second), name);
        leaveRoomForAccents(label); // "Ändern"
        m_diagramTexts.append({label, caption});
        secondLayout->addWidget(label);
        return label;
    };
    entry(u"PaStockUp"_s, u"StockUpCaption"_s);
    entry(u"LaIncomingCert"_s, u"BejovoBizCaption"_s);
    // Two keys joined by a bar give a caption with an addition in brackets: here the text of
    // StornoCaption, then the text of SzamlaCaption in parentheses.
    ui.LaInvoiceStorno = entry(u"LaInvoiceStorno"_s, u"StornoCaption|SzamlaCaption"_s);
    entry(u"PaStockMove"_s, u"StockUpOrDownCaption"_s);
    entry(u"LaIncomingCertModify"_s, u"ModifyCaption|BejovoBizCaption"_s);
    ui.LaDeliveryModify = entry(u"LaDeliveryModify"_s, u"ModifyCaption|SzallitolevelCaption"_s);
    entry(u"LaInventory"_s, u"LeltarCaption"_s);
    entry(u"LaInventoryStorno"_s, u"StornoCaption|LeltarCaption"_s);
    entry(u"PaStockDown"_s, u"StockDownCaption"_s);
    ui.LaInvoice = entry(u"LaInvoice"_s, u"SzamlaCaption"_s);
    ui.LaDelivery = entry(u"LaDelivery"_s, u"SzallitolevelCaption"_s);
    secondLayout->addWidget(ui.ChbStockMovementException);
    secondLayout->addWidget(ui.ChbBruttoPriceInStockMovement);
    secondLayout->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ui.PcStockSettings);

    // Runs the work for a user's click, but not while the frame is loading. Qt does not emit
    // clicked for setChecked, so the values set by Load are not written back. The work is copied
    // into the connection because the argument ends with this call.
    const auto onClick = [this](QAbstractButton *button, std::function<void()> work) {
        connect(button, &QAbstractButton::clicked, this, [this, work] {
            if (!FrameLoadingProgress())
                runGuarded(this, work);
        });
    };
    onClick(ui.ChB_ConfirmKeszletMod, [this] { confirmClicked(); });
    onClick(ui.RB_SzamlaModKeszlet, [this] { radioClicked(); });
    onClick(ui.RB_SzlevModKeszlet, [this] { radioClicked(); });
    onClick(ui.ChbStockMovementCheckAfterCertToCert, [this] {
        config().SetStockMovementCheckAfterCertToCert(
            ui.ChbStockMovementCheckAfterCertToCert->isChecked());
    });
    onClick(ui.ChB_WarnKeszletNulla, [this] {
        config().SetFigyelmeztetes_KeszletNulla(ui.ChB_WarnKeszletNulla->isChecked());
    });
    onClick(ui.ChB_WarnKeszletMin,
            [this] { config().SetFigyelmeztetes_KeszletMin(ui.ChB_WarnKeszletMin->isChecked()); });
    onClick(ui.ChbIncomingCertToWebshopQuantity, [this] {
        config().SetIncomingCertToWebshopQuantity(ui.ChbIncomingCertToWebshopQuantity->isChecked());
    });
    onClick(ui.ChbInvoiceFromOrderFromWsQuantity, [this] {
        config().SetInvoiceFromOrderFromWsQuantity(
            ui.ChbInvoiceFromOrderFromWsQuantity->isChecked());
    });
    onClick(ui.ChbLastInitCostSumOnInventory, [this] {
        config().SetLastInitCostSumOnInventory(ui.ChbLastInitCostSumOnInventory->isChecked());
    });
    onClick(ui.ChbStockMovementException, [this] {
        config().SetStockMovementException(ui.ChbStockMovementException->isChecked());
    });
    // The value is stored before the callback runs, so a listener that reads the config already
    // finds the new setting. The callback is optional.
    onClick(ui.ChbBruttoPriceInStockMovement, [this] {
        config().SetBruttoPriceInStockMovement(ui.ChbBruttoPriceInStockMovement->isChecked());
        if (m_services.movementListChanged)
            m_services.movementListChanged();
    });
    // The combo box counterpart of onClick. It listens to activated, which Qt emits for a user's
    // choice but not for setCurrentIndex, so refilling the boxes on a language change stores
    // nothing.
    const auto onChoice = [this](QComboBox *box, std::function<void(int)> work) {
        connect(box, &QComboBox::activated, this, [this, work](int index) {
            if (!FrameLoadingProgress())
                runGuarded(this, [&work, index] { work(index); });
        });
    };
    onChoice(ui.CoB_OpenLeltarTermek, [this](int i) { config().SetOpenLeltar_Termek(i); });
    onChoice(ui.CoB_OpenLeltarKeszlet, [this](int i) { config().SetOpenLeltar_Keszlet(i); });
    // The item index is itself the stored mode, so the order of the items filled in by
    // ProviderNeedSet must not change. The same holds for the two inventory boxes above.
    onChoice(ui.CobMinZeroStockCheckMode, [this](int i) {
        config().SetMinZeroStockCheckMode(i);
        if (m_services.checkModeChanged)
            m_services.checkModeChanged(i);
    });
}

// Sets every caption again from the provider. It can run at any time after buildUi, and it leaves
// the chosen options as they are.
void TStockSettingsFrame::ProviderNeedSet()
{
    ui.PcStockSettings->setTabText(0, text(u"StockCaption"_s));
    ui.PcStockSettings->setTabText(1, text(u"KeszletMozgasCaption"_s));
    ui.RB_SzamlaModKeszlet->setText(text(u"KeszletMozgasBySzamlaCaption"_s));
    ui.RB_SzlevModKeszlet->setText(text(u"KeszletMozgasBySzlevCaption"_s));
    ui.ChB_ConfirmKeszletMod->setText(text(u"ConfirmKeszletValtozas"_s));
    ui.ChbStockMovementCheckAfterCertToCert->setText(text(u"StockMoveAlreadyMovedCaption"_s));
    ui.ChbStockMovementCheckAfterCertToCert->setToolTip(text(u"StockMoveAlreadyMovedHint"_s));
    // Clearing a box drops its selection, so the index is remembered and put back. A box that had
    // no selection yet, index -1, starts on its first item. Box item 1 therefore stays item 1 in
    // the new language.
    const auto fill = [](QComboBox *box, const QStringList &items) {
        const int index = box->currentIndex();
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(index < 0 ? 0 : index);
    };
    fill(ui.CoB_OpenLeltarTermek,
         {text(u"OsszesTermekCaption"_s), text(u"NemNullaTermekCaption"_s)});
    // The box has no label beside it on the page, so its meaning is given by the tooltip.
    ui.CoB_OpenLeltarTermek->setToolTip(text(u"LeltarOpenTermekCaption"_s) + u":"_s);
    fill(ui.CoB_OpenLeltarKeszlet,
         {text(u"GepiValosKeszletCaption"_s), text(u"NullaErtekuValosKeszletCaption"_s)});
    ui.CoB_OpenLeltarKeszlet->setToolTip(text(u"LeltarOpenValosKeszletCaption"_s) + u":"_s);
    ui.ChB_WarnKeszletNulla->setText(text(u"WarningOnKeszletMinusz"_s));
    ui.ChB_WarnKeszletMin->setText(text(u"WarningOnKeszletMinimum"_s));
    fill(ui.CobMinZeroStockCheckMode,
         {text(u"StockCheckOnCloseCaption"_s), text(u"StockCheckOnEntryCaption"_s)});
    ui.ChbIncomingCertToWebshopQuantity->setText(text(u"IncomingCertToWebshopStockCaption"_s));
    ui.ChbInvoiceFromOrderFromWsQuantity->setText(text(u"InvoiceFromOrderWebshopStockCaption"_s));
    ui.ChbLastInitCostSumOnInventory->setText(text(u"InventoryValueByLastCostCaption"_s));
    ui.ChbStockMovementException->setText(text(u"StockMovementExceptionCaption"_s));
    ui.ChbStockMovementException->setToolTip(text(u"StockMovementExceptionInformation"_s));
    ui.ChbBruttoPriceInStockMovement->setText(text(u"GrossValueInStockMovementCaption"_s));
    // A key without a bar splits into one part and is shown alone; exactly two parts become "first
    // (second)". The split yields at least one part, so reading part 0 is valid even for an empty
    // key.
    for (const auto &[label, keys] : std::as_const(m_diagramTexts)) {
        const QStringList parts = keys.split(u'|');
        label->setText(parts.size() == 2 ? text(parts.at(0)) + u" ("_s + text(parts.at(1)) + u")"_s
                                         : text(parts.at(0)));
    }
    SetAccessDeniedText();
}

// Copies the stored options into the widgets and then derives what is enabled and visible. The
// config service must be set, as it is called without a test, unlike the optional services.
void TStockSettingsFrame::Load()
{
    TConfig &c = config();
    ui.RB_SzamlaModKeszlet->setChecked(c.GetSzamla_ModifyKeszlet());
    // Invoices take precedence if the config has both flags set: with true and true, only the
    // invoice button is checked. With both flags false, a freshly built page shows neither button
    // checked.
    ui.RB_SzlevModKeszlet->setChecked(!c.GetSzamla_ModifyKeszlet() && c.GetSzlev_ModifyKeszlet());
    ui.ChB_ConfirmKeszletMod->setChecked(c.GetConfirm_ModifyKeszlet());
    ui.ChbStockMovementCheckAfterCertToCert->setChecked(c.GetStockMovementCheckAfterCertToCert());
    // A stored value other than 1 is shown as the first item. A stored 5, for example, selects
    // index 0, and the config keeps the 5 until the user picks an item.
    ui.CoB_OpenLeltarTermek->setCurrentIndex(c.GetOpenLeltar_Termek() == 1 ? 1 : 0);
    ui.CoB_OpenLeltarKeszlet->setCurrentIndex(c.GetOpenLeltar_Keszlet() == 1 ? 1 : 0);
    ui.ChB_WarnKeszletNulla->setChecked(c.GetFigyelmeztetes_KeszletNulla());
    ui.ChB_WarnKeszletMin->setChecked(c.GetFigyelmeztetes_KeszletMin());
    ui.CobMinZeroStockCheckMode->setCurrentIndex(c.GetMinZeroStockCheckMode() == 1 ? 1 : 0);
    ui.ChbIncomingCertToWebshopQuantity->setChecked(c.GetIncomingCertToWebshopQuantity());
    ui.ChbInvoiceFromOrderFromWsQuantity->setChecked(c.GetInvoiceFromOrderFromWsQuantity());
    ui.ChbLastInitCostSumOnInventory->setChecked(c.GetLastInitCostSumOnInventory());
    ui.ChbStockMovementException->setChecked(c.GetStockMovementException());
    ui.ChbBruttoPriceInStockMovement->setChecked(c.GetBruttoPriceInStockMovement());
    ui.PcStockSettings->setCurrentIndex(0);
    // When the user is asked each time, the fixed choice between the documents is locked and the
    // option tied to asking becomes available. confirmClicked keeps the same rule, so both places
    // have to change together.
    const bool asked = ui.ChB_ConfirmKeszletMod->isChecked();
    ui.RB_SzamlaModKeszlet->setEnabled(!asked);
    ui.RB_SzlevModKeszlet->setEnabled(!asked);
    ui.ChbStockMovementCheckAfterCertToCert->setEnabled(asked);
    updateDiagram();
    // Without a webshopEnabled service the webshop options are hidden.
    WebshopGUIHandler(m_services.webshopEnabled && m_services.webshopEnabled());
}

// Switches between asking and a fixed choice. Disabling the radio buttons does not uncheck them,
// so the earlier choice is back in force when asking is switched off again.
void TStockSettingsFrame::confirmClicked()
{
    const bool asked = ui.ChB_ConfirmKeszletMod->isChecked();
    ui.RB_SzamlaModKeszlet->setEnabled(!asked);
    ui.RB_SzlevModKeszlet->setEnabled(!asked);
    config().SetConfirm_ModifyKeszlet(asked);
    // Stores both radio states along with the new confirm flag and refreshes the diagram, which
    // depends on all three.
    radioClicked();
    ui.ChbStockMovementCheckAfterCertToCert->setEnabled(asked);
}

// Writes both flags on each call, because checking one button unchecks the other without a click
// of its own.
void TStockSettingsFrame::radioClicked()
{
    config().SetSzamla_ModifyKeszlet(ui.RB_SzamlaModKeszlet->isChecked());
    config().SetSzlev_ModifyKeszlet(ui.RB_SzlevModKeszlet->isChecked());
    updateDiagram();
}

// Disables the diagram labels of documents that do not move stock. With the invoice button checked
// and no asking, the invoice and its storno are enabled and the two delivery note labels are
// greyed. With asking on, all four are enabled. It reads the widgets and not the config, so they
// must be set first.
void TStockSettingsFrame::updateDiagram()
{
    const bool asked = ui.ChB_ConfirmKeszletMod->isChecked();
    const bool invoices = asked || ui.RB_SzamlaModKeszlet->isChecked();
    const bool deliveries = asked || ui.RB_SzlevModKeszlet->isChecked();
    ui.LaInvoice->setEnabled(invoices);
    ui.LaInvoiceStorno->setEnabled(invoices);
    ui.LaDelivery->setEnabled(deliveries);
    ui.LaDeliveryModify->setEnabled(deliveries);
}

// If no allowed service is set, access is granted without a query.
void TStockSettingsFrame::UserTiltHandler()
{
    SetAccessAllowed(!m_services.allowed || m_services.allowed(StockSettingsRight));
}

// Only the visibility changes. The stored values of the two options stay as they are while hidden.
void TStockSettingsFrame::WebshopGUIHandler(bool enableWebshop)
{
    ui.ChbIncomingCertToWebshopQuantity->setVisible(enableWebshop);
    ui.ChbInvoiceFromOrderFromWsQuantity->setVisible(enableWebshop);
}

#include "moc_tstocksettingsframe.cpp"
