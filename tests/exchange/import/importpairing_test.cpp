// Pairing the sender's keys with local records: the check bits as bits, the list of staged
// invoices one row each, the exchange factor of the paired currency.

#include "importtesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ImportPairingTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        stageTwoInvoices();
    }
    int bitsOf(qint64 invoiceId) { return data().invoice(invoiceId).checkBits; }
    int rowBits(qint64 invoiceId, qint64 articleId)
    {
        return count(u"SELECT CHECKOK FROM SZLAIMPORT WHERE INVOICEID=? AND ARTICLEID=?"_s,
                     {invoiceId, articleId});
    }
    int anyLocal(const QString &table)
    {
        return count(u"SELECT FIRST 1 ID FROM %1 ORDER BY ID"_s.arg(table));
    }
};

TEST_F(ImportPairingTest, AnInvoiceIsReadyOnlyWhenEveryPairingIsMade)
{
    EXPECT_EQ(bitsOf(501), 15);
    const int currency = anyLocal(u"CURRENCY"_s);
    const int payMode = anyLocal(u"FIZMOD"_s);
    EXPECT_TRUE(data().createPairing(PairingKind::Customer, 71, u"Kovács és Társa Kft."_s, 1));
    EXPECT_EQ(data().pairings(PairingKind::Customer).at(0).foreignName, u"Kovács és Társa Kft."_s);
    EXPECT_EQ(bitsOf(501), 14);
    EXPECT_EQ(bitsOf(502), 15); // another customer key
    data().createPairing(PairingKind::PayMode, 3, u"Átutalás"_s, payMode);
    data().createPairing(PairingKind::Currency, 9, u"Forint"_s, currency);
    data().createPairing(PairingKind::Product, 1001, u"Csavar M6"_s, 1);
    // One line's product is still unpaired: the invoice waits for it.
    EXPECT_EQ(rowBits(501, 1001), 0);
    EXPECT_EQ(rowBits(501, 1002), 2);
    EXPECT_EQ(bitsOf(501), 2);
    EXPECT_FALSE(data().invoice(501).ready());
    data().createPairing(PairingKind::Product, 1002, u"Anya M6"_s, 2);
    EXPECT_EQ(bitsOf(501), 0);
    EXPECT_TRUE(data().invoice(501).ready());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE INVOICEID=501 AND IMPORTABLE=1"_s), 2);
    // A second pairing of a key writes nothing.
    EXPECT_FALSE(data().createPairing(PairingKind::Customer, 71, u"Más"_s, 2));
    EXPECT_EQ(data().getForeignKey(PairingKind::Customer, 71), 1);
    EXPECT_EQ(data().getForeignKey(PairingKind::Customer, 72), -1);
}

TEST_F(ImportPairingTest, RemovingAPairingSetsItsBitWithoutDisturbingTheOthers)
{
    data().createPairing(PairingKind::Customer, 71, u"Kovács"_s, 1);
    data().createPairing(PairingKind::PayMode, 3, u"Átutalás"_s, anyLocal(u"FIZMOD"_s));
    data().createPairing(PairingKind::Currency, 9, u"Forint"_s, anyLocal(u"CURRENCY"_s));
    EXPECT_EQ(rowBits(501, 1001), 2);
    EXPECT_EQ(rowBits(502, 1002), 3); // its own customer and product unpaired
    // An older database may hold a key twice: while one pairing stays, the rows stay paired.
    db().execute(u"INSERT INTO VEVOSYNC (ID, VEVOID, FOREIGNKEY, FOREIGNNAME, ISLOCAL) VALUES "
                 "(gen_id(IDGEN,1), 1, 71, 'Kovács', 0)"_s);
    // A row of the key that is not checked yet stays unchecked (-1 + 1 would read as paired).
    db().execute(u"INSERT INTO SZLAIMPORT (ID, INVOICEID, CUSTOMERID, ARTICLEID, CHECKOK, "
                 "IMPORTABLE, IMPORTED) VALUES (gen_id(IDGEN,1), 503, 71, 1003, -1, -1, 0)"_s);
    const QList<ImportData::Pairing> customers = data().pairings(PairingKind::Customer);
    ASSERT_EQ(customers.size(), 2);
    data().removePairing(PairingKind::Customer, customers.at(0).id);
    EXPECT_EQ(rowBits(501, 1001), 2);
    data().removePairing(PairingKind::Customer, customers.at(1).id);
    EXPECT_EQ(rowBits(501, 1001), 3); // bit 1 joined bit 2
    EXPECT_EQ(rowBits(503, 1003), -1);
    EXPECT_EQ(rowBits(502, 1002), 3); // another customer: untouched
    // Removing again (the bit is already set) leaves it as it is.
    db().execute(u"INSERT INTO VEVOSYNC (ID, VEVOID, FOREIGNKEY, FOREIGNNAME, ISLOCAL) VALUES "
                 "(gen_id(IDGEN,1), 1, 71, 'Kovács', 0)"_s);
    data().removePairing(PairingKind::Customer, data().pairings(PairingKind::Customer).at(0).id);
    EXPECT_EQ(rowBits(501, 1001), 3);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE INVOICEID=501 AND IMPORTABLE=0"_s), 2);
}

