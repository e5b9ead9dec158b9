// A final invoice's paper sums its deposits and its other items apart: where the groups, each
// rounded as printed, do not add up to the invoice's total (which is rounded per VAT rate from
// the summed net and VAT), the paper says so and why, in its language; where they do, nothing.

#include "invoicetesting.h"

#include "tests/printing/engine/overprint.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString plainBlanks(QString text)
{
    return text.replace(QChar(0x00A0), u' ');
}

TEST_F(InvoicePrintTest, AFinalInvoiceSaysWhyItsGroupsDoNotAddUpToItsTotal)
{
    m_environment->useLanguageFile(QStringLiteral(LEDGORA_LANGUAGE_DIR "/KVI_hungarian.lng"));
    insertRow(u"TAX"_s, {{u"ID"_s, 905}, {u"NAME"_s, u"5"_s}, {u"TAXVALUE"_s, 0.05}});
    insertCurrency(950, u"Euró"_s, u"EUR"_s, 1.0 / 400, QString(), u"€"_s);
    struct Case
    {
        const char *name;
        bool euro;
        double price, depositNet; // three at the price, 5 %; the deposit's net deducted
        QString payable;          // the total as printed
        QString note;             // what the paper says of its groups ("" for nothing)
    };
    const Case cases[] = {
        // 3 × 12,50 € = 37,50 € net, 1,875 € VAT: 39,38 € as printed; the deposit of 20,00 €
        // is 19,05 € net and 0,95 € VAT. The groups: 39,38 − 20,00 = 19,38 €; the total:
        // 18,452… € net → 18,45 and 0,922… € VAT → 0,92, 19,37 €.
        {"euro", true, 12.5, 20 / 1.05, u"19,37"_s,
         u"A csoportok kerekített összegei együtt 19,38 €; a végösszeg (19,37 €)"_s},
        // 3 × 5 000 Ft = 15 750 Ft gross; the deposit of 5 000 Ft: 10 750 Ft either way.
        {"forint", false, 5000, 5000 / 1.05, u"10 750"_s, QString()},
    };
    int id = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const quint8 decimals = c.euro ? 2 : 0;
        const QString format = c.euro ? u"#,##0.00"_s : u"#,##0"_s;
        m_environment->rounding.TotalData = {format, decimals};
        m_environment->rounding.SubtotalData = {format, decimals};
        m_environment->rounding.PayableData = {format, decimals};
        ++id;
        QVariantMap head;
        if (c.euro)
            head = {{u"VALUTAID"_s, 950},
                    {u"LEFTSYMBOL"_s, QString()},
                    {u"RIGHTSYMBOL"_s, u"€"_s},
                    {u"EUROSZORZO"_s, 0.0025},
                    {u"HUFMULTIPLIER"_s, 1}};
        insertInvoice(id, id, head);
        insertLine(id * 10, id, u"Tervezés"_s, 3, c.price, {{u"AFA"_s, 5}, {u"AFAAZO"_s, 905}});
        insertLine(id * 10 + 1, id, u"Előleg"_s, -1, c.depositNet,
                   {{u"AFA"_s, 5}, {u"AFAAZO"_s, 905}, {u"DEPOSITID"_s, 7}, {u"CIKKAZO"_s, -1}});
        for (const QString &name : {TReportForm::FRszamla_Dep, TReportForm::FRszamla_Dep_SecLng}) {
            SCOPED_TRACE(name.toStdString());
            const PreparedPage page = prepare(id, name).pages[0];
            EXPECT_TRUE(plainBlanks(textOf(page, u"MePayable"_s)).contains(c.payable))
                << textOf(page, u"MePayable"_s).toStdString();
            EXPECT_EQ(overprintedTexts(page).join(u'\n').toStdString(), "");
            const QString note = plainBlanks(textOf(page, u"MeGroupsRoundingNote"_s));
            if (c.note.isEmpty())
                EXPECT_EQ(note, QString());
            else
                EXPECT_TRUE(note.startsWith(c.note)) << note.toStdString();
        }
    }

    // In English, the same note in English words.
    m_environment->useLanguageFile(QStringLiteral(LEDGORA_LANGUAGE_DIR "/KVI_english.lng"));
    m_environment->rounding.TotalData = {u"#,##0.00"_s, 2};
    m_environment->rounding.SubtotalData = {u"#,##0.00"_s, 2};
    m_environment->rounding.PayableData = {u"#,##0.00"_s, 2};
    const QString note = plainBlanks(
        textOf(prepare(11, TReportForm::FRszamla_Dep).pages[0], u"MeGroupsRoundingNote"_s));
    EXPECT_TRUE(
        note.startsWith(u"The groups, each rounded, add up to 19,38 €; the total (19,37 €)"_s))
        << note.toStdString();
}

} // namespace
