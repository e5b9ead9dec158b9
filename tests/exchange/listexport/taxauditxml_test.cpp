#include "exchange/listexport/taxauditxml.h"
#include "foundation/formats/xmldocument.h"
#include "invoicefixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class TaxAuditXmlTest : public InvoiceFixtureTest
{
protected:
    void SetUp() override
    {
        InvoiceFixtureTest::SetUp();
        if (HasFatalFailure())
            return;
        // The fee row of the first invoice: a contractual take-over of packaging.
        db().execute(u"INSERT INTO ENVFEECODES (ID, NAME, CODEKIND, TRANSCODE_CSK) "
                     u"VALUES (1, 'Csomagolás', 1, '3A')"_s);
    }
    TaxAuditXml::Filter march()
    {
        TaxAuditXml::Filter filter;
        filter.from = {2026, 3, 1};
        filter.to = {2026, 3, 31};
        return filter;
    }
    const QDate m_today{2026, 4, 2};
};

// The document of the fixture's invoices, well formed, every text escaped, byte for byte.
TEST_F(TaxAuditXmlTest, TheInvoicesOfThePeriodMatchTheGoldenDocument)
{
    const QString path = m_folder.filePath(u"NAV_AEA.xml"_s);
    const TaxAuditXml::Result result = TaxAuditXml::write(data(), march(), m_today, path);
    ASSERT_TRUE(result.file.ok) << result.file.error.toStdString();
    EXPECT_EQ(result.invoices, 4);
    EXPECT_TRUE(result.problems.isEmpty());
    const QByteArray bytes = fileBytes(path);
    EXPECT_NO_THROW(XmlDocument{bytes});
    EXPECT_TRUE(bytes.contains("<nev>Kovács &amp; &lt;Fő&gt;\r\n&quot;Társa&quot; Kft.</nev>"));
    EXPECT_TRUE(bytes.contains("<telepules>Szeged</telepules>"));
    expectGolden(path, u"NAV_AEA.xml"_s);

    TaxAuditXml::Filter accounting = march();
    accounting.accountingVariant = true;
    accounting.roundingIndex = 2;
    const QString special = m_folder.filePath(u"NAV_AEA_SPECIAL.xml"_s);
    ASSERT_TRUE(TaxAuditXml::write(data(), accounting, m_today, special).file.ok);
    expectGolden(special, u"NAV_AEA_SPECIAL.xml"_s);
}

// The number range goes in as numbers: text that is not one is refused and changes no
// statement; a range of one invoice book's serials chooses those invoices alone.
TEST_F(TaxAuditXmlTest, TheNumberRangeIsBoundAndTextThatIsNoNumberIsRefused)
{
    TaxAuditXml::Filter filter = march();
    filter.numberOn = true;
    filter.numberFrom = u"1) OR (1=1"_s;
    filter.numberTo = u"200"_s;
    const QString path = m_folder.filePath(u"a.xml"_s);
    TaxAuditXml::Result result = TaxAuditXml::write(data(), filter, m_today, path);
    EXPECT_FALSE(result.file.ok);
    EXPECT_EQ(result.file.error, u"TaxAuditNumberRangeMessage"_s);
    EXPECT_FALSE(QFile::exists(path));

    filter.numberFrom = u" 102 "_s;
    filter.numberTo = u"103"_s;
    result = TaxAuditXml::write(data(), filter, m_today, path);
    ASSERT_TRUE(result.file.ok);
    EXPECT_EQ(result.invoices, 2);
    const QByteArray bytes = fileBytes(path);
    EXPECT_TRUE(bytes.contains("<kezdo_szla_szam>SZ000102/2026</kezdo_szla_szam>"));
    EXPECT_TRUE(bytes.contains("<zaro_szla_szam>SZ000103/2026</zaro_szla_szam>"));
}

// With no invoice and no date filter the range is the export's day, never a day zero.
TEST_F(TaxAuditXmlTest, NoInvoicesGiveTheExportDayAsTheRange)
{
    TaxAuditXml::Filter filter;
    filter.dateOn = false;
    filter.numberOn = true;
    filter.numberFrom = u"900"_s;
    filter.numberTo = u"901"_s;
    QByteArray document;
    TaxAuditXml::Result result;
    ASSERT_TRUE(TaxAuditXml::build(data(), filter, m_today, document, result));
    EXPECT_EQ(result.invoices, 0);
    EXPECT_TRUE(document.contains("<kezdo_ido>2026-04-02</kezdo_ido>"));
    EXPECT_TRUE(document.contains("<export_szla_db>0</export_szla_db>"));
}

// The checks of the standard variant, each at its control.
TEST_F(TaxAuditXmlTest, TheFilterChecksNameTheirControls)
{
    TaxAuditXml::Filter filter;
    filter.dateOn = false;
    EXPECT_TRUE(TaxAuditXml::check(filter).noFilter);
    filter.dateOn = true;
    filter.dateKind = 1;
    filter.from = {2015, 12, 31};
    filter.to = {2015, 1, 1};
    filter.numberOn = true;
    filter.numberFrom = u"5"_s;
    filter.numberTo = u"4"_s;
    const TaxAuditXml::FilterCheck check = TaxAuditXml::check(filter);
    EXPECT_TRUE(check.dateKindQuestion);
    QStringList controls;
    for (const TaxAuditXml::FilterWarning &warning : check.warnings)
        controls.append(warning.control);
    EXPECT_EQ(controls, (QStringList{u"DtpAEADateFrom"_s, u"DtpAEADateTo"_s, u"EdAEANumberTo"_s}));
}
