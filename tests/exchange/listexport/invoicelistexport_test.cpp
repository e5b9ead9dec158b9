#include "exchange/listexport/ab4export.h"
#include "exchange/listexport/hamarkaexport.h"
#include "exchange/listexport/invoicelistcsv.h"
#include "exchange/listexport/kontir2000records.h"
#include "foundation/dataset/provider.h"
#include "foundation/formats/tcsvparser.h"
#include "foundation/settings/tconfig.h"
#include "invoice/register/invoicelistquery.h"
#include "invoice/register/invoicestornotransaction.h"
#include "invoicefixture.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Kontir2000Records::Company;
using Kontir2000Records::Kind;

} // namespace

class InvoiceListExportTest : public InvoiceFixtureTest
{
};

// The invoice and the bank records of both companies, each record 229 characters, byte for byte.
TEST_F(InvoiceListExportTest, KontirRecordsOfEveryCompanyAndKindMatchTheirGoldenFiles)
{
    DataSet &list = openList();
    ASSERT_EQ(list.recordCount(), 4);
    list.setRecNo(2);
    struct Case
    {
        Kind kind;
        Company company;
        QString condition;
        QString golden;
    } cases[] = {
        {Kind::Invoice, Company::Korvana, {}, u"kontir2000_invoices_korvana.txt"_s},
        {Kind::Invoice, Company::Mirelta, {}, u"kontir2000_invoices_mirelta.txt"_s},
        {Kind::Bank, Company::Korvana, u" BANK-77 "_s, u"kontir2000_bank_korvana.txt"_s},
        {Kind::Bank, Company::Mirelta, {}, u"kontir2000_bank_mirelta.txt"_s},
    };
    for (const Case &c : cases) {
        const QString path = m_folder.filePath(c.golden);
        Kontir2000Records::Options options;
        options.company = c.company;
        options.bankCondition = c.condition;
        const ExportResult result = Kontir2000Records::write(data(), list, c.kind, options, path);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.rows, 4);
        const QByteArray bytes = fileBytes(path);
        for (const QByteArray &record : bytes.split('\n').mid(0, 4))
            EXPECT_EQ(record.size(), Kontir2000Records::RecordLength + 1) << record.constData();
        expectGolden(path, c.golden);
        // The walk leaves the list where it was and without its busy mark.
        EXPECT_EQ(list.recNo(), 2);
        EXPECT_EQ(list.Tag, 0);
    }
}

// A customer account that would not fit its field is not cut into another account: the export
// fails, names the invoice, and leaves no file.
TEST_F(InvoiceListExportTest, ALongCustomerAccountFailsInsteadOfPostingToAnotherAccount)
{
    db().execute(u"UPDATE SZLAKIF SET VEVOAZO=12345678 WHERE ID=9002"_s);
    DataSet &list = openList();
    const QString path = m_folder.filePath(u"k.txt"_s);
    const ExportResult result =
        Kontir2000Records::write(data(), list, Kind::Invoice, {}, path);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, u"ExportAccountTooLongMessage"_s);
    EXPECT_EQ(result.detail, u"SZ000102/2026: 31112345678"_s);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(m_folder.path()).entryList(QDir::Files).isEmpty());
}

// The HA-MAR-KA summary takes each invoice's own rates: the 5 % lines stay in the gross.
TEST_F(InvoiceListExportTest, HaMarKaKeepsEveryLineAndMatchesItsGoldenFile)
{
    DataSet &list = openList();
    const QString path = m_folder.filePath(u"hamarka.csv"_s);
    const ExportResult result = HaMarKaExport::write(data(), list, *m_shell.config(), path);
    ASSERT_TRUE(result.ok) << result.error.toStdString() << result.detail.toStdString();
    expectGolden(path, u"hamarka.csv"_s);
}

// An invoice in another currency without a factor, or a folder that cannot be written: a
// failure, and no file.
TEST_F(InvoiceListExportTest, AZeroCurrencyFactorOrAnUnwritableFolderWritesNothing)
{
    // A folder that is not there cannot be written, whoever runs the test.
    const QString locked = m_folder.filePath(u"nincs"_s);
    DataSet &list = openList();
    ExportResult result = HaMarKaExport::write(data(), list, *m_shell.config(),
                                               locked + u"/h.csv"_s);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, u"ExportErrorMessage"_s);
    result = Kontir2000Records::write(data(), list, Kind::Invoice, {}, locked + u"/k.txt"_s);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, u"ExportErrorMessage"_s);
    EXPECT_TRUE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    db().execute(u"UPDATE SZLAKIF SET HUFMULTIPLIER=0 WHERE ID=9002"_s);
    const QString path = m_folder.filePath(u"h.csv"_s);
    result = HaMarKaExport::write(data(), openList(), *m_shell.config(), path);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, u"ExportCurrencyFactorMessage"_s);
    EXPECT_EQ(result.detail, u"SZ000102/2026"_s);
    EXPECT_FALSE(QFile::exists(path));
}

