// The cash voucher prints on a real database: captions from the texts, the copy numbers of
// one and of two vouchers a page in the words of each shipped language, the amount in words in the voucher's own currency, the
// recipient's name kept out of the markup, and a PDF read back.

#include "tests/printing/documents/pdftext.h"
#include "tests/printing/engine/overprint.h"
#include "tests/printing/invoice/invoicetesting.h"

#include "foundation/settings/tconfig.h"
#include "printing/cashvouchers/cashvoucherprint.h"
#include "printing/engine/printformatters.h"
#include "printing/engine/reportoutput.h"
#include "printing/engine/textmeasure.h"
#include "printing/invoice/invoicewords.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// The fixture adds a cash-in book, a cash-out book and a euro currency to the invoice printing
// set-up. A test inserts a voucher, loads it through form(), and lets CashVoucherPrint turn the
// loaded data into prepared pages, whose objects are then looked up by name. Loading has to come
// before printing, because the print works from whichever voucher was loaded last. Two language
// settings matter: the configured language decides the amount in words, while the environment's
// language file supplies the captions.
class CashVoucherPrintTest : public InvoicePrintTest
{
protected:
    void SetUp() override
    {
        InvoicePrintTest::SetUp();
        // A fatal failure in the base class ends only its own SetUp, so without this check the
        // inserts would run on a set-up that is not complete.
        if (HasFatalFailure())
            return;
        // The IDs 901 and 902 are what the vouchers refer to, and the book's prefix becomes part
        // of the printed number, as in KP000003/2024.
        insertBook(u"CHESTINBOOKS"_s, 901, u"Bevételi"_s, u"KP"_s, 1, 2024);
        insertBook(u"CHESTOUTBOOKS"_s, 902, u"Kiadási"_s, u"KK"_s, 1, 2024);
        // Only vouchers that name currency 950 are in euro; the others are inserted without a
        // currency ID and print Ft.
        insertCurrency(950, u"EURO"_s, u"EUR"_s, 400, QString(), u"€"_s);
    }
    // Inserts a complete forint voucher with number 3 of 2024; a test passes in "more" only the
    // columns that should differ.
    void insertCashIn(int id, double amount, const QVariantMap &more = {})
    {
        QVariantMap values{{u"SZAMLASZAM"_s, u"SZ000012/2024"_s},
                           {u"KIBOCSATONEV"_s, u"Kiadó Kft."_s},
                           {u"BEFIZETONEV"_s, u"Szabó Anna"_s},
                           {u"BEFIZOSSZEG"_s, amount},
                           {u"RIGHTSYMBOL"_s, u"Ft"_s},
                           {u"JOGCIM"_s, u"Számla kiegyenlítése"_s},
                           {u"BEFIZDATUM"_s, QDateTime(QDate(2024, 3, 1), QTime(0, 0))}};
        // On equal keys the inserted map wins, so a euro voucher can replace the default "Ft"
        // symbol with "€".
        values.insert(more);
        insertDocument(u"BEPENZTARBIZ"_s, u"CHESTINBOOKID"_s, id, 901, u"KP"_s, 3, 2024, values);
    }
    // Expected captions come from the same texts the print uses, so these checks do not depend on
    // the wording.
    QString t(const QString &key) const { return m_environment->text(key); }
};
} // namespace

