// The invoice draft's currency: the change of currency converting every line, the factor
// buttons, the rate download against a test HTTPS server, the recomputation of the lines'
// derived prices, the close's currency checks; the reverse-charge and export switches; the paid
// box and the issue date's warnings; the page's list rules.

#include "webshopeditortesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/net/thttps.h"
#include "foundation/settings/tconfig.h"
#include "invoice/editor/invoicedeposit.h"
#include "invoice/editor/invoicepagesetup.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/mnbstandin.h"
#include "tests/support/testcertificates.h"
#include "tests/webshop/webshoptesting.h"
#include "webshop/wsdataform.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The main window's invoice rounding with a sensitivity: a price within 0.001 of a whole number
// is that whole number.
class SensitiveRounding : public FakeNeighbours
{
public:
    // Starts from the base class's data and changes only the sensitivity, so the other rounding
    // settings stay those of FakeNeighbours. With it 39999.9 forints at 0.0025 come to 99.99975,
    // which is 0.00025 away from 100 and therefore becomes 100.
    TRoundDataStorage InvoiceRoundData() const override
    {
        TRoundDataStorage data = FakeNeighbours::InvoiceRoundData();
        data.Sensitivity = 0.001;
        return data;
    }
};

// The tests compare the draft's VALUTAID with this id, so it must stay the one given to
// insertCurrency in SetUp.
constexpr int EuroId = 601;
constexpr int BrokenCurrencyId = 602;

// The tests drive the editor's currency object directly. Nothing is asked on screen: a factor
// question is answered from m_typedFactor, balloons are collected by the recording view, and
// results are read either from the draft tables or from the dataset over them.
class InvoiceCurrencyTest : public WebshopEditorTest
{
protected:
    void SetUp() override
    {
        WebshopEditorTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function. Without this check the
        // lines below would work on an editor environment that was never built.
        if (HasFatalFailure())
            return;
        // The editor gets the address of the rounding object, a member of the fixture. The
        // callback notes which main window sheet the editor wanted to open instead of opening one.
        startWebshopEditor(&m_rounding,
                           [this](const QString &sheet) { m_mainTabs.append(sheet); });
        // A factor is the amount of the currency that one forint is worth: 0.0025 means 1 / 0.0025
        // = 400 forints for a euro. The euro has a symbol in front of the amount only.
        insertCurrency(EuroId, u"Euró"_s, u"EUR"_s, 0.0025, u"€"_s, QString());
        insertCurrency(BrokenCurrencyId, u"Rossz"_s, u"XTS"_s, 0, QString(), u"x"_s);
        // A dataset that is already open holds the rows it read earlier, so it is read again to
        // include the two new currencies.
        if (form().CurrencyT.isActive())
            form().CurrencyT.refresh();
        // Stands in for the factor dialog: it notes the value the dialog would have offered and
        // returns what the test typed. An empty m_askedWith afterwards proves that the question
        // was never reached.
        currency().askFactor = [this](const QString &, double current) {
            m_askedWith.append(current);
            return m_typedFactor;
        };
    }

    InvoiceCurrency &currency() { return editor().currency(); }
    // Read from the open header dataset, not from the database, so a draft has to exist before
    // this or the helpers built on it (addLine, headerValue) are called.
    int draftId() { return int(form().SzlakifT_TMP.fieldByName(u"ID"_s).asInteger()); }
    // ASSERT_TRUE can only be used in a function returning void, which is why the new draft's id
    // is not returned here but read through draftId().
    void newDraft() { ASSERT_TRUE(editor().lifecycle().newInvoice()); }