// The invoice list with both sums and its products list, each with raw names or captions.
TEST_F(InvoiceListExportTest, TheListAndItsProductsGoIntoCsvFilesByteForByte)
{
    DataSet &list = openList();
    list.setRecNo(3);
    const QString path = m_folder.filePath(u"szamlalista.csv"_s);
    ExportResult result = InvoiceListCsv::write(list, *m_shell.config(), path,
                                                InvoiceListCsv::invoiceColumns(true, true), false);
    ASSERT_TRUE(result.ok) << result.error.toStdString() << result.detail.toStdString();
    EXPECT_EQ(list.recNo(), 3);
    expectGolden(path, u"szamlalista.csv"_s);
    result = InvoiceListCsv::write(list, *m_shell.config(), path,
                                   InvoiceListCsv::invoiceColumns(false, false), true);
    ASSERT_TRUE(result.ok);
    expectGolden(path, u"szamlalista_feliratok.csv"_s);

    DataSet &products = data().InvProdQ;
    dynamic_cast<QueryProvider *>(products.provider())
        ->setCommandText(InvoiceListQuery::productListSql(InvoiceListFilter{}, false));
    products.open();
    result = InvoiceListCsv::write(products, *m_shell.config(), path,
                                   InvoiceListCsv::productColumns(), false);
    ASSERT_TRUE(result.ok) << result.detail.toStdString();
    expectGolden(path, u"szamlakivonat_termek.csv"_s);
    products.close();
}

// An invoice closed from a draft holds the customer's street type and house number in parts of
// their own (and no mark of a split address): its cancelling invoice keeps them, so its row of
// the CSV export names the same address as the invoice's.
TEST_F(InvoiceListExportTest, TheCancellingInvoicesRowKeepsTheStreetTypeAndHouseNumber)
{
    db().execute(u"UPDATE SZLAKIF SET VEVOCIM='Irinyi József', CUSTOMER_ADDRESSTYPE='utca', "
                 "CUSTOMER_HOUSENR='42.', CUSTOMER_DISTRICT='XI.', SEPADDR=NULL WHERE ID=9002"_s);
    InvoiceStornoSetup setup;
    setup.reason = u"Hibás"_s;
    const InvoiceStornoStored stored = InvoiceStornoTransaction(db()).cancel(9002, setup);
    EXPECT_EQ(db().scalar(u"SELECT SEPADDR FROM SZLAKIF WHERE ID=?"_s, {stored.copyId}).toInt(), 1);

    DataSet &list = openList();
    const QString path = m_folder.filePath(u"storno.csv"_s);
    const ExportResult result = InvoiceListCsv::write(
        list, *m_shell.config(), path, {u"Fullsorszam"_s, u"VevoFullCimToExport"_s}, false);
    ASSERT_TRUE(result.ok) << result.error.toStdString() << result.detail.toStdString();
    QStringDecoder win1250("windows-1250");
    const QString written = win1250(fileBytes(path));
    const QString address = u"\"6720 Szeged, XI. Irinyi József utca 42.    \""_s;
    EXPECT_TRUE(written.contains(u"\"SZ000102/2026\";"_s + address)) << written.toStdString();
    EXPECT_TRUE(written.contains(u'"' + stored.copyNumber + u"\";"_s + address))
        << written.toStdString();
}

// The AB4 files of the register's filter, byte for byte; a payment mode with a quote in its
// name is a value of the statement, never a part of it.
TEST_F(InvoiceListExportTest, Ab4FilesFollowTheRegistersFilter)
{
    InvoiceListFilter filter;
    const QString customers = m_folder.filePath(u"AB4TRUGY.csv"_s);
    const QString items = m_folder.filePath(u"AB4FRGSZ.csv"_s);
    ASSERT_TRUE(Ab4Export::writeCustomers(data(), *m_shell.config(), filter, false, customers).ok);
    ASSERT_TRUE(Ab4Export::writeItems(data(), *m_shell.config(), filter, false, items).ok);
    expectGolden(customers, u"AB4TRUGY.csv"_s);
    expectGolden(items, u"AB4FRGSZ.csv"_s);

    db().execute(u"UPDATE SZLAKIF SET FIZMOD='O''Brien' WHERE ID=9002"_s);
    filter.payModeOn = true;
    filter.payMode = u"O'Brien"_s;
    ASSERT_TRUE(Ab4Export::writeCustomers(data(), *m_shell.config(), filter, false, customers).ok);
    EXPECT_EQ(fileBytes(customers).count('\n'), 2);
    EXPECT_TRUE(fileBytes(customers).contains("\"Euro GmbH\""));
}