// Without sharing a page, three copies give three runs of one page each. With sharing, the same
// request gives a single sheet with two vouchers.
TEST_F(CashVoucherPrintTest, CashInCopiesOneAndTwoAPage)
{
    insertCashIn(10, 1500);
    form().GetBePenztarBizData(10);
    CashVoucherPrint print(*m_report, CashVoucherPrint::Kind::CashIn);
    const QList<PreparedReport> runs = print.printRuns(3, false);
    ASSERT_EQ(runs.size(), 3);
    const QString copies = t(u"PeldanyszamCaption"_s) + u": "_s;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(runs[i].pages.size(), 1);
        // The total comes first here: the three runs read 3/1, 3/2 and 3/3.
        EXPECT_EQ(textOf(runs[i].pages[0], u"Mpeldanyszam1"_s), copies + u"3/%1"_s.arg(i + 1));
        // One voucher a page: no cut line, no second voucher.
        EXPECT_EQ(runs[i].pages[0].find(u"Mtitle1"_s), nullptr);
    }
    const PreparedPage &page = runs[0].pages[0];
    // The amount is grouped with a no-break space, so an ordinary space in the expected text would
    // not match. The amount in words starts with a blank.
    const QList<std::pair<QString, QString>> expected = {
        {u"Mtitle"_s, t(u"BePenztarBizCaption"_s)},
        {u"Msorszam"_s, t(u"OtherSorszamCaption"_s) + u": KP000003/2024"_s},
        {u"Mszamlaszam"_s, t(u"PenztarBizonylatSourceCaption"_s) + u": SZ000012/2024"_s},
        {u"Mjogcim_caption"_s, t(u"JogcimCaption"_s) + u":"_s},
        {u"Mjogcim"_s, u"Számla kiegyenlítése"_s},
        {u"Mbefizdatum"_s, u"2024.03.01."_s},
        {u"Mbefizosszeg"_s, u"1\u00A0500 Ft"_s},
        {u"MeAzaz1"_s, u" egyezerötszáz Ft"_s},
        {u"PHcaption"_s, t(u"PecsetHelyeCaption"_s)},
        {u"Mfooterlabel"_s, u"Ledgora 12.2.00"_s}};
    for (const auto &[name, text] : expected)
        EXPECT_EQ(textOf(page, name), text) << name.toStdString();

    const QList<PreparedReport> sheet = print.printRuns(3, true);
    ASSERT_EQ(sheet.size(), 1);
    ASSERT_EQ(sheet[0].pages.size(), 1);
    // The sheet numbers the two vouchers it holds, 2/1 and 2/2, although three copies were asked
    // for.
    EXPECT_EQ(textOf(sheet[0].pages[0], u"Mpeldanyszam1"_s), copies + u"2/1"_s);
    EXPECT_EQ(textOf(sheet[0].pages[0], u"Mpeldanyszam2"_s), copies + u"2/2"_s);
    EXPECT_EQ(textOf(sheet[0].pages[0], u"Mtitle1"_s), t(u"BePenztarBizCaption"_s));

    QTemporaryDir dir;
    const QString file = dir.filePath(u"voucher.pdf"_s);
    writeReportPdf(sheet[0], file, sheet[0].name, u"Ledgora"_s);
    const QStringList pages = pdfPageTexts(file);
    ASSERT_EQ(pages.size(), 1);
    // The payer's name is expected once for each of the two vouchers on the page.
    EXPECT_EQ(pages[0].count(u"Szabó Anna"_s), 2);
}

// The words name the voucher's own currency and keep the cents of a euro amount; a foreign
// language beyond its range falls back to Hungarian.
TEST_F(CashVoucherPrintTest, AmountInWords)
{
    // The three amounts cover three cases: a currency with cents, a forint amount with a fraction,
    // and a number too large for the foreign words.
    insertCashIn(10, 12.5, {{u"CURRENCYID"_s, 950}, {u"RIGHTSYMBOL"_s, u"€"_s}});
    insertCashIn(11, 1234.6);
    insertCashIn(12, 1000000000);
    CashVoucherPrint print(*m_report, CashVoucherPrint::Kind::CashIn);
    // The amount is passed in, but its currency comes from the loaded voucher, so the matching one
    // is loaded before each call.
    form().GetBePenztarBizData(10);
    EXPECT_EQ(print.BEPENZTBIZ_GetAzaz(12.5), u" tizenkettő Euro ötven Cent"_s);

    // The blanks around the name and the mixed case are deliberate; the language must still be
    // recognised as English.
    config().SetLanguage(u"  kvi_ENGLISH.lng "_s);
    form().GetBePenztarBizData(11);
    // Forint amounts are worded without a fraction, so 1234.6 is rounded to 1235 first.
    EXPECT_EQ(print.BEPENZTBIZ_GetAzaz(1234.6),
              u" "_s + foreignNumberWords(1235, WordsLanguage::English) + u" Ft"_s);
    form().GetBePenztarBizData(12);
    // The language is still English here, yet the words have to be the Hungarian ones.
    EXPECT_EQ(print.BEPENZTBIZ_GetAzaz(1000000000), u" "_s + szam_to_betu(1000000000) + u" Ft"_s);
}

