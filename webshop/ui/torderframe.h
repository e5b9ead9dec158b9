#pragma once

#include "foundation/ui/tbaseframe.h"

#include <QString>
#include <QUrl>

#include <functional>

class DialogService;
class QPushButton;
class TDataForm;
class TKvDBGridXE;
class TWSDataForm;
class WebshopRefreshDriver;

// What the orders page needs of the main window.
struct OrderPageServices
{
    TDataForm &data;
    TWSDataForm &ws;
    DialogService &dialogs;
    WebshopRefreshDriver &driver;
    // A webshop stock-taking is open (downloads wait until it is closed).
    std::function<bool()> webshopInventoryOpen;
    // Opens a link with the desktop (the buyer's e-mail); unset: QDesktopServices.
    std::function<void(const QUrl &url)> openUrl;
    // The order-to-document conversions (invoice, deposit invoice, pro forma); unset: their
    // buttons stay hidden.
    std::function<void(int orderId, int kind)> toDocument;
};

// The webshop orders page: the order list, the download, the status dialog, the buyer's e-mail.
class TOrderFrame : public TBaseFrame
{
    Q_OBJECT
public:
    explicit TOrderFrame(OrderPageServices services, QWidget *parent = nullptr);
    ~TOrderFrame() override;

    // The download (with messages when asked); refused while a product waits for upload or a
    // webshop stock-taking is open. True when the download succeeded.
    bool Refresh(bool ShowMessage);
    // Whether a download must wait: a product not yet uploaded, an open webshop stock-taking.
    bool downloadBlocked();
    int listedOrders();
    int currentOrderId();
    void SetButtonSensitivity();
    // The status dialog for the current order; true when the status changed.
    bool ModifyStatus();
    void SendEmail();

    struct Ui
    {
        TKvDBGridXE *DbgOrders = nullptr;
        QPushButton *BuRefresh = nullptr;
        QPushButton *BuStatus = nullptr;
        QPushButton *BuEmail = nullptr;
        QPushButton *BuInvoice = nullptr;
        QPushButton *BuDepositInvoice = nullptr;
        QPushButton *BuProforma = nullptr;
    } ui;

    // The status dialog, while it is shown (tests drive it).
    std::function<void(class TOrderEditForm &form)> onStatusDialog;

    void release();

private:
    void ProviderNeedSet();
    QString text(const QString &key) const;

    OrderPageServices m_services;
    bool m_released = false;
};
