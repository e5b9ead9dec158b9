// The invoice draft's line entry over the webshop module's product pick list: the search of the
// input panel, its list moves, taking a product or a free-text line, the line buttons and the
// addition by barcode.

#include "webshopeditortesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "tests/webshop/webshoptesting.h"
#include "webshop/wsdataform.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Drives the draft editor's InvoiceLines against a real database and reads the result back from
// SZLAKIT_TMP with SQL. Products go in first, then newDraft opens the draft; searchProduct returns
// a Selection whose enterText is handed to takeProduct, which writes the line. The pick list
// ProductListQ, the configuration and the recorded balloons and dialogs are shared state, so a
// test prepares them before the call that uses them.
class InvoiceLineEntryTest : public WebshopEditorTest
{
protected:
    void SetUp() override
    {
        WebshopEditorTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so without this
        // check the editor would be started on a half-made fixture.
        if (HasFatalFailure())
            return;
        // Appended to the items already there, which stay in use. The balloon test expects
        // "Hiányzó adat (Tétel)", put together from these two texts.
        m_language.setItems(m_language.Items() + QStringList{
                                                     u"MissingDataInformation=Hiányzó adat"_s,
                                                     u"InvoiceItemCaption=Tétel"_s,
                                                 });
        startWebshopEditor();
    }

    // Stores the price and barcode in PRODUCT and the name in a separate 'hu' description row
    // under the same ID. The ID is returned so that a test can compare it with the line's CIKKAZO.
    int addProduct(const QString &name, double price, const QString &barcode = {})
    {
        const int id = form().GetNewID();
        form().DataBase.execute(
            u"INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, ACTIVEITEM, "
            "QUANTITY, TAX, TAXID, QU, BARCODE) VALUES (?, ?, 0, 0, 0, 1, 0, 27, 0, 'db', ?)"_s,
            {id, price, barcode});
        form().DataBase.execute(
            u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"_s,
            {id, name});
        // The webshop module's open product table sees the new row.
        if (m_ws->ProductT().isActive())
            m_ws->ProductT().refresh();
        return id;
    }
    // Closes a pick list that is already open, so the next searchProduct starts from a closed one.
    // A failed assertion here ends the helper alone; the calling test runs on.
    void newDraft()
    {
        ASSERT_TRUE(editor().lifecycle().newInvoice());
        if (m_ws->ProductListQ.isActive())
            m_ws->ProductListQ.close();
    }
    // Counts the rows of the whole table without asking for the draft's ID, which is enough while
    // a test has one draft.
    int lines() { return scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s); }
    // Both arguments are pasted into the SQL as they are, so the column may be an expression such
    // as COALESCE(CIKKAZO, 0) and the condition has to be complete. The condition 1=1 suits a
    // draft with a single line.
    QVariant lineValue(const QString &column, const QString &where)
    {
        return form().DataBase.scalar(u"SELECT %1 FROM SZLAKIT_TMP WHERE %2"_s.arg(column, where));
    }
    InvoiceLines &entry() { return editor().lines(); }

};

// Typing narrows the pick list (with the new search method) or only moves it (without), and the
// first name that begins with the text becomes what Enter takes.
TEST_F(InvoiceLineEntryTest, TypingNarrowsOrLocatesByTheSearchMethod)
{
    for (const QString &name : {u"Abroncs"_s, u"Csavar"_s, u"Kábel"_s, u"Lábas"_s, u"Szabó kés"_s})
        addProduct(name, 100);
    newDraft();
    // The search ignores case but not accents: "ab" keeps Abroncs and Szabó kés, while Kábel and
    // Lábas, with their á, are not counted. Of the two kept, Abroncs begins with the text and so
    // becomes enterText.
    const struct
    {
        bool newMethod;
        QString typed;
        int listed;
        bool located;
        QString enterText;
        bool chosen;
    } cases[] = {
        {true, u"ab"_s, 2, true, u"Abroncs"_s, true},       // contains "ab" in any case
        {false, u"ab"_s, 5, true, u"Abroncs"_s, true},      // nothing hidden
        {true, u"csav"_s, 1, true, u"Csavar"_s, true},
        {true, u"zabó"_s, 1, true, u"Szabó kés"_s, true},   // the only entry counts as found
        {false, u"xyz"_s, 5, false, u"xyz"_s, false},       // no entry: the typed text
        {true, u"xyz"_s, 0, false, u"xyz"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + (c.newMethod ? " new" : " old"));
        // The method changes between searches on the same running editor, so the setting has to
        // take effect at the next search and not at the next start.
        config().SetNewSearchMethod(c.newMethod);
        const InvoiceLines::Selection shown = entry().searchProduct(c.typed);
        EXPECT_EQ(m_ws->ProductListQ.recordCount(), c.listed);
        EXPECT_EQ(shown.located, c.located);
        EXPECT_EQ(shown.enterText, c.enterText);
        EXPECT_EQ(shown.entryChosen, c.chosen);
        // Closing the list has to drop its filter as well. Otherwise the two names left by the
        // first case could still be all that the second one sees, which expects five.
        entry().closeProductList();
        EXPECT_FALSE(m_ws->ProductListQ.filtered());
    }
}

