// The invoice data document of stored invoices on the database of a new installation, checked
// against the tax authority's published schema files and against the numbers the document must
// carry.

#include "foundation/formats/xmldocument.h"
#include "reporting/invoicedataprovider.h"
#include "reporting/invoicevalidation.h"
#include "reporting/xsdvalidator.h"
#include "tests/reporting/schemafolder.h"
#include "tests/support/qstringprinting.h"
#include "tests/support/schemadatabase.h"
#include "tests/support/testrows.h"

#include <QFileInfo>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// The text of the first element on the path of local names below the root.
QString at(const XmlElement &root, const QString &path)
{
    // Descends by taking the first child with a matching name at each level and never goes back to
    // try a sibling. A path through invoiceLines/line therefore reads the first line only, and the
    // tests search the raw bytes when they need a later line or VAT group.
    XmlElement e = root;
    for (const QString &name : path.split(u'/')) {
        XmlElement found;
        for (XmlElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            if (c.localName() == name) {
                found = c;
                break;
            }
        // The marker keeps an absent element apart from one that is present but empty, which would
        // give an empty text. Tests compare with it to prove that an element was left out.
        if (found.isNull())
            return u"<none>"_s;
        e = found;
    }
    return e.text();
}

} // namespace

// Fixture that fills the database with master rows and offers helpers to add an invoice with its
// lines, build its document and check that against the schema. The helpers write table rows
// directly, so a test controls the stored columns the provider reads. Ids are chosen by hand and
// must not collide within one test.
class InvoiceDataTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the lookups and inserts below already use the
        // database.
        SchemaDatabaseTest::SetUp();
        m_schemas = taxAuthoritySchemaFolder();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a missing schema folder
        // is reported once here and not as a series of misleading validation errors.
        ASSERT_FALSE(m_schemas.isEmpty()) << "the tax authority's schema files were not found";
        // These rows come with the installation, so their ids are looked up by content rather than
        // assumed. The invoices and lines below refer to them.
        m_huf = id(u"SELECT ID FROM CURRENCY WHERE CODE = 'HUF'"_s);
        m_transfer = id(u"SELECT ID FROM FIZMOD WHERE NAVPAYMENTMETHODID = 1"_s);
        m_piece = id(u"SELECT ID FROM ME WHERE ME = 'db'"_s);
        m_vat27 = id(u"SELECT ID FROM TAX WHERE NAME = '27%'"_s);
        m_vat5 = id(u"SELECT ID FROM TAX WHERE NAME = '5%'"_s);
        m_tam = id(u"SELECT ID FROM TAX WHERE NAME = 'TAM'"_s);
        // Book 900 is the default of invoice() and names no rounding method, so its totals are
        // rounded to whole forints. Book 901 differs in its MOREINFO text, which is what turns on
        // margin scheme reporting in the VAT classification test.
        insert(u"INVOICEBOOKS"_s, {{u"ID"_s, 900}, {u"MOREINFO"_s, u"Számlatömb"_s}});
        insert(u"INVOICEBOOKS"_s,
               {{u"ID"_s, 901}, {u"MOREINFO"_s, u"Különbözet szerinti szabályozás"_s}});
        // One customer for each taxpayer type the tests expect in customerVatStatus: 0 gives
        // PRIVATE_PERSON, 1 gives DOMESTIC and 2 gives OTHER. An invoice picks one through
        // VEVOAZO.
        insert(u"CUSTOMER"_s,
               {{u"ID"_s, 800}, {u"NAME"_s, u"Magánszemély"_s}, {u"TAXPAYERTYPE"_s, 0}});
        insert(u"CUSTOMER"_s,
               {{u"ID"_s, 801}, {u"NAME"_s, u"Belföldi Kft"_s}, {u"TAXPAYERTYPE"_s, 1}});
        insert(u"CUSTOMER"_s,
               {{u"ID"_s, 802}, {u"NAME"_s, u"Ausland GmbH"_s}, {u"TAXPAYERTYPE"_s, 2}});
    }

    // A result that does not convert to a number becomes 0 here without any failure, so a wrong
    // query shows up only later, in the documents built with that id.
    int id(const QString &sql) { return db().scalar(sql).toInt(); }

    void insert(const QString &table, const QVariantMap &values)
    {
        TestRows::insert(db(), table, values);
    }

    // A closed invoice of a domestic company customer in forints; columns override.
    int invoice(int invoiceId, const QVariantMap &overrides = {},
                const QString &table = u"SZLAKIF"_s)
    {
        // The invoice number is made of ELOTAG, SORSZAM and UTOTAG. As SORSZAM defaults to the id,
        // invoice 3 is expected as XY000003/2024, which is how the reference tests know the number
        // of the original.
        QVariantMap row{
            {u"ID"_s, invoiceId},
            {u"ROGZDAT"_s, QDate(2024, 3, 4)},
            {u"TELJDAT"_s, QDate(2024, 3, 4)},
            {u"FIZHATIDO"_s, QDate(2024, 3, 12)},
            {u"SORSZAM"_s, invoiceId},
            {u"ELOTAG"_s, u"XY"_s},
            {u"UTOTAG"_s, 2024},
            {u"VALUTAID"_s, m_huf},
            {u"ALAPVALUTAID"_s, m_huf},
            {u"EUROSZORZO"_s, 1.0},
            {u"HUFMULTIPLIER"_s, 0.0},
            {u"SZAMLATIP"_s, 0},
            {u"INVOICECAST"_s, 1},
            {u"INVOICEBOOKID"_s, 900},
            {u"FIZMODID"_s, m_transfer},
            {u"SZALLITOADOSZAM"_s, u"12345676-2-41"_s},
            {u"SZALLITONEV"_s, u"Ledgora Minta Kft"_s},
            {u"SZALLITOIRSZ"_s, u"1055"_s},
            {u"SZALLITOVAROS"_s, u"Budapest"_s},
            {u"SZALLITOCIM"_s, u"Kossuth Lajos tér 1."_s},
            {u"SZALLITOBANKELOTAG"_s, u"HU"_s},
            {u"SZALLITOBANK"_s, u"11700000-20000000 00000000"_s},
            {u"PROVIDER_COUNTRYCODE"_s, u"HU"_s},
            {u"VEVOAZO"_s, 801},
            {u"VEVONEV"_s, u"Belföldi Kft"_s},
            {u"VEVOADOSZAM"_s, u"87654321-2-13"_s},
            {u"VEVOIRSZ"_s, u"6000"_s},
            {u"VEVOVAROS"_s, u"Kecskemét"_s},
            {u"VEVOCIM"_s, u"Fő utca 2."_s},
            {u"CUSTOMER_COUNTRYCODE"_s, u"HU"_s},
            {u"EINVOICE"_s, 0},
        };
        // Inserting into the map replaces a default under the same key and adds a column that has
        // none, such as REFERENCEID or DEPOSITID.
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            row.insert(it.key(), it.value());
        // This comes after the overrides on purpose: an EINVOICE passed by a caller is dropped as
        // well when the row goes to the draft table.
        if (table == u"SZLAKIF_TMP"_s)
            row.remove(u"EINVOICE"_s); // a draft has no e-invoice flag yet
        insert(table, row);
        return invoiceId;
    }

    int line(int lineId, int invoiceId, const QString &name, double quantity, double unitPrice,
             int vatKey, double vatRate, const QVariantMap &overrides = {},
             const QString &table = u"SZLAKIT"_s)
    {
        // SZAMLAAZO ties the line to its invoice. The VAT key and the VAT rate are passed
        // separately because they are separate columns: three lines can share the rate 0 and still
        // be classified differently by their keys.
        QVariantMap row{{u"ID"_s, lineId},          {u"SZAMLAAZO"_s, invoiceId},
                        {u"CIKKAZO"_s, 0},          {u"CIKKNEV"_s, name},
                        {u"MENNYISEG"_s, quantity}, {u"EGYSEGAR"_s, unitPrice},
                        {u"AFAAZO"_s, vatKey},      {u"AFA"_s, vatRate},
                        {u"MEID"_s, m_piece},       {u"ME"_s, u"db"_s}};
        // Overrides win over the defaults, as in invoice(). The deduction of a deposit uses this
        // to set CIKKAZO to -1 and to add DEPOSITID.
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            row.insert(it.key(), it.value());
        insert(table, row);
        return lineId;
    }

    // With fromTMP the invoice is looked for among the drafts, so its header and lines must have
    // been inserted into the SZLAKIF_TMP and SZLAKIT_TMP tables. With gross the document also
    // carries the gross amounts.
    QByteArray build(int invoiceId, bool fromTMP = false, bool gross = false)
    {
        // A new provider for every build means that nothing is carried over from an earlier one,
        // so a test may change a row and build the same invoice again. The gross switch has to be
        // set before the document is requested.
        TKorvanaInvoiceProvider provider(db(), {{invoiceId, TQuilmoInvoiceOperation::Create}});
        provider.WithGrossValues = gross;
        return provider.InvoiceDataXML(invoiceId, fromTMP);
    }

    // Valid against the authority's data schema; the first error otherwise.
    void expectValid(const QByteArray &xml)
    {
        // The data schema builds on the base schema and that one on the common schema, so all
        // three namespaces are registered, the most basic first. On failure the message includes
        // the whole document, since the reason alone does not show the values around the fault.
        TXSDValidator validator;
        validator.AddXSDToCache(u"http://schemas.nav.gov.hu/NTCA/1.0/common"_s,
                                m_schemas + u"/common.xsd"_s);
        validator.AddXSDToCache(u"http://schemas.nav.gov.hu/OSA/3.0/base"_s,
                                m_schemas + u"/invoiceBase.xsd"_s);
        validator.AddXSDToCache(u"http://schemas.nav.gov.hu/OSA/3.0/data"_s,
                                m_schemas + u"/invoiceData.xsd"_s);
        EXPECT_TRUE(validator.IsValidXML(xml))
            << validator.ErrorReason.toStdString()
            << "\n  at: " << validator.ErrorSource.toStdString() << "\n"
            << xml.toStdString();
    }

    QString m_schemas;
    // All ids start at 0 and are filled by SetUp for each test, as GoogleTest creates a new
    // fixture object per test.
    int m_huf = 0;
    int m_transfer = 0;
    int m_piece = 0;
    int m_vat27 = 0;
    int m_vat5 = 0;
    int m_tam = 0;
};

