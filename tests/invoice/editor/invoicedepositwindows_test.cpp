// The deposit choice, deposit amount and retention windows, offscreen over a started data
// module.

#include "invoiceeditortesting.h"

#include "invoice/editor/ui/tdepositforms.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/ui/uienvironment.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Adds to the invoice editor fixture what these windows need: two warning texts set to known
// words, so a test can compare the message shown, and a main provider for the UI environment.
class DepositWindowsTest : public InvoiceEditorTest
{
protected:
    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        // The windows take their texts from the main window's language.
        m_language.setvalue(u"RetainedAmountOverGrossTotalWarning"_s,
                            u"A visszatartott összeg meghaladja a bruttó végösszeget!"_s);
        m_language.setvalue(u"TypedAmountUnreadableWarning"_s,
                            u"A beírt összeg nem értelmezhető!"_s);
        uiEnvironment().mainProvider = &m_provider;
    }
    void TearDown() override
    {
        // The UI environment outlives the test while m_provider belongs to the fixture object,
        // which gtest destroys after TearDown. Clearing the pointer keeps it from dangling into
        // the next test.
        uiEnvironment().mainProvider = nullptr;
        InvoiceEditorTest::TearDown();
    }
    // Finds a child by object name and type, at any depth. EXPECT is used because gtest's ASSERT
    // macros need a function returning void. A missing widget therefore still comes back as null,
    // with its name already logged.
    template <typename T>
    T *in(QWidget &window, const QString &name)
    {
        T *found = window.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
};

TEST_F(DepositWindowsTest, TheChoiceProposesWhatTheInvoiceTakesAndRefusesMore)
{
    TSelectCustomerDepositForm form;
    InvoiceDepositDeduction::ChoiceRequest request;
    request.customerName = u"Vevő Kft."_s;
    // The cap lies between the two deposits, so both limits get exercised: the first proposes
    // min(100000, 80000) = 80000, the second min(30000, 80000) = 30000.
    request.maxGross = 80000;
    UsableDeposit first;
    first.id = 3;
    first.usableGross = 100000;
    UsableDeposit second;
    second.id = 4;
    second.usableGross = 30000;
    form.Prepare(request, {first, second});

    auto *amount = in<QLineEdit>(form, u"EdDeposit"_s);
    auto *ok = in<QPushButton>(form, u"BuOK"_s);
    EXPECT_EQ(DepositRules::typedAmount(amount->text()), std::optional(80000.0));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(form.ManualPrice());

    amount->setFocus();
    // Selecting everything makes the typed digits replace the proposal. Key clicks are used
    // instead of setText because they pass through any validator and emit textEdited, as a user's
    // typing does.
    amount->selectAll();
    QTest::keyClicks(amount, u"90000"_s);
    EXPECT_TRUE(form.ManualPrice());
    EXPECT_FALSE(ok->isEnabled()); // more than the invoice takes
    EXPECT_FALSE(form.Choice().has_value());
    // Every key is taken: text that is no amount is refused in words at OK, not cut to digits.
    QTest::keyClicks(amount, u"x-"_s);
    EXPECT_EQ(amount->text(), u"90000x-"_s);
    EXPECT_FALSE(form.Choice().has_value());

    amount->selectAll();
    QTest::keyClicks(amount, u"75000"_s);
    // ASSERT stops the test here, since the next lines dereference the optional.
    ASSERT_TRUE(form.Choice().has_value());
    EXPECT_EQ(form.Choice()->deposit.id, 3);
    EXPECT_DOUBLE_EQ(form.Choice()->amount, 75000);

    // Another row proposes its own usable amount.
    in<QTableWidget>(form, u"DepositQ"_s)->setCurrentCell(1, 0);
    // The row change discards the typed 75000 and clears the manual mark as well.
    EXPECT_EQ(DepositRules::typedAmount(amount->text()), std::optional(30000.0));
    EXPECT_FALSE(form.ManualPrice());
    EXPECT_EQ(form.Choice()->deposit.id, 4);
}

