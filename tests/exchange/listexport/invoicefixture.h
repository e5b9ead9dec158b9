#pragma once

#include "data/lists/listdatasets.h"
#include "tests/exchange/listexport/fixturelistneighbours.h"
#include "tests/webshop/webshoptesting.h"

#include <QByteArray>
#include <QDate>
#include <QTemporaryDir>

// A new installation's database with four closed invoices, in the order of issue:
//
//   id   number           kind                 currency  customer  lines (qty x price @ VAT %)
//   9001 SZ000101/2026    normal, cash, paid   HUF       301       2 x 1000.5 @27 (fee row),
//                                                                  1 x 333 @18, 3 x 99.9 @5,
//                                                                  1 x 500 @0, 1 x 250 @0 (AAM)
//   9002 SZ000102/2026    normal, transfer     EUR (400) 302       2 x 12.345 @27, 1 x 10 @0
//   9003 SZ000103/2026    cancels 9001         HUF       301       the lines of 9001 negated
//   9004 SZ000104/2026    deposit, paid        HUF       302       1 x 10000 @27, voucher BANK-77
//
// Customer 301's name holds "&", "<", quotes and a line break.
class InvoiceFixtureTest : public WebshopTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    Connection &db() { return data().DataBase; }
    // The invoice list over every closed invoice, in order of issue.
    DataSet &openList();
    QByteArray fileBytes(const QString &path);
    // The golden file of this folder's golden/ by name.
    QByteArray golden(const QString &name);
    // Compares a written file with its golden file; LEDGORA_UPDATE_GOLDEN=1 writes it instead.
    void expectGolden(const QString &path, const QString &name);

    static constexpr int Huf = 1;
    int m_eur = 0;
    FixtureListNeighbours m_listNeighbours;
    std::unique_ptr<ListDataSets> m_lists;
    QTemporaryDir m_folder;

    void invoice(int id, int serial, int kind, int cast, int currency, double factor, int customer,
                 const QString &name, const QDate &issued, const QString &payMode);
    int line(int invoiceId, double quantity, double price, double vat, int vatKey);
};
