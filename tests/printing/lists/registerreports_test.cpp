// The printed invoice summary and receivables on a real database, built by the report engine and
// read back from their PDF files; the summary's filter caption.
#include "tests/printing/lists/listreporttesting.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "printing/engine/reportoutput.h"
#include "printing/lists/registerreports.h"
#include "printing/lists/sidelistreports.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Adds nothing to its base; it gives these tests a suite name of their own.
class RegisterReportsTest : public ListReportTest
{
};

} // namespace

// Needs no database or report: the caption is made from the filter's texts and a translation
// function alone.
TEST(SummaryCaption, OnlyTheBoxesThatAreOnInTheirOrder)
{
    // Returns the key itself, so the expected strings show which key is used where and hold in any
    // language.
    const auto key = [](const QString &k) { return k; };
    // No box is switched on, so only the sort order remains, which is printed without a switch of
    // its own.
    SummaryFilterTexts none;
    none.order = u"Dátum"_s;
    EXPECT_EQ(summaryFilterCaption(none, key), u"FilterConditionCaption: RendezettsegCaption=Dátum"_s);

    // A copy, so the sort order set above also ends this caption.
    SummaryFilterTexts some = none;
    some.dateOn = true;
    some.dateKind = 1;
    some.from = u"2024.01.01"_s;
    some.to = u"2024.03.31"_s;
    some.customerOn = true;
    some.customer = u"Kovács Kft."_s;
    some.amountOn = true;
    some.amountFrom = u"1000,5"_s;
    some.amountLabel = u"Összeg"_s;
    // A "0" as upper limit is printed like any other text and not taken for a missing limit.
    some.amountTo = u"0"_s;
    // Gives one key a text with a capital letter, to show that the caption puts the date kind in
    // lower case inside the brackets: "Teljesítés" becomes "(teljesítés)".
    const auto upper = [](const QString &k) { return k == u"TeljkeltCaption"_s ? u"Teljesítés"_s : k; };
    // The parts come in the caption's fixed order: customer, date, amount, sort order. The
    // amount's part begins with a blank of its own, hence two blanks after the comma before
    // "1000,5".
    EXPECT_EQ(summaryFilterCaption(some, upper),
              u"FilterConditionCaption: VevoCaption=Kovács Kft., "
              u"DatumHatarCaption(teljesítés)=2024.01.01 » 2024.03.31, "
              u" 1000,5<=Összeg<=0, RendezettsegCaption=Dátum"_s);
    // The paid date kind has no kind text.
    some.dateKind = 3;
    // The equals sign follows the key directly, so this also fails if empty brackets are printed.
    EXPECT_TRUE(summaryFilterCaption(some, upper).contains(u"DatumHatarCaption=2024"_s));
}

// The text depends on both numbers together: type 4 gives a text with cast 1 but none with cast 2.
TEST(InvoiceTypeCell, ByCastAndType)
{
    const auto key = [](const QString &k) { return k; };
    EXPECT_EQ(invoiceTypeText(2, 0, key), u"DepositCaption"_s);
    EXPECT_EQ(invoiceTypeText(2, 4, key), QString());
    EXPECT_EQ(invoiceTypeText(1, 4, key), u"HelyesbitoCaption"_s);
    EXPECT_EQ(invoiceTypeText(1, 3, key), QString());
    // The number is filled up with zeros to six digits, 15 to "000015", between the prefix and the
    // year.
    EXPECT_EQ(composedNumber(u"SZ"_s, 15, 2024), u"SZ000015/2024"_s);
}