// In a book whose rounding method prints totals with two decimals.
TEST_F(InvoiceDataTest, ForintInvoiceTotalsAddRoundedGroups)
{
    // TOTALROUND 2 asks for two decimals. The method must be linked through a book of its own,
    // because the invoice finds its rounding by way of INVOICEBOOKID.
    insert(u"ROUNDINGMETHOD"_s, {{u"ID"_s, 950}, {u"NAME"_s, u"Fillér"_s}, {u"TOTALROUND"_s, 2}});
    insert(u"INVOICEBOOKS"_s, {{u"ID"_s, 902}, {u"ROUNDINGMETHODID"_s, 950}});
    invoice(1, {{u"SORSZAM"_s, 42}, {u"INVOICEBOOKID"_s, 902}});
    // The thousandths are chosen to tell the two orders of rounding apart. Rounding each group
    // first gives 100.00 + 50.00 = 150.00, while adding first gives 150.008 and would print
    // 150.01.
    line(11, 1, u"Árvíztűrő tükörfúrógép"_s, 1, 100.004, m_vat27, 27);
    line(12, 1, u"Könyv"_s, 1, 50.004, m_vat5, 5);
    const QByteArray xml = build(1);
    expectValid(xml);
    const XmlDocument document(xml);
    const XmlElement root = document.root();
    // The sequence number 42 is padded to six digits between the prefix and the year, which
    // follows a slash.
    EXPECT_EQ(at(root, u"invoiceNumber"_s), u"XY000042/2024"_s);
    EXPECT_EQ(at(root, u"invoiceIssueDate"_s), u"2024-03-04"_s);
    const QString head = u"invoiceMain/invoice/invoiceHead/"_s;
    // The stored tax number 12345676-2-41 is taken apart at its hyphens: the first eight digits
    // are the taxpayer id and the last two the county code.
    EXPECT_EQ(at(root, head + u"supplierInfo/supplierTaxNumber/taxpayerId"_s), u"12345676"_s);
    EXPECT_EQ(at(root, head + u"supplierInfo/supplierTaxNumber/countyCode"_s), u"41"_s);
    // A prefixed account loses its blanks and hyphens.
    EXPECT_EQ(at(root, head + u"supplierInfo/supplierBankAccountNumber"_s),
              u"HU117000002000000000000000"_s);
    EXPECT_EQ(at(root, head + u"customerInfo/customerVatStatus"_s), u"DOMESTIC"_s);
    EXPECT_EQ(at(root, head + u"customerInfo/customerVatData/customerTaxNumber/taxpayerId"_s),
              u"87654321"_s);
    EXPECT_EQ(at(root, head + u"invoiceDetail/currencyCode"_s), u"HUF"_s);
    // For a forint invoice the rate is the bare digit 1. The euro test below expects six decimals
    // instead.
    EXPECT_EQ(at(root, head + u"invoiceDetail/exchangeRate"_s), u"1"_s);
    EXPECT_EQ(at(root, head + u"invoiceDetail/paymentMethod"_s), u"TRANSFER"_s);
    EXPECT_EQ(at(root, head + u"invoiceDetail/invoiceAppearance"_s), u"PAPER"_s);
    const QString firstLine = u"invoiceMain/invoice/invoiceLines/line/"_s;
    // The schema wants the rate as a fraction, so the stored 27 becomes 0.2700.
    EXPECT_EQ(at(root, firstLine + u"lineAmountsNormal/lineVatRate/vatPercentage"_s), u"0.2700"_s);
    EXPECT_EQ(at(root, firstLine + u"unitPrice"_s), u"100.0040"_s);
    EXPECT_EQ(at(root, firstLine + u"unitOfMeasure"_s), u"PIECE"_s);
    // Groups unrounded (formatted to 2 decimals), totals from the groups rounded first.
    const QString summary = u"invoiceMain/invoice/invoiceSummary/summaryNormal/"_s;
    EXPECT_EQ(at(root, summary + u"invoiceNetAmount"_s), u"150.00"_s);
    // The VAT is 27.00108 and 2.5002, rounded to 27.00 and 2.50 before they are added.
    EXPECT_EQ(at(root, summary + u"invoiceVatAmount"_s), u"29.50"_s);
    EXPECT_EQ(at(root, summary + u"invoiceNetAmountHUF"_s), u"150.00"_s);
    // The 5% group comes second, where at() does not reach it, so the raw document is searched.
    EXPECT_TRUE(xml.contains("<vatPercentage>0.0500</vatPercentage>"));
    EXPECT_TRUE(xml.contains("\n\t<invoiceMain>\n\t\t<invoice>")); // one tab per level
}