    // The list price is in the given currency, which need not be the invoice's. A line refers to
    // the product only when the returned id is put into Line::product.
    int addProduct(double price, int currencyId, double vat = 27)
    {
        const int id = form().GetNewID();
        form().DataBase.execute(
            u"INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, ACTIVEITEM, "
            "QUANTITY, TAX, TAXID, QU) VALUES (?, ?, ?, 0, 0, 1, 0, ?, 0, 'db')"_s,
            {id, price, currencyId, vat});
        return id;
    }
    // The tests fill this by position, as in {-1, 2000, 27, 0, 0, 400} for a fee of 400, so
    // changing the order of the fields would silently change what those lines mean.
    struct Line
    {
        // -1 marks a free-text line: with no product behind it there is no list price, and a new
        // factor can only be applied to the line's own price.
        int product = -1;
        double price = 0;
        double vat = 27;
        int vatKey = 0;
        double discount = 0;
        double fee = 0;
        QString unit = u"db"_s;
        int unitId = 0;
    };
    // Writes a line of quantity 1 straight into the table, past the editor's own entry. Only
    // stored columns are given; derived prices such as Egysegar_Calc belong to the dataset. The id
    // also serves as the row number, which keeps the row numbers distinct.
    int addLine(const Line &line)
    {
        const int id = form().GetNewID();
        form().DataBase.execute(
            u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA, "
            "AFAAZO, KEDVEZMENY, ENVFEEPRICE, ME, MEID, ROWNR) "
            "VALUES (?, ?, ?, 'Tétel', 1, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {id, draftId(), line.product, line.price, line.vat, line.vatKey, line.discount,
             line.fee, line.unit, line.unitId, id});
        // The row was inserted behind the dataset's back, so the dataset must be reloaded before
        // the currency code, which works on the draft's lines, can meet it.
        form().ForceRefreshTable(form().SzlakitT_TMP);
        return id;
    }
    // Reads the stored value, while shownNumber() reads what the dataset holds. The column name is
    // put into the statement's text because a bound parameter can stand only for a value.
    double lineNumber(int lineId, const QString &column)
    {
        return form()
            .DataBase.scalar(u"SELECT %1 FROM SZLAKIT_TMP WHERE ID=?"_s.arg(column), {lineId})
            .toDouble();
    }
    // A derived field of the line as the dataset holds it.
    double shownNumber(int lineId, const QString &field)
    {
        // Finding the line also makes it the dataset's current record, so a caller that goes on
        // using the dataset stands on this line afterwards.
        DataSet &lines = form().SzlakitT_TMP;
        EXPECT_TRUE(lines.locate(u"ID"_s, lineId));
        return lines.fieldByName(field).asFloat();
    }
    QVariant headerValue(const QString &column)
    {
        return form().DataBase.scalar(u"SELECT %1 FROM SZLAKIF_TMP WHERE ID=?"_s.arg(column),
                                      {draftId()});
    }
    // Draft rows and factors as they stand, to see that nothing changed.
    QString snapshot()
    {
        // Puts lines, header and currency factors into one string, so that a single comparison
        // shows whether a refused change touched any of them. The currencies belong to it because
        // an accepted factor is stored there as well as in the draft.
        QStringList rows;
        // The fixed order by id matters: the same rows read in another order would give a
        // different string.
        Cursor cursor = form().DataBase.openCursor(
            u"SELECT ID, EGYSEGAR, AFA, AFAAZO, ENVFEEPRICE FROM SZLAKIT_TMP ORDER BY ID"_s);
        while (cursor.next())
            rows.append(u"%1:%2:%3:%4:%5"_s.arg(cursor.toString(0), cursor.toString(1),
                                                cursor.toString(2), cursor.toString(3),
                                                cursor.toString(4)));
        Cursor header = form().DataBase.openCursor(
            u"SELECT VALUTAID, EUROSZORZO, LEFTSYMBOL FROM SZLAKIF_TMP"_s);
        while (header.next())
            rows.append(header.toString(0) + u'/' + header.toString(1) + u'/' +
                        header.toString(2));
        Cursor factors =
            form().DataBase.openCursor(u"SELECT ID, CVALUE FROM CURRENCY ORDER BY ID"_s);
        while (factors.next())
            rows.append(factors.toString(0) + u'=' + factors.toString(1));
        return rows.join(u';');
    }
    bool balloonAt(const QString &control)
    {
        // Looks through the balloons collected since the list was last cleared. A test that checks
        // one particular step therefore clears m_view.balloons before it.
        for (const RecordingInvoiceView::Balloon &shown : m_view.balloons) {
            if (shown.control == control)
                return true;
        }
        return false;
    }

    SensitiveRounding m_rounding;
    QStringList m_mainTabs;
    // 0 is what a cancelled question gives, so a test that sets nothing here behaves like a user
    // who presses Cancel.
    double m_typedFactor = 0;
    QList<double> m_askedWith;
};

TEST(InvoiceCurrencyRules, PricesFollowTheFactorAndSnapToWholeNumbers)
{
    const struct
    {
        double price, oldFactor, newFactor, sensitivity, expected;
    } cases[] = {
        {1000, 1, 0.0025, 0, 2.5},              // forint to euro
        {39999.9, 1, 0.0025, 0.001, 100},       // 99.99975 lies within the sensitivity
        {39999.9, 1, 0.0025, 0, 99.99975},      // no sensitivity: kept
        {2.5, 0.0025, 1, 0.001, 1000},          // back to the forint
        {2.5, 0.0025, 0.003, 0, 3},             // a new euro factor
        {2.5, 0, 0.003, 0, 2.5},                // no old factor: unconverted
        {2.5, -1, 0.003, 0, 2.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.price);
        // The price goes back to the base currency and on to the new one: 2.5 / 0.0025 = 1000, and
        // 1000 * 0.003 = 3. An old factor of 0 or below gives nothing to divide by, so the price
        // comes back as it was.
        EXPECT_NEAR(InvoiceCurrency::convertedPrice(c.price, c.oldFactor, c.newFactor,
                                                    c.sensitivity),
                    c.expected, 1e-9);
    }
}

TEST(InvoiceCurrencyRules, TheLargerDiscountIsTakenOff)
{
    // The two discounts are neither added nor chained: 10 and 15 percent take off 15, giving 850,
    // where adding them would give 750 and chaining them 765.
    EXPECT_DOUBLE_EQ(InvoiceCurrency::discountedPrice(1000, 10, 15), 850);
    EXPECT_DOUBLE_EQ(InvoiceCurrency::discountedPrice(1000, 20, 5), 800);
    EXPECT_DOUBLE_EQ(InvoiceCurrency::discountedPrice(1000, 10, 10), 900);
    EXPECT_DOUBLE_EQ(InvoiceCurrency::discountedPrice(1000, 0, 0), 1000);
}

TEST(InvoiceCurrencyRules, TheReverseFactorShowsAtMostFourDecimalsWithTheDecimalComma)
{
    EXPECT_EQ(InvoiceCurrency::reverseFactorText(0.0025), u"400"_s);
    // 1.0 / 360 has no exact binary form, so its reciprocal may miss 360 by a tiny amount.
    // Rounding to four decimals and dropping the closing zeros still gives a plain 360.
    EXPECT_EQ(InvoiceCurrency::reverseFactorText(1.0 / 360), u"360"_s);
    EXPECT_EQ(InvoiceCurrency::reverseFactorText(250), u"0,004"_s);
    EXPECT_EQ(InvoiceCurrency::reverseFactorText(0.0027), u"370,3704"_s);
    // There is no reciprocal to show for 0, and a negative factor is no rate, so both give an
    // empty text.
    EXPECT_EQ(InvoiceCurrency::reverseFactorText(0), QString());
    EXPECT_EQ(InvoiceCurrency::reverseFactorText(-2), QString());
    EXPECT_EQ(InvoiceCurrency::factorCaption(u"Euró"_s, u"Ft"_s), u"1 Euró = x Ft"_s);
}

