#pragma once

#include "foundation/ui/tbasesettingsframe.h"

#include <functional>

class DataSet;
class DialogService;
class QAction;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class TDataForm;
class TKvDBGridXE;
class TWSDataForm;
class WebshopRefreshDriver;

// What the webshop's list pages work with.
struct WebshopListPageServices
{
    TDataForm &data;
    TWSDataForm &ws;
    DialogService &dialogs;
    // The driver every webshop transfer goes through; null while there is none.
    std::function<WebshopRefreshDriver *()> driver;
    // Whether the logged-in user holds the right (an AccessRight index).
    std::function<bool(int right)> userHasRight = [](int) { return true; };
};

// The common frame of the lists the webshop owns and the program downloads (manufacturers,
// shipping and payment methods): a header strip with the button that reads the list again from
// the database, the read-only grid, a footer with the download button, and a popup menu whose
// last item downloads the list.
class TWebshopListPage : public TBaseSettingsFrame
{
    Q_OBJECT
public:
    // right: the AccessRight index the page requires.
    TWebshopListPage(WebshopListPageServices services, DataSet &dataSet, int right,
                     const QString &refreshButtonName, QWidget *parent = nullptr);
    ~TWebshopListPage() override;

    void Load() override;
    void UserTiltHandler() override;

    TKvDBGridXE *Grid() const { return m_grid; }
    QPushButton *BuNetRefresh() const { return m_netRefresh; }
    QPushButton *RefreshButton() const { return m_refresh; }
    QMenu *PopupMenu() const { return m_popup; }
    QAction *DownloadAction() const { return m_download; }

    // Downloads the list from the webshop, with the messages shown; the command's result.
    int DownloadClick();
    // Drops unapplied changes and reads the list again from the database behind a busy window.
    void BuNetRefreshClick();

protected:
    virtual int download(WebshopRefreshDriver &driver) = 0;
    virtual void afterDownload() {}
    virtual void setTexts();
    QString text(const QString &key) const;
    QHBoxLayout *footerLayout() const { return m_footerLayout; }
    QPushButton *addFooterButton(const QString &objectName, std::function<void()> work);
    QAction *addMenuAction(const QString &objectName, const QKeySequence &shortcut,
                           std::function<void()> work);

    WebshopListPageServices m_services;
    DataSet &m_dataSet;

private:
    int m_right;
    TKvDBGridXE *m_grid = nullptr;
    QPushButton *m_netRefresh = nullptr;
    QPushButton *m_refresh = nullptr;
    QHBoxLayout *m_footerLayout = nullptr;
    QMenu *m_popup = nullptr;
    QAction *m_download = nullptr;
};

// The manufacturers: listed, searched by the start of the name, never deleted here.
class TManufacturerSettingsFrame : public TWebshopListPage
{
    Q_OBJECT
public:
    explicit TManufacturerSettingsFrame(WebshopListPageServices services,
                                        QWidget *parent = nullptr);

    QLineEdit *EdSearch = nullptr;

protected:
    int download(WebshopRefreshDriver &driver) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The webshop's shipping methods.
class TShippingServiceFrame : public TWebshopListPage
{
    Q_OBJECT
public:
    explicit TShippingServiceFrame(WebshopListPageServices services, QWidget *parent = nullptr);

protected:
    int download(WebshopRefreshDriver &driver) override;
};

// The webshop's payment methods, each linkable to one of the program's payment modes.
class TPaymentServiceFrame : public TWebshopListPage
{
    Q_OBJECT
public:
    explicit TPaymentServiceFrame(WebshopListPageServices services, QWidget *parent = nullptr);

    void Load() override;
    // Links the current method to the payment mode chosen in the link window.
    void BuLinkClick();
    // Unlinks the current method after asking; a method not linked is left alone.
    void BuUnlinkClick();
    void SetLinkButtons();

    QPushButton *BuLink = nullptr;
    QPushButton *BuUnlink = nullptr;
    QAction *MiLink = nullptr;
    QAction *MiUnlink = nullptr;

protected:
    int download(WebshopRefreshDriver &driver) override;
    void afterDownload() override { SetLinkButtons(); }
    void setTexts() override;
};
