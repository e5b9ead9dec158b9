/*
 * Builds a four-tab settings page whose widgets write straight to the shared TConfig as soon as
 * the user changes them; there is no save step. Plain check boxes go through option(), which ties
 * a box to a getter and setter, while settings that open drafts can block have handlers that ask
 * first and put the old value back. Load() copies the configuration into the widgets with m_muted
 * set, so the change signals it triggers store nothing. ProviderNeedSet() fills in the translated
 * captions. The widgets must exist before either of these runs.
 */
#include "shell/settings/ui/tcertsettingsframe.h"

#include "foundation/ui/storedtext.h"
#include "shell/settings/documentoptions.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "data/users/users.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Wraps a tab page in a scroll area. setWidget() hands ownership of the content to the area, and
// the area itself gets its parent when addTab() takes it. The object name goes on the area, not on
// the page inside it.
QWidget *scrolled(QWidget *content, const QString &name)
{
    auto *area = new QScrollArea;
    area->setObjectName(name);
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

} // namespace

TCertSettingsFrame::TCertSettingsFrame(const SettingsPageServices &services, QWidget *parent)
    : TSettingsPage(services, 29, parent)
{
    setObjectName(u"CertSettingsFrame"_s);
    // The two file pickers and the font folder are callables held in members, so they can be
    // swapped without touching the click handlers that use them. A cancelled dialog gives an empty
    // string, which those handlers treat as "do nothing".
    chooseLogo = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            text(u"KnownPictureFormatsCaption"_s) +
                                                u" (*.bmp *.jpg *.jpeg *.png *.ico *.gif)"_s);
    };
    chooseFont = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            u"True Type Font (*.ttf)"_s);
    };
    // Points to the per-user data area, so copying a font there needs no administrator rights. On
    // a typical Linux desktop this is the fonts folder below ~/.local/share.
    fontFolder = [] {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            .filePath(u"fonts"_s);
    };
    // The order matters here: ProviderNeedSet() and Load() dereference the widgets in ui without
    // checking them, so buildUi() has to finish before the callback is registered and the frame is
    // loaded.
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    LoadFrame();
}

// Creates a check box bound to one boolean setting. The getter is kept in m_options for Load(),
// and the setter is called when the user toggles the box. With an empty captionKey the caption has
// to come from elsewhere: from the name table in ProviderNeedSet(), or from a separate
// m_texts.caption() call by the caller. The optional after callback is for side effects of a
// change.
QCheckBox *TCertSettingsFrame::option(QWidget *parent, const QString &name,
                                      const QString &captionKey, bool (TConfig::*get)() const,
                                      void (TConfig::*set)(const bool &),
                                      std::function<void(bool)> after)
{
    auto *box = new QCheckBox(parent);
    if (!captionKey.isEmpty())
        m_texts.caption(box, captionKey);
    box->setObjectName(name);
    m_options.append({box, get, set, after});
    connect(box, &QCheckBox::toggled, this, [this, box, set, after](bool on) {
        runGuarded(this, [&] {
            // Leaving early skips both the setter and after. Anything that after would adjust,
            // such as the enabled state of a dependent box, must therefore be set explicitly in
            // Load().
            if (m_muted || FrameLoadingProgress())
                return;
            (config().*set)(on);
            // Runs once the setter has been called, so code reached from here already sees the new
            // value in the configuration.
            if (after)
                after(on);
        });
    });
    return box;
}

void TCertSettingsFrame::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    ui.PcCertSettings = new QTabWidget(this);
    ui.PcCertSettings->setObjectName(u"PcCertSettings"_s);
    layout->addWidget(ui.PcCertSettings);
    // Tabs are added untitled, and ProviderNeedSet() titles them by index 0 to 3. Adding or moving
    // a tab here means changing the indexes there as well.
    ui.PcCertSettings->addTab(scrolled(buildSettingsTab(), u"TsSettings"_s), QString());
    ui.PcCertSettings->addTab(scrolled(buildPrintTab(), u"TsPrintSettings"_s), QString());
    ui.PcCertSettings->addTab(scrolled(buildMoreTab(), u"TsMoreSettings"_s), QString());
    ui.PcCertSettings->addTab(buildBarcodeTab(), QString());
}