TEST(InvoiceCurrencyRules, TheReverseFactorFieldTakesDigitsAndTheSeparatorOnly)
{
    const struct
    {
        QChar key, separator;
        bool accepted;
    } cases[] = {
        {u'5', u',', true},   {u',', u',', true},  {u'.', u',', false}, {u'.', u'.', true},
        {u'a', u'.', false},  {u'-', u'.', false}, {u'\b', u'.', true}, {u'\r', u'.', true},
        {QChar(0x0151), u'.', false}, // ő: above 255
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.key).toStdString());
        // Only the separator in use is accepted: a dot is refused where the comma separates.
        // Backspace and Enter arrive as characters too and have to pass, or the field could not be
        // corrected or confirmed from the keyboard.
        EXPECT_EQ(InvoiceCurrency::reverseFactorKeyAccepted(c.key, c.separator), c.accepted);
    }
    // Both the comma and the dot are read as the decimal separator, and spaces around the number
    // are ignored. Text that is no number gives 0, the same value as a cancelled question.
    EXPECT_DOUBLE_EQ(InvoiceCurrency::typedFactor(u"400,5"_s), 400.5);
    EXPECT_DOUBLE_EQ(InvoiceCurrency::typedFactor(u" 0.0025 "_s), 0.0025);
    EXPECT_DOUBLE_EQ(InvoiceCurrency::typedFactor(u"négyszáz"_s), 0);
}

TEST(InvoicePageSetup, RefilledListsKeepTheirIndex)
{
    EXPECT_EQ(keptListIndex(2, 5), 2);
    // Valid indexes run from 0 to count - 1, so index 4 in a refilled list of 4 items points just
    // past its end and becomes -1, no selection.
    EXPECT_EQ(keptListIndex(4, 4), -1); // the chosen item went away
    EXPECT_EQ(keptListIndex(-1, 3), -1);
}

TEST_F(InvoiceCurrencyTest, TheListColoursComeFromTheirSettings)
{
    config().SetUnpayableInvoiceColor(0x123456);
    config().SetInstalmentInvoiceColor(0x00AA00);
    config().SetRetentionInvoiceColor(0x0000BB);
    const InvoiceListColours colours = invoiceListColours(config());
    EXPECT_EQ(colours.unpaid, 0x123456);
    // Unpaid and uncollectable invoices take their colour from one and the same setting; the other
    // two settings get different values here so that a mix-up would show.
    EXPECT_EQ(colours.uncollectable, 0x123456);
    EXPECT_EQ(colours.instalment, 0x00AA00);
    EXPECT_EQ(colours.retention, 0x0000BB);
}

// From the forint (factor 1) to the euro (0.0025): every net price, fee and derived price is
// converted, the header takes the euro's id, factor and symbol, the note its rate line. The book
// rounds totals to cents, as a book for euro invoices does.
TEST_F(InvoiceCurrencyTest, ChangingTheCurrencyConvertsEveryLine)
{
    form().DataBase.execute(u"UPDATE INVOICEBOOKS SET ROUNDINGMETHODID=(SELECT MIN(ID) FROM "
                            "ROUNDINGMETHOD WHERE TOTALROUND=2)"_s);
    newDraft();
    const int product = addLine({addProduct(1000, forintId()), 1000});
    const int typed = addLine({-1, 39999.9});
    const int withFee = addLine({-1, 2000, 27, 0, 0, 400});
    // Taken before the change, as this line has no fee of its own and its shown fee is later
    // expected to be untouched.
    const double feeShownBefore = shownNumber(typed, u"EnvFeePrice_Brutto"_s);

    ASSERT_TRUE(currency().changeCurrency(u"EURÓ"_s)); // any case
    EXPECT_EQ(headerValue(u"VALUTAID"_s).toInt(), EuroId);
    EXPECT_DOUBLE_EQ(headerValue(u"EUROSZORZO"_s).toDouble(), 0.0025);
    EXPECT_EQ(headerValue(u"LEFTSYMBOL"_s).toString(), u"€"_s);
    // The rate line states the factor the other way round, as forints for one euro: 1 / 0.0025 =
    // 400.
    EXPECT_TRUE(headerValue(u"MEGJEGYZES"_s).toString().startsWith(u"1 Euró = 400 "_s));

    EXPECT_NEAR(lineNumber(product, u"EGYSEGAR"_s), 2.5, 1e-9);
    EXPECT_NEAR(lineNumber(typed, u"EGYSEGAR"_s), 100, 1e-9);
    EXPECT_NEAR(lineNumber(withFee, u"EGYSEGAR"_s), 5, 1e-9);
    EXPECT_NEAR(lineNumber(withFee, u"ENVFEEPRICE"_s), 1, 1e-9);
    // The calculated price includes the converted fee, 5 + 1 = 6, while the origin price is
    // without it and stays 5.
    EXPECT_NEAR(shownNumber(withFee, u"Egysegar_Calc"_s), 6, 1e-9);
    EXPECT_NEAR(shownNumber(withFee, u"Egysegar_Origin"_s), 5, 1e-9);
    // A line without fee keeps its shown fee.
    EXPECT_DOUBLE_EQ(shownNumber(typed, u"EnvFeePrice_Brutto"_s), feeShownBefore);
    // The totals show the converted lines: 2.5 + 100 + 5 + the fee of 1, net.
    ASSERT_EQ(m_view.sums[0].size(), 3);
    EXPECT_EQ(m_view.sums[0][0], u"€ 108,50 "_s);

    // Back to the forint: the prices return and the rate line goes.
    TCurrencyData base;
    // The default currency's title is asked from the data module, because changeCurrency() finds a
    // currency by its title.
    form().GetDefaultCurrencyData(base);
    ASSERT_TRUE(currency().changeCurrency(base.Title));
    EXPECT_NEAR(lineNumber(product, u"EGYSEGAR"_s), 1000, 1e-9);
    EXPECT_FALSE(headerValue(u"MEGJEGYZES"_s).toString().contains(u"Euró"_s));
}

