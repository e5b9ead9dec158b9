// The preview of an issued invoice as its next print looks, and the printed invoice list over
// the list's rows, built by the real report engine from the program's template.

#include "tests/printing/invoice/invoicetesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/provider.h"
#include "foundation/settings/tconfig.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "printing/invoice/invoicelistreport.h"
#include "printing/invoice/invoiceprint.h"
#include "printing/invoice/ui/invoicepreview.h"
#include "printing/engine/reportoutput.h"
#include "tests/printing/documents/pdftext.h"
#include "printing/engine/textmeasure.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(InvoicePreviewPass, CopiesAndMarksOfThePreview)
{
    struct Case
    {
        const char *what;
        bool draft;
        int nyomtatva, bookCopies;
        int copies;
        bool copy, remote;
    };
    const Case cases[] = {
        {"not printed", false, 0, 3, 3, false, false},
        {"printed on paper", false, 1, 3, 1, true, false},
        {"delivered remotely", false, 2, 3, 3, false, true},
        {"a book without copies", false, 0, 0, 1, false, false},
        {"a draft", true, 1, 2, 2, false, false},
    };
    for (const Case &c : cases) {
        const InvoicePrint::PreviewPass pass =
            InvoicePrint::previewPass(c.draft, c.nyomtatva, c.bookCopies);
        EXPECT_EQ(pass.copies, c.copies) << c.what;
        EXPECT_EQ(pass.copy, c.copy) << c.what;
        EXPECT_EQ(pass.remote, c.remote) << c.what;
    }
}

TEST_F(InvoicePrintTest, PreviewOfAnIssuedInvoiceShowsTheCopiesOfItsNextPrint)
{
    insertInvoice(10, 1, {{u"PELDANYSZAM"_s, 3}});
    insertLine(20, 10, u"Alma"_s, 1, 100);
    insertInvoice(11, 2, {{u"PELDANYSZAM"_s, 3}, {u"NYOMTATVA"_s, 1}});
    insertLine(21, 11, u"Körte"_s, 1, 100);
    InvoicePrint print(*m_report);
    const PreparedReport unprinted = print.preview(10, false, false).primary;
    EXPECT_EQ(textOf(unprinted.pages[0], u"Mpeldanyszam"_s), u"instance: 3/1."_s);
    EXPECT_EQ(textOf(unprinted.pages[0], u"Meredeti"_s), u"Original"_s);
    const PreparedReport printed = print.preview(11, false, false).primary;
    EXPECT_EQ(textOf(printed.pages[0], u"Mpeldanyszam"_s), u"instance: 1/1."_s);
    EXPECT_TRUE(textOf(printed.pages[0], u"Meredeti"_s).endsWith(u"(Copy)"_s));
    // The flags of the pass do not outlive it.
    EXPECT_FALSE(m_report->SZLA_Masolat);
    EXPECT_FALSE(m_report->SZLA_Preview);
}