TEST_F(InvoiceLineEntryTest, PageDownMovesSevenRowsAndStopsAtTheEnds)
{
    // One-digit numbers keep the name order equal to the order of insertion, so row n + 1 holds
    // "Termék n".
    for (int i = 0; i < 10; ++i)
        addProduct(u"Termék %1"_s.arg(i), 10);
    newDraft();
    config().SetNewSearchMethod(true);
    entry().searchProduct(u"term"_s);
    ASSERT_EQ(m_ws->ProductListQ.recNo(), 1);
    // From row 1 seven steps lead to Termék 7. Seven more would pass the tenth row, so the move
    // ends on Termék 9; one back gives 8, seven back 1, and the last move stops at 0.
    EXPECT_EQ(entry().moveProductList(7, u"term"_s).enterText, u"Termék 7"_s);
    EXPECT_EQ(entry().moveProductList(7, u"term"_s).enterText, u"Termék 9"_s);
    EXPECT_EQ(entry().moveProductList(-1, u"term"_s).enterText, u"Termék 8"_s);
    EXPECT_EQ(entry().moveProductList(-7, u"term"_s).enterText, u"Termék 1"_s);
    EXPECT_EQ(entry().moveProductList(-7, u"term"_s).enterText, u"Termék 0"_s);
}

TEST_F(InvoiceLineEntryTest, EnterTakesTheChosenProductIntoTheDraftWithItsPrice)
{
    const int bolt = addProduct(u"Csavar"_s, 120);
    addProduct(u"Kábel"_s, 300);
    newDraft();
    // The search method is left as configured: "csa" begins Csavar and no other name here, so both
    // methods find the same entry.
    const InvoiceLines::Selection shown = entry().searchProduct(u"csa"_s);
    ASSERT_EQ(shown.enterText, u"Csavar"_s);
    EXPECT_EQ(entry().takeProduct(shown.enterText), InvoiceLines::Taken::Product);
    ASSERT_EQ(lines(), 1);
    EXPECT_EQ(lineValue(u"CIKKAZO"_s, u"1=1"_s).toInt(), bolt);
    EXPECT_EQ(lineValue(u"CIKKNEV"_s, u"1=1"_s).toString(), u"Csavar"_s);
    EXPECT_DOUBLE_EQ(lineValue(u"EGYSEGAR"_s, u"1=1"_s).toDouble(), 120);
    // The line has to carry the ID of the open draft's header, which is what ties the two tables
    // together.
    EXPECT_EQ(lineValue(u"SZAMLAAZO"_s, u"1=1"_s).toInt(),
              form().SzlakifT_TMP.fieldByName(u"ID"_s).asInteger());

    // A second product goes into a new line.
    ASSERT_TRUE(entry().newLine());
    const InvoiceLines::Selection cable = entry().searchProduct(u"káb"_s);
    EXPECT_EQ(entry().takeProduct(cable.enterText), InvoiceLines::Taken::Product);
    EXPECT_EQ(lines(), 2);
    // With two lines in the draft the condition has to name one, so 1=1 no longer serves.
    EXPECT_DOUBLE_EQ(lineValue(u"EGYSEGAR"_s, u"CIKKNEV='Kábel'"_s).toDouble(), 300);
}

