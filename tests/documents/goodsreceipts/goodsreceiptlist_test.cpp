// The goods-receipt list and its CSV export on a new installation's database: the ten columns
// of the closed receipts with their gross sums compared with a small golden file, a marker in
// a note doubled, an empty payment date empty; and a file that cannot be written is an error
// that leaves nothing behind.

#include "documents/goodsreceipts/goodsreceiptlist.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "tests/support/schemadatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class GoodsReceiptListTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        // Net 2 * 100 + 1 * 50 = 250, which is 317.5 with the 27% VAT; the second receipt's 3 * 10
        // = 30 makes 38.1.
        addReceipt(1, u"Nagyker Zrt."_s, u"sürgős \"A\" szállítás"_s, 1, u"2024-03-05"_s,
                   {{2, 100}, {1, 50}});
        addReceipt(2, u"Kisker Kft."_s, QString(), 0, QString(), {{3, 10}});
        m_list.objectName = u"BebizlistQ"_s;
        // The provider starts with an empty statement; openDocumentList is handed the real one
        // below.
        m_list.setProvider(std::make_shared<QueryProvider>(db(), QString()));
        m_list.addField(u"Fullsorszam"_s, FieldType::String, 32, FieldKind::Calculated);
        m_list.addField(u"SymbolDisplay"_s, FieldType::String, 8, FieldKind::Calculated);
        m_list.onCalcFields = [](DataSet &ds) {
            // The number is padded to six digits: B, 1 and 2024 give B000001/2024.
            ds.fieldByName(u"Fullsorszam"_s)
                .setAsString(u"%1%2/%3"_s.arg(ds.fieldByName(u"ELOTAG"_s).asString())
                                 .arg(ds.fieldByName(u"SORSZAM"_s).asInteger(), 6, 10, QChar(u'0'))
                                 .arg(ds.fieldByName(u"UTOTAG"_s).asInteger()));
            // Joins both symbols, so it works whichever side the currency has its symbol on; the
            // receipts here fill only the right one.
            ds.fieldByName(u"SymbolDisplay"_s)
                .setAsString(ds.fieldByName(u"LEFTSYMBOL"_s).asString() +
                             ds.fieldByName(u"RIGHTSYMBOL"_s).asString());
        };
        openDocumentList(m_list, documentListStatement(goodsReceiptListKind(), {}), 0);
    }
    void addReceipt(int number, const QString &supplier, const QString &note, int paid,
                    const QString &paidDate, const QList<QPair<double, double>> &lines)
    {
        const int id = number * 100;
        db().execute(u"INSERT INTO BEBIZF (ID, ELOTAG, SORSZAM, UTOTAG, SZALLITONEV, MEGJEGYZES, "
                     "FIZETVE, FIZETVEDATUM, FIZMOD, ROGZDAT, FIZHATIDO, LEZARVA, MODKESZLET, "
                     "SZAMLATIP, VALUTAID, ALAPVALUTAID, RIGHTSYMBOL) VALUES (?, 'B', ?, 2024, ?, "
                     "?, ?, ?, 'Átutalás', ?, '2024-03-10', 1, 1, 0, 1, 1, 'Ft')"_s,
                     {id, number, supplier, note.isEmpty() ? QVariant() : QVariant(note), paid,
                      paidDate.isEmpty() ? QVariant() : QVariant(paidDate),
                      u"2024-03-0%1"_s.arg(number)});
        int line = id;
        for (const auto &[quantity, price] : lines)
            db().execute(u"INSERT INTO BEBIZT (ID, SZAMLAAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
                         "VALUES (?, ?, 'x', ?, ?, 27)"_s,
                         {++line, id, quantity, price});
    }
    // Opened without text mode, so line ends are compared byte for byte. A file that can't be
    // opened fails the test here and reads as empty.
    static QByteArray read(const QString &name)
    {
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }

    DataSet m_list;
};

TEST_F(GoodsReceiptListTest, TheListSumsEachReceiptAndTheExportWritesItsTenColumns)
{
    // Stops at once when the list is wrong, since the file comparison would then only repeat the
    // failure less clearly.
    ASSERT_EQ(m_list.recordCount(), 2);
    const QString name = QDir(folder()).filePath(u"bevetel.csv"_s);
    exportGoodsReceiptList(m_list, name, u";"_s, u"\""_s, false);
    // Windows-1250, CR LF; the gross sums in the system's number format.
    EXPECT_EQ(read(name).toStdString(),
              read(QStringLiteral(GOLDEN_DIR "/goodsreceipts.csv")).toStdString());
}

