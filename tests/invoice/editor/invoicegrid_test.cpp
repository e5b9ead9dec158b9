// The invoice draft's line grid: its columns by the settings, the key rules, the row order, and
// the VAT and unit choices written into a line.

#include "invoicegridtesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Action = InvoiceGrid::KeyAction;

// keyDown is called without an instance, so its answer rests only on the arguments listed here,
// and neither a draft nor a database is needed.
TEST(InvoiceGridKeys, KeyDownBlocksDeleteOnDepositLinesMovesRowsWithCtrlAndKeepsTypedLines)
{
    const struct
    {
        int key;
        // Delete on a deposit line is eaten with or without Ctrl, but the row moves want Ctrl
        // alone: Ctrl+Shift+Down on row 1 of 3 has room to move and is still left to the grid.
        Qt::KeyboardModifiers modifiers;
        bool deposit;
        // Counted from 1, so with 3 lines row 1 has no neighbour above and row 3 has none below.
        int rowNr;
        int lines;
        bool typed;
        // Eaten with neither move set means that the key is stopped and nothing else happens.
        // Ctrl+Up on row 1 answers so: the key does not reach the grid, although the line has
        // nowhere to go.
        bool eaten, up, down;
    } cases[] = {
        {Qt::Key_Delete, {}, true, 2, 3, false, true, false, false},
        {Qt::Key_Delete, Qt::ControlModifier, true, 2, 3, false, true, false, false},
        {Qt::Key_Delete, {}, false, 2, 3, false, false, false, false},
        {Qt::Key_Up, Qt::ControlModifier, false, 2, 3, false, true, true, false},
        {Qt::Key_Up, Qt::ControlModifier, false, 1, 3, false, true, false, false}, // first line
        {Qt::Key_Down, Qt::ControlModifier, false, 2, 3, false, true, false, true},
        {Qt::Key_Down, Qt::ControlModifier, false, 3, 3, false, true, false, false}, // last line
        {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, false, 1, 3, false, false, false,
         false},
        {Qt::Key_Up, {}, false, 2, 3, false, false, false, false},
        // Escape outside a cell editor: a line with typed values keeps them; an untouched one
        // is the grid's to cancel.
        {Qt::Key_Escape, {}, false, 2, 3, true, true, false, false},
        {Qt::Key_Escape, {}, false, 2, 3, false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " row " << c.rowNr << " typed " << c.typed);
        const InvoiceGrid::KeyDown result =
            InvoiceGrid::keyDown(c.key, c.modifiers, c.deposit, c.rowNr, c.lines, c.typed);
        EXPECT_EQ(result.eaten, c.eaten);
        EXPECT_EQ(result.moveUp, c.up);
        EXPECT_EQ(result.moveDown, c.down);
    }
}

