// The invoice templates filled from the print datasets of a real database: title, number,
// copy marks, party blocks, items, VAT breakdown, payable with rounding to five, the
// base-currency and forint lines, free texts, long invoices and the template choice.

#include "tests/printing/invoice/invoicetesting.h"

#include "foundation/settings/tconfig.h"
#include "printing/invoice/invoicefillhelpers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// The text with "_" as the thousands separator, a no-break space.
QString nb(QString text)
{
    return text.replace(u'_', QChar(0x00A0));
}
} // namespace

TEST_F(InvoicePrintTest, StoredInvoiceShowsTitleNumberPartiesItemsAndTotals)
{
    insertInvoice(10, 12, {{u"NYOMTATVA"_s, 1}, {u"EGYEBSZOVEG"_s, u"Thank you"_s}});
    insertLine(20, 10, u"Alma"_s, 2, 1000);
    insertLine(21, 10, u"Könyv"_s, 1, 500, {{u"AFA"_s, 0}, {u"AFAAZO"_s, 902}});

    const PreparedReport report = prepare(10);
    ASSERT_EQ(report.pages.size(), 1);
    const PreparedPage &page = report.pages[0];
    EXPECT_EQ(textOf(page, u"Mtitle"_s), u"Invoice"_s);
    EXPECT_EQ(textOf(page, u"Mszamlaszam"_s), u"Invoice number: SZ000012/2024"_s);
    EXPECT_EQ(textOf(page, u"Mszallitonev_caption"_s), u"Supplier"_s);
    const QStringList supplier = textOf(page, u"Mszallitoadat"_s).split(u'\r');
    EXPECT_EQ(supplier.value(0), u"Stored Supplier Kft."_s); // printed before: the stored one
    EXPECT_TRUE(supplier.contains(u"Tax Administr. No.: 12345678-2-42"_s))
        << supplier.join(u"|"_s).toStdString();
    const QStringList customer = textOf(page, u"Mvevoadat"_s).split(u'\r');
    EXPECT_EQ(customer.value(0), u"Vevő Bt."_s);
    EXPECT_EQ(customer.last(), u"Bank account:  "_s); // always printed, even when empty
    QStringList items;
    for (const ReportObject *item : page.findAll(u"Mcikknev"_s))
        items.append(item->text);
    EXPECT_EQ(items, (QStringList{u"Alma"_s, u"Könyv"_s}));
    EXPECT_EQ(page.findAll(u"Mnetto"_s)[0]->text, nb(u"2_000 Ft"_s));
    EXPECT_EQ(page.findAll(u"Mme"_s)[0]->text, u"db"_s);
    EXPECT_EQ(page.findAll(u"Mafa"_s)[1]->text, u"AAM"_s);
    EXPECT_EQ(textOf(page, u"Mafakulcsok_lb"_s), u"27 %\rAAM"_s);
    EXPECT_EQ(textOf(page, u"Madoalap_lb"_s), nb(u"2_000 Ft\r500 Ft"_s));
    EXPECT_EQ(textOf(page, u"Mbrutto_lb"_s), nb(u"2_540 Ft\r500 Ft"_s));
    EXPECT_EQ(textOf(page, u"MSumnetto"_s), nb(u"2_500 Ft"_s));
    EXPECT_EQ(textOf(page, u"MSumafa"_s), u"540 Ft"_s);
    EXPECT_EQ(textOf(page, u"MePayable"_s), nb(u"3_040 Ft"_s));
    EXPECT_EQ(textOf(page, u"Mazaz"_s), u"viz:  háromezer-negyven Forint"_s);
    EXPECT_EQ(textOf(page, u"MeSumBrutto"_s), QString());           // no retention
    EXPECT_EQ(textOf(page, u"Msumbrutto_alapvaluta"_s), QString()); // in the base currency
    EXPECT_EQ(textOf(page, u"Mteljdat"_s), u"2024.03.04."_s);
    EXPECT_EQ(textOf(page, u"Megyebszoveg1"_s), u"Thank you"_s);
    EXPECT_EQ(textOf(page, u"Mpagecount"_s), u"1/1.page"_s);
    EXPECT_EQ(textOf(page, u"Mfooterlabel"_s), u"Ledgora 12.2.00"_s);
}