QWidget *TCertSettingsFrame::buildSettingsTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    ui.ImLogo = new QLabel(tab);
    ui.ImLogo->setObjectName(u"ImLogo"_s);
    ui.ImLogo->setFixedSize(200, 80);
    ui.ImLogo->setScaledContents(true);
    ui.BuLoadLogo = new QPushButton(tab);
    ui.BuLoadLogo->setObjectName(u"BuLoadLogo"_s);
    ui.BuDeleteLogo = new QPushButton(tab);
    ui.BuDeleteLogo->setObjectName(u"BuDeleteLogo"_s);
    ui.BuSetUserData = new QPushButton(tab);
    ui.BuSetUserData->setObjectName(u"BuSetUserData"_s);
    auto *issuer = new QHBoxLayout;
    issuer->addWidget(ui.BuSetUserData);
    issuer->addStretch();
    layout->addLayout(issuer);
    auto *logo = new QHBoxLayout;
    logo->addWidget(ui.ImLogo);
    logo->addWidget(ui.BuLoadLogo);
    logo->addWidget(ui.BuDeleteLogo);
    logo->addStretch();
    layout->addLayout(logo);
    layout->addWidget(option(tab, u"ChBLogoOnFirstInv"_s, QString(), &TConfig::GetLogoOnFirstInv,
                             &TConfig::SetLogoOnFirstInv));

    // The guarded options store through their own handlers.
    ui.CeBbrutto_egysegar = new QCheckBox(tab);
    ui.CeBbrutto_egysegar->setObjectName(u"CeBbrutto_egysegar"_s);
    ui.ChbUseReduction = new QCheckBox(tab);
    m_texts.caption(ui.ChbUseReduction, u"UseReductionCaption"_s);
    ui.ChbUseReduction->setObjectName(u"ChbUseReduction"_s);
    layout->addWidget(ui.CeBbrutto_egysegar);
    layout->addWidget(ui.ChbUseReduction);

    // Created before the start-up box because that box's callback captures this pointer by value.
    // The layout still places it below the start-up box.
    auto *creditOnlyExpired =
        option(tab, u"ChbCreditDebitCheckOnlyExpired"_s, u"CreditDebitCheckOnlyExpiredCaption"_s,
               &TConfig::GetCreditDebitCheckOnlyExpired, &TConfig::SetCreditDebitCheckOnlyExpired);
    layout->addWidget(option(tab, u"ChbCreditDebitCheckOnStartUp"_s, QString(),
                             &TConfig::GetCreditDebitCheckOnStartUp,
                             &TConfig::SetCreditDebitCheckOnStartUp,
                             [creditOnlyExpired](bool on) { creditOnlyExpired->setEnabled(on); }));
    layout->addWidget(creditOnlyExpired);
    layout->addWidget(option(
        tab, u"ChbUpdateProductPriceOnCertClose"_s, u"UpdateProductPriceOnCertCloseCaption"_s,
        &TConfig::GetUpdateProductPriceOnCertClose, &TConfig::SetUpdateProductPriceOnCertClose));
    layout->addWidget(option(tab, u"ChbSumWeightCalculateEnabled"_s, u"SumWeightCalculateCaption"_s,
                             &TConfig::GetSumWeightCalculateEnabled,
                             &TConfig::SetSumWeightCalculateEnabled));
    layout->addWidget(option(tab, u"ChbRecalcAfterMNBrefresh"_s, u"RecalcAfterMNBRefreshCaption"_s,
                             &TConfig::GetRecalcAfterMNBrefresh,
                             &TConfig::SetRecalcAfterMNBrefresh));

    auto *fee = m_texts.caption(new QGroupBox(tab), u"EnvFeeHandlingCaption"_s);
    // Not made with option(), because switching the fee handling can be refused while drafts are
    // open. ChbEnvFeeEnabledClick() does the storing, and Load() sets the box by name.
    ui.ChbEnvFeeEnabled = new QCheckBox(fee);
    ui.ChbEnvFeeEnabled->setObjectName(u"ChbEnvFeeEnabled"_s);
    m_texts.caption(ui.ChbEnvFeeEnabled, u"HandlingOnCaption"_s, u"Bekapcsolva"_s);
    ui.CobEnvFeeFunction = new QComboBox(fee);
    ui.CobEnvFeeFunction->setObjectName(u"CobEnvFeeFunction"_s);
    // Two blank entries are placeholders whose texts are set by the registered setters below. The
    // index itself is the stored value: 0 for shown only, 1 for added to the price, so the order
    // must not change. Filling the list before currentIndexChanged is connected keeps the first
    // automatic selection from reaching the handler.
    ui.CobEnvFeeFunction->addItems({QString(), QString()});
    m_texts.text(
        ui.CobEnvFeeFunction, u"EnvFeeShownOnlyCaption"_s,
        [list = ui.CobEnvFeeFunction](const QString &value) { list->setItemText(0, value); });
    m_texts.text(
        ui.CobEnvFeeFunction, u"EnvFeeAddedToPriceCaption"_s,
        [list = ui.CobEnvFeeFunction](const QString &value) { list->setItemText(1, value); });
    ui.ChbProductPriceWithoutEnvFeeInNote = option(
        fee, u"ChbProductPriceWithoutEnvFeeInNote"_s, u"ProductPriceWithoutEnvFeeInNoteCaption"_s,
        &TConfig::GetProductPriceWithoutEnvFeeInNote, &TConfig::SetProductPriceWithoutEnvFeeInNote);
    auto *feeLayout = new QFormLayout(fee);
    feeLayout->addRow(ui.ChbEnvFeeEnabled);
    m_texts.formRow(feeLayout, u"OperationCaption"_s, ui.CobEnvFeeFunction);
    feeLayout->addRow(ui.ChbProductPriceWithoutEnvFeeInNote);
    layout->addWidget(fee);

    auto *drs = m_texts.caption(new QGroupBox(tab), u"DRSHandlingCaption"_s);
    ui.ChbDRSEnabled = option(drs, u"ChbDRSEnabled"_s, QString(), &TConfig::GetDRSEnabled,
                              &TConfig::SetDRSEnabled, [this](bool on) {
                                  reloadMaintenance();
                                  if (m_services.drsChanged)
                                      m_services.drsChanged(on);
                              });
    // option() takes only a key, so this box is created without one and gets its caption here,
    // where a fallback text can be given too.
    m_texts.caption(ui.ChbDRSEnabled, u"HandlingOnCaption"_s, u"Bekapcsolva"_s);
    (new QVBoxLayout(drs))->addWidget(ui.ChbDRSEnabled);
    layout->addWidget(drs);
    layout->addStretch();

    connect(ui.BuLoadLogo, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuLoadLogoClick(); }); });
    connect(ui.BuSetUserData, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuSetUserDataClick(); }); });
    connect(ui.BuDeleteLogo, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuDeleteLogoClick(); }); });
    connect(ui.CeBbrutto_egysegar, &QCheckBox::toggled, this,
            [this] { runGuarded(this, [this] { CeBbruttoEgysegarClick(); }); });
    connect(ui.ChbUseReduction, &QCheckBox::toggled, this,
            [this] { runGuarded(this, [this] { ChbUseReductionClick(); }); });
    connect(ui.ChbEnvFeeEnabled, &QCheckBox::toggled, this,
            [this] { runGuarded(this, [this] { ChbEnvFeeEnabledClick(); }); });
    connect(ui.CobEnvFeeFunction, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded(this, [this] { CobEnvFeeFunctionChange(); }); });
    connect(ui.ChbProductPriceWithoutEnvFeeInNote, &QCheckBox::toggled, this,
            [this] { enableEnvFeeControls(); });
    return tab;
}