// Each row gives one typed character in one column and the three separate answers to it: what to
// do with the key, whether to step to the next column, and whether the line is to be checked.
TEST(InvoiceGridKeys, KeyPressRulesByColumn)
{
    const struct
    {
        // Names match without regard to case: "cikknev" opens the panel as "CIKKNEV" does, and the
        // double click below takes both "AFANEV" and "AfaNev".
        QString field;
        QChar key;
        bool deposit;
        // Decides whether the name cell opens its input panel. Armed, 'k' gives OpenPanelTyping
        // and Enter gives OpenPanelEnter, which stays in the column; unarmed, both keys pass and
        // Enter steps on.
        bool armed;
        bool vatReadOnly;
        bool last;
        Action action;
        // Enter can ask for a picker and the next column in one answer, as in AfaNev and ME. In
        // the last column it passes without a step.
        bool next;
        // Independent of the action: a letter swallowed in MENNYISEG still asks for the check,
        // while '-' passed in SZJ does not.
        bool check;
    } cases[] = {
        {u"CIKKNEV"_s, u'k', false, true, false, false, Action::OpenPanelTyping, false, true},
        {u"cikknev"_s, u'\r', false, true, false, false, Action::OpenPanelEnter, false, true},
        {u"CIKKNEV"_s, u'k', false, false, false, false, Action::Pass, false, true},
        {u"CIKKNEV"_s, u'\r', false, false, false, false, Action::Pass, true, true},
        {u"CIKKNEV"_s, u'k', true, true, false, false, Action::Swallow, false, false}, // deposit
        {u"MENNYISEG"_s, u'e', false, true, false, false, Action::Swallow, false, true},
        {u"MENNYISEG"_s, u'E', false, true, false, false, Action::Swallow, false, true},
        {u"MENNYISEG"_s, u'x', false, true, false, false, Action::Swallow, false, true},
        {u"MENNYISEG"_s, u'5', false, true, false, false, Action::Pass, false, true},
        {u"MENNYISEG"_s, u'\r', false, true, false, false, Action::Pass, true, true},
        {u"AfaNev"_s, u'x', false, true, false, false, Action::Swallow, false, true},
        {u"AfaNev"_s, u'\r', false, true, false, false, Action::VatPicker, true, true},
        {u"AfaNev"_s, u'\r', true, true, false, false, Action::VatPicker, true, true}, // deposit
        {u"AfaNev"_s, u'\r', false, true, true, false, Action::Pass, true, true},      // export
        {u"ME"_s, u'\r', false, true, false, false, Action::UnitPicker, true, true},
        {u"ME"_s, u'x', false, true, false, false, Action::Pass, false, true},
        {u"Ertek"_s, u'\r', false, true, false, true, Action::Pass, false, true},     // last column
        {u"SZJ"_s, u'-', false, true, false, false, Action::Pass, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field.toStdString() + " " + QString(c.key).toStdString());
        const InvoiceGrid::KeyPress result =
            InvoiceGrid::keyPress(c.field, c.key, c.deposit, c.armed, c.vatReadOnly, c.last);
        EXPECT_EQ(result.action, c.action);
        EXPECT_EQ(result.nextColumn, c.next);
        // For a key swallowed on a deposit line the check flag is left open, so the value in that
        // row of the table is not compared. Swallowed keys on ordinary lines are still held to it.
        if (c.action != Action::Swallow || !c.deposit) {
            EXPECT_EQ(result.lineCheck, c.check);
        }
    }
    // A double click opens the same pickers as Enter. The second argument stands for a read-only
    // VAT cell, which then opens nothing.
    EXPECT_EQ(InvoiceGrid::doubleClick(u"AFANEV"_s, false), Action::VatPicker);
    EXPECT_EQ(InvoiceGrid::doubleClick(u"AfaNev"_s, true), Action::Pass);
    EXPECT_EQ(InvoiceGrid::doubleClick(u"ME"_s, false), Action::UnitPicker);
    EXPECT_EQ(InvoiceGrid::doubleClick(u"CIKKNEV"_s, false), Action::Pass);
}

