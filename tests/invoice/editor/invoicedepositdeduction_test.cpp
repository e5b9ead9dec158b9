// Deducting deposits on an invoice: which deposits are offered, the amount's rules, the
// deduction line and its VAT, and the rules of the deposit amount and retention windows.

#include "invoiceeditortesting.h"

#include "invoice/editor/invoicedepositdeduction.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace Qt::StringLiterals;
using DepositRules::AmountState;

namespace {

// An amount passes only when it is above zero and within both limits, the gross the invoice still
// takes and the gross left on the deposit. A missing amount is told apart from a wrong one, as
// Unreadable instead of Invalid.
TEST(DepositRulesTest, TheAmountIsValidOnlyWithinWhatTheInvoiceTakesAndTheDepositHas)
{
    struct Case
    {
        std::optional<double> amount;
        double maxGross, usableGross;
        AmountState expected;
    };
    // Each Invalid row above zero breaks one limit alone: 90000 exceeds the invoice's 80000 but
    // not the deposit's 100000, while 100000.0001 exceeds only the deposit's 100000. The excess of
    // 0.0001 still counts; the excess of 0.00001 is lost in the comparison.
    const Case cases[] = {
        {80000, 80000, 100000, AmountState::Valid},
        {90000, 80000, 100000, AmountState::Invalid}, // above what the invoice takes
        {100000.0001, 200000, 100000, AmountState::Invalid},
        {100000.00001, 200000, 100000, AmountState::Valid}, // equal at 4 decimals
        {0, 80000, 100000, AmountState::Invalid},
        {-5, 80000, 100000, AmountState::Invalid},
        {std::nullopt, 80000, 100000, AmountState::Unreadable},
    };
    for (const Case &c : cases) {
        // The trace needs a printable value, so the row without an amount shows up as -1, which no
        // other row uses.
        SCOPED_TRACE(c.amount.value_or(-1));
        EXPECT_EQ(DepositRules::amountState(c.amount, c.maxGross, c.usableGross), c.expected);
    }
    // The proposal is the smaller of the two limits, so it satisfies the rule above from the
    // start.
    EXPECT_DOUBLE_EQ(DepositRules::proposedAmount(80000, 100000), 80000);
    EXPECT_DOUBLE_EQ(DepositRules::proposedAmount(180000, 100000), 100000);
}

TEST(DepositRulesTest, TheDeductionLineTakesTheNetOrTheGrossWithTheVatTheInvoiceNeeds)
{
    // The ids 3 here and 9 and 11 in the context all differ, so the id on the resulting line shows
    // which VAT key was chosen.
    UsableDeposit deposit;
    deposit.id = 5;
    deposit.prefix = u"E"_s;
    deposit.serial = 12;
    deposit.year = 2026;
    deposit.vatId = 3;
    deposit.vatRate = 27;
    deposit.vatName = u"27%"_s;
    deposit.note = u"tető"_s;
    // The base context is a domestic invoice with reporting on; the later contexts copy it and
    // change one flag each, so a changed result comes from that flag.
    DeductionContext plain;
    plain.depositCaption = u"Előlegszámla"_s;
    plain.exportVatKeyId = 9;
    plain.aamVatKeyId = 11;
    plain.reportingOn = true;

    // The amount passed is gross. With VAT on the invoice the line takes the net: 127000 / 1.27 =
    // 100000, under the deposit's own key and rate.
    DeductionLine line = DepositRules::deductionLine(deposit, 127000, plain);
    EXPECT_DOUBLE_EQ(line.netPrice, 100000);
    EXPECT_EQ(line.vatId, 3);
    EXPECT_DOUBLE_EQ(line.vatRate, 27);
    // The serial is padded to six digits, so prefix E, serial 12 and year 2026 give E000012/2026.
    // The deposit's note follows after a comma.
    EXPECT_EQ(line.note, u"Előlegszámla: E000012/2026, tető"_s);
    EXPECT_FALSE(line.aamInformation);

    DeductionContext exportInvoice = plain;
    exportInvoice.exportInvoice = true;
    // An export invoice charges no VAT, so nothing is divided out: the whole 127000 becomes the
    // price, and the context's export key replaces the deposit's.
    line = DepositRules::deductionLine(deposit, 127000, exportInvoice);
    EXPECT_DOUBLE_EQ(line.netPrice, 127000);
    EXPECT_EQ(line.vatId, 9);
    EXPECT_DOUBLE_EQ(line.vatRate, 0);

    DeductionContext reverse = plain;
    reverse.reverseCharge = true;
    // Reverse charge also keeps the full gross as the price, but its key is the fixed id -100,
    // which does not come from the context.
    line = DepositRules::deductionLine(deposit, 127000, reverse);
    EXPECT_DOUBLE_EQ(line.netPrice, 127000);
    EXPECT_EQ(line.vatId, -100);

    // Copied from the export context, so both flags are set: the inherited code decides the key,
    // while the price remains the undivided gross.
    DeductionContext inherited = exportInvoice;
    inherited.inheritedVatCode = true;
    line = DepositRules::deductionLine(deposit, 127000, inherited);
    EXPECT_DOUBLE_EQ(line.netPrice, 127000);
    EXPECT_EQ(line.vatId, 3); // the deposit's own key

    // The spaces around the name must not prevent the match: the line gets key 11 from the
    // context, not the deposit's 3.
    deposit.vatName = u" mentes "_s;
    deposit.vatRate = 0;
    deposit.note.clear();
    line = DepositRules::deductionLine(deposit, 50000, plain);
    EXPECT_EQ(line.vatId, 11);
    EXPECT_DOUBLE_EQ(line.vatRate, 0);
    EXPECT_TRUE(line.aamInformation);
    EXPECT_EQ(line.note, u"Előlegszámla: E000012/2026"_s);
    // The exemption information needs reporting as well; the same deposit without it leaves the
    // flag unset.
    DeductionContext offline = plain;
    offline.reportingOn = false;
    EXPECT_FALSE(DepositRules::deductionLine(deposit, 50000, offline).aamInformation);
}

TEST(DepositRulesTest, TheDepositAmountOfAQuotationAndTheRetentionAmounts)
{
    // Typed amounts are read by the locale, so the text is built with its own decimal sign and the
    // test does not depend on the machine's settings.
    const QString point = QLocale().decimalPoint();
    // With both flags true the total is returned and the typed "1" is ignored. With the second
    // false the text counts, and unreadable text gives 0. With the first false the result is 0
    // whatever the second says.
    EXPECT_DOUBLE_EQ(DepositRules::depositInputResult(true, true, 250000, u"1"_s), 250000);
    EXPECT_DOUBLE_EQ(DepositRules::depositInputResult(true, false, 250000, u"1000"_s + point + u"5"_s),
                     1000.5);
    EXPECT_DOUBLE_EQ(DepositRules::depositInputResult(true, false, 250000, u"ezer"_s), 0);
    EXPECT_DOUBLE_EQ(DepositRules::depositInputResult(false, true, 250000, {}), 0);

    using DepositRules::RetentionCheck;
    // Retentions are entered as negatives and their sizes are added: 1000 + 500 = 1500 fits into
    // 2000, 1500 + 600 = 2100 does not. Empty fields count as zero, unlike text that is not a
    // number.
    EXPECT_EQ(DepositRules::checkRetention(u"-1000"_s, u"-500"_s, 2000), RetentionCheck::Ok);
    EXPECT_EQ(DepositRules::checkRetention(u"-1500"_s, u"-600"_s, 2000),
              RetentionCheck::ExceedsTotal);
    EXPECT_EQ(DepositRules::checkRetention(u"x"_s, u"0"_s, 2000), RetentionCheck::Unreadable);
    EXPECT_EQ(DepositRules::checkRetention({}, {}, 2000), RetentionCheck::Ok);
    const QDate today(2026, 3, 1);
    // Without a date the start falls one year after today; a given date is kept unchanged.
    EXPECT_EQ(DepositRules::retentionStartDate({}, today), QDate(2027, 3, 1));
    EXPECT_EQ(DepositRules::retentionStartDate(QDate(2026, 5, 5), today), QDate(2026, 5, 5));
}

class DepositDeductionTest : public InvoiceEditorTest
{
protected:
    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the code below would go on with a half-built editor.
        if (HasFatalFailure())
            return;
        // The tests compare these texts literally, in the note of the deduction line and in the
        // message shown.
        m_language.setItems({u"DepositInvoiceCaption=Előlegszámla"_s,
                             u"UnknownInvoicePriceForDepositInformation=Nincs tétel"_s});
        m_deduction = std::make_unique<InvoiceDepositDeduction>(editor().environment(),
                                                                 editor().totals());
        m_forint = scalar(u"SELECT MIN(ID) FROM CURRENCY"_s);
        m_customer = form().GetNewID();
        form().DataBase.execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM) VALUES (?, "
                                "'Vevő Kft.', 1)"_s,
                                {m_customer});
    }

    // A closed deposit invoice of the customer: net at 27 %.
    int storedDeposit(int serial, double net, int currency, int active = 1)
    {
        const int id = form().GetNewID();
        form().DataBase.execute(
            u"INSERT INTO SZLAKIF (ID, INVOICECAST, ACTIVE_INVOICE, VEVOAZO, VALUTAID, SZAMLATIP, "
            "ELOTAG, SORSZAM, UTOTAG, ROGZDAT, LEZARVA, ALAPVALUTAID) VALUES (?, 2, ?, ?, ?, 0, "
            "'E', ?, ?, 'NOW', 1, ?)"_s,
            {id, active, m_customer, currency, serial, thisYear(), m_forint});
        // Price and remaining amount are both stored net, so the deposit starts unused. A net of
        // 100000 is later offered as 100000 × 1.27 = 127000 gross.
        form().DataBase.execute(
            u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, MENNYISEG, EGYSEGAR, FELHASZNALHATO, "
            "AFA, AFAAZO, MEGJEGYZES) VALUES (?, ?, -1, 1, ?, ?, 27, 1, 'tető')"_s,
            {form().GetNewID(), id, net, net});
        return id;
    }
    // The invoice draft of the customer, open in the editor, with a line of the gross given.
    int openInvoiceDraft(double net)
    {
        const int draft = form().GetNewID();
        form().DataBase.execute(
            u"INSERT INTO SZLAKIF_TMP (ID, USERID, INVOICEBOOKID, INVOICECAST, VEVOAZO, VEVONEV, "
            "VALUTAID, ALAPVALUTAID, EXPORTSZAMLA, CONVERSEVATPAY) VALUES (?, 0, (SELECT MIN(ID) "
            "FROM INVOICEBOOKS), 1, ?, 'Vevő Kft.', ?, ?, 0, 0)"_s,
            {draft, m_customer, m_forint, m_forint});
        // A net of 0 leaves the draft without lines, an invoice with no value for a deposit to
        // cover.
        if (net > 0)
            form().DataBase.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, "
                                    "MENNYISEG, EGYSEGAR, AFA, AFAAZO, DEPOSITID) VALUES (?, ?, 0, "
                                    "'Munka', 1, ?, 27, 1, 0)"_s,
                                    {form().GetNewID(), draft, net});
        form().OpenEventualTables(ctInvoice);
        form().SzlakifT_TMP.open();
        // The header must stand on the new draft, because later steps read the invoice's ID from
        // the current record.
        form().SzlakifT_TMP.locate(u"ID"_s, draft);
        form().SzlakitT_TMP.open();
        return draft;
    }

    std::unique_ptr<InvoiceDepositDeduction> m_deduction;
    int m_forint = 0;
    int m_customer = 0;
};