TEST_F(InvoiceCurrencyTest, AnUnknownOrUnusableCurrencyLeavesTheDraftAsItWas)
{
    newDraft();
    addLine({-1, 1000});
    const QString before = snapshot();
    // An unknown title is refused without a word, whereas a known currency that has no usable
    // factor points at the factor field below.
    EXPECT_FALSE(currency().changeCurrency(u"Tallér"_s));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(m_view.balloons.isEmpty());

    // A currency whose factor is 0 would zero every price.
    EXPECT_FALSE(currency().changeCurrency(u"Rossz"_s));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(balloonAt(u"DBSzorzo"_s));
}

// A draft whose factor is 0 cannot be converted from: the header takes the new currency, the
// lines keep their prices instead of dividing by zero.
TEST_F(InvoiceCurrencyTest, AnOldFactorOfZeroLeavesThePricesUnconverted)
{
    newDraft();
    const int line = addLine({-1, 1000});
    form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET EUROSZORZO=0"_s);
    // The factor was changed directly in the table. Without this reload the header dataset would
    // still hold the old factor of 1 and the conversion would divide by that.
    form().ForceRefreshTable(form().SzlakifT_TMP);
    ASSERT_TRUE(currency().changeCurrency(u"Euró"_s));
    EXPECT_DOUBLE_EQ(lineNumber(line, u"EGYSEGAR"_s), 1000);
    EXPECT_DOUBLE_EQ(headerValue(u"EUROSZORZO"_s).toDouble(), 0.0025);
}

TEST_F(InvoiceCurrencyTest, BothFactorButtonsRefuseTheDefaultCurrency)
{
    newDraft();
    addLine({-1, 1000});
    const QString before = snapshot();
    // A valid answer stands ready, so the refusals below cannot be mistaken for a cancelled
    // question.
    m_typedFactor = 2;
    EXPECT_FALSE(currency().changeFactor(u"Szorzó:"_s));
    EXPECT_FALSE(currency().changeReverseFactor(u"1 Ft = x Ft"_s, u"1"_s));
    // The default currency is refused before the factor is even asked for. Each of the two buttons
    // shows its own balloon.
    EXPECT_TRUE(m_askedWith.isEmpty());
    EXPECT_EQ(m_view.balloons.size(), 2);
    EXPECT_TRUE(balloonAt(u"CbCurrencyList_NewInvoice"_s));
    EXPECT_EQ(snapshot(), before);
}

// A typed factor recomputes the lines from the products' list prices in the invoice currency
// (free-text lines from their own price) and becomes the currency's stored factor.
TEST_F(InvoiceCurrencyTest, ATypedFactorRecomputesTheLinesFromTheirListPrices)
{
    newDraft();
    ASSERT_TRUE(currency().changeCurrency(u"Euró"_s));
    // Added after the change to euro, so 2.5 is already a euro price and is not converted a second
    // time. The product's list price stays at 1000 forints.
    const int product = addLine({addProduct(1000, forintId()), 2.5});
    const int typed = addLine({-1, 2.5});
    config().SetRecalcValuesByOriginalPrice_AfterChangeFactor(true);

    m_typedFactor = 0.003;
    ASSERT_TRUE(currency().changeFactor(u"Szorzó:"_s));
    ASSERT_EQ(m_askedWith.size(), 1);
    EXPECT_DOUBLE_EQ(m_askedWith[0], 0.0025);
    EXPECT_DOUBLE_EQ(headerValue(u"EUROSZORZO"_s).toDouble(), 0.003);
    EXPECT_NEAR(factorOf(u"EUR"_s), 0.003, 1e-12);
    // The product line comes from its list price, 1000 * 0.003 = 3. The free-text line below has
    // only its own price and gets there by 2.5 / 0.0025 * 0.003 = 3.
    EXPECT_NEAR(lineNumber(product, u"EGYSEGAR"_s), 3, 1e-9);
    EXPECT_NEAR(lineNumber(typed, u"EGYSEGAR"_s), 3, 1e-9);

    // The reverse factor: 1 euro = 400 forints.
    m_typedFactor = 400;
    // The shown text, the reciprocal of 0.003, is parsed and offered as the starting value. The
    // typed 400 is turned round before it is stored: 1 / 400 = 0.0025.
    ASSERT_TRUE(currency().changeReverseFactor(u"1 Euró = x Ft"_s, u"333,3333"_s));
    EXPECT_NEAR(m_askedWith.last(), 333.3333, 1e-9);
    EXPECT_DOUBLE_EQ(headerValue(u"EUROSZORZO"_s).toDouble(), 0.0025);
    EXPECT_NEAR(lineNumber(product, u"EGYSEGAR"_s), 2.5, 1e-9);
}

