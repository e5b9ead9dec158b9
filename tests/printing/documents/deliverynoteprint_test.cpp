// The delivery-note print on a real database: the fill of FRszlev and FRszlev_SecLng on small
// notes, the copies of a print run, a long note written as PDF and read back, and a print
// that cannot go out marking nothing.

#include "tests/printing/documents/pdftext.h"
#include "tests/printing/invoice/invoicetesting.h"

#include "foundation/settings/tconfig.h"
#include "printing/documents/deliverynotefill.h"
#include "printing/documents/documentprint.h"
#include "printing/documents/ui/documentpreview.h"
#include "printing/engine/printers.h"
#include "printing/engine/textmeasure.h"
#include "printing/engine/ui/tprintpreviewform.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
class DeliveryNotePrintTest : public InvoicePrintTest
{
protected:
    void SetUp() override
    {
        InvoicePrintTest::SetUp();
        if (HasFatalFailure())
            return;
        insertBook(u"DELIVERYBOOKS"_s, 601, u"Szállítólevelek"_s, u"SL"_s, 1, 2024);
        m_environment->secondTexts.insert({{u"SzallitolevelCaption"_s, u"Lieferschein"_s},
                                           {u"StornoCaption"_s, u"Storno"_s},
                                           {u"DenominationCaption"_s, u"Bezeichnung"_s},
                                           {u"MegrSzamCaption"_s, u"Bestellnummer"_s},
                                           {u"OriginalDocumentNumberCaption"_s,
                                            u"Ursprüngliche Belegnummer"_s}});
    }

    void insertNote(int id, int serial, const QVariantMap &more = {})
    {
        QVariantMap values{{u"SZALLITONEV"_s, u"Stored Supplier Kft."_s},
                           {u"SZALLITOIRSZ"_s, u"1111"_s},
                           {u"SZALLITOVAROS"_s, u"Budapest"_s},
                           {u"SZALLITOCIM"_s, u"Fő utca 1."_s},
                           {u"SZALLITOADOSZAM"_s, u"12345678242"_s},
                           {u"VEVONEV"_s, u"Vevő Bt."_s},
                           {u"VEVOIRSZ"_s, u"6720"_s},
                           {u"VEVOVAROS"_s, u"Szeged"_s},
                           {u"VEVOCIM"_s, u"Kárász utca 2."_s},
                           {u"VEVOADOSZAM"_s, u"87654321"_s},
                           {u"ROGZDAT"_s, QDate(2024, 3, 5)},
                           {u"TELJDAT"_s, QDate(2024, 3, 4)},
                           {u"RENDELESSZAM"_s, u"R-77"_s},
                           {u"NYOMTATVA"_s, 0},
                           {u"PELDANYSZAM"_s, 2},
                           {u"RIGHTSYMBOL"_s, u"Ft"_s},
                           {u"EUROSZORZO"_s, 1}};
        values.insert(more);
        insertDocument(u"SZLEVF"_s, u"DELIVERYBOOKID"_s, id, 601, u"SL"_s, serial, 2024, values);
    }
    void insertNoteLine(int id, int noteId, const QString &name, double quantity, double price,
                        const QVariantMap &more = {})
    {
        QVariantMap values{{u"ID"_s, id},          {u"SZAMLAAZO"_s, noteId},
                           {u"CIKKNEV"_s, name},   {u"MENNYISEG"_s, quantity},
                           {u"EGYSEGAR"_s, price}, {u"AFA"_s, 27},
                           {u"AFAAZO"_s, 901},     {u"ME"_s, u"db"_s}};
        values.insert(more);
        insertRow(u"SZLEVT"_s, values);
    }
    PreparedReport note(int id, bool bilingual = false)
    {
        DeliveryNotePrint print(*m_report);
        return print.preview(id, false, bilingual);
    }
    QString t(const QString &key) const { return m_environment->text(key); }
    int nyomtatva(int id)
    {
        return db().scalar(u"SELECT NYOMTATVA FROM SZLEVF WHERE ID=%1"_s.arg(id)).toInt();
    }
};
} // namespace