TEST_F(InvoicePrintTest, CopyMarksAndCopyLinesFollowThePass)
{
    insertInvoice(10, 1);
    insertLine(20, 10, u"Alma"_s, 1, 100);
    struct Case
    {
        const char *pass;
        int printed;
        bool first, preview, copy, remote;
        int copies, copyNumber;
        QString mark;
        QString copyLine;
    };
    const QString reclaim = u"Inappropriate for VAT reclaim"_s;
    const Case cases[] = {
        {"first copy of a first print", 0, true, false, false, false, 3, 1, u"Original"_s,
         u"instance: 3/1."_s},
        {"later copy of a first print", 0, false, false, false, false, 3, 2, reclaim,
         u"instance: 3/2."_s},
        {"preview of a new invoice", 0, false, true, false, false, 1, 1, u"Original"_s,
         u"instance: 1/1."_s},
        {"reprint", 1, false, false, true, false, 1, 1, reclaim + u" (Copy)"_s,
         u"instance: 1/1."_s},
        {"remote delivery", 2, true, false, false, true, 1, 1, QString(), u"instance: 1."_s},
        {"remote first print", 0, true, false, false, true, 1, 1, QString(), u"instance: 1."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pass);
        db().execute(u"UPDATE SZLAKIF SET NYOMTATVA=? WHERE ID=10"_s, {c.printed});
        m_report->SZLA_First = c.first;
        m_report->SZLA_Preview = c.preview;
        m_report->SZLA_Masolat = c.copy;
        m_report->SZLA_RemotePrint = c.remote;
        m_report->ALL_OsszPeldanySzam = c.copies;
        m_report->ALL_ActPeldanyszam = c.copyNumber;
        const PreparedPage page = prepare(10).pages[0];
        EXPECT_EQ(textOf(page, u"Meredeti"_s), c.mark);
        EXPECT_EQ(textOf(page, u"Mpeldanyszam"_s), c.copyLine);
    }
}

TEST_F(InvoicePrintTest, StoredSupplierPrintsEvenOnTheFirstPrintADraftTakesTheIssuerOfNow)
{
    insertInvoice(10, 1); // never printed, its supplier stored when it was closed
    insertLine(20, 10, u"Alma"_s, 1, 100);
    m_environment->issuerMemberTax = u"11111111111"_s;
    m_report->SZLA_First = true;
    QStringList block = textOf(prepare(10).pages[0], u"Mszallitoadat"_s).split(u'\r');
    EXPECT_EQ(block.value(0), u"Stored Supplier Kft."_s);
    EXPECT_TRUE(block.contains(u"Tax Administr. No.: 12345678-2-42"_s));

    insertInvoice(40, 0, {{u"SZALLITONEV"_s, QString()}, {u"SZALLITOADOSZAM"_s, QString()}}, true);
    insertLine(41, 40, u"Körte"_s, 1, 10, {}, true);
    block =
        textOf(prepare(40, TReportForm::FRszamla, true).pages[0], u"Mszallitoadat"_s).split(u'\r');
    EXPECT_EQ(block.value(0), u"Issuer Now Kft."_s);
    EXPECT_TRUE(block.contains(u"Group number: 99999999-2-99"_s));
    EXPECT_TRUE(block.contains(u"Group member tax number: 11111111-1-11"_s));
}

TEST_F(InvoicePrintTest, PayableRoundsToFiveAndShowsTheRounding)
{
    struct Case
    {
        double net;
        QString payable;
        QString rounding;
    };
    // 27 % VAT on whole forints: net 970 gives 1232, 971 gives 1233.
    const Case cases[] = {
        {970, nb(u"1_230 Ft"_s), u"-2 Ft"_s},
        {971, nb(u"1_235 Ft"_s), u"2 Ft"_s},
        {1000, nb(u"1_270 Ft"_s), QString()},
    };
    int id = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.net);
        insertInvoice(id, id, {{u"ROUNDTOFIVE"_s, 1}});
        insertLine(id * 10, id, u"Alma"_s, 1, c.net);
        const PreparedPage page = prepare(id).pages[0];
        EXPECT_EQ(textOf(page, u"MePayable"_s), c.payable);
        EXPECT_EQ(textOf(page, u"MRoundValue"_s), c.rounding);
        EXPECT_EQ(textOf(page, u"MRoundValueCaption"_s).isEmpty(), c.rounding.isEmpty());
        EXPECT_EQ(m_report->GetInvoicePayablePriceAsString(), c.payable);
        ++id;
    }
}