// The copy and the page are counted in the words of each language the program ships, on the
// preview and in the PDF file: "Copy 1 of 3", never "copy: 3/1." or "1/1.page"; the covering
// text the program ships speaks the language too.
TEST_F(InvoicePrintTest, CopiesAndPagesAreCountedInTheWordsOfTheLanguage)
{
    insertInvoice(10, 1, {{u"PELDANYSZAM"_s, 3}});
    insertLine(20, 10, u"Alma"_s, 1, 100);
    insertInvoice(11, 2, {{u"PELDANYSZAM"_s, 3}, {u"NYOMTATVA"_s, 2}}); // delivered remotely
    insertLine(21, 11, u"Körte"_s, 1, 100);
    struct Case
    {
        const char *file;
        QString copy, remote, page, covering;
    };
    const Case cases[] = {
        {"KVI_english", u"Copy 1 of 3"_s, u"Copy 1"_s, u"Page 1 of 1"_s,
         u"Thank you for your purchase"_s},
        {"KVI_germany", u"Exemplar 1 von 3"_s, u"Exemplar 1"_s, u"Seite 1 von 1"_s,
         u"Vielen Dank für Ihren Einkauf"_s},
        {"KVI_hungarian", u"Példány: 3/1."_s, u"Példány: 1."_s, u"1/1. oldal"_s,
         u"Köszönjük a vásárlást"_s},
    };
    config().SetKiseroSzoveg(u"Köszönjük a vásárlást"_s);
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        m_environment->useLanguageFile(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR))
                                           .filePath(QString::fromLatin1(c.file) + u".lng"_s));
        InvoicePrint print(*m_report);
        const PreparedReport report = print.preview(10, false, false).primary;
        ASSERT_EQ(report.pages.size(), 1);
        EXPECT_EQ(textOf(report.pages[0], u"Mpeldanyszam"_s), c.copy);
        EXPECT_EQ(textOf(report.pages[0], u"Mpagecount"_s), c.page);
        EXPECT_EQ(textOf(report.pages[0], u"Mkiseroszoveg"_s), c.covering);
        EXPECT_EQ(textOf(print.preview(11, false, false).primary.pages[0], u"Mpeldanyszam"_s),
                  c.remote);
        const QString file = dir.filePath(QString::fromLatin1(c.file) + u".pdf"_s);
        writeReportPdf(report, file, u"SZ000001/2024"_s, u"Ledgora"_s);
        const QStringList pages = pdfPageTexts(file);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(pages[0].contains(c.copy)) << pages[0].toStdString();
        EXPECT_TRUE(pages[0].contains(c.page)) << pages[0].toStdString();
    }
}

TEST_F(InvoicePrintTest, ListPreviewShowsTheBilingualReportFirstWhenAsked)
{
    config().SetEnableSecondLanguage(true);
    insertInvoice(10, 1);
    insertLine(20, 10, u"Alma"_s, 1, 100);
    TPrintPreviewForm preview;
    ShowInvoicePreview(preview, *m_report, 10, false, {}, true);
    EXPECT_TRUE(preview.Report().pageText(0).contains(u"Kunde"_s));
    ShowInvoicePreview(preview, *m_report, 10, false, {}, false);
    EXPECT_FALSE(preview.Report().pageText(0).contains(u"Kunde"_s));
}

TEST_F(InvoicePrintTest, PrintedListHasTheRowsInTheirOrderAndSumsPerCurrency)
{
    insertInvoice(10, 1, {{u"VEVONEV"_s, u"Első Kft."_s}});
    insertInvoice(11, 2, {{u"VEVONEV"_s, u"Második Bt."_s}, {u"RIGHTSYMBOL"_s, u"EUR"_s}});
    insertInvoice(12, 3, {{u"VEVONEV"_s, u"Harmadik Zrt."_s}});
    DataSet &list = form().SzlalistQ;
    dynamic_cast<QueryProvider *>(list.provider())
        ->setCommandText(u"SELECT ID, VEVONEV, RIGHTSYMBOL SYMBOLDISPLAY, ID*100.0 SUMNETTO, "
                         "ID*27.0 SUMAFA, ID*127.0 SUMBRUTTO FROM SZLAKIF ORDER BY ID DESC"_s);
    list.open();
    list.setRecNo(2);
    list.Tag = 0;

    InvoiceListReport report(*m_report, list);
    const PreparedReport built = report.prepare();
    QStringList customers;
    for (const PreparedPage &page : built.pages)
        for (const ReportObject *cell : page.findAll(u"F_VEVONEV"_s))
            customers.append(cell->text);
    EXPECT_EQ(customers, (QStringList{u"Harmadik Zrt."_s, u"Második Bt."_s, u"Első Kft."_s}));
    // The program's number format groups thousands with a non-breaking space.
    const auto spaced = [](QString text) { return text.replace(u'_', QChar(0xA0)); };
    EXPECT_EQ(
        report.sumLines(),
        (QStringList{spaced(u"Total net: 2_200 Ft   Total VAT: 594 Ft   Total brutto: 2_794 Ft"_s),
                     spaced(u"Total net: 1_100 EUR   Total VAT: 297 EUR   Total brutto: "
                            "1_397 EUR"_s)}));
    EXPECT_TRUE(built.pageText(built.pages.size() - 1).contains(spaced(u"2_794 Ft"_s)));
    // The list is where it was.
    EXPECT_EQ(list.recNo(), 2);
    EXPECT_EQ(list.Tag, 0);

    // The preview window shows it as a whole page, printable like any list.
    TPrintPreviewForm preview;
    ShowInvoiceListPreview(preview, *m_report, list);
    EXPECT_EQ(preview.InitialSource(), 0);
    ASSERT_FALSE(preview.Report().pages.isEmpty());
    EXPECT_TRUE(preview.Report().pageText(0).contains(u"Harmadik Zrt."_s));
    EXPECT_GT(preview.Report().pageSize.width(), preview.Report().pageSize.height());
    EXPECT_EQ(list.recNo(), 2);
    list.close();
}