TEST_F(GoodsReceiptListTest, AFileThatCannotBeWrittenIsAnErrorAndLeavesNothing)
{
    // The folder nincs is never created, so the file can't be opened for writing.
    const QString missingFolder = QDir(folder()).filePath(u"nincs/bevetel.csv"_s);
    EXPECT_THROW(exportGoodsReceiptList(m_list, missingFolder, u";"_s, u"\""_s, false),
                 std::runtime_error);
    EXPECT_FALSE(QFile::exists(missingFolder));
    // An empty file name must be reported as an error as well.
    EXPECT_THROW(exportGoodsReceiptList(m_list, QString(), u";"_s, u"\""_s, false),
                 std::runtime_error);
}

TEST_F(GoodsReceiptListTest, TheFiltersNarrowTheListAndTheOrderingsHold)
{
    // Added after SetUp opened the list; it shows because listed opens the list again for each
    // filter.
    addReceipt(3, u"Középker Bt."_s, QString(), 0, QString(), {{1, 5}});
    // Due 20th, 15th and 1st; the third in another currency, its paid column empty.
    db().execute(u"UPDATE BEBIZF SET FIZHATIDO='2024-03-20', INCOMINGCERTBOOKID=7 WHERE ID=100"_s);
    db().execute(u"UPDATE BEBIZF SET FIZHATIDO='2024-03-15', INCOMINGCERTBOOKID=8, VEVOAZO=55 "
                 "WHERE ID=200"_s);
    db().execute(u"UPDATE BEBIZF SET FIZHATIDO='2024-03-01', INCOMINGCERTBOOKID=8, VALUTAID=2, "
                 "FIZETVE=NULL WHERE ID=300"_s);
    // Opens the list with the filter and collects the ids in row order, so one comparison checks
    // both which receipts are listed and their sequence.
    const auto listed = [this](const DocumentListFilter &filter) {
        openDocumentList(m_list, documentListStatement(goodsReceiptListKind(), filter), 0);
        QList<int> ids;
        for (m_list.first(); !m_list.eof(); m_list.next())
            ids.append(int(m_list.fieldByName(u"ID"_s).asInteger()));
        return ids;
    };
    struct Case
    {
        const char *name;
        DocumentListFilter filter;
        QList<int> ids;
    };
    DocumentListFilter byDue;
    // Order 3 sorts by due date: the 1st, 15th and 20th give 300, 200, 100.
    byDue.order = 3;
    DocumentListFilter byDueInCurrencies = byDue;
    // Receipts 100 and 200 share currency 1, so they come first by due date, 200 then 100; 300
    // follows in currency 2 although it is due earliest.
    byDueInCurrencies.currencyFirst = true;
    DocumentListFilter unpaid;
    unpaid.typeOn = true;
    // With typeOn set, index 1 keeps the unpaid receipts and 0 the paid ones. Receipt 300, whose
    // FIZETVE is NULL, appears under neither.
    unpaid.typeIndex = 1;
    // Copied from unpaid so that typeOn stays set; otherwise the index would not narrow the list.
    DocumentListFilter paid = unpaid;
    paid.typeIndex = 0;
    DocumentListFilter book;
    book.bookIds = {8};
    DocumentListFilter supplier;
    supplier.customerOn = true;
    supplier.customerId = 55;
    const Case cases[] = {
        {"by date", {}, {100, 200, 300}},
        {"by due date", byDue, {300, 200, 100}},
        {"by due date within currencies", byDueInCurrencies, {200, 100, 300}},
        {"unpaid: an empty paid column is neither", unpaid, {200}},
        {"paid", paid, {100}},
        {"book", book, {200, 300}},
        {"supplier", supplier, {200}},
    };
    // The case's name goes into the message, and a failing case doesn't keep the later ones from
    // running.
    for (const Case &c : cases)
        EXPECT_EQ(listed(c.filter), c.ids) << c.name;
}

} // namespace