TEST_F(InvoicePrintTest, ForeignCurrencyLinesAndAZeroExchangeMultiplier)
{
    insertCurrency(900, u"Euró"_s, u"EUR"_s, 1.0 / 400, u"€"_s, QString());
    m_environment->rounding.TotalData = {u"#,##0.00"_s, 2};
    m_environment->rounding.SubtotalData = {u"#,##0.00"_s, 2};
    m_environment->rounding.PayableData = {u"#,##0.00"_s, 2};
    insertInvoice(10, 1,
                  {{u"VALUTAID"_s, 900},
                   {u"LEFTSYMBOL"_s, u"€"_s},
                   {u"RIGHTSYMBOL"_s, QString()},
                   {u"EUROSZORZO"_s, 0.0025},
                   {u"HUFMULTIPLIER"_s, 1}});
    insertLine(20, 10, u"Alma"_s, 1, 100);
    PreparedPage page = prepare(10).pages[0];
    EXPECT_EQ(textOf(page, u"MePayable"_s), u"€ 127,00"_s);
    EXPECT_EQ(textOf(page, u"Msumbrutto_alapvaluta"_s),
              nb(u"(1 EUR = 400 HUF => 127,00 EUR = 50_800 HUF)"_s));
    EXPECT_EQ(textOf(page, u"MeVatInHuf"_s), nb(u"VAT value: 10_800 Ft"_s));
    EXPECT_EQ(textOf(page, u"Mazaz"_s), u"viz:  egyszázhuszonhét Euro nulla Cent"_s);

    db().execute(u"UPDATE SZLAKIF SET EUROSZORZO=0 WHERE ID=10"_s);
    page = prepare(10).pages[0];
    EXPECT_EQ(textOf(page, u"Msumbrutto_alapvaluta"_s), QString());
    EXPECT_EQ(textOf(page, u"MeVatInHuf"_s), QString());
    EXPECT_EQ(textOf(page, u"MePayable"_s), u"€ 127,00"_s);
}

TEST_F(InvoicePrintTest, FreeTextPrintsAsItStandsAndALogoThatIsMissingIsHidden)
{
    config().SetLogoPath(u"/nowhere/logo.png"_s);
    insertInvoice(10, 1,
                  {{u"EGYEBSZOVEG"_s, u"[LOGOPATH] [Page#] <script>x</script>"_s},
                   {u"MEGJEGYZES"_s, u"[TOPMARGIN]"_s}});
    insertLine(20, 10, u"[BGCOLOR] alma"_s, 1, 100, {{u"MEGJEGYZES"_s, u"[Page#]"_s}});
    const PreparedPage page = prepare(10).pages[0];
    EXPECT_EQ(textOf(page, u"Megyebszoveg1"_s), u"[LOGOPATH] [Page#] <script>x</script>"_s);
    EXPECT_EQ(textOf(page, u"Megyebadatok"_s), u"[TOPMARGIN]"_s);
    EXPECT_EQ(textOf(page, u"Mcikknev"_s), u"[BGCOLOR] alma"_s);
    EXPECT_EQ(textOf(page, u"Mtetelnote"_s), u"[Page#]"_s);
    EXPECT_EQ(textOf(page, u"PicLogo"_s), QString());
}

TEST_F(InvoicePrintTest, LongInvoiceRepeatsTheColumnHeaderFromPageTwo)
{
    insertInvoice(10, 7);
    for (int i = 1; i <= 100; ++i)
        insertLine(100 + i, 10, u"Termék %1"_s.arg(i), 1, 10);
    const PreparedReport report = prepare(10);
    ASSERT_GE(report.pages.size(), 2);
    int lines = 0;
    for (int p = 0; p < report.pages.size(); ++p) {
        SCOPED_TRACE(p);
        const PreparedPage &page = report.pages[p];
        lines += int(page.findAll(u"Mcikknev"_s).size());
        EXPECT_EQ(page.find(u"Mszamlaszam_min"_s) != nullptr, p > 0);
        EXPECT_EQ(page.find(u"Mtitle"_s) != nullptr, p == 0);
        EXPECT_EQ(textOf(page, u"Mpagecount"_s),
                  u"%1/%2.page"_s.arg(report.pages.size()).arg(p + 1));
    }
    EXPECT_EQ(lines, 100);
    EXPECT_EQ(textOf(report.pages[1], u"Mszamlaszam_min"_s), u"Invoice number: SZ000007/2024"_s);
    EXPECT_TRUE(report.pages.last().find(u"MePayable"_s));
}