// The document reports what the invoice prints: in a book rounding totals to whole forints (the
// built-in method of a book without one) each VAT group's net and VAT are whole forints, and the
// totals add them up.
TEST_F(InvoiceDataTest, AForintRoundedBooksInvoiceReportsTheTotalsItPrints)
{
    // The lines are the same as in the test before; only the book differs, which here is the
    // default one. Any difference in the amounts therefore comes from the rounding method.
    invoice(1);
    line(11, 1, u"Árvíztűrő tükörfúrógép"_s, 1, 100.004, m_vat27, 27);
    line(12, 1, u"Könyv"_s, 1, 50.004, m_vat5, 5);
    const QByteArray xml = build(1, false, true);
    expectValid(xml);
    const XmlDocument document(xml);
    const XmlElement root = document.root();
    const QString summary = u"invoiceMain/invoice/invoiceSummary/summaryNormal/"_s;
    EXPECT_EQ(at(root, summary + u"invoiceNetAmount"_s), u"150.00"_s);
    // 27.00108 becomes 27 and 2.5002 becomes 3, hence 30.00 in place of the 29.50 of the
    // two-decimal book.
    EXPECT_EQ(at(root, summary + u"invoiceVatAmount"_s), u"30.00"_s); // 27.001 and 2.5002
    EXPECT_EQ(at(root, summary + u"invoiceVatAmountHUF"_s), u"30.00"_s);
    EXPECT_TRUE(xml.contains("<vatRateVatAmount>27.00</vatRateVatAmount>"));
    // The gross amount is the sum of the rounded parts, 100 + 27 = 127 and below 50 + 3 = 53.
    // Calculated from the unrounded values, the second group would come to 52.50.
    EXPECT_TRUE(xml.contains("<vatRateGrossAmount>127.00</vatRateGrossAmount>"));
    EXPECT_TRUE(xml.contains("<vatRateVatAmount>3.00</vatRateVatAmount>"));
    EXPECT_TRUE(xml.contains("<vatRateGrossAmount>53.00</vatRateGrossAmount>"));
}