QWidget *TCertSettingsFrame::buildPrintTab()
{
    auto *tab = new QWidget;
    auto *layout = new QFormLayout(tab);
    layout->addRow(option(tab, u"ChbEcofont"_s, QString(), &TConfig::GetEcofontSupport,
                          &TConfig::SetEcofontSupport));
    layout->addRow(option(tab, u"CBColorPrint"_s, QString(), &TConfig::GetColorPrint,
                          &TConfig::SetColorPrint));
    layout->addRow(option(tab, u"ChBgrid_disabled"_s, QString(),
                          &TConfig::GetGrid_Disabled_On_Print,
                          &TConfig::SetGrid_Disabled_On_Print));
    // Makes a margin spin box that stores through the given setter. A stored value outside 1 to
    // 300 is clamped by the spin box for display only: a stored 0 shows as 1, and the
    // configuration keeps 0 because loading is muted.
    const auto margin = [this, tab](const QString &name, void (TConfig::*set)(const int &)) {
        auto *spin = new QSpinBox(tab);
        spin->setObjectName(name);
        spin->setRange(1, 300);
        connect(spin, &QSpinBox::valueChanged, this, [this, set](int value) {
            runGuarded(this, [&] {
                if (!m_muted && !FrameLoadingProgress())
                    (config().*set)(value);
            });
        });
        return spin;
    };
    ui.SEFelsoMargo = margin(u"SEFelsoMargo"_s, &TConfig::SetFelsoMargo);
    ui.SEalsoMargo = margin(u"SEalsoMargo"_s, &TConfig::SetAlsoMargo);
    m_texts.formRow(layout, u"TopMarginCaption"_s, ui.SEFelsoMargo);
    m_texts.formRow(layout, u"BottomMarginCaption"_s, ui.SEalsoMargo);
    // Makes a slider whose positions are steps from 0 to maximum, so 2 gives three steps and 4
    // gives five. What gets stored is not the position but the value DocumentOptions derives from
    // it, and Load() converts back the other way.
    const auto slider = [tab](const QString &name, int maximum) {
        auto *bar = new QSlider(Qt::Horizontal, tab);
        bar->setObjectName(name);
        bar->setRange(0, maximum);
        // The default page step of 10 is larger than the whole range and would jump from one end
        // to the other.
        bar->setPageStep(1);
        return bar;
    };
    ui.TbPrintLineThickness = slider(u"TbPrintLineThickness"_s, 2);
    ui.TbPrintLineColor = slider(u"TbPrintLineColor"_s, 4);
    m_texts.formRow(layout, u"LineThicknessCaption"_s, ui.TbPrintLineThickness);
    m_texts.formRow(layout, u"LineColorCaption"_s, ui.TbPrintLineColor);
    connect(ui.TbPrintLineThickness, &QSlider::valueChanged, this, [this](int position) {
        runGuarded(this, [&] {
            if (!m_muted && !FrameLoadingProgress())
                config().SetPrintLineThickness(DocumentOptions::lineThickness(position));
        });
    });
    connect(ui.TbPrintLineColor, &QSlider::valueChanged, this, [this](int position) {
        runGuarded(this, [&] {
            if (!m_muted && !FrameLoadingProgress())
                config().SetPrintLineColor(DocumentOptions::lineColor(position));
        });
    });
    ui.BuManualInstallFont = new QPushButton(tab);
    ui.BuManualInstallFont->setObjectName(u"BuManualInstallFont"_s);
    layout->addRow(ui.BuManualInstallFont);
    connect(ui.BuManualInstallFont, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuManualInstallFontClick(); }); });
    addPrintExtras(tab, layout);
    return tab;
}