TEST_F(InvoiceCurrencyTest, AFactorOfZeroOrBelowIsRefusedAndACancelChangesNothing)
{
    newDraft();
    ASSERT_TRUE(currency().changeCurrency(u"Euró"_s));
    addLine({addProduct(1000, forintId()), 2.5});
    const QString before = snapshot();
    // The change of currency above may have left balloons, and the exact number is checked at the
    // end.
    m_view.balloons.clear();

    m_typedFactor = 0; // Cancel, or letters typed
    EXPECT_FALSE(currency().changeFactor(u"Szorzó:"_s));
    EXPECT_TRUE(m_view.balloons.isEmpty());
    for (const double typed : {-0.5, -400.0}) {
        m_typedFactor = typed;
        EXPECT_FALSE(currency().changeFactor(u"Szorzó:"_s));
        EXPECT_FALSE(currency().changeReverseFactor(u"1 Euró = x Ft"_s, u"400"_s));
    }
    EXPECT_FALSE(currency().applyFactor(0));
    EXPECT_EQ(snapshot(), before);
    // Two negative values on two buttons make four balloons and applyFactor(0) makes the fifth.
    // The 0 from the question adds none, because there it means Cancel, while applyFactor() treats
    // it as a wrong factor.
    EXPECT_EQ(m_view.balloons.size(), 5);
    EXPECT_TRUE(balloonAt(u"DBSzorzo"_s));
}

// Gross entry: a line of 100 net at 27 % shows 127; the unit id follows the unit's name.
TEST_F(InvoiceCurrencyTest, RefreshPriceRecomputesTheDerivedPricesAndRepairsTheUnit)
{
    form().DataBase.execute(u"INSERT INTO ME (ID, ME) VALUES (7001, 'karton')"_s);
    newDraft();
    const int gross = addLine({-1, 100, 27, 0, 0, 0, u"karton"_s, 0});
    // The stored price is already discounted: 90 after 10 percent off, so the origin price is 90 /
    // 0.9 = 100. With a VAT of 0 the gross entry does not change it.
    const int discounted = addLine({-1, 90, 0, 0, 10, 0, u"karton"_s, 3});
    // No unit of this name is found, so the line is expected to keep the unit id 5 instead of
    // losing it.
    const int unknownUnit = addLine({-1, 50, 0, 0, 0, 0, u"hordó"_s, 5});
    const bool before = form().fUnitPriceInBrutto;
    // Gross entry is a flag of the data module, which other code reads as well; the earlier value
    // is kept and put back at the end.
    form().fUnitPriceInBrutto = true;
    currency().refreshPrice();
    EXPECT_NEAR(shownNumber(gross, u"Egysegar_Kedv"_s), 127, 1e-9);
    EXPECT_NEAR(shownNumber(gross, u"Egysegar_Calc"_s), 127, 1e-9);
    EXPECT_NEAR(shownNumber(discounted, u"Egysegar_Origin"_s), 100, 1e-9);
    EXPECT_EQ(lineNumber(gross, u"MEID"_s), 7001);
    EXPECT_EQ(lineNumber(discounted, u"MEID"_s), 7001);
    EXPECT_EQ(lineNumber(unknownUnit, u"MEID"_s), 5);
    EXPECT_DOUBLE_EQ(lineNumber(gross, u"EGYSEGAR"_s), 100); // the stored price stays
    form().fUnitPriceInBrutto = before;
}

// A line whose price held in memory went stale is refreshed, whichever price it is; the lines
// that hold their refreshed prices keep them.
TEST_F(InvoiceCurrencyTest, RefreshPriceRewritesEachStalePriceOfALine)
{
    newDraft();
    const int discounted = addLine({-1, 90, 27, 0, 10});
    const int plain = addLine({-1, 50});
    currency().refreshPrice();
    const QStringList fields{u"Egysegar_Kedv"_s, u"Egysegar_Origin"_s, u"Egysegar_Calc"_s};
    const QList<double> refreshed{90, 100, 90};
    for (qsizetype i = 0; i < fields.size(); ++i)
        ASSERT_NEAR(shownNumber(discounted, fields[i]), refreshed[i], 1e-9) << qPrintable(fields[i]);

    // (The discounted price cannot go stale alone: its rule writes the unit price after it.)
    DataSet &lines = form().SzlakitT_TMP;
    // A stale price, and an emptied one.
    const QList<std::pair<QString, QVariant>> cases{{u"Egysegar_Origin"_s, 7.0},
                                                    {u"Egysegar_Calc"_s, 7.0},
                                                    {u"Egysegar_Origin"_s, QVariant()},
                                                    {u"Egysegar_Calc"_s, QVariant()}};
    // Each pass starts from the prices repaired by the refreshPrice() of the pass before, so only
    // one price is wrong at a time.
    for (const auto &[stale, value] : cases) {
        SCOPED_TRACE(stale.toStdString() + (value.isNull() ? " emptied" : " stale"));
        ASSERT_TRUE(lines.locate(u"ID"_s, discounted));
        lines.Tag = 1; // the rules quiet: only this price changes
        lines.edit();
        lines.fieldByName(stale).setValue(value);
        lines.post();
        // The rules must be on again before refreshPrice(), which is to be tested under normal
        // conditions.
        lines.Tag = 0;
        // Makes sure the wrong or emptied value really is in the dataset; otherwise the checks
        // after the refresh would pass without anything having been repaired.
        ASSERT_EQ(lines.fieldByName(stale).isNull(), value.isNull());
        if (!value.isNull()) {
            ASSERT_NEAR(shownNumber(discounted, stale), 7, 1e-9);
        }

        currency().refreshPrice();
        for (qsizetype i = 0; i < fields.size(); ++i)
            EXPECT_NEAR(shownNumber(discounted, fields[i]), refreshed[i], 1e-9)
                << qPrintable(fields[i]);
        EXPECT_NEAR(shownNumber(plain, u"Egysegar_Calc"_s), 50, 1e-9);
        EXPECT_DOUBLE_EQ(lineNumber(discounted, u"EGYSEGAR"_s), 90);
    }
}

