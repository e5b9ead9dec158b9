// Invoice files read into the staging table: what is staged, what is never taken from a file,
// what refuses a file whole, and where the file goes afterwards.

#include "importtesting.h"

#include "exchange/import/importfiles.h"

#include <QDate>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using ImportKind = InvoiceFileImport::Outcome::Kind;

namespace {

class InvoiceImportTest : public ImportTest
{
};

TEST_F(InvoiceImportTest, XmlStagesAllLinesOfInterleavedInvoicesAndNoStateTheFileNames)
{
    const QString path = handOver(u"two-invoices.xml"_s);
    const auto outcome = import(path);
    ASSERT_EQ(outcome.kind, ImportKind::Staged) << outcome.error.toStdString();
    EXPECT_EQ(outcome.stagedRows, 3);
    EXPECT_EQ(outcome.invoices, (QList<qint64>{501, 502}));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE INVOICEID=501"_s), 2);

    // The file named ID 7 and 8, CHECKOK 0, IMPORTED 1, IMPORTABLE 1 and TOQUOTATION 1: none of
    // it is taken. Nothing is paired yet, so every line has all four bits.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE ID IN (7, 8)"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE CHECKOK=15 AND IMPORTABLE=0 AND "
                    "IMPORTED=0 AND TOQUOTATION=0"_s),
              3);
    // A decimal comma reads as a point; the date is year.month.day.
    Cursor first = db().openCursor(u"SELECT QUANTITY, PERFORMDATE, CUSTOMERNAME FROM SZLAIMPORT "
                                   "WHERE INVOICEID=501 ORDER BY ID"_s);
    ASSERT_TRUE(first.next());
    EXPECT_DOUBLE_EQ(first.toDouble(0), 1.5);
    EXPECT_EQ(first.toDate(1), QDate(2026, 3, 14));
    EXPECT_EQ(first.toString(2), u"Kovács és Társa Kft."_s);

    // The handed-over file moved into "Imported".
    EXPECT_TRUE(outcome.moved);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder()).filePath(u"Imported/two-invoices.xml"_s)));
}

TEST_F(InvoiceImportTest, TheSameFileImportedTwiceIsStagedOnce)
{
    for (const QString &name : {u"two-invoices.xml"_s, u"invoices.csv"_s}) {
        SCOPED_TRACE(name.toStdString());
        const int before = stagedRows();
        const auto first = import(handOver(name));
        ASSERT_EQ(first.kind, ImportKind::Staged) << first.error.toStdString();
        const int once = stagedRows();
        EXPECT_GT(once, before);
        const auto second = import(handOver(name));
        EXPECT_EQ(second.kind, ImportKind::NothingNew);
        EXPECT_EQ(second.skippedRows, once - before);
        EXPECT_EQ(stagedRows(), once);
    }
}

TEST_F(InvoiceImportTest, CsvValuesKeepTheirSemicolonsAndQuotes)
{
    const auto outcome = import(handOver(u"invoices.csv"_s));
    ASSERT_EQ(outcome.kind, ImportKind::Staged) << outcome.error.toStdString();
    Cursor row = db().openCursor(u"SELECT ARTICLENAME, COMMENT, CUSTOMERNAME, ARTICLEUNITPRICE, "
                                 "ARTICLEVAT, QUANTITY, PERFORMDATE, CHECKOK FROM SZLAIMPORT "
                                 "WHERE INVOICEID=701 ORDER BY ID"_s);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.toString(0), u"Tábla; fehér"_s);
    EXPECT_EQ(row.toString(1), u"Megjegyzés \"idézőjellel\"; pontosvesszővel"_s);
    EXPECT_EQ(row.toString(2), u"Szabó \"Kisker\" Kft."_s);
    EXPECT_DOUBLE_EQ(row.toDouble(3), 250.5);
    EXPECT_DOUBLE_EQ(row.toDouble(4), 27);
    EXPECT_DOUBLE_EQ(row.toDouble(5), 2);
    EXPECT_EQ(row.toDate(6), QDate(2026, 4, 2));
    EXPECT_EQ(row.toInt(7), 15);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.toString(0), u"Filc"_s);
}