// Captions and values of a plain note in the program's language and in two languages.
TEST_F(DeliveryNotePrintTest, FillsCaptionsAndValues)
{
    insertNote(10, 12);
    insertNoteLine(20, 10, u"Alma"_s, 3, 100, {{u"KEDVEZMENY"_s, 12.5}});
    insertNoteLine(21, 10, u"Körte"_s, 2, 50, {{u"KEDVEZMENY"_s, 10}, {u"VONALKOD"_s, u"599"_s}});

    const PreparedPage page = note(10).pages.at(0);
    const QList<std::pair<QString, QString>> expected = {
        {u"Mtitle"_s, t(u"SzallitolevelCaption"_s)},
        {u"Mszamlaszam"_s, t(u"OtherSorszamCaption"_s) + u": SL000012/2024"_s},
        {u"Mszlakelt_caption"_s, t(u"SzallitolevelKelteCaption"_s) + u":"_s},
        {u"MeMegrszam_Caption"_s, t(u"MegrSzamCaption"_s) + u":"_s},
        {u"MeMegrszam"_s, u"R-77"_s},
        {u"Mszlakelt"_s, u"2024.03.05."_s},
        {u"Mcikknev_caption"_s, t(u"DenominationCaption"_s)},
        {u"Msumnetto_caption"_s, t(u"SzamlaErtekCaption"_s) + u":"_s},
        {u"MSumnetto"_s, u"400 Ft"_s},
        {u"MSumafa"_s, u"108 Ft"_s},
        {u"MSumbrutto"_s, u"508 Ft"_s},
        {u"Msumbrutto_alapvaluta"_s, QString()},
        {u"Mkiallito"_s, t(u"KiallitoCaption"_s) + u":"_s},
        {u"Mfooterlabel"_s, u"Ledgora 12.2.00"_s},
    };
    for (const auto &[name, text] : expected)
        EXPECT_EQ(textOf(page, name), text) << name.toStdString();
    // Not printed yet: the issuer as the installation holds it now.
    EXPECT_TRUE(textOf(page, u"Mszallitoadat"_s).startsWith(u"Issuer Now Kft.\r"_s));
    // The discounts: one decimal for a fraction, the whole number otherwise.
    const QList<const ReportObject *> discounts = page.findAll(u"Mkedvezmeny"_s);
    ASSERT_EQ(discounts.size(), 2);
    EXPECT_EQ(discounts[0]->text, u"12,5"_s);
    EXPECT_EQ(discounts[1]->text, u"10"_s);
    EXPECT_TRUE(discounts[0]->visible);
    EXPECT_EQ(page.findAll(u"Mtetelnote"_s).size(), 1);
    EXPECT_EQ(textOf(page, u"Mtetelnote"_s), t(u"VonalkodCaption"_s) + u": 599"_s);

    const PreparedPage both = note(10, true).pages.at(0);
    EXPECT_EQ(textOf(both, u"Mtitle"_s), t(u"SzallitolevelCaption"_s) + u" / Lieferschein"_s);
    EXPECT_EQ(textOf(both, u"Mcikknev_caption"_s),
              t(u"DenominationCaption"_s) + u"\rBezeichnung"_s);
    EXPECT_EQ(textOf(both, u"MeMegrszam_Caption"_s),
              t(u"MegrSzamCaption"_s) + u"\rBestellnummer:"_s);
    // A caption the second language lacks leaves its half empty; the note still prints.
    EXPECT_EQ(textOf(both, u"Mszallitonev_caption"_s), t(u"ProviderCaption"_s) + u" / Lieferant"_s);
    EXPECT_EQ(textOf(both, u"Mkiallito"_s), t(u"KiallitoCaption"_s) + u" / :"_s);
}

// The line above the signature names the place of the settings, or without one the issuer's
// town on the note, and the issue date; the VAT rate heading takes its one word whole.
TEST_F(DeliveryNotePrintTest, PlaceAndDateLineAndTheVatRateHeading)
{
    insertNote(10, 12);
    insertNoteLine(20, 10, u"Alma"_s, 3, 100);
    config().SetSzallito_BruttoAr(1);
    m_environment->useLanguageTexts({u"AfaKulcsCaption=Áfakulcs"_s});
    for (const bool discount : {false, true}) {
        db().execute(u"UPDATE SZLEVT SET KEDVEZMENY=? WHERE ID=20"_s, {discount ? 10 : 0});
        for (const bool bilingual : {false, true}) {
            const PreparedPage page = note(10, bilingual).pages.at(0);
            const ReportObject *heading = page.find(u"Mafa_caption"_s);
            ASSERT_NE(heading, nullptr);
            EXPECT_TRUE(heading->text.startsWith(u"Áfakulcs"_s)) << heading->text.toStdString();
            ReportObject firstLine = *heading;
            firstLine.text = heading->text.section(u'\r', 0, 0);
            EXPECT_LE(measureTextWidth(firstLine), heading->rect.width()) << discount << bilingual;
        }
    }

    config().SetHelyseg(QString());
    EXPECT_EQ(textOf(note(10).pages.at(0), u"Mdate"_s), u"Budapest, 2024.03.05."_s);
    config().SetHelyseg(u"Szentendre"_s);
    EXPECT_EQ(textOf(note(10).pages.at(0), u"Mdate"_s), u"Szentendre, 2024.03.05."_s);
}

