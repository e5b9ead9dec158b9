// The rules of the two windows that show one issued invoice: VAT shown or not, the lines they
// read from the database, the type label and the deposit's usable remainder.

#include "invoice/register/invoiceviews.h"

#include "foundation/db/connection.h"
#include "tests/data/datamodule/bookstesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Answers a caption lookup with the key itself in angle brackets. The expected texts then show
// which key was asked for, and no language file is needed.
QString texts(const QString &key)
{
    return u"<"_s + key + u'>';
}

// The limit is tested from both sides, on 15 and 16 December 2021. An invoice that is not an
// export is not affected, however early its date. With the flag set, the sum text is dropped for a
// dash and a space; otherwise it passes through unchanged.
TEST(InvoiceViews, ExportInvoicesShowVatFromTheSixteenthOfDecember2021)
{
    EXPECT_TRUE(InvoiceViews::isOldExportInvoice(true, QDate(2021, 12, 15)));
    EXPECT_FALSE(InvoiceViews::isOldExportInvoice(true, QDate(2021, 12, 16)));
    EXPECT_FALSE(InvoiceViews::isOldExportInvoice(false, QDate(2020, 1, 1)));
    EXPECT_EQ(InvoiceViews::vatSumText(u"2 700,00"_s, true), u"- "_s);
    EXPECT_EQ(InvoiceViews::vatSumText(u"2 700,00"_s, false), u"2 700,00"_s);
}

// An ordinary invoice, type 0, gets an empty label; types 1, 2 and 4 each put their own caption
// before the common one. Type 1 also renames the order number, because that field then holds the
// original invoice's number.
TEST(InvoiceViews, TypeLabelAndOrderNumberCaptionByType)
{
    EXPECT_EQ(InvoiceViews::typeLabel(0, texts), QString());
    EXPECT_EQ(InvoiceViews::typeLabel(1, texts), u"<StornoCaption> - <SzamlaCaption> "_s);
    EXPECT_EQ(InvoiceViews::typeLabel(2, texts), u"<SztornozottCaption> - <SzamlaCaption> "_s);
    EXPECT_EQ(InvoiceViews::typeLabel(4, texts), u"<HelyesbitoCaption> - <SzamlaCaption> "_s);
    EXPECT_EQ(InvoiceViews::orderNumberCaption(1, texts), u"<EredetiSzamlaCaption>:"_s);
    EXPECT_EQ(InvoiceViews::orderNumberCaption(4, texts), u"<MegrSzamCaption>:"_s);
    // A null date stands for continuous fulfilment and yields a caption; a valid date is written
    // with the given pattern.
    EXPECT_EQ(InvoiceViews::fulfilmentText(QDate(), texts, u"yyyy.MM.dd"_s),
              u"<FolyamatosCaption>"_s);
    EXPECT_EQ(InvoiceViews::fulfilmentText(QDate(2024, 3, 5), texts, u"yyyy.MM.dd"_s),
              u"2024.03.05"_s);
}

// The first argument is the stored active flag, the second the invoice type. A set flag is not
// enough: type 2, cancelled, and type 1, the cancelling copy, both override it.
TEST(InvoiceViews, ADepositIsActiveOnlyWhileNeitherCancelledNorACancellingCopy)
{
    EXPECT_TRUE(InvoiceViews::depositActive(1, 0));
    EXPECT_FALSE(InvoiceViews::depositActive(1, 2));
    EXPECT_FALSE(InvoiceViews::depositActive(1, 1));
    EXPECT_FALSE(InvoiceViews::depositActive(0, 0));
    // An empty symbol leaves no space of its own behind. With a right symbol the text is "12
    // 700,00 Ft ", with a left one "€ 10,00 "; both end in a single space.
    EXPECT_EQ(InvoiceViews::depositRemainderText(QString(), u"12 700,00"_s, u"Ft"_s),
              u"12 700,00 Ft "_s);
    EXPECT_EQ(InvoiceViews::depositRemainderText(u"€"_s, u"10,00"_s, QString()), u"€ 10,00 "_s);
}

// 999.995 lies 0.005 from 1000, within the sensitivity of 0.01, and becomes 1 000,00. A fee of
// 12.5 is added to 100 before formatting. The flag after the rounding data turns the sign, so 100
// becomes -100,00.
TEST(InvoiceViews, LineAmountsAddTheFeeAndSnapWithinTheSensitivity)
{
    TRoundDataStorage rounding;
    rounding.SubtotalData = {u"#,##0.00"_s, 2};
    rounding.Sensitivity = 0.01;
    const NumberFormat format{u","_s, u" "_s};
    EXPECT_EQ(InvoiceViews::lineAmountText(999.995, 0, rounding, false, format), u"1 000,00"_s);
    EXPECT_EQ(InvoiceViews::lineAmountText(100, 12.5, rounding, false, format), u"112,50"_s);
    EXPECT_EQ(InvoiceViews::lineAmountText(100, 0, rounding, true, format), u"-100,00"_s);
}