TEST_F(InvoicePrintTest, TitleByKindAndDate)
{
    struct Case
    {
        const char *what;
        int cast;
        int type;
        QDate issued;
        int eInvoice;
        QString title;
    };
    const QString cancelling = u"Számlával egy tekintet alá eső okirat"_s;
    const Case cases[] = {
        {"normal", 0, 0, QDate(2024, 3, 5), 0, u"Invoice"_s},
        {"electronic", 0, 0, QDate(2024, 3, 5), 1, u"Electronic invoice"_s},
        {"cancelling", 0, 1, QDate(2024, 3, 5), 0, cancelling},
        {"correcting", 0, 4, QDate(2024, 3, 5), 0, cancelling},
        {"deposit invoice", 2, 0, QDate(2024, 3, 5), 0, u"Deposit invoice"_s},
        {"cancelling before 2008", 0, 1, QDate(2007, 12, 31), 0, u"Storno - Invoice"_s},
    };
    int id = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        insertInvoice(id, id,
                      {{u"INVOICECAST"_s, c.cast},
                       {u"SZAMLATIP"_s, c.type},
                       {u"ROGZDAT"_s, c.issued},
                       {u"EINVOICE"_s, c.eInvoice}});
        insertLine(id * 10, id, u"Alma"_s, 1, 100);
        EXPECT_EQ(textOf(prepare(id).pages[0], u"Mtitle"_s), c.title);
        ++id;
    }
}

TEST_F(InvoicePrintTest, BilingualAndDepositTemplatesAreChosenAndJoinTheLanguages)
{
    insertInvoice(10, 1);
    insertLine(20, 10, u"Alma"_s, 1, 100);
    insertInvoice(11, 2);
    insertLine(30, 11, u"Alma"_s, 1, 100);
    insertLine(31, 11, u"Előleg"_s, 1, -50, {{u"DEPOSITID"_s, 7}, {u"CIKKAZO"_s, -1}});

    form().GetSzlaPrintData(10);
    EXPECT_EQ(m_report->InvoiceTemplateName(false), TReportForm::FRszamla);
    EXPECT_EQ(m_report->InvoiceTemplateName(true), TReportForm::FRszamla_SecLng);
    const PreparedPage bilingual = prepare(10, TReportForm::FRszamla_SecLng).pages[0];
    EXPECT_EQ(textOf(bilingual, u"Mszallitonev_caption"_s), u"Supplier / Lieferant"_s);
    EXPECT_EQ(textOf(bilingual, u"Mtitle"_s), u"Invoice / Rechnung"_s);
    EXPECT_EQ(textOf(bilingual, u"Msorszam"_s), u"Invoice number / :"_s);
    EXPECT_EQ(textOf(bilingual, u"Mszamlaszam"_s), u"SZ000001/2024"_s);
    EXPECT_EQ(textOf(bilingual, u"Mpagecount"_s), u"page / Seite: 1/1"_s);
    EXPECT_TRUE(textOf(bilingual, u"Mazaz_SecondLng"_s).startsWith(u"in Worten:  "_s));

    form().GetSzlaPrintData(11);
    EXPECT_EQ(m_report->InvoiceTemplateName(false), TReportForm::FRszamla_Dep);
    EXPECT_EQ(m_report->InvoiceTemplateName(true), TReportForm::FRszamla_Dep_SecLng);
    const PreparedPage deposit = prepare(11, TReportForm::FRszamla_Dep).pages[0];
    EXPECT_EQ(textOf(deposit, u"MeDepositCaption"_s), u"Deposits"_s);
    EXPECT_EQ(textOf(deposit, u"Madoalap_lb_dep"_s), u"-50 Ft"_s);
    EXPECT_EQ(textOf(deposit, u"Madoalap_lb_norm"_s), u"100 Ft"_s);
    EXPECT_EQ(deposit.findAll(u"Mcikknev"_s)[1]->text, u"DEPOSIT"_s);
    const PreparedPage both = prepare(11, TReportForm::FRszamla_Dep_SecLng).pages[0];
    EXPECT_TRUE(both.find(u"Meredeti1"_s));
}