// A cancelling note says so and names the note it cancels, in both templates; an export note
// prints no VAT in either.
// The closing the program ships ("Tisztelettel,") speaks the print's language; one the firm
// wrote prints as written.
TEST_F(DeliveryNotePrintTest, TheShippedClosingSpeaksThePrintsLanguage)
{
    insertNote(10, 12);
    insertNoteLine(20, 10, u"Alma"_s, 3, 100);
    struct Case
    {
        const char *file;
        QString closing;
    };
    const Case cases[] = {{"KVI_english", u"Yours sincerely,"_s},
                          {"KVI_germany", u"Mit freundlichen Grüßen,"_s},
                          {"KVI_hungarian", u"Tisztelettel,"_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        m_environment->useLanguageFile(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR))
                                           .filePath(QString::fromLatin1(c.file) + u".lng"_s));
        config().SetMegszolitas(u"Tisztelettel,"_s);
        EXPECT_EQ(textOf(note(10).pages.at(0), u"Mmegszolitas"_s), c.closing);
        config().SetMegszolitas(u"Üdvözlettel: a raktár"_s);
        EXPECT_EQ(textOf(note(10).pages.at(0), u"Mmegszolitas"_s), u"Üdvözlettel: a raktár"_s);
    }
}

TEST_F(DeliveryNotePrintTest, CancellingAndExportNotesInBothTemplates)
{
    insertNote(10, 1, {{u"SZAMLATIP"_s, 1}, {u"RENDELESSZAM"_s, u"SL000009/2024"_s}});
    insertNoteLine(20, 10, u"Alma"_s, -1, 100);
    insertNote(11, 2, {{u"EXPORTSZAMLA"_s, 1}});
    insertNoteLine(21, 11, u"Körte"_s, 1, 100);
    const QString storno = t(u"StornoCaption"_s).toLower();

    const PreparedPage cancelling = note(10).pages.at(0);
    EXPECT_EQ(textOf(cancelling, u"Mtitle"_s),
              t(u"SzallitolevelCaption"_s) + u" ("_s + storno + u")"_s);
    EXPECT_EQ(textOf(cancelling, u"MeMegrszam_Caption"_s),
              t(u"OriginalDocumentNumberCaption"_s) + u":"_s);
    const PreparedPage cancellingBoth = note(10, true).pages.at(0);
    EXPECT_EQ(textOf(cancellingBoth, u"Mtitle"_s), t(u"SzallitolevelCaption"_s) +
                                                       u" / Lieferschein ("_s + storno +
                                                       u" / storno)"_s);
    EXPECT_EQ(textOf(cancellingBoth, u"MeMegrszam_Caption"_s),
              t(u"OriginalDocumentNumberCaption"_s) + u"\rUrsprüngliche Belegnummer:"_s);

    for (const bool bilingual : {false, true}) {
        const PreparedPage exported = note(11, bilingual).pages.at(0);
        for (const QString &name : {u"Mafa"_s, u"Mafaertek"_s, u"MSumafa"_s})
            EXPECT_EQ(textOf(exported, name), u"-"_s) << name.toStdString() << bilingual;
        EXPECT_EQ(textOf(exported, u"MeLegalText"_s), config().GetExportDeliveryLegalText());
    }
}

