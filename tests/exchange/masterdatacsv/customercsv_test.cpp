/*
 * Checks the customer CSV in both directions on a database prepared by the fixture. The export
 * tests write the customer dataset to a file; the import tests first read a file into staged rows
 * and then apply those rows to the CUSTOMER table, where SQL queries check the outcome. Reading
 * and importing are separate steps: a file that cannot be read gives an error and no rows, while a
 * single bad row is handed back by the import. The files are in Windows-1250.
 */
#include "exchange/masterdatacsv/customercsv.h"
#include "foundation/text/codepage.h"
#include "tests/webshop/webshoptesting.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An ASSERT leaves just this function, so after a failed open the calling test goes on. The file
// is closed, and so flushed, when out goes out of scope, before the caller reads it.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
}

} // namespace

class CustomerCsvTest : public WebshopTest
{
protected:
    Connection &db() { return data().DataBase; }
    // The address, TAXPAYERTYPE 2 and RELIABILITY 5 are fixed, so a test can tell later whether an
    // import changed them.
    int addCustomer(const QString &name, const QString &zip, const QString &city,
                    const QString &phone)
    {
        const int id = data().GetNewID();
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS, PHONE, ACTIVEITEM, "
                     "TAXPAYERTYPE, RELIABILITY) VALUES (?, ?, ?, ?, 'Fő u. 1', ?, 1, 2, 5)"_s,
                     {id, name, zip, city, phone});
        return id;
    }
    // A NULL or a missing row comes back as an empty string.
    QString text(const QString &sql, const QVariantList &params)
    {
        return db().scalar(sql, params).toString();
    }
    // The file in the system's code page.
    StagedRead read(const QByteArray &content)
    {
        const QString path = m_folder.filePath(u"in.csv"_s);
        // Test literals are UTF-8 and are converted here. Repeated calls overwrite the same
        // in.csv, so a test can read several contents in turn.
        writeFile(path, CodePage::toWin1250(QString::fromUtf8(content)));
        return CustomerCsv::readFile(config(), path);
    }
    TConfig &config() { return *m_shell.config(); }

    QTemporaryDir m_folder;
};

// A name with quotes and a comment over several lines go out and come back unchanged; the row
// finds its customer by id even after the name was changed in the program.
TEST_F(CustomerCsvTest, TheExportedFileReadsBackOntoTheSameCustomers)
{
    const int id = addCustomer(u"\"Kis\" & <Nagy> Kft."_s, u"6720"_s, u"Szeged"_s, u"+36 1"_s);
    db().execute(u"UPDATE CUSTOMER SET COMMENT=? WHERE ID=?"_s,
                 {u"első sor\r\nmásodik; \"sor\""_s, id});
    DataSet &customers = ws().CustomerT();
    customers.open();
    customers.refresh();
    const QString path = m_folder.filePath(u"vevok.csv"_s);
    CustomerCsv::exportCustomers(customers, config(), path);

    // With the name changed, a match by name would miss the row and add a customer. The emptied
    // comment shows that the text checked below really came from the file.
    db().execute(u"UPDATE CUSTOMER SET NAME='Más', COMMENT='' WHERE ID=?"_s, {id});
    const StagedRead read = CustomerCsv::readFile(config(), path);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    ASSERT_EQ(read.rows.size(), customers.recordCount());
    const auto result = CustomerCsv::importCustomers(data(), read.rows);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.added, 0);
    EXPECT_EQ(text(u"SELECT NAME FROM CUSTOMER WHERE ID=?"_s, {id}), u"\"Kis\" & <Nagy> Kft."_s);
    EXPECT_EQ(text(u"SELECT COMMENT FROM CUSTOMER WHERE ID=?"_s, {id}),
              u"első sor\r\nmásodik; \"sor\""_s);
}

// Only the marked customers are written when any is marked; ID always leads the header.
TEST_F(CustomerCsvTest, MarkedCustomersAloneAreWrittenWithTheChosenColumns)
{
    addCustomer(u"Első"_s, u"1111"_s, u"Budapest"_s, {});
    const int marked = addCustomer(u"Második"_s, u"2222"_s, u"Vác"_s, {});
    DataSet &customers = ws().CustomerT();
    customers.open();
    customers.refresh();
    ASSERT_TRUE(customers.locate(u"ID"_s, QVariantList{marked}));
    customers.edit();
    customers.fieldByName(u"SELECTED"_s).setAsBoolean(true);
    customers.post();
    const QString path = m_folder.filePath(u"vevok.csv"_s);
    // ID is not among the chosen columns, yet the file still begins with it.
    CustomerCsv::exportCustomers(customers, config(), path, {u"NAME"_s, u"CITY"_s});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are Windows-1250, where E1 is á. The c of Vác is written as \x63 because a plain c
    // after \xe1 would be read as another digit of the escape.
    EXPECT_EQ(file.readAll(),
              "ID;NAME;CITY\r\n" + QByteArray::number(marked) + ";\"M\xe1sodik\";\"V\xe1\x63\"\r\n");
}