// Follows three invoices in two currencies from the database through the query and report to the
// PDF's text, checking rounding, grouping and the cell texts on the way.
TEST_F(RegisterReportsTest, SummaryPrintsRowsPerCurrencyWithGrossThatAddsUp)
{
    insertInvoice(10, 1, {{u"VEVONEV"_s, u"Első Kft."_s}});
    // The only paid invoice and the only one with cast 2, so the payment date and the deposit text
    // found on the forint page come from this row.
    insertInvoice(11, 2, {{u"VEVONEV"_s, u"Második Bt."_s}, {u"INVOICECAST"_s, 2},
                          {u"FIZETVE"_s, 1}, {u"FIZETVEDATUM"_s, QDate(2024, 3, 9)}});
    // Currency 9100 is what the query's CASE expressions test, and what puts this invoice on a
    // page of its own.
    insertInvoice(12, 3, {{u"VEVONEV"_s, u"Euró Zrt."_s}, {u"VALUTAID"_s, 9100},
                          {u"RIGHTSYMBOL"_s, u"EUR"_s}});
    insertRow(u"CURRENCY"_s, {{u"ID"_s, 9100}, {u"TITLE"_s, u"Euró"_s}, {u"CODE"_s, u"EUR"_s}});
    // Each row's net and VAT are rounded before they are added: 1000.4 + 270.4 prints 1 270
    // where their exact sum would print 1 271. The euro invoice (3 × 12,50 at 5 %) keeps its
    // cents in the forints' whole rounding.
    DataSet rows;
    // The amounts are chosen by currency in the query, which keeps them exact: 37.5 + 1.875 =
    // 39.375. Sorting by VALUTAID keeps rows of one currency together; the checks below expect the
    // forints on the first page and currency 9100 on the second.
    rows.setProvider(std::make_shared<QueryProvider>(
        db(), u"SELECT ID, ELOTAG, SORSZAM, UTOTAG, ROGZDAT, TELJDAT, FIZHATIDO, VEVONEV, "
              u"CASE WHEN VALUTAID=9100 THEN 37.5 ELSE 1000.4 END SUMNETTO, "
              u"CASE WHEN VALUTAID=9100 THEN 1.875 ELSE 270.4 END SUMAFA, "
              u"CASE WHEN VALUTAID=9100 THEN 39.375 ELSE 1270.8 END SUMBRUTTO, INVOICECAST, "
              u"SZAMLATIP, FIZETVE, FIZETVEDATUM, VALUTAID, LEFTSYMBOL, RIGHTSYMBOL FROM SZLAKIF "
              u"ORDER BY VALUTAID, ID"_s));
    rows.open();
    // Moves off the first row on purpose, to check after printing that the report has put the
    // dataset back on the row where the caller left it.
    rows.setRecNo(2);
    const PreparedReport report =
        printInvoiceSummary(*m_report, rows, u"Szűrés: minden"_s, u"Alap"_s);
    EXPECT_EQ(rows.recNo(), 2);
    // One page per currency.
    ASSERT_EQ(report.pages.size(), 2);
    // From here the checks read the written PDF, so they cover the output as well as the prepared
    // pages.
    const QStringList pages = pdfOf(report);
    ASSERT_EQ(pages.size(), 2);
    const QString forint = pages[0];
    EXPECT_TRUE(forint.contains(u"Szűrés: minden"_s)) << forint.toStdString();
    EXPECT_TRUE(forint.contains(u"SZ000001/2024"_s));
    EXPECT_TRUE(forint.contains(u"Második Bt."_s));
    EXPECT_TRUE(forint.contains(text(u"DepositCaption"_s)));
    // Unpaid: "---"; the paid one its date.
    EXPECT_TRUE(forint.contains(u"---"_s));
    EXPECT_TRUE(forint.contains(u"2024.03.09"_s)) << forint.toStdString();
    EXPECT_TRUE(forint.contains(withBlanks(u"1_270 Ft"_s))) << forint.toStdString();
    // 1000.4 + 270.4 = 1270.8 would round to 1 271, so its absence shows that the gross isn't
    // taken from the unrounded sum.
    EXPECT_FALSE(forint.contains(withBlanks(u"1_271"_s)));
    const QString euro = pages[1];
    EXPECT_TRUE(euro.contains(u"Euró Zrt."_s));
    // A customer of the forint group must not appear on the euro page, so the rows are really
    // divided by currency.
    EXPECT_FALSE(euro.contains(u"Első Kft."_s));
    // The group's gross is the sum of the printed gross values.
    EXPECT_TRUE(forint.contains(withBlanks(u"2_540 Ft"_s))) << forint.toStdString();
    // The euro row and its group's sum in cents, never in whole euros.
    for (const QString &cents : {u"37,50 EUR"_s, u"1,88 EUR"_s, u"39,38 EUR"_s})
        EXPECT_GE(euro.count(cents), 2) << cents.toStdString() << '\n' << euro.toStdString();
    // Whole euros would print 38 / 2 / 40.
    for (const QString &whole : {u"2 EUR"_s, u"40 EUR"_s})
        EXPECT_FALSE(euro.contains(whole)) << whole.toStdString() << '\n' << euro.toStdString();
    ASSERT_EQ(report.pages.size(), 2);
}