QWidget *TCertSettingsFrame::buildMoreTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(option(tab, u"ChBmegj_bold"_s, QString(),
                             &TConfig::GetMegjegyzes_Bold_On_Print,
                             &TConfig::SetMegjegyzes_Bold_On_Print));
    layout->addWidget(option(tab, u"ChbSearchCikkszam"_s, QString(),
                             &TConfig::GetEnableCikkszamSearch, &TConfig::SetEnableCikkszamSearch));
    layout->addWidget(option(tab, u"ChbSearchbarcode"_s, u"EnableBarcodeSearchCaption"_s,
                             &TConfig::GetEnableBarcodeSearch, &TConfig::SetEnableBarcodeSearch));
    layout->addWidget(option(tab, u"ChbWarnNullPrice"_s, QString(), &TConfig::GetWarnNullPrice,
                             &TConfig::SetWarnNullPrice));
    layout->addWidget(option(tab, u"ChbZeroQuantityCheckOnCertificate"_s, QString(),
                             &TConfig::GetZeroQuantityCheckOnCertificate,
                             &TConfig::SetZeroQuantityCheckOnCertificate));
    layout->addWidget(option(tab, u"ChbMultipleProductAlert"_s, u"MultipleProductAlertCaption"_s,
                             &TConfig::GetMultipleProductAlert, &TConfig::SetMultipleProductAlert));

    auto *search = new QGroupBox(tab);
    search->setObjectName(u"GbDefaultSearchBy"_s);
    ui.RabSearchByName = new QRadioButton(search);
    ui.RabSearchByName->setObjectName(u"RabSearchByName"_s);
    ui.RabSearchByProdNum = new QRadioButton(search);
    ui.RabSearchByProdNum->setObjectName(u"RabSearchByProdNum"_s);
    ui.RabSearchByBarcode = new QRadioButton(search);
    m_texts.caption(ui.RabSearchByBarcode, u"SearchByBarcodeCaption"_s);
    ui.RabSearchByBarcode->setObjectName(u"RabSearchByBarcode"_s);
    auto *searchLayout = new QVBoxLayout(search);
    // The ids 1, 2 and 3 follow the order of the loop below and are the values written to the
    // configuration. The switch in Load() relies on the same numbering, so a new choice belongs at
    // the end of the list.
    auto *searchBy = new QButtonGroup(search);
    int id = 1;
    for (QRadioButton *radio : {ui.RabSearchByName, ui.RabSearchByProdNum, ui.RabSearchByBarcode}) {
        searchLayout->addWidget(radio);
        searchBy->addButton(radio, id++);
    }
    connect(searchBy, &QButtonGroup::idToggled, this, [this](int by, bool on) {
        runGuarded(this, [&] {
            // One change of choice emits the signal twice. Going from name to barcode gives (1,
            // false) and (3, true), and only the second may be stored; without the check on "on",
            // the button being left could write its own id.
            if (on && !m_muted && !FrameLoadingProgress())
                config().SetProductSearchBy(by);
        });
    });
    layout->addWidget(search);

    // These two radio buttons have no button group and exclude each other because they share this
    // parent widget. The parent also keeps them apart from other radio buttons on the tab.
    auto *method = new QWidget(tab);
    ui.RbNewSearchMethod = new QRadioButton(method);
    m_texts.caption(ui.RbNewSearchMethod, u"NewSearchMethodCaption"_s);
    ui.RbNewSearchMethod->setObjectName(u"RbNewSearchMethod"_s);
    ui.RbOldSearchMethod = new QRadioButton(method);
    m_texts.caption(ui.RbOldSearchMethod, u"OldSearchMethodCaption"_s);
    ui.RbOldSearchMethod->setObjectName(u"RbOldSearchMethod"_s);
    auto *methodLayout = new QVBoxLayout(method);
    methodLayout->addWidget(ui.RbNewSearchMethod);
    methodLayout->addWidget(ui.RbOldSearchMethod);
    // Connecting one button is enough: choosing the old method unchecks the new one, which emits
    // toggled(false) and stores false.
    connect(ui.RbNewSearchMethod, &QRadioButton::toggled, this, [this](bool on) {
        runGuarded(this, [&] {
            if (!m_muted && !FrameLoadingProgress())
                config().SetNewSearchMethod(on);
        });
    });
    layout->addWidget(method);

    auto *erasing = m_texts.caption(new QGroupBox(tab), u"DataErasingCodeHandlingCaption"_s);
    // The mask setting is stored first and the data module is then told to set its mask again, so
    // a change takes effect without reloading the page.
    ui.ChbDataErasingCodeUseMask =
        option(erasing, u"ChbDataErasingCodeUseMask"_s, u"DataErasingCodeUseMaskCaption"_s,
               &TConfig::GetDataErasingCodeUseMask, &TConfig::SetDataErasingCodeUseMask,
               [this](bool) { m_services.data.SetDataErsingCodeMask(); });
    ui.ChbDataErasingCodeEnabled = option(
        erasing, u"ChbDataErasingCodeEnabled"_s, QString(), &TConfig::GetDataErasingCodeEnabled,
        &TConfig::SetDataErasingCodeEnabled, [this](bool on) {
            ui.ChbDataErasingCodeUseMask->setEnabled(on);
            reloadMaintenance();
        });
    m_texts.caption(ui.ChbDataErasingCodeEnabled, u"HandlingOnCaption"_s, u"Bekapcsolva"_s);
    auto *erasingLayout = new QVBoxLayout(erasing);
    erasingLayout->addWidget(ui.ChbDataErasingCodeEnabled);
    erasingLayout->addWidget(ui.ChbDataErasingCodeUseMask);
    layout->addWidget(erasing);

    auto *quilmo = m_texts.caption(new QGroupBox(tab), u"NAVOnlineInvoiceCaption"_s);
    auto *quilmoLayout = new QFormLayout(quilmo);
    quilmoLayout->addRow(
        option(quilmo, u"ChbQUILMOWithGrossValues"_s, u"QUILMOWithGrossValuesCaption"_s,
               &TConfig::GetQUILMO_WithGrossValues, &TConfig::SetQUILMO_WithGrossValues));
    // Load() leaves this field disabled, and ImICPTUnlockClick() enables it after a confirmation.
    // The value is stored on each change while it is unlocked.
    ui.SpeInvoiceCountPerTransactions = new QSpinBox(quilmo);
    ui.SpeInvoiceCountPerTransactions->setObjectName(u"SpeInvoiceCountPerTransactions"_s);
    ui.SpeInvoiceCountPerTransactions->setRange(1, 100);
    ui.ImICPTUnlock = new QPushButton(quilmo);
    m_texts.caption(ui.ImICPTUnlock, u"EditCaption"_s);
    ui.ImICPTUnlock->setObjectName(u"ImICPTUnlock"_s);
    auto *count = new QHBoxLayout;
    count->addWidget(ui.SpeInvoiceCountPerTransactions);
    count->addWidget(ui.ImICPTUnlock);
    auto *countCaption = new QLabel(quilmo);
    // The colon is added in the setter rather than to the translation, so it is still there after
    // the texts are applied again in another language.
    m_texts.text(countCaption, u"InvoiceCountPerTransactionCaption"_s,
                 [countCaption](const QString &value) { countCaption->setText(value + u':'); });
    quilmoLayout->addRow(countCaption, count);
    connect(ui.SpeInvoiceCountPerTransactions, &QSpinBox::valueChanged, this, [this](int value) {
        runGuarded(this, [&] {
            if (!m_muted && !FrameLoadingProgress())
                config().SetQUILMO_InvoiceCountPerTransactions(value);
        });
    });
    connect(ui.ImICPTUnlock, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { ImICPTUnlockClick(); }); });
    layout->addWidget(quilmo);
    layout->addStretch();
    return tab;
}

