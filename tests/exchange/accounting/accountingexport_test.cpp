// The accounting exports on a started data module over a new installation's database holding one
// set of invoices (forint and euro, a cancellation, a deposit paid in cash, fees, five VAT rates):
// each file compared byte for byte with its golden file, the tables read back, and the ways an
// export fails without leaving a file behind.

#include "exchange/accounting/kontirexport.h"
#include "exchange/accounting/ntaxexport.h"
#include "exchange/accounting/rlb60export.h"
#include "exchange/accounting/tensoftexport.h"
#include "foundation/dataset/dataset.h"
#include "foundation/formats/xmldocument.h"
#include "tests/exchange/accounting/accountingtesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Accounting::ExportError;

namespace {

// The date and the captions are fixed, so the files come out the same on any day and can be
// compared byte for byte. The captions turn up in the text of a rejected invoice. A test that
// needs other settings changes its own copy.
Rlb60::Options rlbOptions()
{
    Rlb60::Options options;
    options.today = QDate(2024, 4, 1);
    options.issuedCaption = u"Kelt"_s;
    options.customerCaption = u"Vevő"_s;
    return options;
}

// The time is fixed for the sake of the golden files. The company and user names contain &, < and
// >, which the XML export has to escape and the plain-text ones write as they are.
Kontir::Options kontirOptions()
{
    Kontir::Options options;
    options.companyName = u"Próba & Társa Kft."_s;
    options.userName = u"teszt"_s;
    options.user = u"teszt <könyvelő>"_s;
    options.programName = u"Ledgora"_s;
    options.programVersion = u"1.0.0"_s;
    options.now = QDateTime(QDate(2024, 4, 1), QTime(9, 7, 0));
    return options;
}

// The export's key of a failure, or "" when it did not fail.
template <typename F>
QString failureOf(F &&run)
{
    // Only ExportError is turned into a key. Any other exception passes through and fails the
    // test, so it cannot be mistaken for an expected refusal.
    try {
        run();
    } catch (const ExportError &error) {
        return error.key;
    }
    return {};
}

TEST_F(AccountingExportTest, Rlb60TablesMatchTheirGoldenFilesAndReadBack)
{
    DataSet &list = openList();
    // The false stands for all rows rather than the marked ones, and the null pointer for no
    // progress display.
    const Rlb60::Result single =
        Rlb60::exportTable(*m_source, list, false, nullptr, out(u"kszamlak.dbf"_s),
                           Rlb60::Layout::Single, rlbOptions());
    // The list has five invoices. The table takes four and returns the fifth in rejected, whereas
    // the text export further down writes all five.
    EXPECT_EQ(single.count, 4);
    ASSERT_EQ(single.rejected.size(), 1);
    EXPECT_EQ(single.rejected[0], u"SZ000005/2024  -  Kelt: 2024.03.28,  Vevő: Kovács & Fia <Bt> "
                                  "\"Nagy\" Ügyvédi Iroda  1051 Budapest, Arany János"_s);
    const QByteArray singleBytes = readFile(out(u"kszamlak.dbf"_s));
    EXPECT_EQ(singleBytes, golden(u"kszamlak.dbf"_s, singleBytes));

    // Reading the file back checks the contents by field, which a golden file alone would not: it
    // only shows that the bytes have not changed.
    const DbfContents table = readDbf(singleBytes);
    EXPECT_EQ(table.languageDriver, 0x22);
    EXPECT_EQ(table.fieldNames.size(), 30);
    ASSERT_EQ(table.records.size(), 4);
    // Cut at 25 characters, back from code page 852 whole.
    EXPECT_EQ(table.value(0, u"CEGNEV"_s), u"Kovács & Fia <Bt> \"Nagy\""_s);
    // Groups in key order: the 5 % fee of a line at 18 % is a group of its own.
    EXPECT_EQ(table.value(0, u"AFAKOD1"_s), u"3"_s);
    // Amounts have a decimal comma by default. The second export sets decimalSeparator to 1 and
    // gets a point.
    EXPECT_EQ(table.value(0, u"NETTO1"_s), u"40,00"_s);
    EXPECT_EQ(table.value(0, u"NETTO3"_s), u"2100,00"_s);
    // 27 % of the 2100 above.
    EXPECT_EQ(table.value(0, u"AFA3"_s), u"567,00"_s);
    // The euro invoice in forints at 400.
    EXPECT_EQ(table.value(1, u"NETTO1"_s), u"50000,00"_s);
    EXPECT_EQ(table.value(3, u"KIEGY"_s), u"T"_s);
    EXPECT_EQ(table.value(3, u"KIEGYBIZ"_s), u"PB000007/2024"_s);
    EXPECT_EQ(table.value(3, u"PENZKOD"_s), u"P"_s);

    // The same list is exported again without being reopened, which works because an export puts
    // the list back as it found it.
    Rlb60::Options options = rlbOptions();
    options.foreignCurrency = true;
    options.ecSalesList = true;
    options.countryCode = true;
    options.decimalSeparator = 1;
    const Rlb60::Result twofold =
        Rlb60::exportTable(*m_source, list, false, nullptr, out(u"kszlaket.dbf"_s),
                           Rlb60::Layout::DoubleWithCurrency, options);
    EXPECT_EQ(twofold.count, 4);
    const QByteArray doubleBytes = readFile(out(u"kszlaket.dbf"_s));
    EXPECT_EQ(doubleBytes, golden(u"kszlaket.dbf"_s, doubleBytes));
    const DbfContents currencyTable = readDbf(doubleBytes);
    EXPECT_EQ(currencyTable.fieldNames.size(), 55);
    EXPECT_EQ(currencyTable.value(1, u"DNETTO1"_s), u"125.00"_s);
    // Forints for one euro with four decimals. The 125.00 above times 400 is the 50000 forints of
    // the first table.
    EXPECT_EQ(currencyTable.value(1, u"ARFOLYAM"_s), u"400.0000"_s);
    EXPECT_EQ(currencyTable.value(1, u"DEVNEM"_s), u"EUR"_s);
    EXPECT_EQ(currencyTable.value(1, u"ONYILSZ1"_s), u"T"_s); // a service to an EU customer
    EXPECT_EQ(currencyTable.value(1, u"OKOD"_s), u"DE"_s);
    // This layout keeps only 20 characters of the name, and the cut falls right after the N.
    EXPECT_EQ(currencyTable.value(0, u"CEGNEV"_s), u"Kovács & Fia <Bt> \"N"_s);
}

TEST_F(AccountingExportTest, Rlb60TextFileMatchesItsGoldenFile)
{
    Rlb60::Options options = rlbOptions();
    options.versionField = true;
    options.accountingType = 4;
    options.countryCode = true;
    DataSet &list = openList();
    const Rlb60::Result result =
        Rlb60::exportText(*m_source, list, false, nullptr, out(u"export.csv"_s), options);
    // No invoice is rejected here, unlike in the table made from the same list.
    EXPECT_EQ(result.count, 5);
    const QByteArray bytes = readFile(out(u"export.csv"_s));
    EXPECT_EQ(bytes, golden(u"rlb60.csv"_s, bytes));
}

// One paid invoice goes through three formats with the same options, to show where they differ:
// the single table dates it by its payment, the double table keeps its own date, and the text file
// leaves the VAT date empty as well.
TEST_F(AccountingExportTest,
       RlbCashAccountingLeavesTheVatDateEmptyAndPaidInvoicesMayTakeTheirPaymentDate)
{
    db().execute(u"UPDATE SZLAKIF SET FIZETVEDATUM='2024-03-25' WHERE ID=104"_s);
    Rlb60::Options options = rlbOptions();
    options.cashAccounting = true;
    options.paymentDatePrior = true;
    DataSet &list = openList();
    // Only 104 is marked and the exports take marked rows only, so record 0 of each table is this
    // invoice.
    mark({104});
    Rlb60::exportTable(*m_source, list, true, nullptr, out(u"s.dbf"_s), Rlb60::Layout::Single,
                       options);
    Rlb60::exportTable(*m_source, list, true, nullptr, out(u"d.dbf"_s), Rlb60::Layout::Double,
                       options);
    const DbfContents single = readDbf(readFile(out(u"s.dbf"_s)));
    const DbfContents twofold = readDbf(readFile(out(u"d.dbf"_s)));
    // The payment date of 25 March set above, while the double layout below still has 20 March.
    EXPECT_EQ(single.value(0, u"DATUM"_s), u"20240325"_s);
    EXPECT_EQ(single.value(0, u"AFADAT"_s), QString());
    EXPECT_EQ(twofold.value(0, u"DATUM"_s), u"20240320"_s);
    EXPECT_EQ(twofold.value(0, u"DEVNEM"_s), QString()); // no currency data in this layout
    Rlb60::exportText(*m_source, list, true, nullptr, out(u"c.csv"_s), options);
    const QList<QByteArray> lines = readFile(out(u"c.csv"_s)).split('\n');
    // The first line is the header, so the invoice is in the second. Without this check a missing
    // line would be read past the end of the list.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1].split(';').value(3), QByteArray());
}

TEST_F(AccountingExportTest, RlbCodesOfRatesAndPaymentModes)
{
    // The tables know no code of their own for 12 %: it shares 11 with 27 % and every rate the
    // table does not name; the text file has 6 for it.
    EXPECT_EQ(Rlb60::tableVatCode(12), 11);
    EXPECT_EQ(Rlb60::textVatCode(12, u"12%"_s), u"6"_s);
    EXPECT_EQ(Rlb60::tableVatCode(27), 11);
    EXPECT_EQ(Rlb60::textVatCode(27, u"27%"_s), u"11"_s);
    EXPECT_EQ(Rlb60::tableVatCode(0), 4);
    // At 0 % the text file tells the codes apart by the name of the rate: 4 for an exempt one, 5
    // for export. The table function gets the percentage only and so gives 4.
    EXPECT_EQ(Rlb60::textVatCode(0, u"Tárgyi mentes"_s), u"4"_s);
    EXPECT_EQ(Rlb60::textVatCode(0, u"0% export"_s), u"5"_s);
    // The code is found from the Hungarian name of the payment mode, so renaming a mode can change
    // what is exported.
    EXPECT_EQ(Rlb60::payModeCode(u"Banki átutalás"_s), u"1"_s);
    EXPECT_EQ(Rlb60::payModeCode(u"Készpénz"_s), u"2"_s);
    EXPECT_EQ(Rlb60::payModeCode(u"Csoportos beszedési megbízás"_s), u"8"_s);
    EXPECT_EQ(Rlb60::payModeCode(u"Bankkártya"_s), u"7"_s);
}

TEST_F(AccountingExportTest, KontirFilesMatchTheirGoldenFiles)
{
    DataSet &list = openList();
    const Kontir::Options options = kontirOptions();
    EXPECT_EQ(Kontir::exportDos(*m_source, list, false, nullptr, out(u"dos.txt"_s), options), 5);
    EXPECT_EQ(Kontir::exportWin(*m_source, list, false, nullptr, out(u"win.txt"_s), options), 5);
    EXPECT_EQ(Kontir::exportNet(*m_source, list, false, nullptr, out(u"net.xml"_s), options), 5);
    const QByteArray dos = readFile(out(u"dos.txt"_s));
    const QByteArray win = readFile(out(u"win.txt"_s));
    const QByteArray net = readFile(out(u"net.xml"_s));
    EXPECT_EQ(dos, golden(u"kontir_dos.txt"_s, dos));
    EXPECT_EQ(win, golden(u"kontir_win.txt"_s, win));
    EXPECT_EQ(net, golden(u"kontir_net.xml"_s, net));
    // Splitting at LF leaves the CR on each line, and an empty piece after the last line end,
    // which is skipped.
    for (const QByteArray &line : dos.split('\n'))
        if (!line.isEmpty()) {
            EXPECT_EQ(line.size(), 230) << line.toStdString(); // 229 and the CR
        }

    // Well-formed, and every text comes back as it was.
    const XmlDocument document(net);
    // The first two children of the root are the program's name and version, as given in
    // kontirOptions().
    const XmlElement root = document.root();
    EXPECT_EQ(root.firstChildElement().plainText().value_or(QString()), u"Ledgora"_s);
    EXPECT_EQ(root.firstChildElement().nextSiblingElement().plainText().value_or(QString()),
              u"1.0.0"_s);
    // The escaped form is looked for in the raw bytes, because a parser would give back the plain
    // text and hide how it was written.
    EXPECT_TRUE(
        net.contains("<nev1>Kovács &amp; Fia &lt;Bt&gt; &quot;Nagy&quot; Ügyvédi Iroda</nev1>"))
        << net.toStdString();
    EXPECT_TRUE(net.contains("<felhasznalo>teszt &lt;könyvelő&gt;</felhasznalo>"));
}

TEST_F(AccountingExportTest, KontirBankPostingWithoutPaymentDateHasAnEmptyValueDate)
{
    Kontir::Options options = kontirOptions();
    // Posting type 1 in the options is written as 2 in the file, see the last check.
    options.postingType = 1;
    DataSet &list = openList();
    mark({105});
    EXPECT_EQ(Kontir::exportNet(*m_source, list, true, nullptr, out(u"bank.xml"_s), options), 1);
    const QByteArray net = readFile(out(u"bank.xml"_s));
    // Invoice 105 makes five postings. Both counts are 5, so each of them has the empty value date
    // and none lacks the element.
    EXPECT_EQ(net.count("<erteknap></erteknap>"), 5);
    EXPECT_EQ(net.count("<konyveles_tipusa>2</konyveles_tipusa>"), 5);
}

// The folder's name holds the time to the minute, so two exports in one minute would meet in the
// same folder. The second gets a number after its name, and the files of the first have to stay as
// they were.
TEST_F(AccountingExportTest, NtaxFilesMatchTheirGoldenFilesAndExportsOfOneMinuteKeepTheirOwn)
{
    Ntax::Options options;
    options.destination = out(u"ntax"_s);
    // The time is fixed, so both exports fall into the same minute whenever the test runs.
    options.now = exportTime();
    DataSet &list = openList();
    const Ntax::Result first = Ntax::exportFiles(*m_source, list, false, nullptr, options);
    EXPECT_EQ(first.count, 5);
    EXPECT_EQ(QFileInfo(first.folder).fileName(), u"KV2NTAX 2024.04.01 09.07"_s);
    for (const QString &name :
         {u"SZAMLA.CSV"_s, u"PARTNER.CSV"_s, u"DEVIZA.CSV"_s, u"VHELY.CSV"_s}) {
        const QByteArray bytes = readFile(first.folder + u'/' + name);
        EXPECT_EQ(bytes, golden(u"ntax_"_s + name, bytes)) << name.toStdString();
    }
    // Kept from before the second export. That one has a single invoice, so an overwritten file
    // would differ.
    const QByteArray before = readFile(first.folder + u"/SZAMLA.CSV"_s);
    mark({102});
    const Ntax::Result second = Ntax::exportFiles(*m_source, list, true, nullptr, options);
    EXPECT_EQ(second.count, 1);
    EXPECT_EQ(QFileInfo(second.folder).fileName(), u"KV2NTAX 2024.04.01 09.07 (2)"_s);
    EXPECT_EQ(readFile(first.folder + u"/SZAMLA.CSV"_s), before);

    // Without a destination the export is refused with a key of its own rather than writing to
    // some default folder.
    options.destination.clear();
    EXPECT_EQ(failureOf([&] { Ntax::exportFiles(*m_source, list, false, nullptr, options); }),
              u"NtaxFolderMissingMessage"_s);
}

TEST_F(AccountingExportTest, TenSoftFilesMatchTheirGoldenFilesAndNumbersStayWhenCustomersCome)
{
    TenSoft::Options options;
    options.siteCode = u"A"_s;
    options.cashDesk = u"01"_s;
    options.destination = out(u"tensoft"_s);
    DataSet &list = openList();
    EXPECT_EQ(TenSoft::exportFiles(*m_source, list, false, nullptr, options), 5);
    const QByteArray invoices = readFile(out(u"tensoft/SZAMLA.TXT"_s));
    const QByteArray customers = readFile(out(u"tensoft/VEVO.TXT"_s));
    EXPECT_EQ(invoices, golden(u"tensoft_SZAMLA.TXT"_s, invoices));
    EXPECT_EQ(customers, golden(u"tensoft_VEVO.TXT"_s, customers));
    // The file closes with a line that holds only the character 0x1A, the end-of-file mark of DOS.
    EXPECT_TRUE(invoices.endsWith("\r\n\x1a\r\n"));
    EXPECT_EQ(customers.count("\r\n"), 4); // three customers and the closing line

    // A new customer (the next id) changes no serial, and a repeated export writes every
    // customer again.
    insertRow(u"CUSTOMER"_s, {{u"ID"_s, 9304}, {u"NAME"_s, u"Új vevő"_s}});
    EXPECT_EQ(TenSoft::exportFiles(*m_source, list, false, nullptr, options), 5);
    // The new customer has no invoice in the list, so the customer file does not contain it either
    // and both files stay the same to the byte.
    EXPECT_EQ(readFile(out(u"tensoft/SZAMLA.TXT"_s)), invoices);
    EXPECT_EQ(readFile(out(u"tensoft/VEVO.TXT"_s)), customers);
    // An account number of two groups is filled up with a third group of zeros to the full 24
    // digits.
    EXPECT_EQ(TenSoft::accountText(u"11773016-11111111"_s), u"11773016-11111111-00000000"_s);
}

// A line break in an address field would cut a fixed-width record in two: it becomes a blank.
TEST_F(AccountingExportTest, LineBreaksInsideTenSoftFieldsKeepEachRecordOnItsLine)
{
    db().execute(u"UPDATE SZLAKIF SET VEVOCIM='Fő utca\r\n1.'"_s);
    TenSoft::Options options;
    options.siteCode = u"A"_s;
    options.cashDesk = u"01"_s;
    options.destination = out(u"tensoft"_s);
    DataSet &list = openList();
    EXPECT_EQ(TenSoft::exportFiles(*m_source, list, false, nullptr, options), 5);
    const QByteArray customers = readFile(out(u"tensoft/VEVO.TXT"_s));
    EXPECT_EQ(customers.count("\r\n"), 4); // three customers and the closing line
    // The same count as for CR LF, so no bare LF is left inside a record.
    EXPECT_EQ(customers.count('\n'), 4);
    QList<QByteArray> records = customers.split('\n');
    records.removeLast(); // after the last line end
    records.removeLast(); // the closing line
    for (const QByteArray &record : records)
        EXPECT_EQ(record.size(), records.first().size()) << record.constData();
    // The CR LF pair becomes one blank, not two. The blank after \x8b also ends the hex escape in
    // this literal; a hex digit in its place would be read as part of it.
    EXPECT_TRUE(customers.contains("F\x8b utca 1."));
}

TEST_F(AccountingExportTest, TenSoftSerialsFitTheirFieldWhateverTheCustomerIds)
{
    // Every draft, line and payment takes an id from the same generator, so real customer ids
    // soon pass four digits: the serial is the place in the customer list instead.
    insertRow(u"CUSTOMER"_s, {{u"ID"_s, 123456}, {u"NAME"_s, u"Nagy Péter"_s}});
    // Inserted after the larger id, so a serial that followed the order of insertion would not
    // give the numbers expected below.
    insertRow(u"CUSTOMER"_s, {{u"ID"_s, 10002}, {u"NAME"_s, u"Tóth Bt."_s}});
    db().execute(u"UPDATE SZLAKIF SET VEVOAZO=123456 WHERE ID=105"_s);
    db().execute(u"UPDATE SZLAKIF SET VEVOAZO=10002 WHERE ID=101"_s);
    TenSoft::Options options;
    options.siteCode = u"A"_s;
    options.destination = out(u"tensoft"_s);
    DataSet &list = openList();
    EXPECT_EQ(TenSoft::exportFiles(*m_source, list, false, nullptr, options), 5);
    // Collects the four-character serial from each record of a file. A kind of 0 takes lines
    // longer than 30 bytes, which leaves out the closing line; otherwise the line has to start
    // with the given letter. The position is counted from 1, hence from - 1.
    const auto serialsIn = [&](const QString &file, char kind, int from) {
        QStringList serials;
        for (const QByteArray &line : readFile(out(file)).split('\n'))
            if (kind == 0 ? line.size() > 30 : line.startsWith(kind))
                serials.append(QString::fromLatin1(line.mid(from - 1, 4)));
        return serials;
    };
    const QStringList invoiceSerials = serialsIn(u"tensoft/SZAMLA.TXT"_s, 'F', 59);
    const QStringList customerSerials = serialsIn(u"tensoft/VEVO.TXT"_s, 0, 22);
    // Serials follow the ids as numbers: the three customers already there are 1 to 3, 10002 is 4
    // and 123456 is 5. Invoice 101 was moved to customer 10002 and 105 to 123456, so the row
    // begins with 4 and ends with 5.
    EXPECT_EQ(invoiceSerials, (QStringList{u"   4"_s, u"   2"_s, u"   1"_s, u"   3"_s, u"   5"_s}))
        << invoiceSerials.join(u'|').toStdString();
    // The customer file lists them in the order of the invoices, with the same serials, which is
    // what ties the two files together.
    EXPECT_EQ(customerSerials, (QStringList{u"   4"_s, u"   2"_s, u"   1"_s, u"   3"_s, u"   5"_s}))
        << customerSerials.join(u'|').toStdString();

    // The same customers give the same serials in the next export, new customers or not.
    const QByteArray first = readFile(out(u"tensoft/SZAMLA.TXT"_s));
    // The new id is higher than the others, so it takes the next place at the end and moves no
    // earlier serial.
    insertRow(u"CUSTOMER"_s, {{u"ID"_s, 234567}, {u"NAME"_s, u"Új vevő"_s}});
    EXPECT_EQ(TenSoft::exportFiles(*m_source, list, false, nullptr, options), 5);
    EXPECT_EQ(readFile(out(u"tensoft/SZAMLA.TXT"_s)), first);
}

TEST_F(AccountingExportTest, AValueWiderThanItsTenSoftFieldIsRefusedNotCut)
{
    TenSoft::Options options;
    options.siteCode = u"A"_s;
    // One character more than the "01" the other tests use. A shortened value would name another
    // cash desk, so the export stops instead.
    options.cashDesk = u"123"_s;
    options.destination = out(u"tensoft"_s);
    DataSet &list = openList();
    EXPECT_EQ(failureOf([&] { TenSoft::exportFiles(*m_source, list, false, nullptr, options); }),
              u"ExportFieldTooLongMessage"_s);
    EXPECT_FALSE(QFileInfo::exists(out(u"tensoft/SZAMLA.TXT"_s)));
}

TEST_F(AccountingExportTest, OnlyMarkedRowsAreTakenAndTheListIsPutBack)
{
    DataSet &list = openList();
    mark({102, 104});
    // The current row is deliberately not a marked one, so the check at the end can tell a
    // restored position from the last exported row.
    list.locate(u"ID"_s, 103);
    bool scrolled = false;
    // The export walks through the rows, and this handler must not run meanwhile, or forms that
    // listen to the list would follow each step.
    list.afterScroll = [&](DataSet &) { scrolled = true; };
    list.Tag = 0;
    CountingProgress progress;
    const Rlb60::Result result = Rlb60::exportTable(
        *m_source, list, true, &progress, out(u"k.dbf"_s), Rlb60::Layout::Single, rlbOptions());
    EXPECT_EQ(result.count, 2);
    // The progress counts the rows of the whole list, five, and not just the two marked ones.
    EXPECT_EQ(progress.maximum, 5);
    EXPECT_EQ(progress.steps, 5);
    EXPECT_TRUE(progress.finished);
    const DbfContents table = readDbf(readFile(out(u"k.dbf"_s)));
    ASSERT_EQ(table.records.size(), 2);
    EXPECT_EQ(table.value(0, u"BIZSZAM"_s), u"SZ000002/2024"_s);
    EXPECT_EQ(table.value(1, u"BIZSZAM"_s), u"SZ000004/2024"_s);
    EXPECT_FALSE(scrolled);
    EXPECT_EQ(list.fieldByName(u"ID"_s).value().toInt(), 103);
    EXPECT_EQ(list.Tag, 0);
    EXPECT_FALSE(list.controlsDisabled());
    // The handler was only set aside during the export and has to be in place again, as do the
    // marks checked next.
    ASSERT_TRUE(list.afterScroll);
    EXPECT_TRUE(Accounting::anySelected(list));
}

TEST_F(AccountingExportTest, FailuresWriteNoFileAndPutTheListBack)
{
    // A file from an earlier export stands at the destination. After each failed export it has to
    // hold the same content, so nothing may be written there before the export has succeeded.
    QFile earlier(out(u"export.csv"_s));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    DataSet &list = openList();
    list.afterScroll = [](DataSet &) {};
    // Taken before the exports and compared at the end, to show that they do not leave the default
    // locale with another decimal point.
    const QChar decimal = QLocale().decimalPoint().at(0);

    struct Case
    {
        const char *what;
        QString update; // made before the export
        // With 0 the export runs on, as the first two cases show by failing for their own reason.
        int stopAt;     // the progress asks to stop at this step
        QString key;
    };
    const Case cases[] = {
        {"euro invoice without forint factor", u"UPDATE SZLAKIF SET HUFMULTIPLIER=0 WHERE ID=102"_s,
         0, u"ExportNoForintFactorMessage"_s},
        {"currency factor 0", u"UPDATE SZLAKIF SET EUROSZORZO=0 WHERE ID=102"_s, 0,
         u"ExportNoCurrencyFactorMessage"_s},
        {"stopped by the user", QString(), 3, u"ExportAbortedMessage"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the factors right first, so a case fails through its own update and not through the
        // one before it.
        db().execute(u"UPDATE SZLAKIF SET HUFMULTIPLIER=1, EUROSZORZO=0.0025 WHERE ID=102"_s);
        if (!c.update.isEmpty())
            db().execute(c.update);
        // The list is opened again after the update, since its rows would otherwise still hold the
        // old factors. The handler is then set anew.
        openList();
        list.afterScroll = [](DataSet &) {};
        CountingProgress progress;
        progress.stopAt = c.stopAt;
        EXPECT_EQ(failureOf([&] {
                      Rlb60::exportText(*m_source, list, false, &progress, out(u"export.csv"_s),
                                        rlbOptions());
                  }),
                  c.key);
        EXPECT_EQ(readFile(out(u"export.csv"_s)), QByteArray("earlier"));
        // The same failure through another exporter, this time to a file that did not exist: none
        // may appear.
        EXPECT_EQ(failureOf([&] {
                      Kontir::exportNet(*m_source, list, false, &progress, out(u"n.xml"_s),
                                        kontirOptions());
                  }),
                  c.key);
        EXPECT_FALSE(QFileInfo::exists(out(u"n.xml"_s)));
        // The progress is closed on failure too, and the list gets back its tag, its controls and
        // its handler.
        EXPECT_TRUE(progress.finished);
        EXPECT_EQ(list.Tag, 0);
        EXPECT_FALSE(list.controlsDisabled());
        EXPECT_TRUE(list.afterScroll);
    }
    // A folder that cannot be written.
    db().execute(u"UPDATE SZLAKIF SET HUFMULTIPLIER=1, EUROSZORZO=0.0025 WHERE ID=102"_s);
    // The data is good again here, so the missing folder is the only thing that can fail.
    openList();
    EXPECT_EQ(failureOf([&] {
                  Kontir::exportDos(*m_source, list, false, nullptr,
                                    out(u"missing/folder/dos.txt"_s), kontirOptions());
              }),
              u"ExportFileErrorMessage"_s);
    EXPECT_EQ(QLocale().decimalPoint().at(0), decimal);
}

TEST_F(AccountingExportTest, AnEmptyListGivesFilesWithoutInvoices)
{
    // The exports take closed invoices, so opening them all leaves the list empty.
    db().execute(u"UPDATE SZLAKIF SET LEZARVA=0"_s);
    DataSet &list = openList();
    EXPECT_EQ(
        Rlb60::exportText(*m_source, list, false, nullptr, out(u"e.csv"_s), rlbOptions()).count, 0);
    // One line end: the header is written even when no invoice follows.
    EXPECT_EQ(readFile(out(u"e.csv"_s)).count("\r\n"), 1);
    TenSoft::Options options;
    options.siteCode = u"A"_s;
    options.destination = out(u"empty"_s);
    EXPECT_EQ(TenSoft::exportFiles(*m_source, list, false, nullptr, options), 0);
    // An empty export still writes both files, each with nothing but its closing line.
    EXPECT_EQ(readFile(out(u"empty/SZAMLA.TXT"_s)), QByteArray("\x1a\r\n"));
    EXPECT_EQ(readFile(out(u"empty/VEVO.TXT"_s)), QByteArray("\x1a\r\n"));
}

} // namespace

// The VAT-rate groups of one invoice: lines by key, a fee added to its key's group unless it is
// in the product price, a fee key of its own a group of its own, a foreign invoice's amounts in
// forints with its own amounts kept.
TEST(AccountingVatGroups, FeesJoinTheirKeysGroupUnlessInThePrice)
{
    using namespace Accounting;
    // Two pieces at 100 make 200 net. The fee of 10 is for the whole line and is not multiplied by
    // the quantity, so the group comes to 210 and its VAT at 27 % to 56.7.
    Item apple;
    apple.quantity = 2;
    apple.unitPrice = 100;
    apple.vatPercent = 27;
    apple.vatKeyId = 1;
    // A fee is given as its VAT key, its percentage and its net amount.
    apple.fees = {{1, 27, 10}}; // the fee of the line's own key
    // Copied for the same quantity and price. Only the VAT key, the percentage and the fee are
    // replaced.
    Item bread = apple;
    bread.vatPercent = 5;
    bread.vatKeyId = 3;
    bread.fees = {{2, 18, 20}}; // a fee key no line has
    struct Case
    {
        const char *name;
        bool feeInPrice;
        bool euro;
        QList<std::tuple<int, double, double, double, double>> groups; // key, net, vat, cur. net, cur. VAT
    };
    // With the fees in the price the group of key 2 disappears, since only a fee used that key. In
    // the euro case net and VAT are multiplied by 400, 210 to 84000 and 56.7 to 22680, while the
    // last two amounts remain in euros.
    const QList<Case> cases = {
        {"fees charged", false, false,
         {{1, 210, 56.7, 210, 56.7}, {2, 20, 3.6, 20, 3.6}, {3, 200, 10, 200, 10}}},
        {"fees in the price", true, false, {{1, 200, 54, 200, 54}, {3, 200, 10, 200, 10}}},
        {"euro at 400", false, true,
         {{1, 84000, 22680, 210, 56.7}, {2, 8000, 1440, 20, 3.6}, {3, 80000, 4000, 200, 10}}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Invoice invoice;
        invoice.feeInPrice = c.feeInPrice;
        if (c.euro) {
            invoice.forint = false;
            invoice.currencyFactor = 1;
            invoice.hufMultiplier = 400;
        }
        const QList<VatGroup> groups = Source::vatGroups(invoice, {apple, bread});
        // ASSERT, because the loop below reads both lists by the same index.
        ASSERT_EQ(groups.size(), c.groups.size());
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const auto &[key, net, vat, currencyNet, currencyVat] = c.groups[i];
            // The groups come in the order of their keys: key 2, known only from the fee of the
            // second line, stands before that line's own key 3.
            EXPECT_EQ(groups[i].vatKeyId, key);
            EXPECT_NEAR(groups[i].net, net, 1e-9);
            EXPECT_NEAR(groups[i].vat, vat, 1e-9);
            EXPECT_NEAR(groups[i].currencyNet, currencyNet, 1e-9);
            EXPECT_NEAR(groups[i].currencyVat, currencyVat, 1e-9);
        }
    }
}