// Two separate cases: a summary without rows, and receivables in two currencies whose totals come
// from a second dataset.
TEST_F(RegisterReportsTest, EmptySummaryAndReceivablesWithTotalsPerCurrency)
{
    // The condition 1=0 returns no rows but still defines the columns, as a filter that matches
    // nothing would.
    DataSet none;
    none.setProvider(std::make_shared<QueryProvider>(
        db(), u"SELECT ID, ELOTAG, SORSZAM, UTOTAG, VALUTAID FROM SZLAKIF WHERE 1=0"_s));
    none.open();
    const PreparedReport empty = printInvoiceSummary(*m_report, none, u"x"_s, u"y"_s);
    // No rows still means one page, and the next check finds the column heading on it.
    ASSERT_EQ(empty.pages.size(), 1);
    EXPECT_TRUE(empty.pageText(0).contains(text(u"InvoiceNumberCaption"_s)));

    // Filled by hand without a provider, so the receivables' rows don't depend on the database.
    // All fields have to be added before open().
    DataSet credits;
    credits.addField(u"CERTTYPE"_s, FieldType::Integer);
    credits.addField(u"FULLSORSZAM"_s, FieldType::String, 24);
    credits.addField(u"NEV"_s, FieldType::String, 100);
    credits.addField(u"ROGZDAT"_s, FieldType::DateTime);
    credits.addField(u"FIZHATIDO"_s, FieldType::DateTime);
    credits.addField(u"DAY"_s, FieldType::Integer);
    credits.addField(u"EXPIRED"_s, FieldType::Boolean);
    credits.addField(u"SUMBRUTTO"_s, FieldType::Float);
    credits.addField(u"LEFTSYMBOL"_s, FieldType::String, 10);
    credits.addField(u"RIGHTSYMBOL"_s, FieldType::String, 10);
    credits.open();
    // Appends and posts one row. EXPIRED follows from the days, true only above zero, and
    // LEFTSYMBOL stays unset, so the currency is printed after the amount.
    const auto credit = [&credits](int kind, const QString &number, const QString &name, int day,
                                   double gross, const QString &right) {
        credits.append();
        credits.fieldByName(u"CERTTYPE"_s).setAsInteger(kind);
        credits.fieldByName(u"FULLSORSZAM"_s).setAsString(number);
        credits.fieldByName(u"NEV"_s).setAsString(name);
        credits.fieldByName(u"ROGZDAT"_s).setValue(QDateTime({2024, 1, 2}, {}));
        credits.fieldByName(u"FIZHATIDO"_s).setValue(QDateTime({2024, 1, 10}, {}));
        credits.fieldByName(u"DAY"_s).setAsInteger(day);
        credits.fieldByName(u"EXPIRED"_s).setValue(day > 0);
        credits.fieldByName(u"SUMBRUTTO"_s).setAsFloat(gross);
        credits.fieldByName(u"RIGHTSYMBOL"_s).setAsString(right);
        credits.post();
    };
    // Kind 1 appears as the invoice text and kind 4, in the next row, as the incoming document
    // text; both are looked for in the PDF below.
    credit(1, u"SZ000003/2024"_s, u"Kovács Kft."_s, 12, 12700.4, u"Ft"_s);
    credit(4, u"B000001/2024"_s, u"Beszállító Bt."_s, 0, 50, u"EUR"_s);
    // One row per currency. The caller supplies these totals to printReceivables() in addition to
    // the rows.
    DataSet sums;
    sums.addField(u"LEFTSYMBOL"_s, FieldType::String, 10);
    sums.addField(u"SUMBRUTTO"_s, FieldType::Float);
    sums.addField(u"RIGHTSYMBOL"_s, FieldType::String, 10);
    sums.open();
    for (const auto &[gross, right] : {std::pair{12700.4, u"Ft"_s}, {50.0, u"EUR"_s}}) {
        sums.append();
        sums.fieldByName(u"SUMBRUTTO"_s).setAsFloat(gross);
        sums.fieldByName(u"RIGHTSYMBOL"_s).setAsString(right);
        sums.post();
    }
    const PreparedReport report = printReceivables(*m_report, credits, sums);
    const QStringList pages = pdfOf(report);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(u"SZ000003/2024"_s));
    EXPECT_TRUE(pages[0].contains(text(u"SzamlaCaption"_s)));
    EXPECT_TRUE(pages[0].contains(text(u"BejovoBizCaption"_s)));
    // 12700.4 loses its fraction in print. The PDF gives the thousands separator back as a blank,
    // so the expected text is built with withBlanks().
    EXPECT_TRUE(pages[0].contains(withBlanks(u"12_700 Ft"_s))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(u"50 EUR"_s));
    // Higher than wide: the receivables are printed in portrait.
    EXPECT_GT(report.pageSize.height(), report.pageSize.width());
}