TEST_F(InvoiceImportTest, ABrokenFileIsRefusedWholeAndStaysWhereItWas)
{
    struct Case
    {
        QString file;
        int line; // where the reason is found
    };
    const Case cases[] = {
        {u"doctype.xml"_s, 0},       // a document type declaration with an entity
        {u"no-invoice-id.xml"_s, 2}, // an element without an invoice id
        {u"bad-quantity.xml"_s, 2},  // a quantity that is no number
        {u"missing-column.csv"_s, 2},
        {u"title-line.csv"_s, 1},    // column titles are not values
        {u"utf16.csv"_s, 0},         // not the encoding of the files
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString path = handOver(c.file);
        const auto outcome = import(path);
        EXPECT_EQ(outcome.kind, ImportKind::Refused);
        EXPECT_FALSE(outcome.error.isEmpty());
        if (c.line > 0) {
            EXPECT_EQ(outcome.errorLine, c.line) << outcome.error.toStdString();
        }
        EXPECT_EQ(stagedRows(), 0);
        EXPECT_FALSE(outcome.kept);
        EXPECT_TRUE(QFileInfo::exists(path));
    }
}

TEST_F(InvoiceImportTest, ALineOfFiveMegabytesIsRefusedWithItsLineNumber)
{
    QDir().mkpath(importFolder());
    const QString path = QDir(importFolder()).filePath(u"long.csv"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QFile good(fixture(u"invoices.csv"_s));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    file.write(good.readLine());
    file.write("\"741\";\"" + QByteArray(5 * 1024 * 1024, 'x') + "\"\r\n");
    file.close();
    const auto outcome = import(path);
    EXPECT_EQ(outcome.kind, ImportKind::Refused);
    EXPECT_EQ(outcome.errorLine, 2);
    EXPECT_EQ(stagedRows(), 0);
}

TEST_F(InvoiceImportTest, AFileOutsideTheImportFolderIsCopiedNotRemoved)
{
    // The user's own file, chosen in the file dialog anywhere: it stays.
    const QString elsewhere = QDir(folder()).filePath(u"mine.xml"_s);
    ASSERT_TRUE(QFile::copy(fixture(u"two-invoices.xml"_s), elsewhere));
    const auto outcome = import(elsewhere);
    ASSERT_EQ(outcome.kind, ImportKind::Staged);
    EXPECT_TRUE(outcome.kept);
    EXPECT_FALSE(outcome.moved);
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder()).filePath(u"Imported/mine.xml"_s)));

    // Without the copy option nothing happens to the file at all.
    db().execute(u"DELETE FROM SZLAIMPORT"_s);
    const QString handed = handOver(u"invoices.csv"_s);
    const auto unkept = import(handed, false);
    ASSERT_EQ(unkept.kind, ImportKind::Staged);
    EXPECT_FALSE(unkept.kept);
    EXPECT_TRUE(QFileInfo::exists(handed));
}

TEST_F(InvoiceImportTest, AFileTheDatabaseRefusesTakesAwayOnlyItsOwnRows)
{
    // Rows another workstation staged meanwhile, with ids above everything this one saw.
    auto other = openSecondConnection();
    other->execute(u"INSERT INTO SZLAIMPORT (ID, INVOICEID, CHECKOK, IMPORTED) VALUES "
                   "(gen_id(IDGEN, 1000), 900, -1, 0)"_s);
    QDir().mkpath(importFolder());
    const QString path = QDir(importFolder()).filePath(u"vat.csv"_s);
    QFile source(fixture(u"invoices.csv"_s));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray content = source.readAll();
    // The second line's VAT rate does not fit its column.
    const qsizetype second = content.indexOf("\r\n") + 2;
    content.replace(content.indexOf("\"27\"", second), 4, "\"99999\"");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    const auto outcome = import(path);
    EXPECT_EQ(outcome.kind, ImportKind::Refused);
    EXPECT_EQ(outcome.errorLine, 2) << outcome.error.toStdString();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE INVOICEID=701"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE INVOICEID=900"_s), 1);
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(InvoiceImportTest, CsvLinesSplitAtTheSeparatorsOutsideQuotes)
{
    struct Case
    {
        QString line;
        bool ok;
        QStringList values;
    };
    const Case cases[] = {
        {u"\"a\";\"b\""_s, true, {u"a"_s, u"b"_s}},
        {u"\"a;b\";\"c\"\"d\""_s, true, {u"a;b"_s, u"c\"d"_s}},
        {u"\"a\";;\"\""_s, true, {u"a"_s, QString(), QString()}},
        {u"\"a\";"_s, true, {u"a"_s, QString()}},
        {u"\"a\"x;\"b\""_s, false, {}},
        {u"\"a;b"_s, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        QStringList values;
        EXPECT_EQ(InvoiceImportFiles::splitCsvLine(c.line, values), c.ok);
        if (c.ok) {
            EXPECT_EQ(values, c.values);
        }
    }
}

} // namespace