// A cancelled cash-out voucher, with CERTTYPE 1, carries the storno word in its title. The
// recipient's name contains tags of its own to test the escaping.
TEST_F(CashVoucherPrintTest, CashOutVoucher)
{
    config().SetLanguage(u"KVI_english.lng"_s);
    insertDocument(u"KIPENZTARBIZ"_s, u"CHESTOUTBOOKID"_s, 20, 902, u"KK"_s, 4, 2024,
                   {{u"CERTTYPE"_s, 1},
                    {u"ATVEVO"_s, u"<b>Kovács</b> & <i>Társa"_s},
                    {u"OSSZEG"_s, 2500.0},
                    {u"LEFTSYMBOL"_s, QString()},
                    {u"RIGHTSYMBOL"_s, u"Ft"_s},
                    {u"DATUM"_s, QDateTime(QDate(2024, 4, 2), QTime(0, 0))}});
    form().GetKiPenztarBizData(20);
    CashVoucherPrint print(*m_report, CashVoucherPrint::Kind::CashOut);
    const QList<PreparedReport> runs = print.printRuns(5, false);
    // Five copies were asked for, but a cash-out voucher comes in two; the cash-in voucher above
    // gave as many as requested.
    ASSERT_EQ(runs.size(), 2);
    // The second run is taken, so its copy number must read 2/2.
    const PreparedPage &page = runs[1].pages[0];
    EXPECT_EQ(textOf(page, u"Mtitle1"_s),
              t(u"ExpenseVoucherCaption"_s) + u" - "_s + t(u"StornoCaption"_s));
    EXPECT_EQ(textOf(page, u"Mpeldanyszam1"_s), t(u"PeldanyszamCaption"_s) + u": 2/2"_s);
    EXPECT_EQ(textOf(page, u"Mosszeg1"_s), u"2\u00A0500 Ft"_s);
    EXPECT_EQ(textOf(page, u"Mdatum1"_s), t(u"DatumCaption"_s) + u": 2024.04.02."_s);
    // The words in the program's language, as the rest of the voucher.
    EXPECT_EQ(textOf(page, u"Mazaz1"_s), u" two thousand five hundred Ft"_s);
    // Only the bold around the name is markup; the name's own tags print as text.
    const ReportObject *payee = page.find(u"Mkedvezmenyezett1"_s);
    ASSERT_NE(payee, nullptr);
    const QString html = safeReportHtml(payee->text);
    // The name brings one more bold tag and one italic tag; counting one and none shows that both
    // were turned into plain text.
    EXPECT_EQ(html.count(u"<b>"_s), 1) << html.toStdString();
    EXPECT_EQ(html.count(u"<i>"_s), 0) << html.toStdString();
    EXPECT_TRUE(payee->text.contains(u"Kovács"_s));
}

// Each shipped language words the copy line as it reads: the copy of the count, on both kinds of
// voucher, one voucher a page and two.
TEST_F(CashVoucherPrintTest, TheCopyLineReadsInEachShippedLanguage)
{
    // Both vouchers are inserted once and loaded again for every language, so only the language
    // file changes between the rounds.
    insertCashIn(10, 1500);
    insertDocument(u"KIPENZTARBIZ"_s, u"CHESTOUTBOOKID"_s, 20, 902, u"KK"_s, 4, 2024,
                   {{u"CERTTYPE"_s, 0}, {u"ATVEVO"_s, u"Kovács"_s}, {u"OSSZEG"_s, 2500.0},
                    {u"RIGHTSYMBOL"_s, u"Ft"_s},
                    {u"DATUM"_s, QDateTime(QDate(2024, 4, 2), QTime(0, 0))}});
    struct Case
    {
        const char *file;
        QString firstOfThree, firstOfTwo, secondOfTwo;
    };
    // The order of the numbers differs by language: English and German put the copy before the
    // count, Hungarian the count before the copy, as in 3/1.
    const Case cases[] = {
        {"KVI_english", u"Copy 1 of 3"_s, u"Copy 1 of 2"_s, u"Copy 2 of 2"_s},
        {"KVI_germany", u"Exemplar 1 von 3"_s, u"Exemplar 1 von 2"_s, u"Exemplar 2 von 2"_s},
        {"KVI_hungarian", u"Példányszám: 3/1"_s, u"Példányszám: 2/1"_s, u"Példányszám: 2/2"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // The file is switched before the vouchers are loaded and printed, so that the captions
        // are already in the new language.
        m_environment->useLanguageFile(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR))
                                           .filePath(QString::fromLatin1(c.file) + u".lng"_s));

        form().GetBePenztarBizData(10);
        CashVoucherPrint cashIn(*m_report, CashVoucherPrint::Kind::CashIn);
        const QList<PreparedReport> apart = cashIn.printRuns(3, false);
        ASSERT_EQ(apart.size(), 3);
        EXPECT_EQ(textOf(apart[0].pages[0], u"Mpeldanyszam1"_s), c.firstOfThree);
        // Three copies are requested again, but the line has to count the two on the sheet.
        const QList<PreparedReport> sheet = cashIn.printRuns(3, true);
        ASSERT_EQ(sheet.size(), 1);
        EXPECT_EQ(textOf(sheet[0].pages[0], u"Mpeldanyszam1"_s), c.firstOfTwo);
        EXPECT_EQ(textOf(sheet[0].pages[0], u"Mpeldanyszam2"_s), c.secondOfTwo);

        form().GetKiPenztarBizData(20);
        CashVoucherPrint cashOut(*m_report, CashVoucherPrint::Kind::CashOut);
        // Two separate cash-out copies must read exactly like the two vouchers on a shared cash-in
        // sheet.
        const QList<PreparedReport> runs = cashOut.printRuns(2, false);
        ASSERT_EQ(runs.size(), 2);
        EXPECT_EQ(textOf(runs[0].pages[0], u"Mpeldanyszam1"_s), c.firstOfTwo);
        EXPECT_EQ(textOf(runs[1].pages[0], u"Mpeldanyszam1"_s), c.secondOfTwo);
    }
}