TEST_F(InvoiceCurrencyTest, TheCloseChecksTheCashLimitAndTheDefaultCurrencysFactor)
{
    newDraft();
    addLine({-1, 1000}); // 1270 gross
    // The limit counts in thousands: a gross total of 1270 is above a limit of 1, meaning 1000,
    // and below a limit of 2, meaning 2000.
    config().SetPriceLimitInCash(1);
    EXPECT_TRUE(currency().priceLimitInCashExceeded());
    config().SetPriceLimitInCash(2);
    EXPECT_FALSE(currency().priceLimitInCashExceeded());
    // In euro the same forint value: 2.5 net, 3.175 gross = 1270 forints.
    ASSERT_TRUE(currency().changeCurrency(u"Euró"_s));
    config().SetPriceLimitInCash(1);
    // The total is turned back into the default currency before it is compared: 3.175 / 0.0025 =
    // 1270, again above 1000.
    EXPECT_TRUE(currency().priceLimitInCashExceeded());

    // A factor other than 1 is wrong for the default currency alone, so the euro's 0.0025 passes
    // here.
    EXPECT_FALSE(currency().baseCurrencyFactorWrong());
    TCurrencyData base;
    form().GetDefaultCurrencyData(base);
    ASSERT_TRUE(currency().changeCurrency(base.Title));
    EXPECT_FALSE(currency().baseCurrencyFactorWrong());
    form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET EUROSZORZO=1.5"_s);
    form().ForceRefreshTable(form().SzlakifT_TMP);
    EXPECT_TRUE(currency().baseCurrencyFactorWrong());
}

// The close warns about a cash invoice above the limit and goes on; a default-currency draft
// with a factor other than 1 stops it with the currency pointed at.
TEST_F(InvoiceCurrencyTest, TheCloseAsksTheCurrencyChecks)
{
    config().SetProviderSepAddr(true); // the issuer's address is kept split
    newDraft();
    addLine({-1, 1000});
    // The limit concerns cash invoices only, so the test first makes sure that a new draft's pay
    // mode counts as cash.
    ASSERT_TRUE(form().PaymodeInCash(headerValue(u"FIZMOD"_s).toString()));
    config().SetPriceLimitInCash_Enabled(true);
    config().SetPriceLimitInCash(1);
    const QString limitWarning =
        u"A számla értéke meghaladja a készpénzes számlák számára beállított maximális értéket!"_s;
    const auto shown = [this](const QString &start) {
        for (const ScriptedDialogs::Shown &message : m_dialogs.shown) {
            if (message.text.startsWith(start))
                return true;
        }
        return false;
    };
    // Questions raised by the close are answered with No. The draft has to outlive this first
    // click, because the second half goes on with it.
    m_dialogs.fallback = crNo;
    editor().close().BuCloseszamlaClick();
    EXPECT_TRUE(shown(limitWarning));

    // Forgets the first click's messages, so that a later hit can only come from the second one.
    m_dialogs.shown.clear();
    // 250 means 250000, far above this invoice, so the limit stays quiet and the factor check
    // alone can stop the close.
    config().SetPriceLimitInCash(250);
    form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET EUROSZORZO=1.5"_s);
    form().ForceRefreshTable(form().SzlakifT_TMP);
    EXPECT_FALSE(editor().close().BuCloseszamlaClick());
    EXPECT_FALSE(shown(limitWarning));
    EXPECT_TRUE(shown(u"Ellentmondást találtunk"_s));
    EXPECT_TRUE(balloonAt(u"CbCurrencyList_NewInvoice"_s));
    EXPECT_EQ(draftCount(), 1);
}

// The rates come from a server on 127.0.0.1 through the data module's download.
class InvoiceRateDownloadTest : public InvoiceCurrencyTest
{
protected:
    // Each test gets its own certificate authority and server. The authority that signs the
    // server's certificate must be the one whose file is given to the transport, or the HTTPS
    // connection would fail before any rate arrived.
    void SetUp() override
    {
        InvoiceCurrencyTest::SetUp();
        if (HasFatalFailure())
            return;
        m_ca.writeCertificate(m_caFolder.filePath(u"test-ca.pem"_s));
        m_server = std::make_unique<HttpsTestServer>(m_ca.issueServerCertificate());
        form().MNB_WSDL.transport().SetCAFile(m_caFolder.filePath(u"test-ca.pem"_s));
        config().SetMNBExchangeRateServiceURL(m_server->url(u"/arfolyamok.asmx"_s));
    }
    void answer(int status, const QByteArray &euroRate)
    {
        // Takes effect for the requests that follow. The status and the rate are captured by
        // value, since the handler runs long after this call has returned. The rate is given as
        // forints for one euro.
        m_server->setHandler([status, euroRate](const HttpRequest &) {
            return mnbEuroRateReply(status, euroRate);
        });
    }

    // The transport is given the path of a file in this folder, so the folder has to exist as long
    // as rates are being downloaded.
    QTemporaryDir m_caFolder;
    TestCertificateAuthority m_ca;
    std::unique_ptr<HttpsTestServer> m_server;
};