TEST_F(ImportPairingTest, TheListShowsEachInvoiceOnceWithTheStateOfAllItsLines)
{
    // A line whose header columns differ from the first line's still belongs to the invoice.
    db().execute(u"UPDATE SZLAIMPORT SET CUSTOMERNAME='Kovács Kft. (új név)' "
                 "WHERE INVOICEID=501 AND ARTICLEID=1002"_s);
    data().createPairing(PairingKind::Customer, 71, u"Kovács"_s, 1);
    data().createPairing(PairingKind::Customer, 72, u"Nagy"_s, 2);
    data().createPairing(PairingKind::PayMode, 3, u"Átutalás"_s, anyLocal(u"FIZMOD"_s));
    data().createPairing(PairingKind::Currency, 9, u"Forint"_s, anyLocal(u"CURRENCY"_s));
    data().createPairing(PairingKind::Product, 1002, u"Anya"_s, 2);
    const QList<StagedInvoice> list = data().invoices(true);
    ASSERT_EQ(list.size(), 2);
    // 501 still waits for product 1001 and comes first; 502 is ready.
    EXPECT_EQ(list.at(0).invoiceId, 501);
    EXPECT_EQ(list.at(0).checkBits, 2);
    EXPECT_EQ(list.at(0).customerName, u"Kovács és Társa Kft."_s);
    EXPECT_EQ(list.at(0).orderNumber, u"R-77"_s);
    EXPECT_EQ(list.at(1).invoiceId, 502);
    EXPECT_TRUE(list.at(1).ready());
    EXPECT_EQ(data().lines(501).size(), 2);

    data().setImportedField(502, true);
    EXPECT_EQ(data().invoices(false).size(), 1);
    EXPECT_TRUE(data().invoice(502).imported);
    EXPECT_FALSE(data().invoice(502).ready());
    data().setToQuotationField(501, true);
    EXPECT_TRUE(data().invoice(501).toQuotation);
}

TEST_F(ImportPairingTest, RemovalsWorkOnTheirRows)
{
    data().createPairing(PairingKind::Customer, 71, u"Kovács"_s, 1);
    data().createPairing(PairingKind::PayMode, 3, u"Átutalás"_s, anyLocal(u"FIZMOD"_s));
    data().createPairing(PairingKind::Currency, 9, u"Forint"_s, anyLocal(u"CURRENCY"_s));
    data().createPairing(PairingKind::Product, 1001, u"Csavar"_s, 1);
    // The unpaired rows: 501's product 1002 line and 502.
    EXPECT_EQ(data().remove(ImportData::Removal::Unpaired), 2);
    EXPECT_EQ(stagedRows(), 1);
    EXPECT_TRUE(data().invoice(501).ready());
    EXPECT_EQ(data().remove(ImportData::Removal::Done), 0);
    EXPECT_EQ(data().remove(ImportData::Removal::Invoice, 501), 1);
    EXPECT_EQ(stagedRows(), 0);
}

