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

// Each invoice carries its own items, VAT groups, fee clause and currency whatever the order of
// issue: here the moments run against the ids, two invoices share one moment (the lower id
// first) and an invoice outside the period has lines of its own.
TEST_F(TaxAuditXmlTest, EveryInvoiceCarriesItsOwnItemsInTheOrderOfIssue)
{
    db().execute(u"UPDATE SZLAKIF SET ROGZTIME='2026-03-01 08:00' WHERE ID=9004"_s);
    db().execute(u"UPDATE SZLAKIF SET ROGZTIME='2026-03-04 09:03' WHERE ID=9001"_s);
    invoice(9005, 105, 0, 1, Huf, 1, 301, u"Kívül Kft."_s, {2026, 2, 27}, u"Készpénz"_s);
    line(9005, 4, 10, 27, 1);
    line(9005, 1, 20, 5, 3);
    const QString path = m_folder.filePath(u"NAV_AEA.xml"_s);
    const TaxAuditXml::Result result = TaxAuditXml::write(data(), march(), m_today, path);
    ASSERT_TRUE(result.file.ok);
    EXPECT_EQ(result.invoices, 4);
    const QByteArray bytes = fileBytes(path);
    QList<QByteArray> invoices; // each from its <szamla> to its end
    for (qsizetype at = bytes.indexOf("<szamla>"); at >= 0;) {
        const qsizetype end = bytes.indexOf("</szamla>", at);
        invoices.append(bytes.mid(at, end - at));
        at = bytes.indexOf("<szamla>", end);
    }
    const auto between = [](const QByteArray &text, const QByteArray &tag) {
        const qsizetype start = text.indexOf("<" + tag + ">") + tag.size() + 2;
        return text.mid(start, text.indexOf("</" + tag + ">") - start);
    };
    const struct
    {
        QByteArray number;
        int items, groups;
        QByteArray currency;
        bool takeOver;
        QByteArray net;
    } expected[] = {
        {"SZ000104/2026", 1, 1, "HUF", false, "10000"},
        {"SZ000102/2026", 2, 2, "EUR", false, "34.69"},
        {"SZ000101/2026", 5, 5, "HUF", true, "3383.7"},
        {"SZ000103/2026", 5, 0, "HUF", false, "-3383.7"},
    };
    ASSERT_EQ(invoices.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const QByteArray &text = invoices[qsizetype(i)];
        SCOPED_TRACE(expected[i].number.toStdString());
        EXPECT_EQ(between(text, "szlasorszam"), expected[i].number);
        EXPECT_EQ(text.count("<termek_szolgaltatas_tetelek>"), expected[i].items);
        EXPECT_EQ(text.count("<afarovat>"), expected[i].groups);
        EXPECT_EQ(between(text, "penznem"), expected[i].currency);
        EXPECT_EQ(text.contains("<termekdij_szerzes_atvallalas>"), expected[i].takeOver);
        EXPECT_EQ(between(text, "nettoarossz"), expected[i].net);
        EXPECT_FALSE(text.contains("Kívül"));
    }
}