// The list's head names its filters and the invoice books it was built from; with no book
// named it has no book line.
TEST_F(InvoicePrintTest, PrintedListNamesItsFiltersAndInvoiceBooks)
{
    insertInvoice(10, 1, {{u"VEVONEV"_s, u"Első Kft."_s}});
    DataSet &list = form().SzlalistQ;
    dynamic_cast<QueryProvider *>(list.provider())
        ->setCommandText(u"SELECT ID, VEVONEV, RIGHTSYMBOL SYMBOLDISPLAY, ID*100.0 SUMNETTO, "
                         "ID*27.0 SUMAFA, ID*127.0 SUMBRUTTO FROM SZLAKIF ORDER BY ID"_s);
    list.open();
    const PreparedReport named =
        InvoiceListReport(*m_report, list, u"Szűrés: vevő Első"_s, u"Fő tömb"_s).prepare();
    ASSERT_FALSE(named.pages.isEmpty());
    const ReportObject *book = named.pages.first().find(u"MeInvoiceBook"_s);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->text, u"Invoice book: Fő tömb"_s);
    EXPECT_TRUE(named.pageText(0).contains(u"Szűrés: vevő Első"_s));

    const PreparedReport unnamed = InvoiceListReport(*m_report, list).prepare();
    EXPECT_FALSE(unnamed.pageText(0).contains(u"Invoice book"_s));
    list.close();
}

