#pragma once

#include "foundation/ui/tbaseform.h"
#include "webshop/refresh/wsorders.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class WebshopRefreshDriver;
class Connection;

// The status dialog of an order: the status list, the notification mail built from the chosen
// status's template, shown as HTML without scripts or outside resources, and the change sent
// to the webshop on OK.
class TOrderEditForm : public TBaseForm
{
    Q_OBJECT
public:
    TOrderEditForm(Connection &db, WebshopRefreshDriver &driver, const QString &webshopUrl,
                   int orderId, QWidget *parent = nullptr);

    // The status list, by id.
    struct Status
    {
        int id = 0;
        bool notify = false;
        QString name, description;
    };
    const QList<Status> &statuses() const { return m_statuses; }
    int OrderStatusID() const { return m_orderStatusId; }

    QComboBox *CbStatus = nullptr;
    QCheckBox *ChbSendMail = nullptr;
    QPlainTextEdit *MeMail = nullptr;
    QTextBrowser *WbPreview = nullptr;
    QLabel *LaUnknown = nullptr;
    QPushButton *BuOK = nullptr;
    QPushButton *BuCancel = nullptr;

    // Sends the chosen status; true when the webshop took it.
    bool SaveOrderStatus();

private:
    void ProviderNeedSet();
    void statusChanged();
    void showPreview();

    Connection &m_db;
    WebshopRefreshDriver &m_driver;
    QString m_webshopUrl;
    OrderMailValues m_order;
    QList<Status> m_statuses;
    int m_orderStatusId = 0;
    QStringList m_unknown; // the placeholders of the shown text the program does not fill
    QLabel *m_statusLabel = nullptr;
};
