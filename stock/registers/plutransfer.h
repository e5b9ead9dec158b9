#pragma once

#include "stock/registers/fileexchangeregister.h"

#include <QList>
#include <QString>

#include <set>

class Connection;
class TDataForm;

// The register's free article numbers (1 to 8179) that no product holds yet.
class PluIdPool
{
public:
    static constexpr int LastId = 8179;

    explicit PluIdPool(Connection &db);
    void refresh();
    bool hasFreeId() const { return !m_free.empty(); }
    // The smallest free number, taken from the pool; 0 when none is left.
    int nextId();

private:
    Connection &m_db;
    std::set<int> m_free;
};

// The product list's register actions: products marked for the register's article list (an
// article number from the pool), marked for removal, and the list copied into the register.
class PluTransfer
{
public:
    PluTransfer(TDataForm &data, PluIdPool &pool);

    // Marks the products for the register: new ones take a free number (PLUSTATUS 2), those with
    // a number are changed (1). Returns the products that cannot go: no barcode, a VAT key
    // without a register tax group, or no free number left (nothing is stored for them).
    QList<int> addToRegister(const QList<int> &productIds);
    // Marks the products for removal (4); one without a number is simply out (0).
    void removeFromRegister(const QList<int> &productIds);

    // The article lines of every product with a number and a register tax group, except those
    // marked for removal, by number.
    QList<QByteArray> articleLines();

    // Copies the list into the register: the new list first, then the removed articles taken
    // out one by one, so that the register never stands empty and a failed send leaves its old
    // list. Only when the register took everything do the marks clear (in one transaction) and
    // the removed products lose their numbers. Throws RegisterError with nothing changed here.
    // Returns the number of articles sent.
    int copyToRegister(FileExchangeRegister &cashRegister);

private:
    TDataForm &m_data;
    PluIdPool &m_pool;
};