// A list of forint and euro invoices, among them a cancelling, a correcting and a deposit
// invoice: each row names its type and order number, each currency is a group on its own page
// with its title and its own sums.
TEST_F(InvoicePrintTest, PrintedListGroupsByCurrencyAndNamesEachDocumentsType)
{
    const int forint = form().GetNewID();
    const int euro = form().GetNewID();
    form().DataBase.execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, ISDEFAULT) VALUES "
                            "(?, 'Forint', 'HUF', 1, 0)"_s,
                            {forint});
    form().DataBase.execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, ISDEFAULT) VALUES "
                            "(?, 'Euró', 'EUR', 0.0025, 0)"_s,
                            {euro});
    struct Row
    {
        int id, currency, type, cast;
        QString order, symbol;
    };
    const Row rows[] = {
        {10, forint, 0, 0, u"R-1"_s, u"Ft"_s}, // normal
        {11, forint, 2, 0, {}, u"Ft"_s},       // cancelled
        {12, forint, 1, 0, {}, u"Ft"_s},       // cancelling
        {13, forint, 4, 0, u"R-4"_s, u"Ft"_s}, // correcting
        {14, euro, 0, 2, u"R-5"_s, u"EUR"_s},  // deposit
        {15, euro, 0, 0, {}, u"EUR"_s},
    };
    for (const Row &row : rows)
        insertInvoice(row.id, row.id,
                      {{u"VALUTAID"_s, row.currency},
                       {u"SZAMLATIP"_s, row.type},
                       {u"INVOICECAST"_s, row.cast},
                       {u"RENDELESSZAM"_s, row.order},
                       {u"RIGHTSYMBOL"_s, row.symbol}});
    DataSet &list = form().SzlalistQ;
    dynamic_cast<QueryProvider *>(list.provider())
        ->setCommandText(u"SELECT ID, VEVONEV, VALUTAID, SZAMLATIP, INVOICECAST, RENDELESSZAM, "
                         "RIGHTSYMBOL SYMBOLDISPLAY, ID*100.0 SUMNETTO, ID*27.0 SUMAFA, "
                         "ID*127.0 SUMBRUTTO, 100.0 ENVFEESUM_NETTO, 27.0 ENVFEESUM_AFA, "
                         "1 ENVFEE_ENABLED, 1 ENVFEEFUNCTION, "
                         "CASE WHEN ID=13 THEN 1 ELSE 0 END ENVFEEINPRODUCTPRICE "
                         "FROM SZLAKIF ORDER BY VALUTAID, ID"_s);
    list.open();

    config().SetEnvFeeHandleEnabled(true);
    InvoiceListReport report(*m_report, list);
    const PreparedReport built = report.prepare();
    ASSERT_EQ(built.pages.size(), 2);
    const auto cells = [&](int page, const QString &name) {
        QStringList texts;
        for (const ReportObject *cell : built.pages[page].findAll(name))
            texts.append(cell->text);
        return texts;
    };
    EXPECT_EQ(cells(0, u"Mstorno"_s),
              (QStringList{u"Normal"_s, u"Cancelled"_s, u"Storno"_s, u"Correction"_s}));
    EXPECT_EQ(cells(1, u"Mstorno"_s), (QStringList{u"Deposit"_s, u"Normal"_s}));
    EXPECT_EQ(cells(0, u"Mrendeleszam"_s), (QStringList{u"R-1"_s, {}, {}, u"R-4"_s}));
    EXPECT_EQ(cells(0, u"Mgrouptitle"_s), QStringList{u"Currency: Forint"_s});
    // The headings once on each page: under the title on the first, at the top of the next.
    EXPECT_EQ(cells(0, u"H_VEVONEV"_s), QStringList{u"Customer"_s});
    EXPECT_EQ(cells(1, u"H_VEVONEV"_s), QStringList{u"Customer"_s});
    EXPECT_GT(built.pages[0].find(u"H_VEVONEV"_s)->rect.top(),
              built.pages[0].find(u"MTitle"_s)->rect.top());
    EXPECT_EQ(cells(1, u"Mgrouptitle"_s), QStringList{u"Currency: Euró"_s});
    // Each group's own sums: forint 10+11+12+13 hundreds, euro 14+15, in the euro's cents.
    const auto spaced = [](QString text) { return text.replace(u'_', QChar(0xA0)); };
    EXPECT_EQ(cells(0, u"Mgroupnetto"_s), QStringList{spaced(u"4_600 Ft"_s)});
    EXPECT_EQ(cells(0, u"Mgroupbrutto"_s), QStringList{spaced(u"5_842 Ft"_s)});
    EXPECT_EQ(cells(1, u"Mgroupnetto"_s), QStringList{spaced(u"2_900,00 EUR"_s)});
    EXPECT_EQ(cells(1, u"Mgroupafa"_s), QStringList{u"783,00 EUR"_s});
    EXPECT_EQ(cells(1, u"Msumnetto_caption"_s), QStringList{u"Total net:"_s});
    // The product fee: each invoice's gross fee, grey where it is inside the product price, and
    // the group's sum; the gross column makes room for it.
    EXPECT_EQ(cells(0, u"MeEnvFee"_s), (QStringList{u"127"_s, u"127"_s, u"127"_s, u"127"_s}));
    const QList<const ReportObject *> fees = built.pages[0].findAll(u"MeEnvFee"_s);
    EXPECT_EQ(fees[0]->textColor, QColor(Qt::black));
    EXPECT_EQ(fees[3]->textColor, QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(cells(0, u"MeGroupEnvFee"_s), QStringList{u"508 Ft"_s});
    EXPECT_NEAR(built.pages[0].findAll(u"F_SUMBRUTTO"_s).value(0)->rect.width(), 22, 0.001);

    // Without fee handling neither the column nor its sum prints.
    config().SetEnvFeeHandleEnabled(false);
    const PreparedReport plain = InvoiceListReport(*m_report, list).prepare();
    for (const PreparedPage &page : plain.pages)
        for (const QString &name : {u"MeEnvFee"_s, u"MeGroupEnvFee"_s})
            for (const ReportObject *cell : page.findAll(name))
                EXPECT_FALSE(cell->visible) << name.toStdString();
    list.close();
}