QWidget *TCertSettingsFrame::buildBarcodeTab()
{
    auto *tab = new QWidget;
    // This page is not put in a scroll area, so it carries its tab name itself.
    tab->setObjectName(u"TsBarcodeSettings"_s);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(option(tab, u"ChbBarcodeScannerFlag"_s, u"BarcodeScannerFlagCaption"_s,
                             &TConfig::GetBarcodeScannerFlag, &TConfig::SetBarcodeScannerFlag));
    auto *group = new QGroupBox(u" EAN-13 (GTIN-13) "_s, tab);
    auto *grid = new QGridLayout(group);
    // One box is made per digit of the code. Positions count from 1 as in the EAN layout, while
    // ui.EdEAN counts from 0, so position 13 is ui.EdEAN[12].
    for (int position = 1; position <= 13; ++position) {
        auto *edit = new QLineEdit(group);
        edit->setObjectName(u"EdEAN%1"_s.arg(position));
        edit->setMaxLength(1);
        edit->setFixedWidth(24);
        edit->setAlignment(Qt::AlignCenter);
        grid->addWidget(edit, 0, position - 1);
        ui.EdEAN.append(edit);
        // Only the first ten positions can contribute to the stored prefix, and EdEANExit() reads
        // exactly these. The last three boxes are filled for display by showEan13Numbers().
        if (position <= 10) {
            connect(edit, &QLineEdit::editingFinished, this,
                    [this] { runGuarded(this, [this] { EdEANExit(); }); });
            // A typed digit moves on to the next position that can be typed in.
            connect(edit, &QLineEdit::textEdited, this, [this, position](const QString &typed) {
                // ui.EdEAN counts from 0, so index "position" is already the next box: after a
                // digit in position 3, focus goes to ui.EdEAN[3], which is position 4. Moving the
                // focus also ends editing in the box just left, which leads to EdEANExit() and
                // stores the digit. If the next box is disabled, the focus stays where it is.
                if (typed.size() == 1 && typed.at(0).isDigit() && position < 10 &&
                    ui.EdEAN[position]->isEnabled())
                    ui.EdEAN[position]->setFocus();
            });
        }
    }
    ui.LaEAN13_ProductID = new QLabel(group);
    ui.LaEAN13_ProductID->setObjectName(u"LaEAN13_ProductID"_s);
    // The labels line up with the digit columns above: the GS1 prefix spans positions 1 to 3, the
    // company prefix caption starts under position 4, the product identifier spans positions 4 to
    // 12, and the check digit sits under position 13.
    grid->addWidget(new QLabel(u"GS1 prefix"_s, group), 1, 0, 1, 3);
    grid->addWidget(m_texts.caption(new QLabel(group), u"GS1CompanyPrefixCaption"_s), 1, 3, 1, 4);
    grid->addWidget(ui.LaEAN13_ProductID, 2, 3, 1, 9);
    grid->addWidget(m_texts.caption(new QLabel(group), u"CheckDigitCaption"_s), 1, 12);
    ui.SeEAN13_GS1PrefixLength = new QSpinBox(group);
    ui.SeEAN13_GS1PrefixLength->setObjectName(u"SeEAN13_GS1PrefixLength"_s);
    ui.SeEAN13_GS1PrefixLength->setRange(Ean13Prefix::MinLength, Ean13Prefix::MaxLength);
    auto *length = new QHBoxLayout;
    auto *lengthCaption = new QLabel(group);
    m_texts.text(lengthCaption, u"LengthCaption"_s,
                 [lengthCaption](const QString &value) { lengthCaption->setText(value + u':'); });
    length->addWidget(lengthCaption);
    length->addWidget(ui.SeEAN13_GS1PrefixLength);
    length->addStretch();
    layout->addWidget(group);
    layout->addLayout(length);
    layout->addStretch();
    connect(ui.SeEAN13_GS1PrefixLength, &QSpinBox::valueChanged, this, [this](int value) {
        runGuarded(this, [&] {
            if (!m_muted && !FrameLoadingProgress())
                config().SetEAN13_PrefixLength(value);
            // The redraw is outside the mute check on purpose of display: a new length changes
            // which boxes are editable and how the digits are spread, even when it comes from
            // Load() and must not be stored.
            layoutEan13(value);
            showEan13Numbers();
        });
    });
    return tab;
}