TEST(InvoiceGridKeys, ColumnsShowBySettings)
{
    // Joins the visible fields in the order columns() returns them, so one comparison fixes both
    // which columns show and their sequence.
    const auto shown = [](const InvoiceGrid::Settings &settings) {
        QStringList fields;
        for (const InvoiceGrid::ColumnSpec &column : InvoiceGrid::columns(settings))
            if (column.visible)
                fields << column.field;
        return fields.join(u',');
    };
    InvoiceGrid::Settings plain;
    // Has to be switched off by hand: the full set below leaves it at its default and still
    // expects KEDVEZMENY and Egysegar_Kedv.
    plain.useReduction = false;
    // The net value column only when asked for (AC_NEWINVOICE_NETSUMVALUE).
    EXPECT_EQ(shown(plain), u"ROWNR,SZJ,CIKKNEV,ME,MENNYISEG,Egysegar_Origin,AfaNev,Ertek"_s);
    InvoiceGrid::Settings all;
    all.netColumn = true;
    all.dataErasingCodes = true;
    all.envFeeHandled = true;
    all.envFeeFunction = 1;
    EXPECT_EQ(shown(all), u"ROWNR,SZJ,CIKKNEV,DATAERASINGCODEID,ENVFEEADDED,ME,MENNYISEG,"
                          "Egysegar_Origin,KEDVEZMENY,Egysegar_Kedv,EnvFeePrice_Brutto,"
                          "Egysegar_Calc,AfaNev,NettoErtek,Ertek"_s);
    // Fee mode 0 shows the fee icon column only; the fee mode needs fee handling.
    InvoiceGrid::Settings modeZero = all;
    modeZero.envFeeFunction = 0;
    EXPECT_FALSE(InvoiceGrid::columns(modeZero)[InvoiceGrid::ColEnvFeeGross].visible);
    EXPECT_TRUE(InvoiceGrid::columns(modeZero)[InvoiceGrid::ColEnvFee].visible);
    InvoiceGrid::Settings off = all;
    // The copy keeps envFeeFunction at 1, so both fee columns vanishing shows that the handling
    // switch outranks the mode.
    off.envFeeHandled = false;
    EXPECT_FALSE(InvoiceGrid::columns(off)[InvoiceGrid::ColEnvFee].visible);
    EXPECT_FALSE(InvoiceGrid::columns(off)[InvoiceGrid::ColPriceWithFee].visible);
    // The VAT name is typed into only on a domestic invoice.
    InvoiceGrid::Settings exportInvoice;
    exportInvoice.exportInvoice = true;
    EXPECT_TRUE(InvoiceGrid::columns(exportInvoice)[InvoiceGrid::ColVatName].readOnly);
    EXPECT_FALSE(InvoiceGrid::columns(plain)[InvoiceGrid::ColVatName].readOnly);
    // Hidden columns stay in the list with visible set to false, so the Col constants are valid
    // indexes under any settings. A column added to the enum needs its entry in columns() too.
    ASSERT_EQ(InvoiceGrid::columns(plain).size(), InvoiceGrid::ColumnCount);
    EXPECT_EQ(InvoiceGrid::columns(plain)[InvoiceGrid::ColName].width, 554);
}

class InvoiceGridTest : public WebshopInvoiceEditorTest
{
protected:
    // Reads the stored row numbers by SQL, past the grid's own data set, and writes them as
    // number:name, such as "1:Alma 2:Banán".
    QString order()
    {
        QStringList names;
        Cursor cursor = form().DataBase.openCursor(
            u"SELECT CIKKNEV, ROWNR FROM SZLAKIT_TMP ORDER BY ROWNR"_s);
        while (cursor.next())
            names << u"%1:%2"_s.arg(cursor.toInt(1)).arg(cursor.toString(0));
        return names.join(u' ');
    }
    // Taken from the open data set rather than a query, so it tells on which line the cursor
    // stands after a move.
    QString current() { return form().SzlakitT_TMP.fieldByName(u"CIKKNEV"_s).asString(); }
};

TEST_F(InvoiceGridTest, MovingALineSwapsItsRowNumberWithItsNeighbourAndKeepsItCurrent)
{
    for (const QString &name : {u"Alma"_s, u"Banán"_s, u"Citrom"_s})
        newProduct(name, 10);
    openDraft();
    for (const QString &name : {u"Alma"_s, u"Banán"_s, u"Citrom"_s})
        takeLine(name);
    // The moves below count on this start: lines numbered in the order they were taken, with the
    // last one, Citrom, current.
    ASSERT_EQ(order(), u"1:Alma 2:Banán 3:Citrom"_s);
    InvoiceGrid &grid = editor().grid();
    ASSERT_EQ(current(), u"Citrom"_s);
    EXPECT_FALSE(grid.canMoveDown());
    EXPECT_FALSE(grid.moveLineDown());
    EXPECT_TRUE(grid.canMoveUp());

    // Citrom goes from 3 to 2 and Banán from 2 to 3; Alma keeps 1. The cursor has to follow
    // Citrom, or the second move would lift Banán instead.
    EXPECT_TRUE(grid.moveLineUp());
    EXPECT_EQ(order(), u"1:Alma 2:Citrom 3:Banán"_s);
    EXPECT_EQ(current(), u"Citrom"_s);
    EXPECT_EQ(grid.currentRowNr(), 2);
    EXPECT_TRUE(grid.moveLineUp());
    EXPECT_EQ(order(), u"1:Citrom 2:Alma 3:Banán"_s);
    EXPECT_FALSE(grid.canMoveUp());
    // A refused move returns false and must leave the numbers untouched, hence the same order is
    // expected again.
    EXPECT_FALSE(grid.moveLineUp());
    EXPECT_EQ(order(), u"1:Citrom 2:Alma 3:Banán"_s);
    EXPECT_TRUE(grid.moveLineDown());
    EXPECT_EQ(order(), u"1:Alma 2:Citrom 3:Banán"_s);
    EXPECT_EQ(current(), u"Citrom"_s);
}