// Runs the generated statements against a real database and compares the returned rows, so that
// the SQL may be reworded as long as its result stays the same.
class InvoiceViewLines : public BooksDataModuleTest
{
protected:
    int taxId(const QString &name)
    {
        return db().scalar(u"SELECT ID FROM TAX WHERE NAME=?"_s, {name}).toInt();
    }
    // With a quantity of 1 the unit price is also the line's net value. The invoice id is not
    // checked here, which lets a test add a line that belongs to another invoice.
    void insertLine(int id, int invoiceId, int vatId, double vat, double net, double usable = 0)
    {
        insertRow(u"SZLAKIT"_s, {{u"ID"_s, id},
                                 {u"SZAMLAAZO"_s, invoiceId},
                                 {u"CIKKNEV"_s, u"Tétel %1"_s.arg(id)},
                                 {u"MENNYISEG"_s, 1},
                                 {u"EGYSEGAR"_s, net},
                                 {u"AFA"_s, vat},
                                 {u"AFAAZO"_s, vatId},
                                 {u"FELHASZNALHATO"_s, usable}});
    }
    // Column values of the statement's rows in order.
    QStringList column(const QString &sql, const QString &name)
    {
        QStringList values;
        Cursor cursor = db().openCursor(sql);
        // The column position is looked up once by name, before the rows are read.
        const int index = cursor.indexOf(name);
        // The cursor stands before the first row, so next() comes before any value is read. Values
        // are raw and not formatted: 1270, not 1 270,00.
        while (cursor.next())
            values.append(cursor.value(index).toString());
        return values;
    }
};

TEST_F(InvoiceViewLines, VatNamesOrADashAndTheGrossValue)
{
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 10, 1, u"SZ"_s, 1, 2024);
    insertLine(100, 10, taxId(u"27%"_s), 27, 1000);
    insertLine(101, 10, taxId(u"5%"_s), 5, 200);
    // This line has the same rate and price as the previous one, so a statement that failed to
    // filter by invoice would return a third row.
    insertLine(102, 11, taxId(u"5%"_s), 5, 200); // another invoice's line

    // The three flags after the id are, in order: leave out VAT, show unit prices gross, and treat
    // the invoice as reverse charge.
    const QString withVat = InvoiceViews::invoiceLineSql(10, false, false, false);
    EXPECT_EQ(column(withVat, u"AFANEV"_s), (QStringList{u"27%"_s, u"5%"_s}));
    EXPECT_EQ(column(withVat, u"ERTEK"_s), (QStringList{u"1270"_s, u"210"_s}));
    EXPECT_EQ(column(withVat, u"EGYSEGAR"_s), (QStringList{u"1000"_s, u"200"_s}));
    // Only the gross flag differs from the first statement: 1000 at 27% becomes 1270 and 200 at 5%
    // becomes 210.
    const QString gross = InvoiceViews::invoiceLineSql(10, false, true, false);
    EXPECT_EQ(column(gross, u"EGYSEGAR"_s), (QStringList{u"1270"_s, u"210"_s}));
    const QString withoutVat = InvoiceViews::invoiceLineSql(10, true, false, false);
    EXPECT_EQ(column(withoutVat, u"AFANEV"_s), (QStringList{u"-"_s, u"-"_s}));
}

// The reverse-charge flag decides whether a line without a matching tax row survives. Such a line
// shows a dash, key -100 shows its own name FA, and the 27% line is unaffected.
TEST_F(InvoiceViewLines, AReverseChargeInvoiceKeepsItsLinesWithoutAVatKey)
{
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 10, 1, u"SZ"_s, 1, 2024,
                   {{u"CONVERSEVATPAY"_s, 1}});
    insertLine(100, 10, 0, 0, 1000);               // entered while the reverse-charge box was on
    insertLine(101, 10, -100, 0, 500);             // the reverse-charge key
    insertLine(102, 10, taxId(u"27%"_s), 27, 100); // an ordinary line beside them
    EXPECT_EQ(column(InvoiceViews::invoiceLineSql(10, false, false, true), u"AFANEV"_s),
              (QStringList{u"-"_s, u"FA"_s, u"27%"_s}));
    // Read as an ordinary invoice, the line without a key would be lost.
    EXPECT_EQ(column(InvoiceViews::invoiceLineSql(10, false, false, false), u"AFANEV"_s).size(), 2);
}

TEST_F(InvoiceViewLines, ADepositShowsItsUsableRemainderGross)
{
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 20, 1, u"SZ"_s, 2, 2024,
                   {{u"INVOICECAST"_s, 2}, {u"ACTIVE_INVOICE"_s, 1}});
    insertLine(200, 20, taxId(u"27%"_s), 27, 20000, 10000);
    insertLine(201, 20, taxId(u"27%"_s), 27, 5000, 4000);
    // The flag of the deposit statement replaces the rate names by dashes, as the last check
    // shows.
    const QString sql = InvoiceViews::depositLineSql(20, false);
    // The first row's remainder of 10000 plus 27% is 12700. value(0) gives an empty text when
    // there is no row, so the check would fail instead of reading out of range.
    EXPECT_EQ(column(sql, u"FELHASZNALHATO"_s).value(0).toDouble(), 12700);
    EXPECT_EQ(column(sql, u"AFANEV"_s), (QStringList{u"27%"_s, u"27%"_s}));
    EXPECT_EQ(column(InvoiceViews::depositLineSql(20, true), u"AFANEV"_s),
              (QStringList{u"-"_s, u"-"_s}));
}

} // namespace
