// The lines under an invoice item (its fee, its weight, its note) on every invoice template, in
// Hungarian, English and German, with and without fee and weight: each stands clear of the
// others on the laid-out page, and the PDF written from it says each once.

#include "invoicetesting.h"

#include "printing/invoice/invoiceprint.h"
#include "tests/printing/documents/pdftext.h"
#include "tests/printing/engine/overprint.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// 10 "Műanyag virágcserép" at 0,4 kg, its fee 71111 at 0,4 kg a pot and 10 Ft a kg: 4 kg,
// 40 Ft of fee.
TEST_F(InvoicePrintTest, AnItemsFeeWeightAndNoteStandClearOfEachOtherOnEveryTemplate)
{
    struct Language
    {
        const char *file;
        QString weightCaption; // how the line's weight is introduced
    };
    const Language languages[] = {
        {"KVI_hungarian.lng", u"Össztömeg"_s},
        {"KVI_english.lng", u"Total weight"_s},
        {"KVI_germany.lng", u"Gesamtgewicht"_s},
    };
    struct Variant
    {
        const char *name;
        bool fee, weight;
    };
    const Variant variants[] = {
        {"fee and weight", true, true},
        {"fee only", true, false},
        {"weight only", false, true},
        {"neither", false, false},
    };
    const QString templates[] = {TReportForm::FRszamla, TReportForm::FRszamla_SecLng,
                                 TReportForm::FRszamla_Dep, TReportForm::FRszamla_Dep_SecLng};
    config().SetSumWeightCalculateEnabled(true);
    int id = 10;
    for (const Variant &variant : variants) {
        ++id;
        insertInvoice(
            id, id,
            {{u"ENVFEE_ENABLED"_s, 1}, {u"ENVFEEFUNCTION"_s, 1}, {u"ENVFEEINPRODUCTPRICE"_s, 0}});
        insertLine(
            id * 10, id, u"Műanyag virágcserép"_s, 10, 100,
            {{u"UNITWEIGHT"_s, variant.weight ? 0.4 : 0.0}, {u"MEGJEGYZES"_s, u"Kék, mázas"_s}});
        // A deduction line, so that the final invoice's templates print their groups.
        insertLine(id * 10 + 1, id, u"Előleg"_s, -1, 50, {{u"DEPOSITID"_s, 7}, {u"CIKKAZO"_s, -1}});
        if (variant.fee)
            insertRow(u"SZLAKIT_ENVFEE"_s, {{u"SZLAKITID"_s, id * 10},
                                            {u"ENVFEEID"_s, 1},
                                            {u"ENVFEECODE"_s, u"71111"_s},
                                            {u"NAME"_s, u"Műanyag"_s},
                                            {u"TEXT"_s, u"[KTKODMEGNEVEZES] díj: [DIJTETEL]"_s},
                                            {u"QUANTITY"_s, 0.4},
                                            {u"CHARGES"_s, 10},
                                            {u"TAX"_s, 27},
                                            {u"CUSTOMERDEBIT"_s, 0}});
        for (const Language &language : languages) {
            m_environment->useLanguageFile(QStringLiteral(LEDGORA_LANGUAGE_DIR "/") +
                                           QString::fromLatin1(language.file));
            for (const QString &name : templates) {
                SCOPED_TRACE(std::string(variant.name) + " " + language.file + " " +
                             name.toStdString());
                const PreparedReport report = prepare(id, name);
                ASSERT_FALSE(report.pages.isEmpty());
                const PreparedPage &page = report.pages[0];
                EXPECT_EQ(overprintedTexts(page).join(u'\n').toStdString(), "");
                const QString text = report.pageText(0);
                EXPECT_EQ(text.contains(u"71111"_s), variant.fee) << text.toStdString();
                // Bilingual: the caption in both languages, then the weight.
                const QRegularExpression weight(QRegularExpression::escape(language.weightCaption) +
                                                u"[^\n]*: 4 kg"_s);
                EXPECT_EQ(text.contains(weight), variant.weight) << text.toStdString();
                EXPECT_TRUE(text.contains(u"Kék, mázas"_s)) << text.toStdString();
            }
        }
    }

    // The paper itself: the PDF of the invoice with both says each once.
    m_environment->useLanguageFile(QStringLiteral(LEDGORA_LANGUAGE_DIR "/KVI_hungarian.lng"));
    QTemporaryDir dir;
    const QString file = dir.filePath(u"invoice.pdf"_s);
    InvoicePrint(*m_report).writePdf(11, false, file, false);
    const QString printed = pdfPageTexts(file).join(u'\n');
    EXPECT_EQ(printed.count(u"71111"_s), 1) << printed.toStdString();
    EXPECT_EQ(printed.count(u"Össztömeg: 4 kg"_s), 1) << printed.toStdString();
}

} // namespace