TEST_F(DepositDeductionTest, OnlyActiveDepositsOfTheCurrencyNotYetDeductedAreOffered)
{
    const int first = storedDeposit(1, 100000, m_forint);
    const int second = storedDeposit(2, 50000, m_forint);
    storedDeposit(3, 70000, m_forint, 0); // used up
    const int euro = form().GetNewID();
    form().DataBase.execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, ISDEFAULT) VALUES "
                            "(?, 'Euró', 'EUR', 0.0025, 0)"_s,
                            {euro});
    // Two deposits in euro, so that the last check's count of 2 cannot be mistaken for the single
    // forint deposit left by then.
    storedDeposit(4, 100, euro);
    storedDeposit(5, 200, euro);
    // 200000 net is 254000 gross, enough to take the whole first deposit of 127000.
    const int draft = openInvoiceDraft(200000);

    QList<UsableDeposit> offered =
        DepositRules::usableDeposits(form(), m_customer, m_forint, draft);
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0].id, first);
    EXPECT_DOUBLE_EQ(offered[0].usableGross, 127000);
    EXPECT_EQ(offered[0].fullNumber(), u"E000001/%1"_s.arg(thisYear()));

    // The first is deducted on the draft: it is not offered again.
    ASSERT_TRUE(m_deduction->addDeductionLine({offered[0], 127000}, 0));
    offered = DepositRules::usableDeposits(form(), m_customer, m_forint, draft);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].id, second);
    // DEPOSITID ties the deduction line to its deposit, so it finds the line just added.
    Cursor line = form().DataBase.openCursor(
        u"SELECT MENNYISEG, EGYSEGAR, AFA, CIKKAZO, ME, MEGJEGYZES FROM SZLAKIT_TMP WHERE "
        "DEPOSITID=?"_s,
        {first});
    ASSERT_TRUE(line.next());
    // The deduction is carried by the quantity: -1 times a positive price of 100000 lowers the net
    // by 100000.
    EXPECT_DOUBLE_EQ(line.toDouble(0), -1);
    EXPECT_DOUBLE_EQ(line.toDouble(1), 100000);
    EXPECT_DOUBLE_EQ(line.toDouble(2), 27);
    EXPECT_EQ(line.toInt(3), -1);
    EXPECT_EQ(line.toString(4), u"X"_s);
    EXPECT_EQ(line.toString(5), u"Előlegszámla: E000001/%1, tető"_s.arg(thisYear()));
    // No deposit in euro on a forint invoice.
    EXPECT_TRUE(DepositRules::usableDeposits(form(), m_customer, euro, draft).size() == 2);
}

