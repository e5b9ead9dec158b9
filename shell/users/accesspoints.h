#pragma once

#include "data/users/accessrights.h"

#include "data/users/users.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

// The rights boxes of the user editor and their rules: group boxes that enable and clear their
// members, members whose last clearing clears the group, the webshop box that unlocks the orders
// and the webshop stock-taking. A box is named by the right it stores; the "Felhasználók" box,
// which stores nothing, by right 36 (the users page), which no box grants.
class AccessPoints
{
public:
    static constexpr int UsersBox = AccessRight::UsersPage;      // "Felhasználók", not stored
    static constexpr int ProductsBox = AccessRight::Products;    // "Termékek", stored as 38 and 48
    static constexpr int WebshopBox = AccessRight::Webshop;      // "Webáruház"
    static constexpr int OrdersBox = AccessRight::WebshopOrders; // "Rendelések"
    static constexpr int CustomersBox = AccessRight::Customers;  // "Vevők"
    static constexpr int ProductsSettingsBox = AccessRight::ProductSettings; // "Termékek" (61)

    AccessPoints();

    // Every box, in the order the editor lays them out.
    static QList<int> boxes();
    // The group boxes; the language key of a box's caption.
    static QList<int> groupBoxes();
    static QString captionKey(int box);
    // The boxes a group box enables and clears (its members on screen).
    static QList<int> membersOf(int groupBox);

    bool isChecked(int box) const;
    bool isEnabled(int box) const;
    // A change made by the program: runs the box's rules when the state changes.
    void setChecked(int box, bool checked);
    // The user's click on a box: toggles it when enabled; false when it is disabled.
    bool click(int box);

    // Ticks the boxes from the flags, group by group, each change running the box's rules; the
    // boxes ticked before do not count.
    void LoadAccessPoints(const TAccountPointArray &flags);
    TAccountPointArray SaveCheckedAccessPoints() const;

private:
    void changed(int box);
    void applyGroupRule(int groupBox);
    void applyMemberRule(int groupBox);
    void applyWebshopRule();
    void setEnabled(int box, bool enabled);

    QMap<int, bool> m_checked;
    QMap<int, bool> m_enabled;
};
