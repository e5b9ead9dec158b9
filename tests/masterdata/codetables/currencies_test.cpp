/*
 * Runs the currency page's rules against a real database: saving a row, the checks behind the
 * editor's OK, the webshop status after an edit, the text helpers and the decision to delete. A
 * save goes through check(), fill() and save(), and save() is given the ID of the previous default
 * and the row's own previous factor, both read before the row changes. Factors are relative to the
 * default currency, whose own factor is 1, so choosing another default means rescaling the rest in
 * one step that either succeeds or leaves the table as it was.
 */
#include "codetabletesting.h"

#include "masterdata/codetables/currencies.h"

#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CurrenciesTest : public CodeTableTest
{
protected:
    // Reads the stored factor with SQL rather than from CurrencyT, so an assertion sees what
    // reached the database and not what the data set still holds in memory.
    double factorOf(const QString &code)
    {
        return scalarDouble(u"SELECT CVALUE FROM CURRENCY WHERE CODE='%1'"_s.arg(code));
    }
    // The editor's OK on the current row of CurrencyT, then the list page's save.
    void editAndSave(int id, bool makeDefault)
    {
        // The ASSERT macros below return from this helper alone. After a failure here the calling
        // test carries on, with the row possibly still in edit state.
        DataSet &currencyT = data().CurrencyT;
        ASSERT_TRUE(currencyT.locate(u"ID"_s, id));
        TCurrencyData previousDefault;
        // Must be read before the save, because afterwards the new default would be found and
        // save() could no longer tell which row loses the flag.
        data().GetDefaultCurrencyData(previousDefault);
        // Kept from before edit(), because the row's CVALUE is overwritten when it becomes the
        // default, and the old value is the divisor for the other currencies.
        const double previousFactor = currencyT.fieldByName(u"CVALUE"_s).asFloat();
        currencyT.edit();
        // The two rate texts are reciprocal, as on the editor: a factor of 0.0025 gives "0.0025"
        // and "400". The empty initializer is the left symbol; a currency may have a symbol on one
        // side but not on both.
        CurrencyEditInput input{currencyT.fieldByName(u"TITLE"_s).asString(),
                                currencyT.fieldByName(u"CODE"_s).asString(),
                                QString::number(previousFactor),
                                QString::number(1 / previousFactor),
                                {},
                                currencyT.fieldByName(u"RIGHTSYMBOL"_s).asString(),
                                makeDefault};
        Currencies currencies(services());
        ASSERT_EQ(currencies.check(id, input).control, CurrencyEditControl::None);
        Currencies::fill(currencyT, input, false);
        currencies.save(currencyT, previousDefault.ID, previousFactor);
    }
};

} // namespace

// HUF starts as the default with factor 1. Dividing by the euro's old factor gives 1 / 0.0025 =
// 400 for HUF and 0.0028 / 0.0025 = 1.12 for USD, while EUR itself becomes exactly 1.
TEST_F(CurrenciesTest, ANewDefaultRebasesEveryOtherFactor)
{
    const int eur = insertCurrency(u"EUR"_s, u"Euro"_s, 0.0025);
    insertCurrency(u"USD"_s, u"Usa dollár"_s, 0.0028);
    editAndSave(eur, true);
    EXPECT_DOUBLE_EQ(factorOf(u"EUR"_s), 1);
    EXPECT_NEAR(factorOf(u"HUF"_s), 400, 1e-9);
    EXPECT_NEAR(factorOf(u"USD"_s), 1.12, 1e-12);
    // Counts the flags over the whole table, so it also proves that HUF lost its flag when EUR
    // gained it.
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM CURRENCY WHERE ISDEFAULT=1"_s), 1);
}