TEST_F(DepositWindowsTest, TheDepositAmountIsTheFullPriceOrWhatIsTyped)
{
    TDepositInputForm form;
    form.Prepare(u"HUF"_s, 250000);
    auto *full = in<QCheckBox>(form, u"ChbFullPrice"_s);
    auto *amount = in<QLineEdit>(form, u"EdDeposit"_s);
    EXPECT_TRUE(full->isChecked());
    EXPECT_FALSE(amount->isEnabled());
    EXPECT_DOUBLE_EQ(form.Result(true), 250000);

    full->setChecked(false);
    EXPECT_TRUE(amount->isEnabled());
    EXPECT_TRUE(amount->text().isEmpty());
    // If the letter were swallowed, the field would hold 100000, a readable amount the user never
    // typed. Kept as typed, it is unreadable and the result is 0.
    QTest::keyClicks(amount, u"10a0000"_s);
    EXPECT_EQ(amount->text(), u"10a0000"_s); // no key dropped: no other amount read
    EXPECT_DOUBLE_EQ(form.Result(true), 0);
    amount->selectAll();
    // A space between digit groups is accepted as part of the number.
    QTest::keyClicks(amount, u"100 000"_s);
    EXPECT_DOUBLE_EQ(form.Result(true), 100000);
    // With false the result is 0 even though the field still holds a readable amount.
    EXPECT_DOUBLE_EQ(form.Result(false), 0);
}

TEST_F(DepositWindowsTest, TheRetentionStaysOpenForAmountsBeyondTheTotalAndStoresValidOnes)
{
    editor().lifecycle().getNewSzamla();
    DataSet &header = form().SzlakifT_TMP;
    // Taken now so that the stored row can be queried by its ID at the end.
    const int draft = header.fieldByName(u"ID"_s).asInteger();
    TRetentionEditForm window(header);
    QStringList told;
    // Collects the messages in a list instead of showing them, so the test can check their
    // wording.
    window.balloon = [&told](QWidget *, const QString &, const QString &text) {
        told.append(text);
    };
    window.Prepare(u""_s, u"Ft"_s, {}, 2000);
    EXPECT_EQ(in<QDateEdit>(window, u"DtpRetentionDate"_s)->date(),
              QDate::currentDate().addDays(365));

    // Retentions are entered as negative amounts and compared by their combined size: 1500 + 600 =
    // 2100 exceeds the total of 2000, though either one alone would fit.
    in<QLineEdit>(window, u"EdPerformance"_s)->setText(u"-1500"_s);
    in<QLineEdit>(window, u"EdWarranty"_s)->setText(u"-600"_s);
    window.OkClick();
    EXPECT_EQ(told, QStringList{u"A visszatartott összeg meghaladja a bruttó végösszeget!"_s});
    EXPECT_NE(window.result(), QDialog::Accepted);
    // The performance amount is still -1500 here, and the message is now about the unreadable
    // text, not the total.
    in<QLineEdit>(window, u"EdWarranty"_s)->setText(u"sok"_s);
    window.OkClick();
    EXPECT_EQ(told.last(), u"A beírt összeg nem értelmezhető!"_s);

    // 1000 + 500 = 1500 stays within 2000, so OK accepts the window.
    in<QLineEdit>(window, u"EdPerformance"_s)->setText(u"-1000"_s);
    in<QLineEdit>(window, u"EdWarranty"_s)->setText(u"-500"_s);
    window.OkClick();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The window edits the header data set. The changes must be applied before the query below,
    // which reads the table itself and not the data set, can see them.
    header.applyUpdates();
    Cursor stored = form().DataBase.openCursor(
        u"SELECT RETENTION_P_AMOUNT, RETENTION_W_AMOUNT, RETENTIONDATE FROM SZLAKIF_TMP WHERE "
        "ID=?"_s,
        {draft});
    ASSERT_TRUE(stored.next());
    EXPECT_DOUBLE_EQ(stored.toDouble(0), -1000);
    EXPECT_DOUBLE_EQ(stored.toDouble(1), -500);
    // The date was never touched in the window, so this shows that the proposed one is stored too.
    EXPECT_EQ(stored.toDateTime(2).date(), QDate::currentDate().addDays(365));
}

} // namespace
