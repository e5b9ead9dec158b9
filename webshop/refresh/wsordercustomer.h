#pragma once

#include <QList>
#include <QString>

class Connection;

// Whom a document made from an order is made out to: a local customer (taking the order's
// billing and postal data when updateFromOrder is set), or a new customer made from the order
// (customerId 0).
struct OrderCustomerChoice
{
    int customerId = 0;
    bool updateFromOrder = false;
};

// The buyer of a webshop order tied to a local customer: the customers of the buyer's name, a
// new customer made from the order, or a chosen customer's data taken from the order. Every
// value goes in as a parameter.
class OrderCustomer
{
public:
    OrderCustomer(Connection &db, int orderId);

    bool orderFound() const { return m_found; }
    const QString &buyerName() const { return m_invoiceName; }
    // "zip city address" of the billing address.
    QString buyerAddress() const;

    // The active customers whose name equals the buyer's, ignoring case, by name and id. More
    // than one: the user has to choose which one is meant.
    QList<int> sameNamed();
    // A new active customer of the order's billing and postal data, phone, e-mail and contact,
    // under newId. A refused insert throws (nothing stored), so no draft is left without its
    // customer.
    void insertFromOrder(int newId);
    // The chosen customer takes every value of the order that is not empty: name, postal code,
    // city and address of the billing and of the postal address.
    void updateFromOrder(int customerId);

private:
    Connection &m_db;
    bool m_found = false;
    QString m_invoiceName, m_invoiceZip, m_invoiceCity, m_invoiceAddress;
    QString m_postName, m_postZip, m_postCity, m_postAddress;
    QString m_phone, m_email, m_contact;
};