TEST_F(InvoiceLineEntryTest, UnmatchedTextBecomesAFreeTextLineWithoutAProduct)
{
    addProduct(u"Csavar"_s, 120);
    newDraft();
    const int products = scalar(u"SELECT COUNT(*) FROM PRODUCT"_s);
    // The apostrophes would end a quoted literal early if the text were pasted into a filter or a
    // statement unescaped. The stored name has to equal the typed one, character for character.
    const QString typed = u"Szerelés 'O'Neil' módra"_s;
    const InvoiceLines::Selection shown = entry().searchProduct(typed);
    ASSERT_FALSE(shown.entryChosen);
    EXPECT_EQ(entry().takeProduct(shown.enterText), InvoiceLines::Taken::FreeText);
    ASSERT_EQ(lines(), 1);
    EXPECT_EQ(lineValue(u"CIKKNEV"_s, u"1=1"_s).toString(), typed);
    // COALESCE accepts a null as well as a zero product ID; either means that the line has no
    // product.
    EXPECT_EQ(lineValue(u"COALESCE(CIKKAZO, 0)"_s, u"1=1"_s).toInt(), 0);
    EXPECT_DOUBLE_EQ(lineValue(u"EGYSEGAR"_s, u"1=1"_s).toDouble(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PRODUCT"_s), products);
}

TEST_F(InvoiceLineEntryTest, TheSameBarcodeTwiceRaisesOneLineAndAnUnknownOneChangesNothing)
{
    const int cable = addProduct(u"Kábel"_s, 300, u"5990001"_s);
    addProduct(u"Csavar"_s, 120, u"5990002"_s);
    // No draft: nothing is added.
    EXPECT_FALSE(entry().addItemByBarcode(u"5990001"_s, 1));
    newDraft();
    EXPECT_TRUE(entry().addItemByBarcode(u"5990001"_s, 1));
    // The second scan finds the product's line and adds to its quantity, 1 + 2 = 3, instead of
    // making another line.
    EXPECT_TRUE(entry().addItemByBarcode(u"5990001"_s, 2));
    ASSERT_EQ(lines(), 1);
    EXPECT_EQ(lineValue(u"CIKKAZO"_s, u"1=1"_s).toInt(), cable);
    EXPECT_DOUBLE_EQ(lineValue(u"MENNYISEG"_s, u"1=1"_s).toDouble(), 3);

    // These six digits begin both stored barcodes, so a search by prefix would have found a
    // product here.
    EXPECT_FALSE(entry().addItemByBarcode(u"599000"_s, 1)); // only an exact barcode counts
    EXPECT_FALSE(entry().addItemByBarcode(u"nincs"_s, 1));
    EXPECT_EQ(lines(), 1);
    EXPECT_DOUBLE_EQ(lineValue(u"MENNYISEG"_s, u"1=1"_s).toDouble(), 3);

    EXPECT_TRUE(entry().addItemByBarcode(u"5990002"_s, 4));
    EXPECT_EQ(lines(), 2);
    EXPECT_DOUBLE_EQ(lineValue(u"MENNYISEG"_s, u"CIKKNEV='Csavar'"_s).toDouble(), 4);
}

TEST_F(InvoiceLineEntryTest, AnIncompleteLineIsNotSavedAndTheBalloonSaysSo)
{
    newDraft();
    ASSERT_TRUE(entry().newLine());
    // The new line has no name yet.
    EXPECT_FALSE(entry().saveLine());
    // The new line exists in the open dataset alone until it is saved, so the table has no row
    // yet.
    EXPECT_EQ(lines(), 0);
    ASSERT_FALSE(m_view.balloons.isEmpty());
    EXPECT_EQ(m_view.balloons.last().title, u"Warning!"_s);
    EXPECT_EQ(m_view.balloons.last().text, u"Hiányzó adat (Tétel)"_s);
    // Nor does another new line start over it.
    EXPECT_FALSE(entry().newLine());

    // Deleting drops the unsaved line; a saved one is deleted from the draft.
    entry().deleteLine();
    // Browse state shows that the pending insert was given up and not posted.
    EXPECT_EQ(form().SzlakitT_TMP.state(), DataSetState::Browse);
    EXPECT_TRUE(entry().searchProduct(u"Javítás"_s).enterText == u"Javítás"_s);
    // No newLine call comes before this one: takeProduct starts a line by itself when none is
    // being edited.
    EXPECT_EQ(entry().takeProduct(u"Javítás"_s), InvoiceLines::Taken::FreeText);
    EXPECT_EQ(lines(), 1);
    // An answer is prepared for the deletion of the saved line; the unsaved one above was dropped
    // without one.
    m_dialogs.confirmationAnswers = {crYes};
    entry().deleteLine();
    EXPECT_EQ(lines(), 0);
}

} // namespace