TEST_F(InvoiceRateDownloadTest, TheNewRateConvertsTheLinesOrOnlyTheHeader)
{
    newDraft();
    ASSERT_TRUE(currency().changeCurrency(u"Euró"_s));
    const int line = addLine({-1, 2.5});

    config().SetRecalcAfterMNBrefresh(false);
    answer(200, "400");
    ASSERT_TRUE(currency().refreshExchangeRates(u"Euró"_s));
    EXPECT_NEAR(headerValue(u"EUROSZORZO"_s).toDouble(), 1 / 400.0, 1e-12);
    EXPECT_DOUBLE_EQ(lineNumber(line, u"EGYSEGAR"_s), 2.5);
    EXPECT_TRUE(balloonAt(u"ESzlaSzorzo"_s));

    config().SetRecalcAfterMNBrefresh(true);
    answer(200, "500");
    ASSERT_TRUE(currency().refreshExchangeRates(u"Euró"_s));
    EXPECT_NEAR(headerValue(u"EUROSZORZO"_s).toDouble(), 1 / 500.0, 1e-12);
    // The line follows the new rate: 2.5 / 0.0025 = 1000 forints, and 1000 / 500 = 2 euros.
    EXPECT_NEAR(lineNumber(line, u"EGYSEGAR"_s), 2, 1e-9);
    EXPECT_EQ(m_server->requests().size(), 2);
}

TEST_F(InvoiceRateDownloadTest, AFailedDownloadChangesNothing)
{
    newDraft();
    ASSERT_TRUE(currency().changeCurrency(u"Euró"_s));
    addLine({-1, 2.5});
    const QString before = snapshot();
    m_view.balloons.clear();
    answer(500, "400");
    EXPECT_FALSE(currency().refreshExchangeRates(u"Euró"_s));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(m_view.balloons.isEmpty());
    EXPECT_FALSE(m_dialogs.shown.isEmpty()); // the download tells its own error
}

// The deposit tab's download: the deposit draft's currency takes its new factor; a failed
// download changes nothing.
TEST_F(InvoiceRateDownloadTest, TheDepositDraftTakesTheDownloadedRate)
{
    // The deposit tab's logic shares the editor's environment, header, totals and lifecycle but
    // keeps its draft in a dataset of its own, Elo_SzlakifT_TMP, which is why headerValue() is not
    // used here.
    InvoiceDeposit deposit(editor().environment(), editor().header(), editor().totals(),
                           editor().lifecycle());
    ASSERT_TRUE(deposit.newDepositInvoice());
    ASSERT_TRUE(deposit.currencyChanged(u"Euró"_s));
    DataSet &header = form().Elo_SzlakifT_TMP;
    m_view.balloons.clear();

    answer(200, "400");
    ASSERT_TRUE(deposit.refreshExchangeRates(u"Euró"_s));
    EXPECT_NEAR(header.fieldByName(u"EUROSZORZO"_s).asFloat(), 1 / 400.0, 1e-12);
    EXPECT_TRUE(balloonAt(u"EdCurrFactor_DepInv"_s));

    m_view.balloons.clear();
    // The rate sent differs from the one in use, so a failed reply taken by mistake would show as
    // 1 / 500 in the factor.
    answer(500, "500");
    EXPECT_FALSE(deposit.refreshExchangeRates(u"Euró"_s));
    EXPECT_NEAR(header.fieldByName(u"EUROSZORZO"_s).asFloat(), 1 / 400.0, 1e-12);
    EXPECT_TRUE(m_view.balloons.isEmpty());
    deposit.getCancelDepositInvoice();
}

// Reverse charge and export: an export invoice's lines keep its key when reverse charge is
// ticked, and the key menu lists the foreign-sales keys only.
class InvoiceVatKeysTest : public InvoiceCurrencyTest
{
protected:
    void SetUp() override
    {
        InvoiceCurrencyTest::SetUp();
        if (HasFatalFailure())
            return;
        // Key 901 is marked for foreign sales and 902 is not, so the tests can tell whether that
        // mark decides or the mere existence of a key.
        form().DataBase.execute(u"INSERT INTO TAX (ID, NAME, TAXVALUE, INFOREIGNSALES) VALUES "
                                "(901, 'Export 0', 0, 1)"_s);
        form().DataBase.execute(u"INSERT INTO TAX (ID, NAME, TAXVALUE, INFOREIGNSALES) VALUES "
                                "(902, 'Belföld 5', 5, 0)"_s);
    }
    InvoiceVatKeys &keys() { return editor().vatKeys(); }
};

TEST_F(InvoiceVatKeysTest, ReverseChargeOnAnExportInvoiceKeepsTheExportKey)
{
    newDraft();
    const int product = addLine({addProduct(1000, forintId()), 1000, 27, 0});
    const int typed = addLine({-1, 500, 27, 0});
    keys().exportClicked(true, false, 901);
    EXPECT_EQ(headerValue(u"EXPORTSZAMLA"_s).toInt(), 1);
    EXPECT_EQ(lineNumber(product, u"AFAAZO"_s), 901);

    // The export box is passed as ticked, and export wins: both lines stay on 901 although the
    // header now records the reverse charge as well.
    keys().reverseChargeClicked(true, true, 901, false);
    EXPECT_EQ(headerValue(u"CONVERSEVATPAY"_s).toInt(), 1);
    EXPECT_EQ(lineNumber(product, u"AFAAZO"_s), 901);
    EXPECT_EQ(lineNumber(typed, u"AFAAZO"_s), 901);

    // Without export, reverse charge puts the hand-typed lines on the reverse-charge key.
    keys().exportClicked(false, true, 901);
    EXPECT_EQ(lineNumber(typed, u"AFAAZO"_s), -100);
}