// Without prices only the name, unit and quantity print; the weight line and the quantity
// font follow the settings and the texts.
TEST_F(DeliveryNotePrintTest, PricesWeightAndQuantityFont)
{
    insertNote(10, 1);
    insertNoteLine(20, 10, u"Alma"_s, 3, 100, {{u"UNITWEIGHT"_s, 1.5}, {u"KEDVEZMENY"_s, 5}});
    insertNoteLine(21, 10, u"Körte"_s, 2, 50, {{u"UNITWEIGHT"_s, 0.25}});
    insertNoteLine(22, 10, u"Szilva"_s, 123456.25, 1); // 9 characters
    insertNoteLine(23, 10, u"Barack"_s, 1234567.125, 1); // 11 characters
    config().SetSumWeightCalculateEnabled(true);
    config().SetSzallito_BruttoAr(0);

    const PreparedPage page = note(10).pages.at(0);
    EXPECT_EQ(textOf(page, u"MeSumWeight"_s), t(u"TotalWeightCaption"_s) + u": 5,0 kg"_s);
    for (const QString &hidden : {u"Megysegar"_s, u"Mkedvezmeny"_s, u"MSumbrutto"_s,
                                  u"Mnetto_caption"_s, u"Msumbrutto_alapvaluta"_s})
        for (const ReportObject *object : page.findAll(hidden))
            EXPECT_FALSE(object->visible) << hidden.toStdString();
    const QList<const ReportObject *> names = page.findAll(u"Mcikknev"_s);
    ASSERT_EQ(names.size(), 4);
    EXPECT_GT(names[0]->rect.width(), 140);
    const QList<const ReportObject *> quantities = page.findAll(u"Mmennyiseg"_s);
    ASSERT_EQ(quantities.size(), 4);
    EXPECT_EQ(quantities[0]->fontSize, 8);
    EXPECT_EQ(quantities[2]->fontSize, 7);
    EXPECT_EQ(quantities[3]->fontSize, 5);
}

// The first copy of a print run and every preview are coloured; later copies follow the
// colour setting. A note printed before shows the issuer stored with it.
TEST_F(DeliveryNotePrintTest, CopiesColoursAndTheStoredIssuer)
{
    insertNote(10, 1, {{u"PELDANYSZAM"_s, 3}});
    insertNoteLine(20, 10, u"Alma"_s, 1, 100);
    config().SetColorPrint(false);
    DeliveryNoteFill fill(*m_report, false);
    DeliveryNotePrint print(*m_report);
    const QList<PreparedReport> copies = print.printCopies(10, false);
    ASSERT_EQ(copies.size(), 3);
    m_report->SZLEV_First = true;
    EXPECT_EQ(fill.getValue(u"bgcolor"_s)->toInt(), config().GetPrintColor());
    m_report->SZLEV_First = false;
    EXPECT_EQ(fill.getValue(u"BGCOLOR"_s)->toInt(), 16777215);
    EXPECT_FALSE(m_report->SZLEV_First);

    db().execute(u"UPDATE SZLEVF SET NYOMTATVA=1 WHERE ID=10"_s);
    EXPECT_TRUE(textOf(note(10).pages.at(0), u"Mszallitoadat"_s)
                    .startsWith(u"Stored Supplier Kft.\r"_s));
}

// One copy of a print run is built alone (a print of n copies builds n reports, not n times n),
// numbered within the run, the first coloured, in the bilingual template when asked.
TEST_F(DeliveryNotePrintTest, OneCopyOfARunIsBuiltAloneNumberedAndBilingualWhenAsked)
{
    insertNote(10, 1, {{u"PELDANYSZAM"_s, 3}});
    insertNoteLine(20, 10, u"Alma"_s, 1, 100);
    struct Counting : DeliveryNotePrint
    {
        using DeliveryNotePrint::DeliveryNotePrint;
        QList<std::pair<int, bool>> built; // copy, first
        PreparedReport prepare(bool secondLanguage) override
        {
            built.append({m_form.ALL_ActPeldanyszam, m_form.SZLEV_First});
            return DeliveryNotePrint::prepare(secondLanguage);
        }
    };
    Counting print(*m_report);
    for (const int copy : {1, 2, 3}) {
        print.built.clear();
        const PreparedReport report = print.printCopy(10, copy, copy == 2);
        ASSERT_EQ(print.built.size(), 1) << copy;
        EXPECT_EQ(print.built[0].first, copy);
        EXPECT_EQ(print.built[0].second, copy == 1);
        EXPECT_EQ(m_report->ALL_OsszPeldanySzam, 3);
        EXPECT_EQ(textOf(report.pages.at(0), u"Mtitle"_s).endsWith(u" / Lieferschein"_s),
                  copy == 2)
            << copy;
    }
    EXPECT_FALSE(m_report->SZLEV_First);
    EXPECT_THROW(print.printCopy(10, 4, false), std::out_of_range);
}