// The printed list speaks the program's language: its title and column headings are the
// language's texts, never the template's own. Its fee column follows whether fee handling is on
// (also in the default mode, where the fee is not charged on the invoice), and the paid cell
// shows the day an invoice was paid, or nothing when it is unpaid.
TEST_F(InvoicePrintTest, PrintedListSpeaksTheProgramsLanguageAndFollowsFeeHandling)
{
    insertInvoice(10, 1,
                  {{u"VEVONEV"_s, u"Első Kft."_s},
                   {u"FIZETVE"_s, 1},
                   {u"FIZETVEDATUM"_s, QDate(2024, 3, 9)}});
    insertInvoice(11, 2, {{u"VEVONEV"_s, u"Második Bt."_s}, {u"FIZETVE"_s, 0}});
    DataSet &list = form().SzlalistQ;
    // The list shows "-" for an unpaid invoice on screen.
    dynamic_cast<QueryProvider *>(list.provider())
        ->setCommandText(u"SELECT ID, VEVONEV, FIZETVE, FIZETVEDATUM, ROGZDAT, FIZHATIDO, "
                         "RIGHTSYMBOL SYMBOLDISPLAY, "
                         "ID*100.0 SUMNETTO, ID*27.0 SUMAFA, ID*127.0 SUMBRUTTO, "
                         "CASE WHEN FIZETVE=1 THEN '2024.03.09' ELSE '-' END FIZETVEDISPLAY "
                         "FROM SZLAKIF ORDER BY ID"_s);
    list.open();
    config().SetEnvFeeFunction(0);
    config().SetEnvFeeHandleEnabled(true);

    const PreparedReport english = InvoiceListReport(*m_report, list).prepare();
    ASSERT_FALSE(english.pages.isEmpty());
    const PreparedPage &page = english.pages.first();
    EXPECT_EQ(textOf(page, u"MTitle"_s), u"Invoice list:"_s);
    struct Heading
    {
        const char *object;
        QString key;
    };
    const Heading headings[] = {
        {"H_FullSorszam", u"InvoiceNumberCaption"_s}, {"H_ROGZDAT", u"SzlakeltCaption"_s},
        {"H_TeljDateDisplay", u"TeljkeltCaption"_s},  {"H_VEVONEV", u"VevoCaption"_s},
        {"H_SUMNETTO", u"TotalNettoCaption"_s},       {"H_SUMAFA", u"TotalAfaCaption"_s},
        {"H_SUMBRUTTO", u"TotalBruttoCaption"_s},     {"H_FIZMOD", u"FizmodCaption"_s},
        {"H_FIZHATIDO", u"FizhatCaption"_s},          {"H_FizetveDisplay", u"FizetveCaption"_s},
    };
    for (const Heading &heading : headings) {
        EXPECT_EQ(textOf(page, QString::fromLatin1(heading.object)),
                  m_environment->text(heading.key))
            << heading.object;
        EXPECT_FALSE(m_environment->text(heading.key).isEmpty()) << heading.object;
    }
    EXPECT_EQ(textOf(page, u"Mrendeleszam_caption"_s),
              m_environment->text(u"MegrSzamCaption"_s) + u' ' +
                  m_environment->text(u"EredetiSzamlaCaption"_s));
    const QString all = english.pageText(0);
    for (const QString &hungarian :
         {u"Számlalista"_s, u"Fizetési mód"_s, u"Határidő"_s, u"Termékdíj"_s})
        EXPECT_FALSE(all.contains(hungarian)) << hungarian.toStdString();
    // Fee handling on: the fee column and its group sum print.
    ASSERT_NE(page.find(u"MeEnvFeeCaption1"_s), nullptr);
    EXPECT_TRUE(page.find(u"MeEnvFeeCaption1"_s)->visible);
    EXPECT_TRUE(page.find(u"MeGroupEnvFee"_s)->visible);
    // Paid on its day; unpaid: nothing.
    QStringList paid;
    for (const ReportObject *cell : page.findAll(u"F_FizetveDisplay"_s))
        paid.append(cell->text);
    EXPECT_EQ(paid, (QStringList{m_environment->shortDate(QDate(2024, 3, 9)), QString()}));
    // The row's other dates in the same form beside it ("2024.03.05." as "2024.03.09.").
    for (const auto &[cell, day] : {std::pair{u"F_ROGZDAT"_s, QDate(2024, 3, 5)},
                                    std::pair{u"F_FIZHATIDO"_s, QDate(2024, 3, 20)}}) {
        const QList<const ReportObject *> cells = page.findAll(cell);
        ASSERT_FALSE(cells.isEmpty()) << cell.toStdString();
        EXPECT_EQ(cells.first()->text, u"%1."_s.arg(day.toString(u"yyyy.MM.dd"_s)))
            << cell.toStdString();
    }

    // Fee handling off: no fee column.
    config().SetEnvFeeFunction(1);
    config().SetEnvFeeHandleEnabled(false);
    const PreparedReport plain = InvoiceListReport(*m_report, list).prepare();
    EXPECT_FALSE(plain.pages.first().find(u"MeEnvFeeCaption1"_s)->visible);

    // In Hungarian the same list reads in Hungarian.
    m_environment->useLanguageTexts(
        {u"SzamlalistaCaption=Számlalista"_s, u"VevoCaption=Vevő"_s, u"FizetveCaption=Fizetve"_s});
    const PreparedReport hungarian = InvoiceListReport(*m_report, list).prepare();
    EXPECT_EQ(textOf(hungarian.pages.first(), u"MTitle"_s), u"Számlalista:"_s);
    EXPECT_EQ(textOf(hungarian.pages.first(), u"H_VEVONEV"_s), u"Vevő"_s);
    list.close();
}