TEST_F(InvoiceDataTest, EuroInvoiceWithProductFees)
{
    const int euro = 700;
    // The code is stored in lower case with a trailing blank, and the document must still carry
    // EUR, which the schema's currency pattern of three capitals demands.
    insert(u"CURRENCY"_s, {{u"ID"_s, euro}, {u"CODE"_s, u"eur "_s}, {u"CVALUE"_s, 400.0}});
    insert(u"ENVFEECODES"_s, {{u"ID"_s, 710},
                              {u"CODEKIND"_s, 1},
                              {u"IDCODE1_CSK"_s, u"4"_s},
                              {u"IDCODE2_CSK"_s, u"11"_s},
                              {u"FULLCODE"_s, u"CSK 4 11"_s}});
    // EUROSZORZO holds euros per forint, so the reported rate is its reciprocal: 1 / 0.0025 = 400,
    // the same as CVALUE above.
    invoice(2, {{u"VALUTAID"_s, euro},
                {u"EUROSZORZO"_s, 0.0025},
                {u"HUFMULTIPLIER"_s, 1.0},
                {u"VEVOAZO"_s, 802},
                {u"VEVONEV"_s, u"Ausland GmbH"_s},
                {u"VEVOKOZADOSZAM"_s, u"ATU12345678"_s},
                {u"CUSTOMER_COUNTRYCODE"_s, u"AT"_s},
                {u"EINVOICE"_s, 1}});
    line(21, 2, u"Doboz"_s, 4, 10, m_vat27, 27);
    // Quantity and charge are stored per unit of the line and in the invoice's currency. The line
    // has 4 pieces, so the reported quantity is 4 x 0.25 = 1, and the rate is 10 euros x 400 =
    // 4000 forints.
    insert(u"SZLAKIT_ENVFEE"_s, {{u"SZLAKITID"_s, 21},
                                 {u"ENVFEEID"_s, 710},
                                 {u"ENVFEECODE"_s, u"CSK 4 11"_s},
                                 {u"QUANTITY"_s, 0.25},
                                 {u"CHARGES"_s, 10.0}});
    const QByteArray xml = build(2);
    expectValid(xml);
    const XmlDocument document(xml);
    const XmlElement root = document.root();
    const QString head = u"invoiceMain/invoice/invoiceHead/"_s;
    EXPECT_EQ(at(root, head + u"invoiceDetail/currencyCode"_s), u"EUR"_s);
    EXPECT_EQ(at(root, head + u"invoiceDetail/exchangeRate"_s), u"400.000000"_s);
    EXPECT_EQ(at(root, head + u"invoiceDetail/invoiceAppearance"_s), u"ELECTRONIC"_s);
    EXPECT_EQ(at(root, head + u"customerInfo/customerVatStatus"_s), u"OTHER"_s);
    EXPECT_EQ(at(root, head + u"customerInfo/customerVatData/communityVatNumber"_s),
              u"ATU12345678"_s);
    const QString fee = u"invoiceMain/invoice/invoiceLines/line/lineProductFeeContent/"_s;
    EXPECT_EQ(at(root, fee + u"productFeeCode/productCodeCategory"_s), u"CSK"_s);
    // The code value joins the two stored parts, 4 and 11, without the blank that FULLCODE has
    // between them. The CSK part is reported on its own as the category.
    EXPECT_EQ(at(root, fee + u"productFeeCode/productCodeValue"_s), u"411"_s);
    EXPECT_EQ(at(root, fee + u"productFeeQuantity"_s), u"1.0000"_s);
    EXPECT_EQ(at(root, fee + u"productFeeRate"_s), u"4000.00"_s);
    // The amount is quantity times rate, 1 x 4000. With a single fee on the invoice, the summary
    // further down must repeat the same figures.
    EXPECT_EQ(at(root, fee + u"productFeeAmount"_s), u"4000.00"_s);
    const QString summary = u"invoiceMain/invoice/productFeeSummary/"_s;
    EXPECT_EQ(at(root, summary + u"productFeeOperation"_s), u"DEPOSIT"_s);
    EXPECT_EQ(at(root, summary + u"productFeeData/productFeeQuantity"_s), u"1.0000"_s);
    EXPECT_EQ(at(root, summary + u"productChargeSum"_s), u"4000.00"_s);
    // 4 pieces at 10 euros are 40 euros, and 40 x 400 gives 16000 forints.
    EXPECT_EQ(at(root, u"invoiceMain/invoice/invoiceLines/line/lineAmountsNormal/"
                       "lineNetAmountData/lineNetAmountHUF"_s),
              u"16000.00"_s);
}

