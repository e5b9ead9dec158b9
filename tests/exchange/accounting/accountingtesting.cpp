/*
 * Builds the set of invoices the accounting tests share, and the helpers that open the list, mark
 * rows and read back what an export wrote. SetUp() stores currency, tax, payment and customer rows
 * first, then five invoices whose items and fees refer to them by id, and last the
 * Accounting::Source over the form. openList() must come before mark(), because it adds the
 * SELECTED field that mark() sets. Expected numbers in the tests follow from these rows, so a
 * changed amount, rate or text here also changes the expected files.
 */
#include "tests/exchange/accounting/accountingtesting.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/text/codepage.h"
#include "invoice/register/invoicelistquery.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

constexpr int Euro = 9002;
constexpr int Transfer = 9201, Cash = 9202;
// These are row ids, not rates: 9127 is the TAX row with the value 27, and 9100 the one with 0.
// Item and fee rows store the id and the rate side by side.
constexpr int Vat27 = 9127, Vat18 = 9118, Vat12 = 9112, Vat5 = 9105, VatAam = 9100;

} // namespace

void AccountingExportTest::SetUp()
{
    BooksDataModuleTest::SetUp();
    insertCurrency(Euro, u"Euró"_s, u"EUR"_s, 400, u"€"_s, QString());
    for (const auto &[id, name, rate] :
         {std::tuple{Vat27, u"27%"_s, 27}, std::tuple{Vat18, u"18%"_s, 18},
          std::tuple{Vat12, u"12%"_s, 12}, std::tuple{Vat5, u"5%"_s, 5},
          std::tuple{VatAam, u"AAM"_s, 0}})
        insertRow(u"TAX"_s,
                  {{u"ID"_s, id}, {u"NAME"_s, name}, {u"TAXVALUE"_s, rate}, {u"ISACTIVE"_s, 1}});
    insertRow(u"FIZMOD"_s, {{u"ID"_s, Transfer},
                            {u"FIZMOD"_s, u"Banki átutalás"_s},
                            {u"INSPECIE"_s, 0},
                            {u"FIZHAT"_s, 8}});
    insertRow(
        u"FIZMOD"_s,
        {{u"ID"_s, Cash}, {u"FIZMOD"_s, u"Készpénz (kp)"_s}, {u"INSPECIE"_s, 1}, {u"FIZHAT"_s, 0}});
    // The three customers differ in how they are taxed: 9301 has a domestic tax number, 9302 only
    // an EU one with a country code, and 9303 a ten-digit number under another TAXNUMBERTYPE.
    insertRow(u"CUSTOMER"_s, {{u"ID"_s, 9301},
                              {u"NAME"_s, u"Kovács & Fia"_s},
                              {u"TAXNR"_s, u"12345678-2-42"_s},
                              {u"TAXNUMBERTYPE"_s, 0},
                              {u"TAXPAYERTYPE"_s, 1},
                              {u"ACCOUNTNR"_s, u"11773016-11111111"_s},
                              {u"ACCOUNTPREFIX"_s, u"OTPB"_s},
                              {u"PHONE"_s, u"+36 1 555 1234"_s},
                              {u"FAX"_s, u"+36 1 555 1235"_s}});
    insertRow(u"CUSTOMER"_s, {{u"ID"_s, 9302},
                              {u"NAME"_s, u"Müller GmbH"_s},
                              {u"TAXPAYERTYPE"_s, 2},
                              {u"EUCOMMUNITYMEMBER"_s, 1},
                              {u"EUTAXNR"_s, u"DE123456789"_s},
                              {u"COUNTRYCODE"_s, u"DE"_s}});
    insertRow(u"CUSTOMER"_s, {{u"ID"_s, 9303},
                              {u"NAME"_s, u"Kiss Anna"_s},
                              {u"TAXNR"_s, u"8412345678"_s},
                              {u"TAXNUMBERTYPE"_s, 1},
                              {u"TAXPAYERTYPE"_s, 0}});
    insertRow(u"PRODUCT"_s, {{u"ID"_s, 9401}, {u"PRODUCTTYPE"_s, 2}});

    // Takes the lowest invoice book already in the database, so no fixed id is assumed.
    const int book = db().scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s).toInt();
    const auto invoice = [&](int id, int serial, const QDate &issued, QVariantMap more) {
        // Defaults for a closed invoice of customer 9301, due eight days after issue. The customer
        // name holds angle brackets, an ampersand, quotes and a line break on purpose: each export
        // must escape or replace what its own format cannot carry.
        QVariantMap values{{u"INVOICECAST"_s, 1},
                           {u"LEZARVA"_s, 1},
                           {u"ROGZDAT"_s, issued},
                           {u"ROGZTIME"_s, QDateTime(issued, QTime(10, 0))},
                           {u"TELJDAT"_s, issued},
                           {u"FIZHATIDO"_s, issued.addDays(8)},
                           {u"FIZETVE"_s, 0},
                           {u"EUROSZORZO"_s, 1.0},
                           {u"HUFMULTIPLIER"_s, 1.0},
                           {u"ENVFEEINPRODUCTPRICE"_s, 0},
                           {u"SZALLITOADOSZAM"_s, u"11223344-2-13"_s},
                           {u"FIZMOD"_s, u"Banki átutalás"_s},
                           {u"FIZMODID"_s, Transfer},
                           {u"VEVOAZO"_s, 9301},
                           {u"VEVONEV"_s, u"Kovács & Fia <Bt>\r\n\"Nagy\" Ügyvédi Iroda"_s},
                           {u"VEVOIRSZ"_s, u"1051"_s},
                           {u"VEVOVAROS"_s, u"Budapest"_s},
                           {u"VEVOCIM"_s, u"Arany János"_s},
                           {u"CUSTOMER_ADDRESSTYPE"_s, u"utca"_s},
                           {u"CUSTOMER_HOUSENR"_s, u"12"_s},
                           {u"CUSTOMER_FLOOR"_s, u"3"_s},
                           {u"CUSTOMER_DOORNR"_s, u"4"_s},
                           {u"CUSTOMER_COUNTRYCODE"_s, u"HU"_s},
                           {u"VEVOORSZAG"_s, u"Magyarország"_s},
                           {u"VEVOADOSZAM"_s, u"12345678-2-42"_s},
                           {u"VEVOBANK"_s, u"11773016-11111111"_s}};
        // Inserting one map into another replaces the values of equal keys, so what the caller
        // passes wins over the defaults. The other way round the overrides would be lost.
        values.insert(more);
        insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, id, book, u"SZ"_s, serial, 2024, values);
    };
    // The VAT key and the rate are passed separately and nothing compares them, so the caller
    // keeps them in step. A product of 0 is stored as null, not as a reference to row 0.
    const auto item = [&](int id, int invoiceId, double quantity, double price, int vatKey,
                          double rate, const QString &note = {}, int product = 0) {
        insertRow(u"SZLAKIT"_s, {{u"ID"_s, id},
                                 {u"SZAMLAAZO"_s, invoiceId},
                                 {u"MENNYISEG"_s, quantity},
                                 {u"EGYSEGAR"_s, price},
                                 {u"AFAAZO"_s, vatKey},
                                 {u"AFA"_s, rate},
                                 {u"MEGJEGYZES"_s, note},
                                 {u"CIKKAZO"_s, product ? QVariant(product) : QVariant()}});
    };
    // A fee hangs on an item, not on the invoice, and carries its own tax, which may differ from
    // the item's: item 1002 is at 18% and its fee at 5%.
    const auto fee = [&](int itemId, int feeId, double quantity, double charge, int taxId,
                         double tax) {
        insertRow(u"SZLAKIT_ENVFEE"_s, {{u"SZLAKITID"_s, itemId},
                                        {u"ENVFEEID"_s, feeId},
                                        {u"QUANTITY"_s, quantity},
                                        {u"CHARGES"_s, charge},
                                        {u"TAXID"_s, taxId},
                                        {u"TAX"_s, tax}});
    };

    // The items come to 2000 at 27% and 500 at 18%, and the second fee adds 5% as a third rate.
    // Quotes, semicolons and a line break in the notes test the quoting of delimited files.
    invoice(101, 1, {2024, 3, 4},
            {{u"SZAMLATIP"_s, 2}, {u"MEGJEGYZES"_s, u"Első; \"számla\"\r\nmásodik sor"_s}});
    item(1001, 101, 2, 1000, Vat27, 27, u"Termék \"A\"; szállítva"_s);
    fee(1001, 1, 0.5, 100, Vat27, 27);
    item(1002, 101, 1, 500, Vat18, 18);
    fee(1002, 2, 1, 40, Vat5, 5);

    // The foreign currency case: 0.0025 is 1/400, matching the 400 given for the euro, so the net
    // 10 × 12.5 = 125 euros is 50,000 forints. Address parts and numbers this customer lacks are
    // set to empty strings, because leaving them out would keep the Hungarian defaults.
    invoice(102, 2, {2024, 3, 5},
            {{u"VALUTAID"_s, Euro},
             {u"EUROSZORZO"_s, 0.0025},
             {u"VEVOAZO"_s, 9302},
             {u"VEVONEV"_s, u"Müller GmbH"_s},
             {u"VEVOIRSZ"_s, u"10115"_s},
             {u"VEVOVAROS"_s, u"Berlin"_s},
             {u"VEVOCIM"_s, u"Invalidenstraße"_s},
             {u"CUSTOMER_ADDRESSTYPE"_s, QString()},
             {u"CUSTOMER_HOUSENR"_s, u"117"_s},
             {u"CUSTOMER_FLOOR"_s, QString()},
             {u"CUSTOMER_DOORNR"_s, QString()},
             {u"CUSTOMER_COUNTRYCODE"_s, u"DE"_s},
             {u"VEVOORSZAG"_s, u"Németország"_s},
             {u"VEVOADOSZAM"_s, QString()},
             {u"VEVOKOZADOSZAM"_s, u"DE123456789"_s},
             {u"VEVOBANK"_s, QString()}});
    item(1003, 102, 10, 12.5, Vat27, 27, u"Szolgáltatás"_s, 9401);

    // Reverses 101, which REFERENCEID names: the item quantities are negated, so -2 × 1000 cancels
    // 2 × 1000. The fee rows keep their positive quantities, and only the item carries the sign.
    invoice(103, 3, {2024, 3, 6}, {{u"SZAMLATIP"_s, 1}, {u"REFERENCEID"_s, 101}});
    item(1004, 103, -2, 1000, Vat27, 27);
    fee(1004, 1, 0.5, 100, Vat27, 27);
    item(1005, 103, -1, 500, Vat18, 18);
    fee(1005, 2, 1, 40, Vat5, 5);

    // The paid cash case. The single item gives 10000 + 27% = 12700, and the instalment and the
    // cash voucher below repeat that sum and date, so the three must be changed together.
    invoice(104, 4, {2024, 3, 20},
            {{u"INVOICECAST"_s, 2},
             {u"FIZMOD"_s, u"Készpénz (kp)"_s},
             {u"FIZMODID"_s, Cash},
             {u"FIZETVE"_s, 1},
             {u"FIZETVEDATUM"_s, QDate(2024, 3, 20)},
             {u"VEVOAZO"_s, 9303},
             {u"VEVONEV"_s, u"Kiss Anna"_s},
             {u"VEVOIRSZ"_s, u"6720"_s},
             {u"VEVOVAROS"_s, u"Szeged"_s},
             {u"VEVOCIM"_s, u"Kárász"_s},
             {u"CUSTOMER_HOUSENR"_s, u"5"_s},
             {u"CUSTOMER_FLOOR"_s, QString()},
             {u"CUSTOMER_DOORNR"_s, QString()},
             {u"VEVOADOSZAM"_s, QString()},
             {u"VEVOBANK"_s, QString()}});
    item(1006, 104, 1, 10000, Vat27, 27, u"Előleg"_s);
    // VOUCHERDATA is the printed form of the voucher row that follows: prefix PB, serial 7 padded
    // to six digits, and 2024.
    insertRow(u"INSTALMENT_INVOICE"_s, {{u"ID"_s, 1},
                                        {u"INVOICEID"_s, 104},
                                        {u"PAYVALUE"_s, 12700.0},
                                        {u"PAYDATE"_s, QDate(2024, 3, 20)},
                                        {u"VOUCHERDATA"_s, u"PB000007/2024"_s}});
    insertRow(u"BEPENZTARBIZ"_s, {{u"ID"_s, 1},
                                  {u"SZAMLAAZO"_s, 104},
                                  {u"ELOTAG"_s, u"PB"_s},
                                  {u"SORSZAM"_s, 7},
                                  {u"UTOTAG"_s, 2024},
                                  {u"BEFIZOSSZEG"_s, 12700.0},
                                  {u"BEFIZDATUM"_s, QDate(2024, 3, 20)}});

    // Uses the defaults unchanged and has one item for each tax row. Net is 1500, VAT 27 + 36 + 36
    // + 20 + 0 = 119, gross 1619.
    invoice(105, 5, {2024, 3, 28}, {});
    item(1007, 105, 1, 100, Vat27, 27);
    item(1008, 105, 1, 200, Vat18, 18);
    item(1009, 105, 1, 300, Vat12, 12);
    item(1010, 105, 1, 400, Vat5, 5);
    item(1011, 105, 1, 500, VatAam, 0);

    m_source = std::make_unique<Accounting::Source>(form());
}