TEST_F(ImportPairingTest, StagedRowsGetTheBitsOfThePairingsMadeBefore)
{
    data().createPairing(PairingKind::Customer, 71, u"Kovács"_s, 1);
    data().createPairing(PairingKind::Product, 1001, u"Csavar"_s, 1);
    data().createPairing(PairingKind::PayMode, 3, u"Átutalás"_s, anyLocal(u"FIZMOD"_s));
    // A row an earlier staging left unchecked is checked with the next file's rows.
    db().execute(u"INSERT INTO SZLAIMPORT (ID, INVOICEID, CUSTOMERID, ARTICLEID, PAYMODEID, "
                 "CURRENCYID, IMPORTED) VALUES (gen_id(IDGEN,1), 503, 71, 1002, 3, 9, 0)"_s);
    struct Case
    {
        qint64 invoice;
        QVariant customer, product; // invalid: the file has no such column for the row
        int bits;
    };
    const Case cases[] = {
        {600, qint64(71), qint64(1001), 8}, // only the currency unpaired
        {600, qint64(71), qint64(1002), 8 | 2}, {601, qint64(72), qint64(1001), 8 | 1},
        {602, QVariant(), qint64(1001), 8 | 1}, // no customer key: unpaired
        {602, qint64(71), QVariant(), 8 | 2},
    };
    QList<InvoiceImportFiles::Row> rows;
    for (const Case &c : cases) {
        InvoiceImportFiles::Row row;
        row.line = int(rows.size()) + 1;
        row.values = {
            {u"INVOICEID"_s, c.invoice}, {u"PAYMODEID"_s, qint64(3)}, {u"CURRENCYID"_s, qint64(9)}};
        if (c.customer.isValid())
            row.values.insert(u"CUSTOMERID"_s, c.customer);
        if (c.product.isValid())
            row.values.insert(u"ARTICLEID"_s, c.product);
        rows.append(row);
    }
    ASSERT_EQ(data().stage(rows).stagedRows, int(std::size(cases)));
    const auto bitsAndImportable = [this](int row) {
        Cursor cursor = db().openCursor(u"SELECT CHECKOK, IMPORTABLE FROM SZLAIMPORT WHERE "
                                        "INVOICEID >= 600 ORDER BY ID"_s);
        for (int i = 0; i <= row; ++i)
            cursor.next();
        return std::pair{int(cursor.toInt(0)), int(cursor.toInt(1))};
    };
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(bitsAndImportable(i), std::pair(cases[i].bits, 0)) << "row " << i;
    EXPECT_EQ(count(u"SELECT CHECKOK FROM SZLAIMPORT WHERE INVOICEID=503"_s), 8 | 2);

    data().createPairing(PairingKind::Currency, 9, u"Forint"_s, anyLocal(u"CURRENCY"_s));
    EXPECT_EQ(bitsAndImportable(0), std::pair(0, 1));
    EXPECT_EQ(bitsAndImportable(3), std::pair(1, 0));
    // A pairing removed elsewhere (a product deleted) sets the bit of its key's rows at once.
    db().execute(u"DELETE FROM CIKKSYNC WHERE FOREIGNKEY=1001"_s);
    EXPECT_EQ(bitsAndImportable(0), std::pair(2, 0));
    EXPECT_EQ(bitsAndImportable(2), std::pair(1 | 2, 0));
    // Rows whose bits were written while the key's pairing was not seen yet (as by a staging
    // beside another workstation's pairing) are checked again when the key is paired again.
    db().execute(u"UPDATE SZLAIMPORT SET CHECKOK = 1 + 2, IMPORTABLE = 0 WHERE INVOICEID = 600 "
                 "AND ARTICLEID = 1002"_s);
    EXPECT_FALSE(data().createPairing(PairingKind::Customer, 71, u"Kovács"_s, 1));
    EXPECT_EQ(bitsAndImportable(1), std::pair(2, 0));
    EXPECT_EQ(bitsAndImportable(2), std::pair(1 | 2, 0)); // customer 72: not checked again
}

