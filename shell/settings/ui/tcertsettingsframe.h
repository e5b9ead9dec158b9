#pragma once

#include "foundation/ui/keyedtexts.h"
#include "shell/settings/ui/settingspage.h"

#include <QColor>
#include <QUrl>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TConfig;

// The options shared by all business documents: logo, gross prices and discounts (refused
// while drafts are open), environmental and deposit-return fees, data-erasing codes (the
// master-data tree follows these switches), print appearance, product search, online
// reporting, and the barcode tab with the firm's EAN-13 prefix.
class TCertSettingsFrame : public TSettingsPage
{
    Q_OBJECT
public:
    explicit TCertSettingsFrame(const SettingsPageServices &services, QWidget *parent = nullptr);

    void Load() override;

    // The file dialogs; replaced by tests. Empty when cancelled.
    std::function<QString()> chooseLogo;
    std::function<QString()> chooseFont;
    // The user's font folder, where installed fonts go.
    std::function<QString()> fontFolder;

    // Installs a TrueType font file into the user's font folder; false (nothing copied) when the
    // file is no font.
    bool installFont(const QString &fontFile);

    // The print tab's highlight colour, the font maker's page and the font's download.
    void BuPrintColorClick();
    void BuEcofontInWebClick();
    void BuAutoInstallFontClick();
    // The colour dialog preset with the colour; invalid when cancelled. Replaced by tests.
    std::function<QColor(const QColor &)> chooseColor;
    // Set on the font's download before it starts (tests trust their server's CA).
    std::function<void(class THTTPS &)> configureDownload;
    // Where the font is downloaded from.
    QString ecofontUrl = QStringLiteral(
        "https://www.ecofont.com/assets/files/ecofont_vera_sans_regular.ttf");
    static QUrl ecofontPage();

private:
    struct BoolOption
    {
        QCheckBox *box;
        bool (TConfig::*get)() const;
        void (TConfig::*set)(const bool &);
        std::function<void(bool)> after;
    };

    void buildUi();
    void addPrintExtras(QWidget *tab, class QFormLayout *layout);
    void printExtrasNeedSet();
    void showPrintColor();
    QWidget *buildSettingsTab();
    QWidget *buildPrintTab();
    QWidget *buildMoreTab();
    QWidget *buildBarcodeTab();
    void ProviderNeedSet();
    QCheckBox *option(QWidget *parent, const QString &name, const QString &captionKey,
                      bool (TConfig::*get)() const, void (TConfig::*set)(const bool &),
                      std::function<void(bool)> after = {});
    // Puts the box back to the stored value without running its handler.
    void revert(QCheckBox *box, bool stored);
    OpenDrafts openDrafts() const;
    void reloadMaintenance();
    void enableEnvFeeControls();

    void CeBbruttoEgysegarClick();
    void ChbUseReductionClick();
    void ChbEnvFeeEnabledClick();
    void CobEnvFeeFunctionChange();
    void BuLoadLogoClick();
    void BuSetUserDataClick();
    void BuDeleteLogoClick();
    void BuManualInstallFontClick();
    void ImICPTUnlockClick();

    void layoutEan13(int prefixLength);
    void showEan13Numbers();
    void EdEANExit();

    QList<BoolOption> m_options;
    bool m_muted = false;

    struct
    {
        QTabWidget *PcCertSettings = nullptr;
        QLabel *ImLogo = nullptr;
        QPushButton *BuLoadLogo = nullptr;
        QPushButton *BuSetUserData = nullptr;
        QPushButton *BuDeleteLogo = nullptr;
        QCheckBox *CeBbrutto_egysegar = nullptr;
        QCheckBox *ChbUseReduction = nullptr;
        QCheckBox *ChbEnvFeeEnabled = nullptr;
        QComboBox *CobEnvFeeFunction = nullptr;
        QCheckBox *ChbProductPriceWithoutEnvFeeInNote = nullptr;
        QCheckBox *ChbDRSEnabled = nullptr;
        QSpinBox *SEFelsoMargo = nullptr;
        QSpinBox *SEalsoMargo = nullptr;
        QSlider *TbPrintLineThickness = nullptr;
        QSlider *TbPrintLineColor = nullptr;
        QPushButton *BuManualInstallFont = nullptr;
        QPushButton *BuPrintColor = nullptr;
        QLabel *PaPrintColor = nullptr;
        QPushButton *BuEcofontInWeb = nullptr;
        QPushButton *BuAutoInstallFont = nullptr;
        QCheckBox *ChbDataErasingCodeEnabled = nullptr;
        QCheckBox *ChbDataErasingCodeUseMask = nullptr;
        QRadioButton *RabSearchByName = nullptr;
        QRadioButton *RabSearchByProdNum = nullptr;
        QRadioButton *RabSearchByBarcode = nullptr;
        QRadioButton *RbNewSearchMethod = nullptr;
        QRadioButton *RbOldSearchMethod = nullptr;
        QSpinBox *SpeInvoiceCountPerTransactions = nullptr;
        QPushButton *ImICPTUnlock = nullptr;
        QCheckBox *ChbBarcodeScannerFlag = nullptr;
        QSpinBox *SeEAN13_GS1PrefixLength = nullptr;
        QList<QLineEdit *> EdEAN; // positions 1 to 13
        QLabel *LaEAN13_ProductID = nullptr;
    } ui;
    KeyedTexts m_texts;
};