TEST_F(InvoicePrintTest, DraftPrintsFromTheDraftTables)
{
    insertInvoice(40, 0, {{u"VEVONEV"_s, u"Piszkozat Kft."_s}}, true);
    insertLine(41, 40, u"Körte"_s, 3, 10, {}, true);
    const PreparedPage page = prepare(40, TReportForm::FRszamla, true).pages[0];
    EXPECT_EQ(textOf(page, u"Mcikknev"_s), u"Körte"_s);
    EXPECT_TRUE(textOf(page, u"Mvevoadat"_s).startsWith(u"Piszkozat Kft."_s));
    EXPECT_EQ(textOf(page, u"MSumnetto"_s), u"30 Ft"_s);
}

TEST_F(InvoicePrintTest, ProductFeeIsAddedToTheItemAndTheTotalsAndDescribedUnderTheItem)
{
    insertInvoice(
        10, 1,
        {{u"ENVFEE_ENABLED"_s, 1}, {u"ENVFEEFUNCTION"_s, 1}, {u"ENVFEEINPRODUCTPRICE"_s, 0}});
    insertLine(20, 10, u"Doboz"_s, 2, 100);
    insertRow(u"SZLAKIT_ENVFEE"_s, {{u"SZLAKITID"_s, 20},
                                    {u"ENVFEEID"_s, 1},
                                    {u"ENVFEECODE"_s, u"1234"_s},
                                    {u"NAME"_s, u"Csomagolás"_s},
                                    {u"TEXT"_s, u"[KTKODMEGNEVEZES] díj: [DIJTETEL]"_s},
                                    {u"QUANTITY"_s, 0.5},
                                    {u"CHARGES"_s, 10},
                                    {u"TAX"_s, 27},
                                    {u"CUSTOMERDEBIT"_s, 0}});
    const PreparedPage page = prepare(10).pages[0];
    EXPECT_EQ(textOf(page, u"Megysegar"_s), u"105,00 Ft"_s); // 0.5 kg at 10 Ft per unit
    EXPECT_EQ(textOf(page, u"Mnetto"_s), u"210 Ft"_s);
    const QString fee = textOf(page, u"MeProductEnvFee"_s);
    EXPECT_TRUE(fee.startsWith(u"<b>1234</b>   <i>(1 kg)</i>   Csomagolás díj: <b>10 Ft</b>\r"_s))
        << fee.toStdString();
    EXPECT_TRUE(fee.contains(u": <b>10 Ft</b>"_s));
    EXPECT_EQ(textOf(page, u"MSumnetto"_s), u"210 Ft"_s);
    EXPECT_EQ(textOf(page, u"MSumafa"_s), u"57 Ft"_s);
    EXPECT_EQ(textOf(page, u"Madoalap_lb"_s), u"210 Ft"_s);
    EXPECT_EQ(textOf(page, u"MePayable"_s), u"267 Ft"_s);
    EXPECT_TRUE(textOf(page, u"MeEnvFeeInHUF"_s).endsWith(u": 10 Ft"_s));
}

TEST_F(InvoicePrintTest, InkSavingFontIsOnePointSmallerEverywhere)
{
    insertInvoice(10, 1);
    insertLine(20, 10, u"Alma"_s, 1, 100);
    const ReportObject plain = *prepare(10).pages[0].find(u"Mtitle"_s);
    m_report->fEcofontSupport = true;
    const PreparedPage page = prepare(10).pages[0];
    EXPECT_EQ(page.find(u"Mtitle"_s)->fontFamily, u"Ecofont Vera Sans"_s);
    EXPECT_DOUBLE_EQ(page.find(u"Mtitle"_s)->fontSize, plain.fontSize - 1);
    EXPECT_DOUBLE_EQ(page.find(u"Mafa"_s)->fontSize, 7); // a short VAT name: 8, one smaller
}