// The staged rows' bits after each pairing, removal and removal elsewhere equal what a check of
// every row against the pairing tables gives. One number serves as a customer, a product, a pay
// mode and a currency key at once; two rows are not checked yet (as a staging interrupted leaves
// them) and are checked by the first pairing of one of their keys.
TEST_F(ImportPairingTest, EachPairingLeavesTheBitsAFullCheckGives)
{
    struct Row
    {
        int customer, product, payMode, currency;
        QVariant checkOk; // 15: nothing paired; -1 or empty: not checked yet
    };
    const Row rows[] = {
        {7, 7, 7, 7, 15}, {7, 8, 3, 9, 15}, {8, 7, 7, 9, 15}, {8, 8, 3, 7, 15},
        {7, 7, 3, 9, -1}, {8, 7, 7, 9, {}}, {7, 8, 7, 7, 15},
    };
    int id = 90000;
    for (const Row &row : rows) {
        db().execute(u"INSERT INTO SZLAIMPORT (ID, INVOICEID, CUSTOMERID, ARTICLEID, PAYMODEID, "
                     "CURRENCYID, CHECKOK, IMPORTABLE, IMPORTED) VALUES (?, ?, ?, ?, ?, ?, ?, "
                     "?, 0)"_s,
                     {++id, 700 + id % 3, row.customer, row.product, row.payMode, row.currency,
                      row.checkOk, row.checkOk == 15 ? 0 : -1});
    }
    // Every row's bits and mark as a check of every row gives them, beside what is stored; a
    // row not checked yet as it is.
    const auto states = [this] {
        QStringList stored, checked;
        Cursor rows = db().openCursor(
            u"SELECT S.ID, S.CHECKOK, S.IMPORTABLE, "
            "IIF(EXISTS (SELECT 1 FROM VEVOSYNC P WHERE P.FOREIGNKEY = S.CUSTOMERID), 0, 1) + "
            "IIF(EXISTS (SELECT 1 FROM CIKKSYNC P WHERE P.FOREIGNKEY = S.ARTICLEID), 0, 2) + "
            "IIF(EXISTS (SELECT 1 FROM FIZMODSYNC P WHERE P.FOREIGNKEY = S.PAYMODEID), 0, 4) + "
            "IIF(EXISTS (SELECT 1 FROM VALUTASYNC P WHERE P.FOREIGNKEY = S.CURRENCYID), 0, 8) "
            "FROM SZLAIMPORT S WHERE S.ID > 90000 ORDER BY S.ID"_s);
        while (rows.next()) {
            const QString row = rows.toString(0) + u':';
            const QString state =
                row + (rows.isNull(1) ? u"-"_s : rows.toString(1)) + u'/' + rows.toString(2);
            stored << state;
            if (rows.isNull(1) || rows.toInt(1) < 0)
                checked << state;
            else
                checked << row + rows.toString(3) + u'/' + (rows.toInt(3) == 0 ? u"1"_s : u"0"_s);
        }
        return std::pair{stored.join(u' '), checked.join(u' ')};
    };
    // What each step does to the pairings: a pairing made in the import's window, undone there,
    // pointed at another record there, or removed elsewhere (as by a product's deletion).
    enum class Act { Pair, Undo, Repoint, RemovedElsewhere };
    struct Step
    {
        Act act;
        PairingKind kind;
        int key;
    };
    const Step steps[] = {
        {Act::Pair, PairingKind::Customer, 7},
        {Act::Pair, PairingKind::Product, 7},
        {Act::Pair, PairingKind::PayMode, 7},
        {Act::Pair, PairingKind::Currency, 9},
        {Act::Pair, PairingKind::PayMode, 3},
        {Act::Undo, PairingKind::Product, 7},
        {Act::Pair, PairingKind::Customer, 8},
        {Act::Repoint, PairingKind::Customer, 7},
        {Act::Pair, PairingKind::Product, 7},
        {Act::Pair, PairingKind::Currency, 7},
        {Act::Pair, PairingKind::Product, 8},
        {Act::RemovedElsewhere, PairingKind::Customer, 8},
        {Act::RemovedElsewhere, PairingKind::Product, 7},
        {Act::Pair, PairingKind::Customer, 8},
        {Act::Pair, PairingKind::Product, 7},
    };
    const char *const pairingTables[] = {"VEVOSYNC", "CIKKSYNC", "FIZMODSYNC", "VALUTASYNC"};
    const auto checkedRow = [this](int row) {
        return count(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE ID = ? AND CHECKOK >= 0"_s, {row}) ==
               1;
    };
    int number = 0;
    for (const Step &step : steps) {
        const QString table = QLatin1StringView(pairingTables[int(step.kind)]);
        switch (step.act) {
        case Act::Pair:
            data().createPairing(step.kind, step.key, u"Név"_s, 1);
            break;
        case Act::Undo:
            data().removePairing(
                step.kind,
                count(u"SELECT FIRST 1 ID FROM %1 WHERE FOREIGNKEY = ?"_s.arg(table), {step.key}));
            break;
        case Act::Repoint:
            data().changePairing(step.kind, step.key, 2);
            break;
        case Act::RemovedElsewhere:
            db().execute(u"DELETE FROM %1 WHERE FOREIGNKEY = ?"_s.arg(table), {step.key});
            break;
        }
        const auto [stored, checked] = states();
        EXPECT_EQ(stored, checked)
            << "step " << number << ": " << table.toStdString() << " " << step.key;
        if (number++ == 0) {
            EXPECT_TRUE(checkedRow(90005)); // customer 7's
            EXPECT_FALSE(checkedRow(90006));
        }
    }
    EXPECT_TRUE(checkedRow(90006)); // by product 7's pairing
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE ID > 90000 AND CHECKOK = 0 AND "
                    "IMPORTABLE = 1"_s),
              7);
}

TEST_F(ImportPairingTest, TheExchangeFactorIsThePairedCurrencys)
{
    EXPECT_EQ(data().exchangeFactor(501), -1);
    const int currency = anyLocal(u"CURRENCY"_s);
    db().execute(u"UPDATE CURRENCY SET CVALUE=2 WHERE ID=?"_s, {currency});
    data().createPairing(PairingKind::Currency, 9, u"Forint"_s, currency);
    EXPECT_DOUBLE_EQ(data().exchangeFactor(501), 2);
    db().execute(u"DELETE FROM CURRENCY WHERE ID=?"_s, {currency});
    EXPECT_EQ(data().exchangeFactor(501), -1);
}

} // namespace
