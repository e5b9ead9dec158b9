#include "exchange/listexport/formfillerfile.h"
#include "foundation/formats/xmldocument.h"
#include "foundation/text/codepage.h"
#include "invoicefixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class FormFillerFileTest : public InvoiceFixtureTest
{
protected:
    FormFillerFile::Declarant declarant()
    {
        FormFillerFile::Declarant d;
        d.name = u"Minta & Társa 'Bt.' <Kft>"_s;
        d.taxNumber = u"87654321141"_s;
        d.contactName = u"Kiss Éva"_s;
        d.contactPhone = u"+36 1 234 5678"_s;
        d.seat = {u"1111"_s, u"Budapest"_s, u"Fő"_s, u"utca"_s, u"1"_s, {}, {}, {}, {}};
        d.mail = d.seat;
        d.placeName = u"Bolt"_s;
        d.place = d.seat;
        return d;
    }
    const QDate m_from{2026, 3, 1};
    const QDate m_to{2026, 3, 31};
};

// The cash-paid invoices of the period (the cancellation too), byte for byte; the digest is the
// SHA-1 of the text with the placeholders in place, in the ANSI code page.
TEST_F(FormFillerFileTest, TheCashInvoicesOfThePeriodMatchTheGoldenFileAndItsDigest)
{
    const QString path = m_folder.filePath(FormFillerFile::fileName(m_from, m_to));
    EXPECT_TRUE(path.endsWith(u"NAV_ANYK_PTGSZLAH_20260301_20260331.xml"_s));
    const FormFillerFile::Result result =
        FormFillerFile::write(data(), declarant(), m_from, m_to, 30, path);
    ASSERT_TRUE(result.file.ok) << result.file.detail.toStdString();
    EXPECT_EQ(result.invoices, 2);
    EXPECT_EQ(result.pages, 2);
    const QByteArray bytes = fileBytes(path);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_NO_THROW(XmlDocument{bytes.mid(3)});
    expectGolden(path, u"NAV_ANYK_PTGSZLAH.xml"_s);

    QString text = QString::fromUtf8(bytes.mid(3));
    text.replace(u"<hash>"_s + result.digest + u"</hash>"_s, u"<hash><SHA1HASH></hash>"_s);
    text.replace(u"<mezo eazon=\"0A0001D005A\">2</mezo>"_s,
                 u"<mezo eazon=\"0A0001D005A\"><PAGECOUNTER></mezo>"_s);
    EXPECT_EQ(result.digest,
              QString::fromLatin1(QCryptographicHash::hash(CodePage::toWin1250(text),
                                                           QCryptographicHash::Sha1)
                                      .toHex()));
}

// 31 invoices of one day (and one reported online) on pages of 30 rows: the 31st opens page 2 at row 1, the next day's
// first invoice page 3. A foreign invoice with no VAT keeps its two decimals.
TEST_F(FormFillerFileTest, PagesHoldTheirRowsAndAForeignGrossKeepsItsDecimals)
{
    db().execute(u"UPDATE SZLAKIF SET FIZMOD='Átutalás' WHERE ID IN (9001, 9003)"_s);
    for (int n = 0; n < 32; ++n) {
        invoice(9100 + n, 200 + n, 0, 1, Huf, 1, 301, u"Vevő"_s, {2026, 3, 10}, u"Készpénz"_s);
        line(9100 + n, 1, 100, 27, 1);
    }
    invoice(9200, 300, 0, 1, m_eur, 0.0025, 302, u"Euro GmbH"_s, {2026, 3, 11}, u"Készpénz"_s);
    line(9200, 1, 10, 0, 4);
    db().execute(u"UPDATE SZLAKIF SET QUILMOSTATUS=1, QUILMOINNERSTATUS=0 WHERE ID=9130"_s);
    invoice(9201, 301, 0, 1, Huf, 1, 301, u"Vevő"_s, {2026, 3, 11}, u"Készpénz"_s);
    line(9201, 1, 100, 27, 1);
    db().execute(u"UPDATE SZLAKIF SET QUILMOSTATUS=NULL, QUILMOINNERSTATUS=0 WHERE ID=9201"_s);

    FormFillerFile::Result result;
    const QString text =
        QString::fromUtf8(FormFillerFile::build(data(), declarant(), m_from, m_to, 30, result));
    // 9130 was reported online, 9201 has one of its two states: both are left out.
    EXPECT_EQ(result.invoices, 32);
    EXPECT_EQ(result.pages, 3);
    EXPECT_TRUE(text.contains(u"<mezo eazon=\"0B0001C0030AA\">SZ000229/2026</mezo>"_s));
    EXPECT_TRUE(text.contains(u"<mezo eazon=\"0B0002B001A\">20260310</mezo>"_s));
    EXPECT_TRUE(text.contains(u"<mezo eazon=\"0B0002C0001AA\">SZ000231/2026</mezo>"_s));
    EXPECT_TRUE(text.contains(u"<mezo eazon=\"0B0003C0001AA\">SZ000300/2026</mezo>"_s));
    EXPECT_TRUE(text.contains(u"<mezo eazon=\"0B0003C0001GA\">10.00</mezo>"_s));
    EXPECT_TRUE(text.contains(u"<mezo eazon=\"0B0001C0001GA\">127</mezo>"_s));
    EXPECT_TRUE(text.contains(u"<mezo eazon=\"0A0001D005A\">3</mezo>"_s));
    EXPECT_TRUE(text.contains(u"Minta &amp; Társa 'Bt.' &lt;Kft&gt;"_s));
}

// A folder that cannot be written: a failure, and no file.
TEST_F(FormFillerFileTest, AnUnwritableFolderIsAFailure)
{
    const QString path = m_folder.filePath(u"nincs/ptg.xml"_s);
    const FormFillerFile::Result result =
        FormFillerFile::write(data(), declarant(), m_from, m_to, 30, path);
    EXPECT_FALSE(result.file.ok);
    EXPECT_EQ(result.file.error, u"ExportErrorMessage"_s);
    EXPECT_FALSE(QFile::exists(path));
}