TEST_F(InvoicePrintTest, QuantitiesPrintInTheColumnsSizeAndOnlyALongNumberShrinks)
{
    insertInvoice(10, 1);
    insertLine(20, 10, u"Alma"_s, 2, 100);
    insertLine(21, 10, u"Csavar"_s, 123456789012.5, 1);
    const PreparedPage page = prepare(10).pages[0];
    const QList<const ReportObject *> quantities = page.findAll(u"Mmennyiseg"_s);
    ASSERT_EQ(quantities.size(), 2);
    EXPECT_DOUBLE_EQ(quantities[0]->fontSize, page.findAll(u"Mme"_s)[0]->fontSize);
    EXPECT_LT(quantities[1]->fontSize, quantities[0]->fontSize) << quantities[1]->text.toStdString();

    struct
    {
        qsizetype length;
        std::optional<double> size;
    } const rows[] = {{1, std::nullopt}, {9, std::nullopt}, {10, 7}, {11, 6},
                      {12, 5},           {14, 5},           {15, 4}, {30, 4}};
    for (const auto &row : rows)
        EXPECT_EQ(quantityFontSize(row.length), row.size) << row.length;
}

TEST_F(InvoicePrintTest, TheDepositReturnSummaryPrintsOnlyWithADepositReturnLine)
{
    insertInvoice(10, 1);
    insertLine(20, 10, u"Alma"_s, 1, 100);
    insertInvoice(11, 2);
    insertLine(30, 11, u"Ásványvíz"_s, 1, 200);
    insertLine(31, 11, u"Visszaváltási díj"_s, 1, 50, {{u"DRSKIND"_s, 1}, {u"DRSITEM"_s, 1}});
    struct
    {
        int invoice;
        bool shown;
    } const rows[] = {{10, false}, {11, true}};
    for (const auto &row : rows) {
        const PreparedReport report = prepare(row.invoice);
        EXPECT_EQ(report.pages[0].find(u"MeDRSSumCaption"_s) != nullptr, row.shown)
            << row.invoice;
        EXPECT_EQ(report.pageText(0).contains(u"Visszaváltási (DRS) díj összesítő"_s), row.shown)
            << row.invoice;
    }
}

TEST_F(InvoicePrintTest, CaptionsComeFromTheLanguageTextsAndTheFiguresStayTheSame)
{
    insertInvoice(10, 1, {{u"FIZETVE"_s, 1}});
    insertLine(20, 10, u"Alma"_s, 2, 1000);
    const PreparedPage english = prepare(10).pages[0];
    m_environment->useLanguageTexts({
        u"SzamlaCaption=Számla"_s,
        u"ProviderCaption=Szállító"_s,
        u"VevoCaption=Vevő"_s,
        u"TeljkeltCaption=Teljesítés"_s,
        u"MEshortCaption=Me."_s,
        u"MennyisegShortCaption=Menny."_s,
        u"EgysegarCaption=Egységár"_s,
        u"AFANelkulCaption=(ÁFA nélkül)"_s,
        u"KiallitoCaption=Kiállító"_s,
    });
    const PreparedPage hungarian = prepare(10).pages[0];
    struct
    {
        QString object;
        QString english;
        QString hungarian;
    } const rows[] = {
        {u"Mtitle"_s, u"Invoice"_s, u"Számla"_s},
        {u"Mszallitonev_caption"_s, u"Supplier"_s, u"Szállító"_s},
        {u"Mvevonev_caption"_s, u"Customer"_s, u"Vevő"_s},
        {u"Mteljdat_caption"_s, u"Date of perf.:"_s, u"Teljesítés:"_s},
        {u"Mme_caption"_s, u"AU"_s, u"Me."_s},
        {u"Mmennyiseg_caption"_s, u"Amount"_s, u"Menny."_s},
        {u"Megysegar_caption"_s, u"Unit price\r(failing Vat)"_s, u"Egységár\r(ÁFA nélkül)"_s},
        {u"Mkiallito"_s, u"Attestor:"_s, u"Kiállító:"_s},
        // The figures do not depend on the language.
        {u"Mnetto"_s, nb(u"2_000 Ft"_s), nb(u"2_000 Ft"_s)},
        {u"Mmennyiseg"_s, u"2"_s, u"2"_s},
        {u"Mteljdat"_s, u"2024.03.04."_s, u"2024.03.04."_s},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(textOf(english, row.object), row.english) << row.object.toStdString();
        EXPECT_EQ(textOf(hungarian, row.object), row.hungarian) << row.object.toStdString();
    }
}