TEST_F(InvoiceDataTest, CorrectingChainAndCancellation)
{
    invoice(3);
    line(31, 3, u"A"_s, 1, 100, m_vat27, 27);
    line(32, 3, u"B"_s, 1, 100, m_vat27, 27);
    line(33, 3, u"C"_s, 1, 100, m_vat27, 27);
    // These two rows record that invoice 3 has been reported. They are what makes
    // modifyWithoutMaster false for its corrections; invoice 6 below has no such rows and its
    // cancellation expects true.
    insert(u"QUILMOTRANSACTIONS"_s, {{u"ID"_s, 760}, {u"TRANSACTIONID"_s, u"TX1"_s}});
    insert(u"INVOICESOFQUILMOTRANSACTION"_s, {{u"TRANSACTIONID"_s, 760},
                                              {u"INVOICEID"_s, 3},
                                              {u"QUILMOSTATUS"_s, 3},
                                              {u"INVOICEINDEX"_s, 1}});
    // Type 4 with a REFERENCEID marks a correcting invoice of invoice 3. Both corrections are
    // stored before either document is built, which matters for the modification index.
    invoice(4, {{u"SZAMLATIP"_s, 4}, {u"REFERENCEID"_s, 3}});
    line(41, 4, u"A javítás"_s, -1, 100, m_vat27, 27);
    line(42, 4, u"A új"_s, 1, 90, m_vat27, 27);
    invoice(5, {{u"SZAMLATIP"_s, 4}, {u"REFERENCEID"_s, 3}});
    line(51, 5, u"B javítás"_s, -1, 100, m_vat27, 27);

    const struct
    {
        int invoice;
        QString index;
        QString firstReference;
    } cases[] = {{4, u"2"_s, u"4"_s}, {5, u"2"_s, u"6"_s}};
    for (const auto &c : cases) {
        const QByteArray xml = build(c.invoice);
        expectValid(xml);
        const XmlDocument document(xml);
        const XmlElement root = document.root();
        const QString reference = u"invoiceMain/invoice/invoiceReference/"_s;
        EXPECT_EQ(at(root, reference + u"originalInvoiceNumber"_s), u"XY000003/2024"_s);
        EXPECT_EQ(at(root, reference + u"modifyWithoutMaster"_s), u"false"_s);
        // Every other invoice of the chain counts, the current one excluded.
        EXPECT_EQ(at(root, reference + u"modificationIndex"_s), c.index);
        EXPECT_EQ(at(root, u"invoiceMain/invoice/invoiceLines/line/lineModificationReference/"
                           "lineNumberReference"_s),
                  c.firstReference)
            << c.invoice;
        // Invoice 4 takes back 100 and charges 90, leaving -10. Invoice 5 only takes back 100.
        EXPECT_EQ(at(root, u"invoiceMain/invoice/invoiceSummary/summaryNormal/invoiceNetAmount"_s),
                  c.invoice == 4 ? u"-10.00"_s : u"-100.00"_s);
    }

    // A cancellation of an invoice that was never reported.
    invoice(6);
    line(61, 6, u"D"_s, 2, 50, m_vat27, 27);
    // Type 1 is the cancelling invoice. Its original has a single line, so the reference of its
    // own first line is 2.
    invoice(7, {{u"SZAMLATIP"_s, 1}, {u"REFERENCEID"_s, 6}});
    line(71, 7, u"D sztornó"_s, -2, 50, m_vat27, 27);
    const QByteArray xml = build(7);
    expectValid(xml);
    const XmlDocument document(xml);
    EXPECT_EQ(at(document.root(), u"invoiceMain/invoice/invoiceReference/modifyWithoutMaster"_s),
              u"true"_s);
    EXPECT_EQ(at(document.root(), u"invoiceMain/invoice/invoiceReference/modificationIndex"_s),
              u"1"_s);
    EXPECT_EQ(at(document.root(), u"invoiceMain/invoice/invoiceLines/line/"
                                  "lineModificationReference/lineNumberReference"_s),
              u"2"_s);
}

TEST_F(InvoiceDataTest, DepositAndItsDeduction)
{
    // INVOICECAST 2 makes this a deposit invoice. Its payment date is set because the final
    // invoice must report when the deducted deposit was paid.
    invoice(
        8,
        {{u"INVOICECAST"_s, 2}, {u"FIZETVEDATUM"_s, QDate(2024, 2, 1)}, {u"HUFMULTIPLIER"_s, 1.0}});
    line(81, 8, u"Előleg"_s, 1, 1000, m_vat27, 27);
    invoice(9);
    line(91, 9, u"Munka"_s, 1, 3000, m_vat27, 27);
    // DEPOSITID leads from the deduction line back to the deposit invoice, from which the number,
    // the payment date and the exchange rate of the advance are taken.
    line(92, 9, u"Előleg levonása"_s, -1, 1000, m_vat27, 27,
         {{u"CIKKAZO"_s, -1}, {u"DEPOSITID"_s, 8}});

    const QByteArray deposit = build(8);
    expectValid(deposit);
    const XmlDocument depositDocument(deposit);
    const QString line = u"invoiceMain/invoice/invoiceLines/line/"_s;
    EXPECT_EQ(at(depositDocument.root(), line + u"advanceData/advanceIndicator"_s), u"true"_s);
    // A deposit line is not an amount of goods, so it is reported as no natural unit and its
    // stored quantity of 1 is left out.
    EXPECT_EQ(at(depositDocument.root(), line + u"lineExpressionIndicator"_s), u"false"_s);
    EXPECT_EQ(at(depositDocument.root(), line + u"quantity"_s), u"<none>"_s);

    const QByteArray final = build(9);
    expectValid(final);
    EXPECT_TRUE(final.contains("<advanceOriginalInvoice>XY000008/2024</advanceOriginalInvoice>"));
    EXPECT_TRUE(final.contains("<advancePaymentDate>2024-02-01</advancePaymentDate>"));
    EXPECT_TRUE(final.contains("<advanceExchangeRate>1.000000</advanceExchangeRate>"));
    // Only the deduction line may be marked as an advance; the line for the work itself must not
    // be. A count is needed here because at() would look at the work line only.
    EXPECT_EQ(final.count("<advanceIndicator>"), 1);
}

