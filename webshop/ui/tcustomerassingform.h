#pragma once

#include "foundation/ui/tbaseform.h"
#include "webshop/refresh/wsordercustomer.h"

#include <QList>
#include <QTimer>

#include <optional>

class Connection;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The buyer of a webshop order tied to a customer: the active customers by name, the first of
// the buyer's name chosen; the buyer added as a new customer (held back for ten seconds when a
// customer of the name exists, so that nobody makes a double by habit), or the chosen customer
// taken, optionally with the order's addresses. The window only decides: the conversion writes.
class TCustomerAssingForm : public TBaseForm
{
    Q_OBJECT
public:
    TCustomerAssingForm(Connection &db, OrderCustomer &buyer, QWidget *parent = nullptr);

    // What the user decided; nothing after Cancel.
    const std::optional<OrderCustomerChoice> &choice() const { return m_choice; }
    // A customer of the buyer's name was found (the add-as-new button waits).
    bool LocatedUser() const { return m_locatedUser; }
    int TimeCounter() const { return m_timeCounter; }
    // The customer of the current row; -1 on the "not selected" row.
    int currentCustomerId() const;

    QLabel *LaBuyerName = nullptr;
    QLabel *LaBuyerAddress = nullptr;
    QLabel *LaSeveral = nullptr; // more customers than one bear the buyer's name
    QLineEdit *EdSearch = nullptr;
    QTableWidget *DbgCustomers = nullptr;
    QPushButton *BuAddNew = nullptr;
    QPushButton *BuAssign = nullptr;
    QCheckBox *ChbUpdate = nullptr;
    QPushButton *BuCancel = nullptr;
    QTimer TiCountdown;

    // The search box's text: the first customer whose name begins with it, any case.
    void search(const QString &text);
    // One second of the add-as-new button's countdown.
    void countdownTick();

private:
    struct Row
    {
        int id = 0;
        QString name, address;
    };
    void ProviderNeedSet();
    void currentChanged();
    void showAddNewCaption();

    QList<Row> m_rows;
    QString m_searchStyle;
    bool m_locatedUser = false;
    int m_timeCounter = 10;
    std::optional<OrderCustomerChoice> m_choice;
};