TEST_F(CurrenciesTest, SavingTheDefaultOrANonDefaultChangesNoOtherFactor)
{
    const int eur = insertCurrency(u"EUR"_s, u"Euro"_s, 0.0025);
    insertCurrency(u"USD"_s, u"Usa dollár"_s, 0.0028);
    editAndSave(eur, false);
    // HUF is already the default, so the previous default's ID is the row's own and its factor is
    // 1. Saving it again must not count as a change of default.
    editAndSave(scalarInt(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s), true);
    EXPECT_DOUBLE_EQ(factorOf(u"HUF"_s), 1);
    EXPECT_DOUBLE_EQ(factorOf(u"EUR"_s), 0.0025);
    EXPECT_DOUBLE_EQ(factorOf(u"USD"_s), 0.0028);
}

TEST_F(CurrenciesTest, AFailedRebaseLeavesEveryFactorAndTheDefault)
{
    const int eur = insertCurrency(u"EUR"_s, u"Euro"_s, 0.0025);
    insertCurrency(u"USD"_s, u"Usa dollár"_s, 0.0028);
    database().execute(u"CREATE EXCEPTION E_NO_REBASE 'no rebase'"_s);
    // The trigger makes the rebase fail partway: USD would go from 0.0028 to 1.12, which is above
    // 1, and the update is refused. Updates of EUR and HUF pass, so what they wrote has to be
    // rolled back.
    database().execute(u"CREATE TRIGGER CURRENCY_NO_REBASE FOR CURRENCY BEFORE UPDATE AS BEGIN "
                       "IF (NEW.CODE = 'USD' AND NEW.CVALUE > 1) THEN EXCEPTION E_NO_REBASE; END"_s);
    DataSet &currencyT = data().CurrencyT;
    ASSERT_TRUE(currencyT.locate(u"ID"_s, eur));
    currencyT.edit();
    // The row is put by hand into the state the editor leaves for a new default, flag set and
    // factor 1. The old factor 0.0025 therefore has to be passed to save() separately.
    currencyT.fieldByName(u"ISDEFAULT"_s).setAsInteger(1);
    currencyT.fieldByName(u"CVALUE"_s).setAsFloat(1);
    Currencies currencies(services());
    const int huf = scalarInt(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s);
    // The database error must reach the caller. The checks after it show that the edited row's own
    // change is undone together with the rebase, so EUR is back at 0.0025 and HUF is still the
    // default.
    EXPECT_THROW(currencies.save(currencyT, huf, 0.0025), DbError);
    EXPECT_DOUBLE_EQ(factorOf(u"EUR"_s), 0.0025);
    EXPECT_DOUBLE_EQ(factorOf(u"HUF"_s), 1);
    EXPECT_EQ(scalarInt(u"SELECT ISDEFAULT FROM CURRENCY WHERE ID=%1"_s.arg(huf)), 1);
    EXPECT_EQ(scalarInt(u"SELECT ISDEFAULT FROM CURRENCY WHERE ID=%1"_s.arg(eur)), 0);
}