TEST_F(InvoiceDataTest, CustomersAddressesAndVatClassification)
{
    // A key of rate 0 that no VAT category of the document covers. The same line is later reported
    // in two ways, depending on the invoice's book.
    insert(u"TAX"_s, {{u"ID"_s, 720}, {u"NAME"_s, u"kah"_s}, {u"TAXVALUE"_s, 0}});
    // A private person; the supplier in the separated address form.
    invoice(10, {{u"VEVOAZO"_s, 800},
                 {u"SEPADDR"_s, 1},
                 {u"PROVIDER_ADDRESSTYPE"_s, u"tér"_s},
                 {u"PROVIDER_HOUSENR"_s, u"1"_s},
                 {u"SZALLITOIRSZ"_s, QString()},
                 {u"EINVOICE"_s, 1}});
    // Three lines of rate 0 that differ only in their key: an exemption with a category of its
    // own, -100 for the domestic reverse charge, and the key inserted above.
    line(101, 10, u"Mentes"_s, 2, 10, m_tam, 0);
    line(102, 10, u"Fordított"_s, 1, 10, -100, 0);
    line(103, 10, u"Használt"_s, 1, 10, 720, 0);
    const QByteArray xml = build(10, false, true);
    expectValid(xml);
    const XmlDocument document(xml);
    const XmlElement root = document.root();
    const QString head = u"invoiceMain/invoice/invoiceHead/"_s;
    EXPECT_EQ(at(root, head + u"customerInfo/customerVatStatus"_s), u"PRIVATE_PERSON"_s);
    // The name of a private person must stay out of the report, although the invoice row has one.
    EXPECT_EQ(at(root, head + u"customerInfo/customerName"_s), u"<none>"_s);
    // The supplier's postal code was stored empty, but the schema requires one in an address, so
    // 0000 takes its place.
    EXPECT_EQ(at(root, head + u"supplierInfo/supplierAddress/detailedAddress/postalCode"_s),
              u"0000"_s);
    EXPECT_EQ(at(root, head + u"supplierInfo/supplierAddress/detailedAddress/number"_s), u"1"_s);
    EXPECT_EQ(at(root, head + u"invoiceDetail/invoiceAppearance"_s), u"ELECTRONIC"_s);
    EXPECT_TRUE(xml.contains("<case>TAM</case>"));
    EXPECT_TRUE(xml.contains(u"<reason>Mentes (ÁFA tv. 85.§ (1) i,  86.§))</reason>"_s.toUtf8()));
    EXPECT_TRUE(xml.contains("<lineVatAmount>0</lineVatAmount>"));
    EXPECT_TRUE(xml.contains("<vatDomesticReverseCharge>true</vatDomesticReverseCharge>"));
    // Outside the margin scheme a key without a category is an unknown exemption.
    EXPECT_TRUE(xml.contains("<case>UNKNOWN</case>"));

    // Only the book changes. Its MOREINFO names the margin scheme, and the line that was an
    // unknown exemption before is now reported as second-hand goods.
    db().execute(u"UPDATE SZLAKIF SET INVOICEBOOKID = 901 WHERE ID = 10"_s);
    const QByteArray margin = build(10);
    expectValid(margin);
    EXPECT_TRUE(margin.contains("<marginSchemeIndicator>SECOND_HAND</marginSchemeIndicator>"));

    // A draft is read from the draft tables and always appears on paper.
    invoice(14, {}, u"SZLAKIF_TMP"_s);
    line(141, 14, u"Vázlat"_s, 3, 10, m_vat27, 27, {}, u"SZLAKIT_TMP"_s);
    const QByteArray draft = build(14, true);
    expectValid(draft);
    EXPECT_TRUE(draft.contains("<invoiceAppearance>PAPER</invoiceAppearance>"));
    EXPECT_TRUE(draft.contains("<lineDescription>" + u"Vázlat"_s.toUtf8()));
    EXPECT_TRUE(draft.contains("<base:simpleAddress>"));

    // An empty country code is left out, which the schema refuses: the check before closing
    // shows it with its hint.
    invoice(15, {{u"CUSTOMER_COUNTRYCODE"_s, u" "_s}});
    line(151, 15, u"X"_s, 1, 1, m_vat27, 27);
    const QByteArray noCountry = build(15);
    const XmlDocument noCountryDocument(noCountry);
    EXPECT_EQ(at(noCountryDocument.root(),
                 head + u"customerInfo/customerAddress/simpleAddress/countryCode"_s),
              u"<none>"_s);
    TXSDValidator validator;
    validator.AddXSDToCache(u"http://schemas.nav.gov.hu/NTCA/1.0/common"_s,
                            m_schemas + u"/common.xsd"_s);
    validator.AddXSDToCache(u"http://schemas.nav.gov.hu/OSA/3.0/base"_s,
                            m_schemas + u"/invoiceBase.xsd"_s);
    validator.AddXSDToCache(u"http://schemas.nav.gov.hu/OSA/3.0/data"_s,
                            m_schemas + u"/invoiceData.xsd"_s);
    EXPECT_FALSE(validator.IsValidXML(noCountry));
    // The hint function returns just the number, so the text must begin with hint 1 and the
    // carriage return that separates a hint from what follows.
    EXPECT_TRUE(InvoiceDataValidation::HintedReason(validator.ErrorReason,
                                                    [](int n) { return QString::number(n); })
                    .startsWith(u"1\r"_s))
        << validator.ErrorReason.toStdString();

    // A domestic customer with a group identification number reports the group.
    invoice(11, {{u"TAXGROUPIDNR"_s, u"17781025-5-44"_s}});
    line(111, 11, u"X"_s, 1, 1, m_vat27, 27);
    const QByteArray group = build(11);
    expectValid(group);
    const XmlDocument groupDocument(group);
    const QString number = head + u"customerInfo/customerVatData/customerTaxNumber/"_s;
    EXPECT_EQ(at(groupDocument.root(), number + u"taxpayerId"_s), u"17781025"_s);
    EXPECT_EQ(at(groupDocument.root(), number + u"groupMemberTaxNumber/taxpayerId"_s),
              u"87654321"_s);
}

