#pragma once

#include "tests/support/schemadatabase.h"

#include <QDateTime>
#include <QSet>
#include <QString>

class DataSet;

// A new installation's database with invoices and goods receipts in forint and euro:
//
//   invoice  currency customer      lines (product x quantity @ price, VAT 27%)  issued
//   1001     HUF      9201 (group)  9301 x 6 @ 100                             2024-01-31 15:00
//   1002     HUF      9202          9302 x 20 @ 50, storno, "Átutalás"         2024-02-01
//   1003     EUR      9201 (group)  9301 x 3 @ 10, multiplier 400, paid 01-20  2024-01-15
//   1004     HUF      9202          9301 x 8 @ 10, deposit invoice              2024-01-10
//   1005     HUF      9202          9301 x 12 @ 5                              2024-03-01
//
// Every invoice but 1002 is paid by "Készpénz" and lies in invoice book 1, 1002 in book 2.
// Product 9301 is in category 9401. Goods receipts: 2001 (HUF, product 9301 x 5 @ 20) and
// 2002 (EUR, type 3, which no goods-receipt query shows).
class SalesDatabaseTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override;

    int hufId() const { return m_hufId; }
    static constexpr int EurId = 9100;

    void insertInvoice(int id, int currencyId, int customerId, const QDateTime &issued,
                       int szamlaTip = 0, int invoiceCast = 1, double multiplier = 1,
                       const QString &fizmod = QStringLiteral("Készpénz"), int book = 1);
    void insertLine(int id, int invoiceId, int productId, double quantity, double price,
                    const QString &table = QStringLiteral("SZLAKIT"));

    // The IDs of the rows of an opened query.
    static QSet<qint64> ids(DataSet &query, const QString &field = QStringLiteral("ID"));

private:
    int m_hufId = 0;
};