// Sets the texts again for the current language. Captions arrive by three routes: direct calls
// with an English fallback, the name table below, and the entries registered in m_texts, which
// apply() handles at the end. It reads the prefix length from the spin box, so it can run at any
// time after buildUi().
void TCertSettingsFrame::ProviderNeedSet()
{
    ui.PcCertSettings->setTabText(0, text(u"SettingsFrameCaption"_s, u"Settings"_s));
    ui.PcCertSettings->setTabText(1, text(u"PrintThriftSettingsCaption"_s, u"Print / thrift"_s));
    ui.PcCertSettings->setTabText(2, text(u"EgyebSettingsCaption"_s, u"More settings"_s));
    ui.PcCertSettings->setTabText(3, text(u"VonalkodCaption"_s, u"Barcode"_s));
    ui.BuLoadLogo->setText(text(u"LoadLogoCaption"_s, u"Load logo"_s));
    ui.BuSetUserData->setText(text(u"UserDataCaption"_s, u"Issuer data"_s));
    ui.BuDeleteLogo->setText(text(u"DeleteLogoCaption"_s, u"Delete logo"_s));
    ui.CeBbrutto_egysegar->setText(text(u"EgysegarInBruttoCaption"_s, u"Unit price in gross"_s));
    ui.BuManualInstallFont->setText(text(u"InstallEcofontCaption"_s, u"Install Ecofont"_s));
    printExtrasNeedSet();
    ui.RabSearchByName->setText(text(u"SearchByProductNameCaption"_s, u"Search by name"_s));
    ui.RabSearchByProdNum->setText(
        text(u"SearchByProductNumberCaption"_s, u"Search by product number"_s));
    // The result is dereferenced unchecked, so this object name must stay the same as the one
    // given in buildMoreTab().
    findChild<QGroupBox *>(u"GbDefaultSearchBy"_s)
        ->setTitle(text(u"DefaultSearchByCaption"_s, u"Default search"_s));
    // Pairs object names with caption keys for the boxes that option() created without a key. A
    // name with no matching box is skipped, so a renamed box simply stays without its caption.
    // These texts are requested without a fallback.
    const std::pair<const char16_t *, const char16_t *> captions[] = {
        {u"ChBLogoOnFirstInv", u"LogoOnFirstInvCaption"},
        {u"ChbCreditDebitCheckOnStartUp", u"CreditDebitCheckOnStartUpCaption"},
        {u"ChbEcofont", u"EcofontSupportCaption"},
        {u"CBColorPrint", u"ColorPrint"},
        {u"ChBgrid_disabled", u"GridDisabledCaption"},
        {u"ChBmegj_bold", u"MegjegyzesBoldCaption"},
        {u"ChbSearchCikkszam", u"EnableCikkszamSearchCaption"},
        {u"ChbWarnNullPrice", u"WarnNullPriceCaption"},
        {u"ChbZeroQuantityCheckOnCertificate", u"ZeroQuantityCheckOnCertificateCaption"},
    };
    for (const auto &[name, key] : captions) {
        if (auto *box = findChild<QCheckBox *>(QString::fromUtf16(name)))
            box->setText(text(QString::fromUtf16(key)));
    }
    // layoutEan13() builds the same label. It is needed here for a change of language and there
    // for a change of length, so a change to the wording has to be made in both.
    ui.LaEAN13_ProductID->setText(
        text(u"ProductIdentifierCaption"_s, u"Product identifier"_s) + u" ("_s +
        text(u"MaximumCaption"_s, u"Maximum"_s).toLower() + u": "_s +
        Ean13Prefix::productMaximum(ui.SeEAN13_GS1PrefixLength->value()) + u' ' +
        text(u"PieceShortCaption"_s, u"pcs"_s) + u')');
    m_texts.apply(*Provider());
    SetAccessDeniedText();
}

// Copies the configuration into the widgets. The signals still fire, but the handlers see m_muted
// and do not store, which also means that display-side clamping never gets written back. Because a
// signal is sent only when a value really changes, and option() callbacks are skipped, the
// dependent enabled states are worked out explicitly instead of being left to the handlers.
void TCertSettingsFrame::Load()
{
    const QScopedValueRollback muted(m_muted, true);
    TConfig &settings = config();
    const QString logo = settings.GetLogoPath();
    // A missing or unreadable file gives an empty picture, but the stored path is kept and still
    // shown in the tooltip.
    const QImage image = QFileInfo::exists(logo) ? QImage(logo) : QImage();
    ui.ImLogo->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    ui.ImLogo->setToolTip(storedTextTip(logo));
    for (const BoolOption &option : std::as_const(m_options))
        option.box->setChecked((settings.*option.get)());
    ui.CeBbrutto_egysegar->setChecked(settings.GetEgysegar_In_Brutto());
    ui.ChbUseReduction->setChecked(settings.GetUseReduction());
    ui.ChbEnvFeeEnabled->setChecked(settings.GetEnvFeeHandleEnabled());
    // Keeps an unexpected stored number within the two entries: 5 selects index 1 and -1 selects
    // index 0.
    ui.CobEnvFeeFunction->setCurrentIndex(std::clamp(settings.GetEnvFeeFunction(), 0, 1));
    // Called directly because a box that was already unchecked and stays unchecked emits nothing,
    // and the fee controls would then keep their old enabled state.
    enableEnvFeeControls();
    ui.ChbDataErasingCodeUseMask->setEnabled(ui.ChbDataErasingCodeEnabled->isChecked());
    findChild<QCheckBox *>(u"ChbCreditDebitCheckOnlyExpired"_s)
        ->setEnabled(settings.GetCreditDebitCheckOnStartUp());
    ui.SEFelsoMargo->setValue(settings.GetFelsoMargo());
    ui.SEalsoMargo->setValue(settings.GetAlsoMargo());
    ui.TbPrintLineThickness->setValue(
        DocumentOptions::lineThicknessPosition(settings.GetPrintLineThickness()));
    // A negative position means the stored colour matches no slider step. The slider then stays
    // where it was, and the stored colour is left alone.
    const int colorPosition = DocumentOptions::lineColorPosition(settings.GetPrintLineColor());
    if (colorPosition >= 0)
        ui.TbPrintLineColor->setValue(colorPosition);
    // Uses the button ids from buildMoreTab(). Any value other than 2 or 3 falls back to searching
    // by name.
    switch (settings.GetProductSearchBy()) {
    case 2:
        ui.RabSearchByProdNum->setChecked(true);
        break;
    case 3:
        ui.RabSearchByBarcode->setChecked(true);
        break;
    default:
        ui.RabSearchByName->setChecked(true);
    }
    (settings.GetNewSearchMethod() ? ui.RbNewSearchMethod : ui.RbOldSearchMethod)->setChecked(true);
    ui.SpeInvoiceCountPerTransactions->setValue(
        DocumentOptions::shownInvoiceCount(settings.GetQUILMO_InvoiceCountPerTransactions()));
    // Loading locks the invoice count again, so an earlier unlock does not outlast a reload of the
    // page.
    ui.SpeInvoiceCountPerTransactions->setEnabled(false);
    ui.ImICPTUnlock->show();
    const int length =
        std::clamp(settings.GetEAN13_PrefixLength(), Ean13Prefix::MinLength, Ean13Prefix::MaxLength);
    ui.SeEAN13_GS1PrefixLength->setValue(length);
    // Done even though the spin box handler does the same: if the length equals what the spin box
    // already shows, no signal is sent and the digits would not be refreshed.
    layoutEan13(length);
    showEan13Numbers();
    ui.PcCertSettings->setCurrentIndex(0);
}