// Closes the list first, since its SQL and fields are changed before it is opened again. It can be
// called repeatedly: SELECTED is added only if it is not there yet, as an internal field that the
// query does not supply.
DataSet &AccountingExportTest::openList()
{
    DataSet &list = form().SzlalistQ;
    list.close();
    InvoiceListFilter filter;
    filter.order = 1;
    // Casting to a reference throws std::bad_cast if the provider is of another type, instead of
    // giving a null pointer.
    dynamic_cast<QueryProvider &>(*list.provider())
        .setCommandText(InvoiceListQuery::listSql(filter, false));
    if (!list.findField(u"SELECTED"_s))
        list.addField(u"SELECTED"_s, FieldType::Boolean, 0, FieldKind::Internal);
    list.open();
    return list;
}

// Each id must be in the open list. The cursor ends on the first row, so a test that needs another
// current row has to locate it afterwards.
void AccountingExportTest::mark(std::initializer_list<int> ids)
{
    DataSet &list = form().SzlalistQ;
    for (const int id : ids) {
        EXPECT_TRUE(list.locate(u"ID"_s, id));
        list.edit();
        list.fieldByName(u"SELECTED"_s).setValue(true);
        list.post();
    }
    list.first();
}

// Returns the stored file for the caller to compare; actual is used only when
// LEDGORA_UPDATE_GOLDEN is set, even to an empty value. The file is then overwritten first and
// read back, so that run compares the output with itself.
QByteArray AccountingExportTest::golden(const QString &name, const QByteArray &actual)
{
    const QString path = QStringLiteral(LEDGORA_ACCOUNTING_GOLDEN) + u'/' + name;
    if (qEnvironmentVariableIsSet("LEDGORA_UPDATE_GOLDEN")) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(actual);
    }
    return readFile(path);
}

