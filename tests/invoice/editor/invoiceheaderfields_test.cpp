// The invoice header's fields: the due date following the issue or the fulfilment date, the
// exchange-rate line of the note and the note's line limit.

#include "invoiceeditortesting.h"

#include "data/datamodule/tdataform.h"
#include "documents/editor/documentcurrency.h"
#include "foundation/settings/tconfig.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class InvoiceHeaderFieldsTest : public InvoiceEditorTest
{
protected:
    // The column name is pasted into the SQL because an identifier cannot be bound as a parameter,
    // so pass literals only. There is no WHERE clause: it relies on the draft header being the
    // single row. A NULL comes back as an invalid date, which equals none of the expected ones.
    QDate stored(const QString &column)
    {
        return form().DataBase.scalar(u"SELECT %1 FROM SZLAKIF_TMP"_s.arg(column)).toDateTime().date();
    }
    // Read from the table so that the expected dates follow the pay mode's stored number of days.
    int transferDays()
    {
        return scalar(u"SELECT FIZHAT FROM FIZMOD WHERE FIZMOD='Átutalás'"_s);
    }
};

TEST_F(InvoiceHeaderFieldsTest, TheDueDateFollowsTheDateItCountsFrom)
{
    // The preset due date marks "left alone": it lies 59 days after the issue and 51 after the
    // fulfilment, so a computed date differs from it unless the pay mode has exactly that many
    // days.
    const QDate issue(2026, 3, 2), fulfilment(2026, 3, 10), due(2026, 4, 30);
    const struct
    {
        // With 0 the due date counts from the issue date and a later fulfilment change leaves it;
        // with 1 the issue change leaves the preset date and the fulfilment change moves it.
        int relativeFrom;
        QString payMode;
        QDate dueAfterIssue, dueAfterFulfilment;
    } cases[] = {
        {0, u"Átutalás"_s, issue.addDays(transferDays()), issue.addDays(transferDays())},
        {1, u"Átutalás"_s, due, fulfilment.addDays(transferDays())},
        {0, u"Csekk"_s, issue, issue}, // a pay mode nobody has: due on the issue date
    };
    ASSERT_TRUE(editor().lifecycle().newInvoice());
    // The cases share one draft, so each sets the view's pay mode, due and issue dates again
    // before calling a handler.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.payMode.toStdString() + " " + std::to_string(c.relativeFrom));
        config().SetPayDueDateRelativeFrom(c.relativeFrom);
        m_view.payMode[0] = c.payMode;
        m_view.due[0] = due;
        m_view.issue[0] = issue;
        // The handler gets only an index and takes the dates from the view, so the view must be
        // filled first.
        editor().header().issueDateChanged(0);
        EXPECT_EQ(stored(u"ROGZDAT"_s), issue);
        EXPECT_EQ(m_view.due[0], c.dueAfterIssue);
        // In the second case the stored date must become the preset one although nothing was
        // computed: the view's due date is written even when it does not move.
        EXPECT_EQ(stored(u"FIZHATIDO"_s), c.dueAfterIssue);

        m_view.fulfilment[0] = fulfilment;
        editor().header().fulfilmentDateChanged(0);
        EXPECT_EQ(stored(u"TELJDAT"_s), fulfilment);
        EXPECT_EQ(m_view.due[0], c.dueAfterFulfilment);
        EXPECT_EQ(stored(u"FIZHATIDO"_s), c.dueAfterFulfilment);
    }
}