TEST_F(CurrenciesTest, OkChecksRefuseInOrder)
{
    insertCurrency(u"EUR"_s, u"Euro"_s, 0.0025);
    // An input that passes, and the base of the rows below. The rate may be typed with a decimal
    // comma, and the inverse may be rounded: 1 / 0.0028 is about 357.14, yet 357 is accepted.
    const CurrencyEditInput good{u"Dollár"_s, u"USD"_s, u"0,0028"_s, u"357"_s, {}, u"$"_s};
    struct Row
    {
        const char *what;
        CurrencyEditInput input;
        CurrencyEditControl control;
        QString key;
    };
    // Works on a copy, so a row differs from the accepted input in one field and its refusal can
    // be put down to that field.
    auto with = [&good](auto change) {
        CurrencyEditInput input = good;
        change(input);
        return input;
    };
    // The title " Euro " is refused against the stored "Euro", so blanks around a title do not
    // make it a different one. The last row has a symbol on both sides, as the base already
    // carries "$" on the right.
    const Row rows[] = {
        {"title taken", with([](auto &i) { i.title = u" Euro "_s; }), CurrencyEditControl::Title,
         u"CikkExistsError"_s},
        {"code taken", with([](auto &i) { i.code = u"EUR"_s; }), CurrencyEditControl::Code,
         u"CodeExistsWarning"_s},
        {"empty rate", with([](auto &i) { i.rateText.clear(); }), CurrencyEditControl::Rate,
         u"MissingDataInformation"_s},
        {"rate no number", with([](auto &i) { i.rateText = u"x"_s; }), CurrencyEditControl::Rate,
         u"MissingDataInformation"_s},
        {"inverse rate 0", with([](auto &i) { i.inverseRateText = u"0"_s; }),
         CurrencyEditControl::InverseRate, u"MissingDataInformation"_s},
        {"no title", with([](auto &i) { i.title.clear(); }), CurrencyEditControl::Title,
         u"MissingDataInformation"_s},
        {"no code", with([](auto &i) { i.code.clear(); }), CurrencyEditControl::Code,
         u"MissingDataInformation"_s},
        {"no symbol", with([](auto &i) { i.rightSymbol.clear(); }),
         CurrencyEditControl::RightSymbol, u"MissingDataInformation"_s},
        {"two symbols", with([](auto &i) { i.leftSymbol = u"$"_s; }),
         CurrencyEditControl::RightSymbol, u"CurrencyCodeDuplicateWarning"_s},
    };
    Currencies currencies(services());
    // The ID stands for a currency not saved yet, so a stored row with the same title or code
    // counts as a duplicate and not as the row itself.
    const int newId = data().GetNewID();
    EXPECT_EQ(currencies.check(newId, good).control, CurrencyEditControl::None);
    for (const Row &row : rows) {
        const CurrencyEditRefusal refusal = currencies.check(newId, row.input);
        EXPECT_EQ(refusal.control, row.control) << row.what;
        EXPECT_EQ(refusal.messageKey, row.key) << row.what;
    }
}

TEST(CurrencyWebshopState, FollowsTheEditorsTable)
{
    struct Row
    {
        bool was;
        bool checked;
        int statusBefore;
        int status;
        int webId;
    };
    // A newly ticked currency gets status 2 and its own ID negated as web ID, here -15. Unticking
    // one at status 2 gives 0, whereas 0, 1 and 4 become 4 and 3 stays. One that remains ticked
    // keeps 2, and 0 or 4 turns into 1.
    const Row rows[] = {
        {true, true, 2, 2, 9},   {true, true, 0, 1, 9},   {true, true, 4, 1, 9},
        {true, false, 0, 4, 9},  {true, false, 1, 4, 9},  {true, false, 4, 4, 9},
        {true, false, 2, 0, 9},  {true, false, 3, 3, 9},  {false, true, 0, 2, -15},
        {false, false, 1, 0, 0},
    };
    for (const Row &row : rows) {
        // 9 is the web ID the row had before the edit and 15 the row's own ID.
        const CurrencyWebshopState state =
            Currencies::webshopStateAfterEdit(row.was, row.checked, row.statusBefore, 9, 15);
        EXPECT_EQ(state.status, row.status) << row.was << row.checked << row.statusBefore;
        EXPECT_EQ(state.webId, row.webId) << row.was << row.checked << row.statusBefore;
    }
}