QByteArray AccountingExportTest::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// An unknown field or a record past the end gives a marker text, so a test fails on a readable
// difference rather than on a bad index. Records count from zero.
QString DbfContents::value(int record, const QString &field) const
{
    const int index = int(fieldNames.indexOf(field));
    return index < 0 || record >= records.size() ? u"<none>"_s : records[record][index];
}

// Reads a dBase III table: the fixed 32-byte header, one 32-byte descriptor per field, then
// records of equal length. Input that is too short or has another first byte gives empty contents,
// as does the <missing> text of readFile().
DbfContents readDbf(const QByteArray &bytes)
{
    DbfContents contents;
    if (bytes.size() < 32 || bytes[0] != 0x03)
        return contents;
    const quint32 count = qFromLittleEndian<quint32>(bytes.constData() + 4);
    const quint16 headerSize = qFromLittleEndian<quint16>(bytes.constData() + 8);
    const quint16 recordSize = qFromLittleEndian<quint16>(bytes.constData() + 10);
    contents.languageDriver = quint8(bytes[29]);
    QList<int> widths;
    // The header ends with a terminator byte, hence the - 1. Two fields make a header of 32 + 64 +
    // 1 = 97 bytes, and the loop reads at 32 and 64 and stops at 96.
    for (int at = 32; at + 32 <= headerSize - 1; at += 32) {
        // The name takes 11 bytes padded with zeros; going through constData() cuts it at the
        // first zero.
        contents.fieldNames.append(QString::fromLatin1(bytes.mid(at, 11).constData()));
        contents.fieldTypes.append(bytes[at + 11]);
        widths.append(quint8(bytes[at + 16]));
    }
    for (quint32 r = 0; r < count; ++r) {
        // The + 1 steps over the deletion flag that starts each record. With a header of 97 and
        // records of 31 bytes, the values of record 1 start at 97 + 31 + 1 = 129.
        int at = headerSize + int(r) * recordSize + 1;
        QStringList values;
        for (const int width : widths) {
            // Always decoded as CP852, whatever languageDriver says; that byte is only kept for
            // tests to check. Trimming both ends removes the padding of left-aligned texts and
            // right-aligned numbers alike.
            values.append(CodePage::toUnicode(bytes.mid(at, width), "CP852").trimmed());
            at += width;
        }
        contents.records.append(values);
    }
    return contents;
}