// Like the summary's caption these are plain functions; the key function again returns its
// argument.
TEST(SideListCaptions, OnlyTheBoxesThatAreOnWithTheirSeparators)
{
    const auto key = [](const QString &k) { return k; };
    // The switch decides: with it off, the two dates are ignored and nothing is printed, not even
    // the label.
    EXPECT_EQ(intervalCaption(false, u"a"_s, u"b"_s, key), QString());
    EXPECT_EQ(intervalCaption(true, u"2024.01.01"_s, u"2024.01.31"_s, key),
              u"IntervalCaption: 2024.01.01 > 2024.01.31"_s);
    // Status and customer only: no separator in front.
    EXPECT_EQ(remoteDeliveryListCaption(false, {}, {}, true, u"Lejárt"_s, true, u"Kovács"_s, key),
              u"StatusCaption: Lejárt | VevoCaption: Kovács"_s);
    // With all boxes off the caption is empty, without labels or separators.
    EXPECT_EQ(remoteDeliveryListCaption(false, {}, {}, false, {}, false, {}, key), QString());
    // The caption carries markup for bold type, so the customer's name is escaped: "A & B" becomes
    // "A &amp; B" inside the tags.
    EXPECT_EQ(feeCodeListCaption(false, {}, {}, false, {}, true, u"A & B"_s, key),
              u"VevoCaption = <b>A &amp; B</b>"_s);
    // -1 gives the general title, while 2 below selects a narrower one.
    EXPECT_EQ(feeCodeListTitle(-1, key), u"EnvFeeEprCodeListTitle"_s);
    EXPECT_EQ(feeCodeListTitle(2, key), u"EprOnlyCodeListTitle"_s);
}