// An empty value leaves the stored one unless the user asks to clear it; a missing name, postal
// code or city leaves the row for correction; the coded columns keep their limits.
TEST_F(CustomerCsvTest, EmptyValuesKeepStoredOnesAndBadRowsStay)
{
    const int id = addCustomer(u"Kiss Bt."_s, u"6720"_s, u"Szeged"_s, u"+36 30 111"_s);
    // The first row differs from the stored customer only in letter case and still finds it. Its
    // type 3 is not taken and its empty reliability is skipped, so 2 and 5 stay. The second row
    // has no postal code and is left over. The third becomes a new customer, its reliability 11
    // lowered to 10.
    const StagedRead staged = read(
        "NAME;ZIP;CITY;ADDRESS;PHONE;TAXPAYERTYPE;RELIABILITY\r\n"
        "KISS BT.;6720;szeged;;;3;\r\n"
        "Új Kft.;;Pécs;;;;\r\n"
        "Új Bt.;7600;Pécs;;;1;11\r\n");
    ASSERT_TRUE(staged.ok);
    EXPECT_EQ(staged.rows.at(0).id, -1);
    auto result = CustomerCsv::importCustomers(data(), staged.rows);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.updated, 1);
    EXPECT_EQ(result.added, 1);
    ASSERT_EQ(result.left.size(), 1);
    EXPECT_EQ(result.left.first().value(u"NAME"_s), u"Új Kft."_s);
    EXPECT_EQ(text(u"SELECT PHONE FROM CUSTOMER WHERE ID=?"_s, {id}), u"+36 30 111"_s);
    EXPECT_EQ(text(u"SELECT NAME FROM CUSTOMER WHERE ID=?"_s, {id}), u"KISS BT."_s);
    EXPECT_EQ(db().scalar(u"SELECT TAXPAYERTYPE FROM CUSTOMER WHERE ID=?"_s, {id}).toInt(), 2);
    EXPECT_EQ(db().scalar(u"SELECT RELIABILITY FROM CUSTOMER WHERE ID=?"_s, {id}).toInt(), 5);
    EXPECT_EQ(db().scalar(u"SELECT RELIABILITY FROM CUSTOMER WHERE NAME='Új Bt.'"_s).toInt(), 10);

    // The same first row again, now with the flag that lets empty values clear stored ones: its
    // empty phone removes the number kept above.
    result = CustomerCsv::importCustomers(data(), staged.rows.mid(0, 1), true);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(text(u"SELECT COALESCE(PHONE,'') FROM CUSTOMER WHERE ID=?"_s, {id}), QString());
}

// A header without a required column, or with a column the customers lack, reads nothing; a
// quoting fault names the place.
TEST_F(CustomerCsvTest, AFileThatCannotBeTakenReadsNothing)
{
    struct Case
    {
        QByteArray content;
        QString error;
        QString value;
    } cases[] = {
        {"NAME;ZIP;CITY\r\nA;1;B\r\n", u"CustomerImportMissingFieldCaption"_s, u"ADDRESS"_s},
        {"NAME;ZIP;CITY;ADDRESS;PASSWORD\r\nA;1;B;C;D\r\n", u"ImportUnknownColumnMessage"_s,
         u"PASSWORD"_s},
        {"NAME;ZIP;CITY;ADDRESS\r\n\"A\"x;1;B;C\r\n", u"ImportErrorMessage"_s, {}},
    };
    for (const Case &c : cases) {
        const StagedRead result = read(c.content);
        EXPECT_FALSE(result.ok) << c.content.constData();
        EXPECT_EQ(result.error, c.error);
        // The quoting case gives no expected value, so just its error key is compared.
        if (!c.value.isEmpty()) {
            EXPECT_EQ(result.errorValue, c.value);
        }
        EXPECT_TRUE(result.rows.isEmpty());
    }
    // A file with no content at all is not an error, unlike a header that lacks a column.
    const StagedRead empty = read("");
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.rows.isEmpty());
}