// The AB4 files read back in each separator and text marker the CSV settings offer: a note and
// a name holding the marker, the separator and a line break, a foreign currency's symbol and
// rate, amounts with a decimal comma and the columns left empty come back as written.
TEST_F(InvoiceListExportTest, Ab4FilesReadBackInEveryDialect)
{
    const QString note = u"Ár \"akció\"; 'fél', ár\r\nmásodik sor"_s;
    db().execute(u"UPDATE SZLAKIT SET MEGJEGYZES=? WHERE SZAMLAAZO=9002 AND AFA=27"_s, {note});
    db().execute(u"UPDATE SZLAKIF SET VEVONEV=?, VEVOBANK=NULL WHERE ID=9002"_s, {note});
    const struct
    {
        QString separator, marker;
    } dialects[] = {{u";"_s, u"\""_s}, {u","_s, u"'"_s}, {u"\t"_s, u"\""_s}};
    for (const auto &dialect : dialects) {
        SCOPED_TRACE(dialect.separator.toStdString() + dialect.marker.toStdString());
        TConfig &config = *m_shell.config();
        config.SetCSV_separator(dialect.separator);
        config.SetCSV_delimiter(dialect.marker);
        const QString customers = m_folder.filePath(u"AB4TRUGY.csv"_s);
        const QString items = m_folder.filePath(u"AB4FRGSZ.csv"_s);
        const ExportResult written = Ab4Export::writeCustomers(data(), config, {}, false, customers);
        ASSERT_TRUE(written.ok);
        EXPECT_EQ(written.rows, 4);
        const ExportResult itemsWritten = Ab4Export::writeItems(data(), config, {}, false, items);
        ASSERT_TRUE(itemsWritten.ok);
        const auto read = [&](const QString &path) {
            QList<QHash<QString, QString>> records(1);
            TCSVParser parser;
            parser.FFileName = path;
            parser.setDialect(dialect.separator, dialect.marker);
            parser.FFieldValueHandler = [&](const QString &name, int, const QString &value) {
                records.last().insert(name, value);
            };
            parser.FRecordHandler = [&](int) { records.emplaceBack(); };
            EXPECT_TRUE(parser.Parse()) << parser.FErrorValue.toStdString();
            records.removeLast();
            return records;
        };
        const auto customerRows = read(customers);
        ASSERT_EQ(customerRows.size(), 4);
        EXPECT_EQ(customerRows[0].value(u"NAME"_s), u"Kovács & <Fő>\r\n\"Társa\" Kft."_s);
        EXPECT_EQ(customerRows[1].value(u"NAME"_s), note);
        EXPECT_EQ(customerRows[1].value(u"BANKSZAM"_s), QString());
        EXPECT_EQ(customerRows[1].value(u"KULF"_s), u"0"_s);
        EXPECT_EQ(customerRows[1].value(u"ORSZAG"_s), u"Magyarország"_s);
        EXPECT_EQ(customerRows[1].size(), 12);

        const auto itemRows = read(items);
        EXPECT_EQ(itemsWritten.rows, itemRows.size());
        QList<QHash<QString, QString>> euro;
        for (const auto &row : itemRows)
            if (row.value(u"DNEM"_s) == u"€"_s)
                euro.append(row);
        ASSERT_EQ(euro.size(), 2);
        const QHash<QString, QString> expected{
            {u"BTIP"_s, u"3"_s},         {u"KDATE"_s, u"2026.03.03."_s},
            {u"EDATE"_s, u"2026.03.11."_s}, {u"GAZD"_s, QString()},
            {u"ADOALAP"_s, u"24,69"_s},  {u"ADO"_s, u"6,6663"_s},
            {u"BRUTTO"_s, QString()},    {u"AFAKLCS"_s, u"27"_s},
            {u"UGYFEL"_s, u"302"_s},     {u"DARF"_s, u"0,0025"_s},
            {u"DEGYS"_s, u"1"_s},        {u"DOSSZEG"_s, u"31,3563"_s},
            {u"KSZLA"_s, QString()},     {u"MEGJEGY"_s, note}};
        const auto &taxed = euro[0].value(u"AFAKLCS"_s) == u"27"_s ? euro[0] : euro[1];
        EXPECT_EQ(taxed.size(), 29);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_EQ(taxed.value(it.key()), it.value()) << it.key().toStdString();
    }
}

// A folder that cannot be written fails the export with the write error, and leaves no file.
TEST_F(InvoiceListExportTest, Ab4ExportIntoAMissingFolderFails)
{
    const QString path = m_folder.filePath(u"missing/AB4FRGSZ.csv"_s);
    for (const bool items : {false, true}) {
        const ExportResult result =
            items ? Ab4Export::writeItems(data(), *m_shell.config(), {}, false, path)
                  : Ab4Export::writeCustomers(data(), *m_shell.config(), {}, false, path);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, u"ExportErrorMessage"_s);
        EXPECT_FALSE(result.detail.isEmpty());
        EXPECT_FALSE(QFile::exists(path));
    }
}