// A note of a thousand lines pages with the column heads repeated; its PDF holds every page
// and the note's texts. A long product name and a missing logo file still print.
TEST_F(DeliveryNotePrintTest, LongNoteToPdfReadBack)
{
    config().SetLogoPath(u"/nowhere/logo.png"_s);
    insertNote(10, 12, {{u"PELDANYSZAM"_s, 1}});
    for (int i = 1; i <= 1000; ++i)
        insertNoteLine(100 + i, 10, i == 1 ? QString(160, u'X') : u"Termék %1"_s.arg(i), 1, 10);
    DeliveryNotePrint print(*m_report);
    const PreparedReport report = print.preview(10, false, false);
    ASSERT_GE(report.pages.size(), 10);
    EXPECT_EQ(textOf(report.pages[1], u"Mcikknev_caption1"_s), t(u"DenominationCaption"_s));
    EXPECT_EQ(textOf(report.pages[0], u"PicLogo"_s), QString());

    QTemporaryDir dir;
    const QString file = dir.filePath(u"note.pdf"_s);
    print.writePdf(10, false, file);
    const QStringList pages = pdfPageTexts(file);
    EXPECT_EQ(pages.size(), report.pages.size());
    EXPECT_TRUE(pages.at(0).contains(u"SL000012/2024"_s)) << pages.at(0).left(300).toStdString();
    EXPECT_TRUE(pages.last().contains(u"Termék 1000"_s)) << pages.last().toStdString();
    EXPECT_EQ(nyomtatva(10), 0);
}

// A printer that is not there stops the print before anything goes out: nothing is marked.
TEST_F(DeliveryNotePrintTest, PrintToAMissingPrinterMarksNothing)
{
    insertNote(10, 1);
    insertNoteLine(20, 10, u"Alma"_s, 1, 100);
    m_report->SetPrinter(u"No Such Printer"_s);
    DeliveryNotePrint print(*m_report);
    EXPECT_THROW(print.print(10, false), PrinterNotAvailable);
    EXPECT_EQ(nyomtatva(10), 0);
}

// The page's preview of a stored note: shown through the window's build, bilingual first when
// the second language is on, and built again in one language on request; a draft's preview may
// not be printed.
TEST_F(DeliveryNotePrintTest, PreviewWindowShowsTheNoteAndItsLanguages)
{
    insertNote(10, 12);
    insertNoteLine(20, 10, u"Alma"_s, 1, 100);
    config().SetEnableSecondLanguage(true);
    config().SetSecondLanguage(u"KVI_germany.lng"_s);
    TPrintPreviewForm preview;
    ShowDocumentPreview(preview, *m_report, std::make_shared<DeliveryNotePrint>(*m_report), 10,
                        false, 2, true);
    EXPECT_EQ(textOf(preview.Report().pages.at(0), u"Mtitle"_s),
              t(u"SzallitolevelCaption"_s) + u" / Lieferschein"_s);
    // The bilingual build shows its box ticked; unticked, the refresh builds one language.
    auto *second = preview.findChild<QCheckBox *>(u"ChbSecondLanguage"_s);
    ASSERT_TRUE(second->isChecked());
    second->click();
    preview.findChild<QPushButton *>(u"BuRefreshLanguage"_s)->click();
    EXPECT_EQ(textOf(preview.Report().pages.at(0), u"Mtitle"_s), t(u"SzallitolevelCaption"_s));
    EXPECT_TRUE(preview.findChild<QPushButton *>(u"BuPrint"_s)->isVisibleTo(&preview));

    // A draft without lines yet: it shows, one language, and may not be printed.
    db().execute(u"INSERT INTO SZLEVF_TMP (ID, VALUTAID, ALAPVALUTAID, ELOTAG, SORSZAM, UTOTAG) "
                 "SELECT 11, VALUTAID, ALAPVALUTAID, 'SL', 0, 2024 FROM SZLEVF WHERE ID=10"_s);
    config().SetSumWeightCalculateEnabled(true);
    ShowDocumentPreview(preview, *m_report, std::make_shared<DeliveryNotePrint>(*m_report), 11,
                        true, 2, true);
    EXPECT_EQ(textOf(preview.Report().pages.at(0), u"Mtitle"_s), t(u"SzallitolevelCaption"_s));
    EXPECT_EQ(textOf(preview.Report().pages.at(0), u"MeSumWeight"_s),
              t(u"TotalWeightCaption"_s) + u": 0,0 kg"_s);
    EXPECT_FALSE(preview.findChild<QPushButton *>(u"BuPrint"_s)->isVisibleTo(&preview));
}