// Both vouchers in each shipped language: the amount worded in that language (9 525 Ft), every
// word clear of the others, each amount inside its box and the stamp's place named once a
// voucher.
TEST_F(CashVoucherPrintTest, BothVouchersSpeakTheProgramsLanguageAndNoWordCoversAnother)
{
    // The same amount is used on both vouchers, so one expected wording per language serves for
    // both.
    insertCashIn(10, 9525);
    insertDocument(u"KIPENZTARBIZ"_s, u"CHESTOUTBOOKID"_s, 20, 902, u"KK"_s, 4, 2024,
                   {{u"CERTTYPE"_s, 0}, {u"ATVEVO"_s, u"Kovács"_s}, {u"OSSZEG"_s, 9525.0},
                    {u"RIGHTSYMBOL"_s, u"Ft"_s},
                    {u"DATUM"_s, QDateTime(QDate(2024, 4, 2), QTime(0, 0))}});
    struct Case
    {
        const char *file;
        QString words;
    };
    // Hungarian puts a hyphen after the thousands in numbers above two thousand, so 9525 has one
    // while 1500 in the first test has none.
    const Case cases[] = {
        {"KVI_hungarian", u" kilencezer-ötszázhuszonöt Ft"_s},
        {"KVI_english", u" nine thousand five hundred twenty-five Ft"_s},
        {"KVI_germany", u" neuntausendfünfhundertfünfundzwanzig Ft"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Both settings are needed: with only one of them changed, the words and the captions
        // would be in different languages.
        config().SetLanguage(QString::fromLatin1(c.file) + u".lng"_s);
        m_environment->useLanguageFile(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR))
                                           .filePath(QString::fromLatin1(c.file) + u".lng"_s));
        // Read after the switch, since the caption is different in each language file.
        const QString stamp = t(u"PecsetHelyeCaption"_s);
        for (const auto kind : {CashVoucherPrint::Kind::CashIn, CashVoucherPrint::Kind::CashOut}) {
            const bool in = kind == CashVoucherPrint::Kind::CashIn;
            SCOPED_TRACE(in ? "cash-in" : "cash-out");
            if (in)
                form().GetBePenztarBizData(10);
            else
                form().GetKiPenztarBizData(20);
            CashVoucherPrint print(*m_report, kind);
            const QList<PreparedReport> sheet = print.printRuns(2, true);
            ASSERT_FALSE(sheet.isEmpty());
            const PreparedPage &page = sheet[0].pages[0];
            EXPECT_EQ(textOf(page, in ? u"MeAzaz1"_s : u"Mazaz1"_s), c.words);
            // An empty list means that no text overlaps another; joining the entries makes a
            // failure print the ones that do.
            EXPECT_EQ(overprintedTexts(page).join(u'\n').toStdString(), "");
            // A cash-in voucher has one amount, while a cash-out voucher has an amount and a
            // total, so the sheet holds two or four objects to measure.
            for (const QString &amount : in ? QStringList{u"Mbefizosszeg"_s, u"Mbefizosszeg1"_s}
                                            : QStringList{u"Mosszeg1"_s, u"Mosszeg2"_s,
                                                          u"Mosszesen1"_s, u"Mosszesen2"_s}) {
                const ReportObject *text = page.find(amount);
                ASSERT_NE(text, nullptr) << amount.toStdString();
                // The text may use at most 97 % of its box: in a box 40 wide it has to stay within
                // 38.8.
                EXPECT_LE(measureTextWidth(*text), text->rect.width() * 0.97)
                    << amount.toStdString() << " " << text->text.toStdString();
                // The framed amount keeps a millimetre from its frame on either side.
                if (!amount.startsWith(u"Mosszesen"_s)) {
                    // The frame is a separate object named after the amount, such as ShpMosszeg1;
                    // the totals are skipped because this check is for framed amounts only.
                    const ReportObject *frame = page.find(u"Shp"_s + amount);
                    ASSERT_NE(frame, nullptr) << amount.toStdString();
                    // The margin is measured from the drawn letters and not from the text box,
                    // whose edges say nothing about where the text lies.
                    const QRectF ink = inkOf(*text);
                    EXPECT_GE(ink.left() - frame->rect.left(), 1.0) << amount.toStdString();
                    EXPECT_GE(frame->rect.right() - ink.right(), 1.0) << amount.toStdString();
                }
            }
            // Two vouchers on the sheet: the stamp's place twice, once each.
            EXPECT_EQ(sheet[0].pageText(0).count(stamp), 2) << stamp.toStdString();
        }
    }
}