// Puts a refused check box back to its stored value. Without the blocker, setChecked() would emit
// toggled again, and the same handler would run its refusal a second time and show another
// message.
void TCertSettingsFrame::revert(QCheckBox *box, bool stored)
{
    const QScopedValueRollback muted(m_muted, true);
    const QSignalBlocker blocker(box);
    box->setChecked(stored);
}

// The callback is optional. Without it, the checks work on a default-constructed OpenDrafts.
OpenDrafts TCertSettingsFrame::openDrafts() const
{
    return m_services.openDrafts ? m_services.openDrafts() : OpenDrafts{};
}

// Does nothing while the page is loading, so filling in the widgets does not set off a reload for
// each one. The callback may be unset.
void TCertSettingsFrame::reloadMaintenance()
{
    if (!m_muted && !FrameLoadingProgress() && m_services.reloadMaintenance)
        m_services.reloadMaintenance();
}

// The box has already flipped when this runs, while the configuration still holds the old value.
// That is why a refusal can restore the box from the configuration.
void TCertSettingsFrame::CeBbruttoEgysegarClick()
{
    if (m_muted || FrameLoadingProgress())
        return;
    if (const auto refusal = DocumentOptions::grossUnitPriceRefusal(openDrafts())) {
        // The translated warning is preferred; the text that comes with the refusal is shown when
        // the key yields nothing.
        const QString keyed = Provider()->GetValue(u"ShellOpenDocumentsGrossPriceWarning"_s);
        m_services.dialogs.Information(keyed.isEmpty() ? *refusal : keyed, false, itWarning);
        revert(ui.CeBbrutto_egysegar, config().GetEgysegar_In_Brutto());
        return;
    }
    config().SetEgysegar_In_Brutto(ui.CeBbrutto_egysegar->isChecked());
    // The data module holds its own copy of this flag, so both must be set together or they would
    // disagree until something else updated the copy.
    m_services.data.fUnitPriceInBrutto = ui.CeBbrutto_egysegar->isChecked();
}

void TCertSettingsFrame::ChbUseReductionClick()
{
    if (m_muted || FrameLoadingProgress())
        return;
    if (const auto refusal = DocumentOptions::discountRefusal(openDrafts())) {
        const QString keyed = Provider()->GetValue(u"ShellOpenDocumentsDiscountWarning"_s);
        m_services.dialogs.Information(keyed.isEmpty() ? *refusal : keyed, false, itWarning);
        revert(ui.ChbUseReduction, config().GetUseReduction());
        return;
    }
    config().SetUseReduction(ui.ChbUseReduction->isChecked());
}

// The note option only makes sense when the fee is added to the price. With the fee on and index
// 0, the list is enabled but the note box is not; with index 1 both are; with the fee off neither
// is.
void TCertSettingsFrame::enableEnvFeeControls()
{
    const bool on = ui.ChbEnvFeeEnabled->isChecked();
    ui.CobEnvFeeFunction->setEnabled(on);
    ui.ChbProductPriceWithoutEnvFeeInNote->setEnabled(on && ui.CobEnvFeeFunction->currentIndex() == 1);
}

void TCertSettingsFrame::ChbEnvFeeEnabledClick()
{
    if (!m_muted && !FrameLoadingProgress()) {
        if (DocumentOptions::environmentalFeeRefused(openDrafts())) {
            m_services.dialogs.Information(text(u"WarOpenSzamla"_s, u"Invoice not closed!"_s),
                                           false, itWarning);
            revert(ui.ChbEnvFeeEnabled, config().GetEnvFeeHandleEnabled());
            // Returning before the controls are recalculated is fine here: the box is back at its
            // old value, which the enabled states on screen still match.
            return;
        }
        config().SetEnvFeeHandleEnabled(ui.ChbEnvFeeEnabled->isChecked());
        reloadMaintenance();
    }
    // Also reached while muted, since it only changes enabled states and stores nothing.
    enableEnvFeeControls();
}

void TCertSettingsFrame::CobEnvFeeFunctionChange()
{
    if (!m_muted && !FrameLoadingProgress()) {
        if (DocumentOptions::environmentalFeeRefused(openDrafts())) {
            m_services.dialogs.Information(text(u"WarOpenSzamla"_s, u"Invoice not closed!"_s),
                                           false, itWarning);
            // revert() handles check boxes only, so the same mute-and-block step is written out
            // for the list. The clamp matches the one in Load().
            const QScopedValueRollback muted(m_muted, true);
            const QSignalBlocker blocker(ui.CobEnvFeeFunction);
            ui.CobEnvFeeFunction->setCurrentIndex(std::clamp(config().GetEnvFeeFunction(), 0, 1));
            return;
        }
        config().SetEnvFeeFunction(ui.CobEnvFeeFunction->currentIndex());
        m_services.data.fEnvFeeFunction = ui.CobEnvFeeFunction->currentIndex();
        reloadMaintenance();
    }
    enableEnvFeeControls();
}

// Only the path is stored, not the picture, so Load() reads the file again from the same place
// next time. If it has been moved or deleted by then, the logo shows up empty.
void TCertSettingsFrame::BuLoadLogoClick()
{
    const QString file = chooseLogo();
    if (file.isEmpty())
        return;
    const QImage image(file);
    if (image.isNull())
        return; // not a picture: the logo stays
    ui.ImLogo->setPixmap(QPixmap::fromImage(image));
    ui.ImLogo->setToolTip(storedTextTip(file));
    config().SetLogoPath(file);
}

// Clears the display and the stored path; the picture file itself is not touched.
void TCertSettingsFrame::BuDeleteLogoClick()
{
    ui.ImLogo->setPixmap(QPixmap());
    ui.ImLogo->setToolTip(QString());
    config().SetLogoPath(QString());
}