// Checks that a row's state doesn't carry over to the next row, then how the payables print kinds
// and amounts.
TEST_F(RegisterReportsTest, ReportingListPrintsEachRowsOwnStateAndPayablesAreFormatted)
{
    DataSet rows;
    rows.addField(u"ROGZDAT"_s, FieldType::DateTime);
    rows.addField(u"VEVONEV"_s, FieldType::String, 60);
    rows.addField(u"StatusByLanguage"_s, FieldType::String, 60);
    rows.addField(u"QUILMOSOLVEDBYUSER"_s, FieldType::Integer);
    rows.addField(u"FullSorszam"_s, FieldType::String, 24);
    rows.addField(u"TRANSACTIONID"_s, FieldType::String, 40);
    rows.open();
    // Makes the number from the name's first letter, "SZ/K" and "SZ/I" for the two rows.
    // TRANSACTIONID is left unset.
    const auto row = [&rows](const QString &name, const QString &state, int solved) {
        rows.append();
        rows.fieldByName(u"ROGZDAT"_s).setValue(QDateTime({2024, 2, 1}, {}));
        rows.fieldByName(u"VEVONEV"_s).setAsString(name);
        rows.fieldByName(u"StatusByLanguage"_s).setAsString(state);
        rows.fieldByName(u"QUILMOSOLVEDBYUSER"_s).setAsInteger(solved);
        rows.fieldByName(u"FullSorszam"_s).setAsString(u"SZ/"_s + name.left(1));
        rows.post();
    };
    // The row with a state has to come first: only then would a value wrongly kept from it show up
    // in the empty row after it.
    row(u"Kész Zrt."_s, u"Befogadva"_s, 1);
    row(u"Ismeretlen Bt."_s, QString(), 0);
    const PreparedReport report =
        printReportingList(*m_report, rows, u"IntervalCaption: 2024.02.01 > 2024.02.29"_s);
    const QStringList pages = pdfOf(report);
    ASSERT_EQ(pages.size(), 1);
    // Accepts the caption's key as passed in or its translation, as either may stand in the
    // printed line.
    EXPECT_TRUE(pages[0].contains(u"IntervalCaption"_s) ||
                pages[0].contains(text(u"IntervalCaption"_s)));
    // The row of an unknown state prints no state and no solved mark of the row before.
    const QStringList states = [&] {
        // Reads the prepared cells instead of the PDF, where an empty cell leaves no text to find.
        QStringList texts;
        for (const ReportObject *cell : report.pages[0].findAll(u"C_StatusByLanguage"_s))
            texts.append(cell->text);
        return texts;
    }();
    // Comparing whole lists also checks the count: the second cell must exist and be empty.
    EXPECT_EQ(states, (QStringList{u"Befogadva"_s, QString()}));
    QStringList solved;
    for (const ReportObject *cell : report.pages[0].findAll(u"C_QUILMOSOLVEDBYUSER"_s))
        solved.append(cell->text);
    // 1 prints the solved text and 0 prints nothing, not a zero.
    EXPECT_EQ(solved, (QStringList{text(u"SolvedCaption"_s), QString()}));

    // Payables: the amount formatted as the receivables', a receivable's kind left empty.
    DataSet debits;
    debits.addField(u"CERTTYPE"_s, FieldType::Integer);
    debits.addField(u"FULLSORSZAM"_s, FieldType::String, 24);
    debits.addField(u"SUMBRUTTO"_s, FieldType::Float);
    debits.addField(u"RIGHTSYMBOL"_s, FieldType::String, 10);
    debits.open();
    // Kind 4 comes before kind 1, so a text kept from the first row would be seen in the second,
    // which must be empty.
    for (int kind : {4, 1}) {
        debits.append();
        debits.fieldByName(u"CERTTYPE"_s).setAsInteger(kind);
        debits.fieldByName(u"FULLSORSZAM"_s).setAsString(u"B%1"_s.arg(kind));
        debits.fieldByName(u"SUMBRUTTO"_s).setAsFloat(1234.567);
        debits.fieldByName(u"RIGHTSYMBOL"_s).setAsString(u"Ft"_s);
        debits.post();
    }
    DataSet sums;
    sums.addField(u"SUMBRUTTO"_s, FieldType::Float);
    // Opened without rows: the payables are printed here with no totals to show.
    sums.open();
    const PreparedReport payables = printPayables(*m_report, debits, sums);
    QStringList kinds, amounts;
    for (const ReportObject *cell : payables.pages[0].findAll(u"C_MeCertType"_s))
        kinds.append(cell->text);
    for (const ReportObject *cell : payables.pages[0].findAll(u"C_MeSumbrutto"_s))
        amounts.append(cell->text);
    EXPECT_EQ(kinds, (QStringList{text(u"BejovoBizCaption"_s), QString()}));
    // 1234.567 rounds to 1 235. The cell is read before the PDF is written, so its separator is
    // still the non-breaking space and withBlanks() would not match. value(0) gives an empty text
    // if no cell was found, which fails the check without reading past the end.
    EXPECT_EQ(amounts.value(0), u"1\u00A0235 Ft"_s);
    EXPECT_TRUE(pdfOf(payables).value(0).contains(text(u"DebitsCaption"_s)));
}
