#pragma once

#include "foundation/ui/tbasesettingsframe.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class TConfig;

// What the stock settings page needs of the main window.
struct StockSettingsServices
{
    std::function<TConfig &()> config;
    std::function<bool(int right)> allowed; // the logged-in user's right
    std::function<bool()> webshopEnabled;
    // The check mode of the minimum and negative stock warnings changed (the data module reads
    // it at the next line entry).
    std::function<void(int mode)> checkModeChanged;
    // The gross values of the movement list were switched (the stock page shows or hides them).
    std::function<void()> movementListChanged;
};

// The stock settings page of the settings tree: which documents move stock and whether the user
// is asked, the stock warnings, how a new inventory opens, and how stock values are shown. Every
// option is stored as soon as it is changed.
class TStockSettingsFrame : public TBaseSettingsFrame
{
    Q_OBJECT
public:
    explicit TStockSettingsFrame(StockSettingsServices services, QWidget *parent = nullptr);
    ~TStockSettingsFrame() override;

    void Load() override;
    void UserTiltHandler() override;
    void WebshopGUIHandler(bool enableWebshop);

    struct
    {
        QTabWidget *PcStockSettings = nullptr;
        QRadioButton *RB_SzamlaModKeszlet = nullptr;
        QRadioButton *RB_SzlevModKeszlet = nullptr;
        QCheckBox *ChB_ConfirmKeszletMod = nullptr;
        QCheckBox *ChbStockMovementCheckAfterCertToCert = nullptr;
        QComboBox *CoB_OpenLeltarTermek = nullptr;
        QComboBox *CoB_OpenLeltarKeszlet = nullptr;
        QCheckBox *ChB_WarnKeszletNulla = nullptr;
        QCheckBox *ChB_WarnKeszletMin = nullptr;
        QComboBox *CobMinZeroStockCheckMode = nullptr;
        QCheckBox *ChbIncomingCertToWebshopQuantity = nullptr;
        QCheckBox *ChbInvoiceFromOrderFromWsQuantity = nullptr;
        QCheckBox *ChbLastInitCostSumOnInventory = nullptr;
        QCheckBox *ChbStockMovementException = nullptr;
        QCheckBox *ChbBruttoPriceInStockMovement = nullptr;
        // The diagram's invoice and delivery-note entries.
        QLabel *LaInvoice = nullptr;
        QLabel *LaInvoiceStorno = nullptr;
        QLabel *LaDelivery = nullptr;
        QLabel *LaDeliveryModify = nullptr;
    } ui;

private:
    void buildUi();
    void ProviderNeedSet();
    void confirmClicked();
    void radioClicked();
    void updateDiagram();
    QString text(const QString &key) const;
    TConfig &config() const { return m_services.config(); }

    StockSettingsServices m_services;
    QList<std::pair<QLabel *, QString>> m_diagramTexts;
};