// The German invoice's column headings and those of its VAT breakdown: each word within its
// box, as the paper's resolution draws it, none running into the heading beside it ("MwSt.-Satz"
// against the tax base's heading), in type that can be read.
TEST_F(InvoicePrintTest, TheGermanInvoicesHeadingsStandEachWithinItsBox)
{
    insertInvoice(10, 1);
    insertLine(20, 10, u"Alma"_s, 1, 100);
    m_environment->useLanguageFile(
        QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(u"KVI_germany.lng"_s));
    const PreparedReport report = InvoicePrint(*m_report).preview(10, false, false).primary;
    ASSERT_FALSE(report.pages.isEmpty());
    const PreparedPage &page = report.pages.first();
    EXPECT_EQ(textOf(page, u"Mafakulcsok_caption_lb"_s), u"MwSt.-Satz"_s);
    EXPECT_EQ(textOf(page, u"Madoalap_caption_lb"_s), u"Bemessungsgrundlage"_s);
    for (const QString &name :
         {u"Mme_caption"_s, u"Mmennyiseg_caption"_s, u"Megysegar_caption"_s, u"Mnetto_caption"_s,
          u"Mafa_caption"_s, u"Mafaertek_caption"_s, u"Mbruttoertek_caption"_s,
          u"Mafakulcsok_caption_lb"_s, u"Madoalap_caption_lb"_s, u"Mafa_caption2_lb"_s,
          u"Mbrutto_caption_lb"_s}) {
        SCOPED_TRACE(name.toStdString());
        const ReportObject *heading = page.find(name);
        ASSERT_NE(heading, nullptr);
        // A few per cent of room for the type rounded to the paper's pixels.
        EXPECT_LE(measureWidestWord(*heading), heading->rect.width() * 0.97)
            << heading->text.toStdString();
        EXPECT_LE(measureTextHeight(*heading), heading->rect.height() + 0.01);
        EXPECT_GE(heading->fontSize, 6);
    }
}