TEST(CurrencyTexts, TitlesRatesAndTheCodeMenu)
{
    // The title is the part of the caption after the code and the dash, with its first letter
    // raised and the others lowered: "USA dollár" becomes "Usa dollár".
    EXPECT_EQ(titleFromCodeCaption(u"USD  -  USA dollár"_s), u"Usa dollár"_s);
    EXPECT_EQ(titleFromCodeCaption(u"HUF  -  magyar forint"_s), u"Magyar forint"_s);
    const CurrencyCodeItem usd{u"USD"_s, u"USA dollár"_s, 0};
    EXPECT_EQ(titleFromCodeName(usd, u"USA dollár"_s), u"Usa dollár"_s);
    EXPECT_EQ(titleFromCodeName(usd, QString()), u"Usa dollár"_s);
    // A name that differs from the menu item's own keeps its inner capitals and has just its first
    // letter raised. An empty name falls back to the item's own.
    EXPECT_EQ(titleFromCodeName(usd, u"US dollar"_s), u"US dollar"_s);
    EXPECT_EQ(titleFromCodeName(usd, u"swiss franc"_s), u"Swiss franc"_s);
    EXPECT_EQ(currencyCodeCaption(usd, u"US-Dollar"_s), u"USD  -  US-Dollar"_s);
    EXPECT_EQ(reciprocalRateText(u"0,0025"_s), u"400"_s);
    // Text that is no number gives "1" as its reciprocal, but 0 as a typed rate. A number followed
    // by letters, such as "12a", counts as no number.
    EXPECT_EQ(reciprocalRateText(u"abc"_s), u"1"_s);
    EXPECT_DOUBLE_EQ(typedExchangeRate(u"392,5"_s), 392.5);
    EXPECT_DOUBLE_EQ(typedExchangeRate(QString()), 0);
    EXPECT_DOUBLE_EQ(typedExchangeRate(u"12a"_s), 0);
    EXPECT_EQ(currencyCodeItems().size(), 35);
    for (const CurrencyCodeItem &item : currencyCodeItems())
        EXPECT_TRUE(TDataForm::CurrencyCodeSupportedByMNB(item.code)) << item.code.toStdString();
}

TEST_F(CurrenciesTest, DeletingAWebshopCurrencyMarksItAndTakesTheMarkBack)
{
    const int eur = insertCurrency(u"EUR"_s, u"Euro"_s, 0.0025, 0, 1, 0);
    const int gbp = insertCurrency(u"GBP"_s, u"Angol font"_s, 0.002, 0, 1, 2);
    const int usd = insertCurrency(u"USD"_s, u"Usa dollár"_s, 0.0028);
    // The product is priced in USD, which is what makes that currency count as in use.
    insertProduct(0, 27, 10, 0, usd);
    Currencies currencies(services());
    DataSet &currencyT = data().CurrencyT;
    // The decision is made from the current row, so the row is located first. EXPECT is used
    // because ASSERT cannot stand in a lambda that returns a value.
    const auto decide = [&](int id) {
        EXPECT_TRUE(currencyT.locate(u"ID"_s, id));
        return currencies.deleteDecision(currencyT);
    };
    CurrencyDeleteDecision decision = decide(eur);
    ASSERT_EQ(decision.action, CurrencyDeleteAction::Mark);
    currencies.mark(currencyT, decision.newStatus);
    EXPECT_EQ(scalarInt(u"SELECT STATUS FROM CURRENCY WHERE ID=%1"_s.arg(eur)), 4);
    // Deciding again on the marked row gives the opposite status, so a second delete turns 4 back
    // into 1. GBP, in the webshop at status 2, is deleted at once instead.
    decision = decide(eur);
    currencies.mark(currencyT, decision.newStatus);
    EXPECT_EQ(scalarInt(u"SELECT STATUS FROM CURRENCY WHERE ID=%1"_s.arg(eur)), 1);
    EXPECT_EQ(decide(gbp).action, CurrencyDeleteAction::Delete);
    EXPECT_EQ(decide(usd).action, CurrencyDeleteAction::RefuseInUse);
    // The forint is used by the invoice books; a default used by nothing is refused too.
    EXPECT_EQ(decide(scalarInt(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s)).action,
              CurrencyDeleteAction::RefuseInUse);
    // Inserted as a default although HUF is one too: the refusal depends on the flag of the row
    // itself.
    const int chf = insertCurrency(u"CHF"_s, u"Svájci frank"_s, 1, 1);
    EXPECT_EQ(decide(chf).action, CurrencyDeleteAction::RefuseDefault);
}