// Registers the font with the running application and then copies it to the font folder so that it
// is still there later. Returns false if either step fails. On success the registration is kept,
// so the font can be used without a restart.
bool TCertSettingsFrame::installFont(const QString &fontFile)
{
    // Only a file the font system can read counts as a font.
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0)
        return false;
    const QString folder = fontFolder();
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(QFileInfo(fontFile).fileName());
    // A file of the same name already in the folder counts as installed and is not overwritten. A
    // folder that could not be created shows up here as a failed copy.
    if (!QFileInfo::exists(target) && !QFile::copy(fontFile, target)) {
        // Undoes the registration, so a failed installation does not leave the font available
        // until the program closes.
        QFontDatabase::removeApplicationFont(id);
        return false;
    }
    return true;
}

void TCertSettingsFrame::BuManualInstallFontClick()
{
    const QString file = chooseFont();
    if (file.isEmpty())
        return;
    if (!installFont(file)) {
        m_services.dialogs.Information(text(u"NotInstallableFontWarning"_s), false, itWarning);
        return;
    }
    m_services.dialogs.Information(text(u"InstallationDoneInformation"_s, u"Installation done!"_s),
                                   false, itInformation);
}

// Any answer other than yes leaves the field locked. After a yes the button disappears, and the
// next Load() brings it back and locks the field again.
void TCertSettingsFrame::ImICPTUnlockClick()
{
    if (m_services.dialogs.Confirmation(text(u"InvoiceCountPerTransactionWarning"_s) + u'\n' +
                                            text(u"ModifyFieldConfirm"_s),
                                        false, ctConfirmation) != crYes)
        return;
    ui.SpeInvoiceCountPerTransactions->setEnabled(true);
    ui.ImICPTUnlock->hide();
}

// Adapts the digit boxes to a prefix length: which ones can be typed in, the background of
// positions 7 to 10, and the highest product number shown in the label. It changes appearance only
// and stores nothing.
void TCertSettingsFrame::layoutEan13(int prefixLength)
{
    for (int position = 1; position <= 13; ++position) {
        QLineEdit *edit = ui.EdEAN[position - 1];
        edit->setEnabled(Ean13Prefix::editable(position, prefixLength));
        if (position >= 7 && position <= 10) {
            QPalette palette = edit->palette();
            const int color = Ean13Prefix::positionColor(position, prefixLength);
            // The colour number keeps red in the lowest byte, then green, then blue, the reverse
            // of the usual RRGGBB notation. For example, 0x0080FF gives red 255, green 128 and
            // blue 0.
            palette.setColor(QPalette::Base,
                             QColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff));
            edit->setPalette(palette);
        }
    }
    ui.LaEAN13_ProductID->setText(
        text(u"ProductIdentifierCaption"_s, u"Product identifier"_s) + u" ("_s +
        text(u"MaximumCaption"_s, u"Maximum"_s).toLower() + u": "_s +
        Ean13Prefix::productMaximum(prefixLength) + u' ' + text(u"PieceShortCaption"_s, u"pcs"_s) +
        u')');
}

// Spreads the stored country and company numbers over the 13 boxes, using the length currently in
// the spin box. The list returned by digits() must hold at least 13 entries, as at() does not
// allow an index beyond the end.
void TCertSettingsFrame::showEan13Numbers()
{
    const QStringList shown = Ean13Prefix::digits(
        config().GetEAN13_CountryId(), config().GetEAN13_CompanyID(),
        ui.SeEAN13_GS1PrefixLength->value());
    for (int i = 0; i < 13; ++i) {
        const QSignalBlocker blocker(ui.EdEAN[i]);
        ui.EdEAN[i]->setText(shown.at(i));
    }
}

// Runs when editing ends in one of the first ten boxes. It collects all ten digits, since a single
// one means nothing without the others and the prefix length, and turns them into the country and
// company numbers.
void TCertSettingsFrame::EdEANExit()
{
    if (m_muted || FrameLoadingProgress())
        return;
    QStringList positions;
    for (int i = 0; i < 10; ++i)
        positions.append(ui.EdEAN[i]->text());
    const Ean13Prefix::Numbers numbers =
        Ean13Prefix::numbers(positions, ui.SeEAN13_GS1PrefixLength->value());
    // Each number is optional and stored independently; when one is absent, its previous value
    // stays in the configuration.
    if (numbers.countryId)
        config().SetEAN13_CountryId(*numbers.countryId);
    if (numbers.companyId)
        config().SetEAN13_CompanyID(*numbers.companyId);
}

// Only a supervisor edits the issuer's data, and only while no other user is logged in.
void TCertSettingsFrame::BuSetUserDataClick()
{
    // Shows the reason next to the button if a balloon callback is set. Without one the refusal is
    // silent, but the returns below still apply.
    const auto warn = [this](const QString &title, const QString &message) {
        if (m_services.showBalloon)
            m_services.showBalloon(title, message, ui.BuSetUserData, 1);
    };
    if (!m_services.loginedUser.Supervisor) {
        warn(text(u"WarningCaption"_s, u"Warning"_s),
             text(u"FunctionAuthorizedOnlyAdministratorWarning"_s,
                  u"Only an administrator may use this function."_s));
        return;
    }
    // An unset callback counts as an empty list, so only the supervisor check applies then.
    // Otherwise the names found are listed one per line in the warning.
    const QStringList others =
        m_services.otherLoggedInUsers ? m_services.otherLoggedInUsers() : QStringList();
    if (!others.isEmpty()) {
        warn(text(u"FunctionNotAllowedByLoginedUserWarning"_s,
                  u"Not allowed while other users are logged in"_s),
             others.join(u'\n'));
        return;
    }
    if (m_services.openIssuerData)
        m_services.openIssuerData();
}

#include "moc_tcertsettingsframe.cpp"