TEST_F(InvoiceVatKeysTest, TheReverseChargeWarningIsForForeignCustomersOnly)
{
    const struct
    {
        QString country;
        bool warned;
    } cases[] = {{u"hu"_s, false}, {u"HU"_s, false}, {u"AT"_s, true}};
    newDraft();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.country.toStdString());
        DataSet &header = form().SzlakifT_TMP;
        header.edit();
        header.fieldByName(u"CUSTOMER_COUNTRYCODE"_s).setAsString(c.country);
        header.post();
        // Cleared for each country, or the balloon of an earlier pass would count for the next
        // one. Upper and lower case HU are both domestic.
        m_view.balloons.clear();
        keys().reverseChargeClicked(true, false, 0, true);
        EXPECT_EQ(balloonAt(u"DbchbConverseVatPay"_s), c.warned);
        EXPECT_EQ(headerValue(u"CONVERSEVATPAY"_s).toInt(), 1); // stays ticked
    }
}

TEST_F(InvoiceVatKeysTest, TheKeyButtonShowsForeignSalesKeysOnly)
{
    EXPECT_EQ(keys().shownKey(901).caption, u"Export 0"_s);
    EXPECT_EQ(keys().shownKey(901).id, 901);
    // 902 exists but is domestic, 999 has no row and 0 means no key chosen. The button treats the
    // three alike: dots for a caption and 0 for the id.
    for (const int other : {902, 999, 0}) {
        EXPECT_EQ(keys().shownKey(other).caption, u"..."_s);
        EXPECT_EQ(keys().shownKey(other).id, 0);
    }
    const QList<InvoiceVatKeys::Key> listed = keys().exportKeys(901);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0].checked);
    EXPECT_TRUE(keys().prepareKeyMenu());

    newDraft();
    const int line = addLine({-1, 100, 27, 0});
    // Set to 0 first, so that finding 901 below proves that the choice itself stored it.
    config().SetLastUsedExportVatID(0);
    const InvoiceVatKeys::Shown chosen = keys().chooseExportKey(901, true, false);
    EXPECT_EQ(chosen.caption, u"Export 0"_s);
    EXPECT_EQ(config().GetLastUsedExportVatID(), 901);
    // With export ticked, choosing a key puts it on the existing lines at once.
    EXPECT_EQ(lineNumber(line, u"AFAAZO"_s), 901);
}

TEST_F(InvoiceVatKeysTest, WithoutForeignSalesKeysTheMenuSendsToTheMaintenance)
{
    form().DataBase.execute(u"UPDATE TAX SET INFOREIGNSALES=0"_s);
    EXPECT_FALSE(keys().prepareKeyMenu());
    // The wish to open the maintenance sheet arrives through the callback given to
    // startWebshopEditor in SetUp.
    EXPECT_EQ(m_mainTabs, QStringList{u"MTsMaintenance"_s});
    EXPECT_TRUE(balloonAt(u"BuSelectExportVatKey"_s));
}

TEST_F(InvoiceCurrencyTest, ThePaidBoxStoresOrClearsThePaidDateAndWarns)
{
    newDraft();
    const QDate today = QDate::currentDate();
    config().SetWarningIfPaidDateIsEarlierThanInvDate(true);
    config().SetWarningIfPaidDateIsLaterThanToday(true);
    // The cash pay mode of the new draft has paid it today: unticking clears the date.
    editor().header().paidBoxClicked(0, false, today);
    EXPECT_EQ(headerValue(u"FIZETVE"_s).toInt(), 0);
    EXPECT_TRUE(headerValue(u"FIZETVEDATUM"_s).isNull());

    // Returns the date that is then in force. The warning does not refuse anything: a paid date
    // three days back is stored all the same.
    EXPECT_EQ(editor().header().paidBoxClicked(0, true, today.addDays(-3)), today.addDays(-3));
    EXPECT_EQ(headerValue(u"FIZETVE"_s).toInt(), 1);
    EXPECT_EQ(headerValue(u"FIZETVEDATUM"_s).toDateTime().date(), today.addDays(-3));
    ASSERT_EQ(m_view.balloons.size(), 1);
    EXPECT_EQ(m_view.balloons[0].text, u"A fizetve-dátum kisebb a számla kelténél!"_s);
    // A stored paid date stays when the box is ticked again.
    EXPECT_EQ(editor().header().paidBoxClicked(0, true, today), today.addDays(-3));

    m_view.balloons.clear();
    // Changing the date replaces the stored one, unlike ticking the box again, which keeps it. The
    // date is stored despite the warning.
    editor().header().paidDateChanged(0, today.addDays(2));
    EXPECT_EQ(headerValue(u"FIZETVEDATUM"_s).toDateTime().date(), today.addDays(2));
    ASSERT_EQ(m_view.balloons.size(), 1);
    EXPECT_EQ(m_view.balloons[0].text, u"A fizetve-dátum nagyobb a mai napnál!"_s);

    m_view.balloons.clear();
    config().SetWarningIfPaidDateIsLaterThanToday(false);
    editor().header().paidDateChanged(0, today.addDays(3));
    // The date is not before the issue date either, so the other warning, still switched on, has
    // nothing to say.
    EXPECT_TRUE(m_view.balloons.isEmpty());

}

TEST_F(InvoiceCurrencyTest, LeavingAnIssueDateAfterTodayIsTold)
{
    newDraft();
    // Today is the last date accepted in silence; one day more is the first that is told. The
    // index 0 is the one handed to issueDateLeft().
    m_view.issue[0] = QDate::currentDate();
    editor().header().issueDateLeft(0);
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    m_view.issue[0] = QDate::currentDate().addDays(1);
    editor().header().issueDateLeft(0);
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_TRUE(m_dialogs.shown[0].text.startsWith(u"A kiválasztott dátum nagyobb a mai napnál!"_s));
}

} // namespace