TEST_F(DepositDeductionTest, TheChoiceOpensWithTheMaximaOnlyForTheStoredCustomerAndAnInvoiceValue)
{
    storedDeposit(1, 100000, m_forint);
    openInvoiceDraft(0);
    // The counters show how far each call got: the callback runs when the typed name differs from
    // the stored customer's, the chooser only once there is something to choose.
    int hidden = 0;
    int opened = 0;
    InvoiceDepositDeduction::ChoiceRequest seen;
    const auto chooser = [&](const InvoiceDepositDeduction::ChoiceRequest &request,
                             const QList<UsableDeposit> &deposits)
        -> std::optional<InvoiceDepositDeduction::Choice> {
        ++opened;
        seen = request;
        return InvoiceDepositDeduction::Choice{deposits.first(), 90000};
    };

    // A name typed over the stored customer's.
    EXPECT_FALSE(m_deduction->selectDeposit(u"Vevő Kft. (új)"_s, 0, chooser, [&] { ++hidden; }));
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(opened, 0);

    // Nothing on the invoice that a deposit could cover.
    m_dialogs.shown.clear();
    EXPECT_FALSE(m_deduction->selectDeposit(u"Vevő Kft."_s, 0, chooser, [&] { ++hidden; }));
    EXPECT_EQ(opened, 0);
    // This must stop the test on failure, since the next line reads the first dialog.
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown.first().text, u"Nincs tétel"_s);

    // 80 000 gross on the invoice: the amount chosen beyond it adds nothing.
    form().DataBase.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                            "EGYSEGAR, AFA, AFAAZO, DEPOSITID) VALUES (?, ?, 0, 'Munka', 1, ?, 27, "
                            "1, 0)"_s,
                            {form().GetNewID(),
                             form().SzlakifT_TMP.fieldByName(u"ID"_s).asInteger(),
                             80000 / 1.27});
    // The line's net of 80000 / 1.27 brings the gross back to about 80000. The chooser answers
    // 90000, within the deposit's 127000 but above the invoice's limit, so the call returns false
    // and no deduction row is written.
    EXPECT_FALSE(m_deduction->selectDeposit(u"Vevő Kft."_s, 0, chooser, [&] { ++hidden; }));
    EXPECT_EQ(opened, 1);
    // A tolerance is needed because the net comes from a division that does not come out even.
    EXPECT_NEAR(seen.maxGross, 80000, 0.001);
    EXPECT_EQ(seen.currencyId, m_forint);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE DEPOSITID>0"_s), 0);
    // Still 1 from the name mismatch: neither the empty invoice nor the refused amount ran the
    // callback.
    EXPECT_EQ(hidden, 1);
}

} // namespace