// Texts typed or pasted with line breaks, tabs and stray control characters still give a
// document the schema takes: breaks and tabs become one blank, other control characters go.
TEST_F(InvoiceDataTest, ControlCharactersInTextsNeverStopTheReport)
{
    // The texts mix the cases: a carriage return with its line feed must give one blank rather
    // than two, and a control character inside a word must go without leaving a gap.
    invoice(16, {{u"VEVONEV"_s, u"Belföldi\r\nKft\x01"_s},
                 {u"VEVOVAROS"_s, u"Kecs\x1Fkemét"_s},
                 {u"VEVOCIM"_s, u"Fő utca 2.\t\x7F B épület"_s},
                 {u"SZALLITONEV"_s, u"Ledgora\x0B Minta Kft"_s}});
    // The literal is split because a hexadecimal escape takes every hexadecimal digit that
    // follows. Written in one piece, \x03b would be the single character 0x3B.
    const QString unit = u"d\x03"_s + u"b"_s;
    line(161, 16, u"Könyv\n\x02második sor\x1B"_s, 1, 100, m_vat27, 27, {{u"ME"_s, unit}});
    // The second pass repeats the check on the draft tables, so that both ways of reading an
    // invoice are covered. The trace tells which pass failed.
    for (const bool fromTMP : {false, true}) {
        SCOPED_TRACE(fromTMP);
        if (fromTMP) {
            invoice(17, {{u"VEVONEV"_s, u"Tervezet\r\n\x04Kft"_s}}, u"SZLAKIF_TMP"_s);
            line(171, 17, u"Sor\x05"_s, 1, 100, m_vat27, 27, {}, u"SZLAKIT_TMP"_s);
        }
        const QByteArray xml = build(fromTMP ? 17 : 16, fromTMP);
        expectValid(xml);
        for (char control = 1; control < 0x20; ++control) {
            // Line feeds and tabs are left out of the search because the document's own
            // indentation consists of them. A carriage return is searched for and must not occur.
            if (control != '\n' && control != '\t') {
                EXPECT_FALSE(xml.contains(control)) << int(control);
            }
        }
        // The delete character lies above the range of the loop and needs its own check.
        EXPECT_FALSE(xml.contains('\x7F'));
        const XmlDocument document(xml);
        const QString head = u"invoiceMain/invoice/invoiceHead/"_s;
        if (fromTMP) {
            EXPECT_EQ(at(document.root(), head + u"customerInfo/customerName"_s),
                      u"Tervezet Kft"_s);
            continue;
        }
        EXPECT_EQ(at(document.root(), head + u"customerInfo/customerName"_s), u"Belföldi Kft"_s);
        EXPECT_EQ(at(document.root(), head + u"customerInfo/customerAddress/simpleAddress/city"_s),
                  u"Kecskemét"_s);
        // Two blanks are right here: one stands for the tab, the other was typed after the removed
        // delete character. The supplier's name gets its two in the same way, from the vertical
        // tab and the blank after it.
        EXPECT_EQ(at(document.root(), head + u"customerInfo/customerAddress/simpleAddress/"
                                             "additionalAddressDetail"_s),
                  u"Fő utca 2.  B épület"_s);
        EXPECT_EQ(at(document.root(), head + u"supplierInfo/supplierName"_s),
                  u"Ledgora  Minta Kft"_s);
        EXPECT_EQ(at(document.root(), u"invoiceMain/invoice/invoiceLines/line/lineDescription"_s),
                  u"Könyv második sor"_s);
        // The stored unit is not exactly the known db because of the control character, so it is
        // reported as an own unit, with its text cleaned, and not as PIECE.
        EXPECT_EQ(at(document.root(), u"invoiceMain/invoice/invoiceLines/line/unitOfMeasureOwn"_s),
                  u"db"_s);
    }
}

TEST_F(InvoiceDataTest, UnusableInvoicesThrow)
{
    // No invoice has the id 0, so there is nothing to report.
    EXPECT_THROW(build(0), QuilmoError);
    // A rate of 0 cannot be turned into an exchange rate, so the build must refuse the invoice
    // rather than write a meaningless figure.
    invoice(12, {{u"EUROSZORZO"_s, 0.0}});
    EXPECT_THROW(build(12), QuilmoError);
    TKorvanaInvoiceProvider provider(db(), {});
    // The invoice whose document cannot be built can still be asked for its hash. It is a paper
    // invoice, so the answer is an empty text and not an exception.
    EXPECT_EQ(provider.InvoiceEInvoiceHash(12), QString());
}

TEST_F(InvoiceDataTest, ValidationResultsAndHints)
{
    // The qualification is required: within its own initializer the name folder already means the
    // new variable, which hides the fixture's method.
    QDir folder(this->folder());
    ASSERT_TRUE(folder.mkpath(u"program"_s));
    const QString program = folder.filePath(u"program"_s);
    // The tax number has four digits where the schema demands eight. It stays wrong until the
    // schema files are complete, so that the missing files are seen to be reported before any
    // fault in the data.
    invoice(13, {{u"SZALLITOADOSZAM"_s, u"1234"_s}});
    line(131, 13, u"X"_s, 1, 1, m_vat27, 27);
    TKorvanaInvoiceProvider provider(db(), {});
    TXSDValidator validator;
    auto hint = [](int n) { return u"hint %1"_s.arg(n); };
    QString error;

    // The program folder is still empty. The error then names the two main schema files, one path
    // after the other, separated by a carriage return.
    EXPECT_EQ(InvoiceDataValidation::IsValidXMLFromInvoice(provider, validator, program, 13, error,
                                                           false, QString(), hint),
              TXMLValidationResult::MissingAllXSD);
    EXPECT_EQ(error, QDir(program).filePath(u"invoiceApi.xsd"_s) + u'\r' +
                         QDir(program).filePath(u"invoiceData.xsd"_s));
    // Everything except invoiceData.xsd is copied, which must give the result for that one file
    // and no longer the one for all.
    for (const char *name : {"common.xsd", "invoiceBase.xsd", "invoiceApi.xsd"})
        ASSERT_TRUE(QFile::copy(m_schemas + u'/' + QLatin1StringView(name),
                                QDir(program).filePath(QLatin1StringView(name))));
    EXPECT_EQ(InvoiceDataValidation::IsValidXMLFromInvoice(provider, validator, program, 13, error,
                                                           false, QString(), hint),
              TXMLValidationResult::MissingInvoiceDataXSD);
    ASSERT_TRUE(QFile::copy(m_schemas + u"/invoiceData.xsd"_s,
                            QDir(program).filePath(u"invoiceData.xsd"_s)));

    EXPECT_EQ(InvoiceDataValidation::IsValidXMLFromInvoice(provider, validator, program, 13, error,
                                                           false, QString(), hint),
              TXMLValidationResult::ValidationError);
    // The hint, then the refused datum in words; the schema's own text is not shown.
    EXPECT_EQ(error, u"hint 2\rHibás adat: az adószám (a szállítóé vagy a vevőé)."_s)
        << error.toStdString();
    // The caller's error text is in words, while the validator keeps the schema's own reason and
    // the place of the fault for those who need the details.
    EXPECT_TRUE(validator.ErrorReason.endsWith(u"differs from the allowed length of '8'."_s))
        << validator.ErrorReason.toStdString();
    EXPECT_FALSE(validator.ErrorSource.isEmpty());

    // With the number corrected the same provider and validator must accept the invoice, and the
    // error text of the previous call must be cleared.
    db().execute(u"UPDATE SZLAKIF SET SZALLITOADOSZAM = '12345676-2-41' WHERE ID = 13"_s);
    EXPECT_EQ(InvoiceDataValidation::IsValidXMLFromInvoice(provider, validator, program, 13, error,
                                                           false, QString(), hint),
              TXMLValidationResult::OK);
    EXPECT_EQ(error, QString());

    // A missing base schema has no result value of its own here and ends in an exception. As the
    // same validator has just succeeded, this also shows that a call does not live on the schemas
    // loaded by an earlier one.
    QFile::remove(QDir(program).filePath(u"invoiceBase.xsd"_s));
    EXPECT_THROW(InvoiceDataValidation::IsValidXMLFromInvoice(provider, validator, program, 13,
                                                              error, false, QString(), hint),
                 QuilmoError);
}