TEST_F(InvoiceGridTest, ThePickedVatRateAndUnitGoIntoTheCurrentLine)
{
    newProduct(u"Alma"_s, 10);
    openDraft();
    takeLine(u"Alma"_s);
    InvoiceGrid &grid = editor().grid();
    // The id comes first and the rate second: 3 goes to AFAAZO and 5 to AFA. The two differ so
    // that swapped arguments would show.
    grid.takeVatRate(3, 5);
    grid.takeUnit(7, u"kg"_s);
    // The checks query the table, so the edited line has to be posted before they can see the
    // picks.
    form().SzlakitT_TMP.post();
    EXPECT_DOUBLE_EQ(draftValue(u"SELECT AFA FROM SZLAKIT_TMP"_s).toDouble(), 5);
    EXPECT_EQ(draftValue(u"SELECT AFAAZO FROM SZLAKIT_TMP"_s).toInt(), 3);
    EXPECT_EQ(draftValue(u"SELECT ME FROM SZLAKIT_TMP"_s).toString(), u"kg"_s);
    EXPECT_EQ(draftValue(u"SELECT MEID FROM SZLAKIT_TMP"_s).toInt(), 7);
}

TEST_F(InvoiceGridTest, ARepeatedProductWarnsOnlyWithTheSettingOn)
{
    newProduct(u"Alma"_s, 10);
    openDraft();
    takeLine(u"Alma"_s);
    EXPECT_FALSE(editor().grid().showProductMultipleAlert()); // one line only
    takeLine(u"Alma"_s);
    // Drops whatever taking the lines may have shown, so that the counts below cover only the
    // direct calls.
    m_view.balloons.clear();
    config().SetMultipleProductAlert(false);
    // Alma is on two lines by now, so only the setting can account for the silence. The same lines
    // warn once it is on.
    EXPECT_FALSE(editor().grid().showProductMultipleAlert());
    EXPECT_TRUE(m_view.balloons.isEmpty());
    config().SetMultipleProductAlert(true);
    EXPECT_TRUE(editor().grid().showProductMultipleAlert());
    // Stops the test here if no balloon came, since first() on an empty list is not allowed.
    ASSERT_EQ(m_view.balloons.size(), 1);
    EXPECT_EQ(m_view.balloons.first().control, u"DbgInvoiceItem"_s);
}

TEST_F(InvoiceGridTest, TheFeeCellButtonWarnsWhileTheInvoiceHandlesNoFee)
{
    newProduct(u"Alma"_s, 10);
    openDraft();
    takeLine(u"Alma"_s);
    InvoiceGrid &grid = editor().grid();
    EXPECT_EQ(grid.cellButton(InvoiceGrid::ColRowNr), InvoiceGrid::CellButton::RowMenu);
    EXPECT_EQ(grid.cellButton(InvoiceGrid::ColName), InvoiceGrid::CellButton::EditProduct);
    EXPECT_EQ(grid.cellButton(InvoiceGrid::ColEnvFee), InvoiceGrid::CellButton::EnvFeeOff);
    EXPECT_EQ(grid.cellButton(InvoiceGrid::ColDrs), InvoiceGrid::CellButton::None);
    EXPECT_EQ(grid.cellButton(InvoiceGrid::ColQuantity), InvoiceGrid::CellButton::None);
    // Once the invoice handles the fee, the same column answers EnvFee instead of EnvFeeOff on the
    // same grid object: the button follows the invoice's present state and is not fixed when the
    // grid is made.
    editor().fees().presenceClicked(true);
    EXPECT_EQ(grid.cellButton(InvoiceGrid::ColEnvFee), InvoiceGrid::CellButton::EnvFee);
}

} // namespace