// The factor is the number of foreign units for one HUF. Below 1 it is inverted, so 0.0025 gives 1
// / 0.0025 = 400 HUF for one EUR; above 1 HUF comes first. At exactly 1 the foreign currency
// leads. The amount is rounded to two decimals, 1234.5678 becoming 1234,57, and trailing zeros are
// dropped.
TEST(InvoiceNoteRules, TheExchangeRateLineNamesTheLargerUnitWithTheDecimalComma)
{
    const struct
    {
        QString code;
        double factor;
        QString expected;
    } cases[] = {
        {u"EUR"_s, 0.0025, u"1 EUR = 400 HUF"_s},
        // 1 / (1 / 400,5) is 400,49999999999994 in a double: written as the rate typed.
        {u"EUR"_s, 1 / 400.5, u"1 EUR = 400,5 HUF"_s},
        {u"EUR"_s, 1 / 1234.5678, u"1 EUR = 1234,57 HUF"_s},
        {u"JPY"_s, 250, u"1 HUF = 250 JPY"_s},
        {u"JPY"_s, 2.5, u"1 HUF = 2,5 JPY"_s},
        {u"USD"_s, 1, u"1 USD = 1 HUF"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DocumentCurrency::exchangeRateLine(c.code, c.code, u"HUF"_s, c.factor),
                  c.expected);
}

// The old line says 390 and the new one 400, so it has to be recognised by its form, not by
// comparing it with the new text. In the last case the sentence is neither replaced nor followed
// by an appended line.
TEST(InvoiceNoteRules, TheRateLineIsReplacedInPlaceRemovedForTheDefaultOrAppended)
{
    const QString line = u"1 EUR = 400 HUF"_s;
    const struct
    {
        QString note, currency, expected;
    } cases[] = {
        {QString(), u"EUR"_s, line},
        {u"Köszönjük"_s, u"EUR"_s, u"Köszönjük\r\n1 EUR = 400 HUF"_s},
        {u"Köszönjük\r\n1 EUR = 390 HUF\r\nSzállítás: futár"_s, u"EUR"_s,
         u"Köszönjük\r\n1 EUR = 400 HUF\r\nSzállítás: futár"_s},
        // Back to the default currency: the line goes, no empty line is left.
        {u"Köszönjük\r\n1 EUR = 390 HUF\r\n"_s, u"HUF"_s, u"Köszönjük"_s},
        {u"Köszönjük"_s, u"HUF"_s, u"Köszönjük"_s},
        // The rate inside other words is not the rate line.
        {u"Árfolyam: 1 EUR = 390 HUF szerint"_s, u"EUR"_s, u"Árfolyam: 1 EUR = 390 HUF szerint"_s},
    };
    // For HUF the new line is passed empty, as there is no rate to show and an old one has to go.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.note.toStdString() + " / " + c.currency.toStdString());
        EXPECT_EQ(noteWithExchangeRateLine(c.note, c.currency, u"HUF"_s, 0.0025,
                                           c.currency == u"HUF"_s ? QString() : line),
                  c.expected);
    }
}

// Lines are separated by CR LF, so the limit is reached at two separators; an empty note still has
// room.
TEST(InvoiceNoteRules, ANoteHoldsAtMostThreeLines)
{
    EXPECT_TRUE(noteTakesAnotherLine(QString()));
    EXPECT_TRUE(noteTakesAnotherLine(u"egy\r\nkettő"_s));
    EXPECT_FALSE(noteTakesAnotherLine(u"egy\r\nkettő\r\nhárom"_s));
}

TEST_F(InvoiceHeaderFieldsTest, TheDraftNoteTakesTheRateOfItsCurrency)
{
    ASSERT_TRUE(editor().lifecycle().newInvoice());
    // The default currency's title comes from the database, so the expected line ends in whatever
    // is set there.
    TCurrencyData base;
    form().GetDefaultCurrencyData(base);
    config().SetValutaMegjegyzes(true);
    editor().header().refreshExchangeRateNote(0, u"EUR"_s, u"EUR"_s, 0.0025);
    EXPECT_EQ(form().DataBase.scalar(u"SELECT MEGJEGYZES FROM SZLAKIF_TMP"_s).toString(),
              u"1 EUR = 400 "_s + base.Title);
    // Switching to the default currency must take out the line written just before. COALESCE lets
    // the note be stored as NULL or as an empty text.
    editor().header().refreshExchangeRateNote(0, base.Title, u"HUF"_s, 1);
    EXPECT_EQ(form().DataBase.scalar(u"SELECT COALESCE(MEGJEGYZES, '') FROM SZLAKIF_TMP"_s).toString(),
              QString());

    // The note is empty at this point, so a rate line written despite the disabled setting would
    // show up.
    config().SetValutaMegjegyzes(false);
    editor().header().refreshExchangeRateNote(0, u"EUR"_s, u"EUR"_s, 0.0025);
    EXPECT_EQ(form().DataBase.scalar(u"SELECT COALESCE(MEGJEGYZES, '') FROM SZLAKIF_TMP"_s).toString(),
              QString());
}

} // namespace