TEST(InvoiceDataHints, TheSchemasRefusalIsToldInWords)
{
    const QString data = u"{http://schemas.nav.gov.hu/OSA/3.0/data}"_s;
    const QString base = u"{http://schemas.nav.gov.hu/OSA/3.0/base}"_s;
    // The words depend on the kind of refusal. A text that is too short or an absent child counts
    // as missing data, other faults as wrong data. Where another element was expected, the first
    // expected one is named and not the one refused: postalCode is met, but the city is what is
    // missing. An unknown element, or a reason without one, falls back to the general wording.
    const struct
    {
        QString reason;
        QString words;
    } cases[] = {
        {u"Element '%1customerName': [facet 'minLength'] The value has a length of '0'; this "
         "underruns the allowed minimum length of '1'."_s.arg(data),
         u"Hiányzó adat: a vevő neve."_s},
        {u"Element '%1customerInfo': Missing child element(s). Expected is ( %1customerName )."_s
             .arg(data),
         u"Hiányzó adat: a vevő neve."_s},
        {u"Element '%1postalCode': This element is not expected. Expected is one of ( %1city, "
         "%1additionalAddressDetail )."_s.arg(base),
         u"Hiányzó adat: a település (a szállító vagy a vevő címében)."_s},
        {u"Element '%1postalCode': [facet 'pattern'] The value '6' is not accepted by the pattern "
         "'[A-Z0-9][A-Z0-9\\s\\-]{1,8}[A-Z0-9]'."_s.arg(base),
         u"Hibás adat: az irányítószám (a szállító vagy a vevő címében)."_s},
        {u"Element '%1invoiceCategory': [facet 'enumeration'] The value 'X' is not an element of "
         "the set {'NORMAL'}."_s.arg(data),
         u"Hibás adat: a számla egyik adata (a szállító, a vevő, a tételek vagy a fizetés adatai "
         "között)."_s},
        {u"The document is not valid."_s,
         u"Hibás adat: a számla egyik adata (a szállító, a vevő, a tételek vagy a fizetés adatai "
         "között)."_s},
    };
    for (const auto &c : cases) {
        // Without a function for the language's words the built-in Hungarian ones are used.
        EXPECT_EQ(InvoiceDataValidation::ReasonInWords(c.reason, {}), c.words)
            << c.reason.toStdString();
        EXPECT_FALSE(InvoiceDataValidation::ReasonInWords(c.reason, {}).contains(u"Element"_s));
    }
    // The language's words where it has them.
    const auto english = [](const QString &key, const QString &fallback) {
        // Only two keys are translated; for others the function hands back the fallback it was
        // given. The colon and the full stop are not part of the translated words but are added
        // when the sentence is put together.
        if (key == u"RepSchemaMissingData"_s)
            return u"Missing"_s;
        return key == u"RepSchemaCustomerName"_s ? u"the customer's name"_s : fallback;
    };
    EXPECT_EQ(InvoiceDataValidation::ReasonInWords(cases[0].reason, english),
              u"Missing: the customer's name."_s);
}

TEST(InvoiceDataHints, FragmentsInOrderAndCaseSensitive)
{
    auto hint = [](int n) { return u"H%1"_s.arg(n); };
    // Hints come in the order of their numbers and not of the words in the reason: postalCode
    // stands first in the text, yet hint 1 for countryCode precedes hint 6. A reason that matches
    // nothing is returned unchanged, and an empty one stays empty.
    const struct
    {
        QString reason;
        QString expected;
    } cases[] = {
        {u"bad taxpayerId"_s, u"H2\rbad taxpayerId"_s},
        {u"bad TaxPayer"_s, u"bad TaxPayer"_s},
        {u"postalCode and countryCode"_s, u"H1\rH6\rpostalCode and countryCode"_s},
        {u"customerBankAccountNumber"_s, u"H3\rcustomerBankAccountNumber"_s},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InvoiceDataValidation::HintedReason(c.reason, hint), c.expected);
}
