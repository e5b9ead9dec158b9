#pragma once

#include "foundation/ui/tbaseframe.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class DialogService;
class QCheckBox;
class QComboBox;
class QLineEdit;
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
    // The order sheet into the preview window, from which it prints; unset: no print button.
    std::function<void(const struct OrderSheetData &sheet)> printOrderSheet;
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
    // The current order deleted on the webshop and here after the question; true when deleted.
    bool DeleteOrder();
    // The details window of the current order; its new-order mark is cleared first.
    void ShowDetails();
    // The list's order: 0 by name, 1 by date (newest first), 2 by state; the search box is
    // shown only by name.
    void setSortOrder(int order);
    // By name: the first order whose billing name begins with the text, any case.
    bool searchByName(const QString &text);
    // The user ticked or cleared the new-order mark of the current order: stored at once.
    void setNewMark(bool isNew);

    struct Ui
    {
        TKvDBGridXE *DbgOrders = nullptr;
        QPushButton *BuRefresh = nullptr;
        QPushButton *BuStatus = nullptr;
        QPushButton *BuEmail = nullptr;
        QPushButton *BuInvoice = nullptr;
        QPushButton *BuDepositInvoice = nullptr;
        QPushButton *BuProforma = nullptr;
        QPushButton *BuDetails = nullptr;
        QPushButton *BuDelete = nullptr;
        QComboBox *CbSort = nullptr;
        QLineEdit *EdSearch = nullptr;
        QCheckBox *ChbNew = nullptr; // the current order's new-order mark
    } ui;

    // The status dialog, while it is shown (tests drive it).
    std::function<void(class TOrderEditForm &form)> onStatusDialog;
    // The details window, while it is shown (tests look at it).
    std::function<void(class TOrderDisplayForm &form)> onDetailsWindow;

    void release();

private:
    void ProviderNeedSet();
    QString text(const QString &key) const;
    void clearNewMark(int orderId);
    void afterListChange(int orderId);

    void showNewMark();
    void paintOrders();

    OrderPageServices m_services;
    bool m_released = false;
    std::unique_ptr<class DataLink> m_newMarkLink;
};
