/*
 * Drives the code table pages and their editors as a user would, then checks the database, the
 * shared datasets and the recorded dialogs. A typical test builds a page on services() and opens
 * an editor inside whileModal: the first callable opens the modal window, the second works in it,
 * finding widgets by object name. Answers to confirmation questions are queued in m_dialogs before
 * the window opens, because the questions arise while it is still running. Editors opened from a
 * page work on the current row of the shared dataset, so tests that modify a row locate it first.
 */
#include "codetabletesting.h"
#include "tests/support/modaltesting.h"

#include "masterdata/codetables/ui/tcodeselectform.h"
#include "masterdata/codetables/ui/tcurrencyforms.h"
#include "masterdata/codetables/ui/tcurrencyserviceframe.h"
#include "masterdata/codetables/ui/tdataerasingcodeforms.h"
#include "masterdata/codetables/ui/tenvironmentalfeeforms.h"
#include "masterdata/codetables/ui/ttaxserviceframe.h"
#include "masterdata/codetables/ui/tunitpaymodepages.h"

#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/ui/uienvironment.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using CodeTablePagesTest = CodeTableTest;

// Sends real key events, so the edit's validator and its textEdited signal take part; setText
// would pass both by.
void typeInto(QWidget *window, const QString &name, const QString &text)
{
    auto *edit = child<QLineEdit>(window, name);
    if (!edit)
        return;
    // A disabled widget drops key events, so the edit is enabled by force. Typing through this
    // helper therefore does not prove that the window had enabled the field; a test that cares
    // checks isEnabled() first.
    edit->setEnabled(true);
    edit->clear();
    QTest::keyClicks(edit, text);
}

// QPushButton::click() does nothing on a disabled button, so a window that stays open after this
// call may have refused the input or may have had its button disabled.
void click(QWidget *window, const QString &name)
{
    if (auto *button = child<QPushButton>(window, name))
        button->click();
}

} // namespace

TEST_F(CodeTablePagesTest, ThePagesListTheRowsOfTheDatabase)
{
    TPaymodeServiceFrame paymodes(services());
    TTaxServiceFrame taxes(services());
    TQuantityUnitServiceFrame units(services());
    TCurrencyServiceFrame currencies(services());
    EXPECT_EQ(paymodes.Grid()->model()->rowCount(), 3);
    // The tax page leaves out inactive rates, so the expected count filters on ISACTIVE, while the
    // unit page lists the whole table.
    EXPECT_EQ(taxes.Grid()->model()->rowCount(),
              scalarInt(u"SELECT COUNT(*) FROM TAX WHERE ISACTIVE=1"_s));
    EXPECT_EQ(units.Grid()->model()->rowCount(), scalarInt(u"SELECT COUNT(*) FROM ME"_s));
    EXPECT_EQ(currencies.Grid()->model()->rowCount(), 1);
    // The page itself is not shown here, so isVisible() would be false in any case. isVisibleTo()
    // tells whether the panel would appear once the page does.
    EXPECT_FALSE(paymodes.PaWarning()->isVisibleTo(&paymodes));
}

TEST_F(CodeTablePagesTest, WithoutTheRightThePageIsCovered)
{
    TTaxServiceFrame taxes(services());
    taxes.resize(600, 400);
    // Only right 41 is refused. The page takes up the changed answer when UserTiltHandler runs,
    // which is why both replacements of the function are followed by that call.
    services().userHasRight = [](int right) { return right != 41; };
    taxes.UserTiltHandler();
    EXPECT_FALSE(taxes.AccessAllowed());
    EXPECT_TRUE(taxes.IpFrame_Hider()->isVisibleTo(&taxes));
    EXPECT_FALSE(child<QPushButton>(&taxes, u"BuNew"_s)->isEnabled());
    services().userHasRight = [](int) { return true; };
    taxes.UserTiltHandler();
    EXPECT_TRUE(taxes.AccessAllowed());
}

TEST_F(CodeTablePagesTest, ANewRateIsTypedByHandAndADuplicateKeepsTheEditorOpen)
{
    TTaxServiceFrame taxes(services());
    whileModal([&] { taxes.BuNewClick(); },
               [&](QDialog *editor) {
                   auto *menu = child<QMenu>(editor, u"PmVatCodes"_s);
                   // The free entry of the menu comes first; the name and the value are then typed
                   // instead of being filled in by a preset.
                   menuItem(menu, u"Egyéb jogcím"_s)->trigger();
                   typeInto(editor, u"EdTaxName"_s, u"aam"_s);
                   typeInto(editor, u"EdTaxValue"_s, u"0"_s);
                   click(editor, u"BuOk"_s);
                   EXPECT_TRUE(editor->isVisible()); // refused: the name is taken
                   // The same editor goes on after the refusal, so this also shows that a refused
                   // OK leaves the window usable and the new row still open for saving.
                   typeInto(editor, u"EdTaxName"_s, u"8%"_s);
                   typeInto(editor, u"EdTaxValue"_s, u"8"_s);
                   click(editor, u"BuOk"_s);
                   EXPECT_FALSE(editor->isVisible());
               });
    // The expected message is read from the provider, so a change of its wording does not break
    // the test.
    EXPECT_TRUE(m_dialogs.texts().contains(m_provider.GetValue(u"CikkExistsError"_s)))
        << m_dialogs.texts().join(u" | "_s).toStdString();
    // TAXVALUE holds the percentage itself: 8% is stored as 8, not as 0.08.
    EXPECT_DOUBLE_EQ(scalarDouble(u"SELECT TAXVALUE FROM TAX WHERE NAME='8%'"_s), 8);
}

TEST_F(CodeTablePagesTest, APresetFillsTheRateAndCancelLeavesNothing)
{
    TTaxServiceFrame taxes(services());
    // The count is taken before the editor opens, so the test does not depend on how many rates
    // the database starts with.
    const int before = scalarInt(u"SELECT COUNT(*) FROM TAX"_s);
    whileModal([&] { taxes.BuNewClick(); },
               [&](QDialog *editor) {
                   // Choosing the preset alone must set the name, tick the foreign sales box and
                   // enable the additional text; nothing is typed in between.
                   menuItem(child<QMenu>(editor, u"PmVatCodes"_s), u"EUE"_s)->trigger();
                   EXPECT_EQ(child<QLineEdit>(editor, u"EdTaxName"_s)->text(), u"EUE"_s);
                   EXPECT_TRUE(child<QCheckBox>(editor, u"ChbInForeignSales"_s)->isChecked());
                   EXPECT_TRUE(child<QLineEdit>(editor, u"EdAdditionalText"_s)->isEnabled());
                   click(editor, u"BuCancel"_s);
               });
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM TAX"_s), before);
    // The editor works on the shared TaxT, so cancelling has to end the append as well. A dataset
    // left in an editing state would carry the unsaved row into whatever uses it next.
    EXPECT_EQ(data().TaxT.state(), DataSetState::Browse);
}

TEST_F(CodeTablePagesTest, AUnitWithoutCodeIsSavedWithAWarningAndThePanelShows)
{
    TQuantityUnitServiceFrame units(services());
    EXPECT_FALSE(units.PaWarning()->isVisibleTo(&units));
    whileModal([&] { units.BuNewClick(); },
               [&](QDialog *editor) {
                   typeInto(editor, u"EdQuantityUnit"_s, u"rekesz"_s);
                   // Index 0 stands for no NAV unit chosen, which the save below writes as a NULL
                   // in NAVQUID.
                   child<QComboBox>(editor, u"CbNavQu"_s)->setCurrentIndex(0);
                   click(editor, u"BuOk"_s);
               });
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM ME WHERE ME='rekesz' AND NAVQUID IS NULL"_s), 1);
    // The panel was hidden before the save, so it is the new unit without a NAV link that brings
    // it up.
    EXPECT_TRUE(units.PaWarning()->isVisibleTo(&units));
    // The texts are joined because the searched words are only part of a message; contains() on
    // the list itself would compare whole messages.
    EXPECT_TRUE(m_dialogs.texts().join(u' ').contains(u"Nincs kiválasztva NAV-os"_s));
}

TEST_F(CodeTablePagesTest, APaymentModeNeedsItsTerm)
{
    TPaymodeServiceFrame modes(services());
    whileModal([&] { modes.BuNewClick(); },
               [&](QDialog *editor) {
                   typeInto(editor, u"EdFizmod"_s, u"Csekk"_s);
                   // An empty term is refused and the editor stays open; the same window then
                   // accepts 15.
                   child<QLineEdit>(editor, u"EdFizhat"_s)->clear();
                   click(editor, u"BuOk"_s);
                   EXPECT_TRUE(editor->isVisible());
                   typeInto(editor, u"EdFizhat"_s, u"15"_s);
                   click(editor, u"BuOk"_s);
               });
    EXPECT_EQ(scalarInt(u"SELECT FIZHAT FROM FIZMOD WHERE FIZMOD='Csekk'"_s), 15);
    // The test picks no NAV payment method in the editor, and the page shows its warning once the
    // mode is saved.
    EXPECT_TRUE(modes.PaWarning()->isVisibleTo(&modes));
}

// OK saves: no question follows it (a "No" would be the answer to one).
TEST_F(CodeTablePagesTest, ACurrencyFromTheCodeMenuIsSavedWithoutAnotherQuestion)
{
    TCurrencyServiceFrame currencies(services());
    m_dialogs.confirmationAnswers = {crNo};
    whileModal([&] { currencies.BuNewClick(); },
               [&](QDialog *editor) {
                   auto *menu = child<QMenu>(editor, u"PmCurrencyCodes"_s);
                   menuItem(menu, u"USD  -  USA dollár"_s)->trigger();
                   // The title is the menu's name with only its first letter kept as a capital:
                   // "USA dollár" becomes "Usa dollár".
                   EXPECT_EQ(child<QLineEdit>(editor, u"EdTitle"_s)->text(), u"Usa dollár"_s);
                   EXPECT_EQ(child<QLineEdit>(editor, u"EdCode"_s)->text(), u"USD"_s);
                   auto *rate = child<QLineEdit>(editor, u"EdRate1"_s);
                   rate->clear();
                   QTest::keyClicks(rate, u"0,0025"_s);
                   // The two rate boxes are reciprocals, and typing in one fills the other: 1 /
                   // 0.0025 = 400.
                   EXPECT_EQ(child<QLineEdit>(editor, u"EdRate2"_s)->text(), u"400"_s);
                   typeInto(editor, u"EdLeftSymbol"_s, u"$"_s);
                   click(editor, u"BuOk"_s);
               });
    // CVALUE stores the figure of EdRate1, the factor 0.0025, and not its reciprocal 400.
    EXPECT_DOUBLE_EQ(scalarDouble(u"SELECT CVALUE FROM CURRENCY WHERE CODE='USD'"_s), 0.0025);
    EXPECT_EQ(scalarInt(u"SELECT STATUS FROM CURRENCY WHERE CODE='USD'"_s), 0);
    for (const auto &shown : m_dialogs.shown)
        EXPECT_NE(shown.kind, u"Confirmation"_s) << shown.text.toStdString();
}

// A currency chosen from the code menu takes its decimals: cents for the euro and the dollar,
// none for the forint and the yen.
TEST_F(CodeTablePagesTest, ACurrencyFromTheCodeMenuTakesItsDecimals)
{
    TCurrencyServiceFrame currencies(services());
    const struct
    {
        QString item;
        int decimals;
    } cases[] = {{u"EUR  -  euro"_s, 2}, {u"USD  -  USA dollár"_s, 2},
                 {u"HUF  -  magyar forint"_s, 0}, {u"JPY  -  japán jen"_s, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        // Starts at a value that no case expects, so a callback that never ran would show up as a
        // failure.
        int shown = -1;
        whileModal([&] { currencies.BuNewClick(); },
                   [&](QDialog *editor) {
                       // 4 is none of the expected results, so the value read after the choice
                       // must come from the menu item. Without it, a box that already stood at 0
                       // would pass for the forint and the yen.
                       child<QSpinBox>(editor, u"SeDecimalPlaces"_s)->setValue(4);
                       menuItem(child<QMenu>(editor, u"PmCurrencyCodes"_s), c.item)->trigger();
                       shown = child<QSpinBox>(editor, u"SeDecimalPlaces"_s)->value();
                       click(editor, u"BuCancel"_s);
                   });
        EXPECT_EQ(shown, c.decimals);
    }
}

// On a Hungarian screen a typed rate keeps its digits and the decimal comma in the editor and in
// the list, and a name typed before the code was chosen stays.
TEST_F(CodeTablePagesTest, ACurrencyShowsItsRatesAsTypedAndKeepsATypedName)
{
    // A default-constructed QLocale copies the current default. It is kept to be put back at the
    // end, because the default locale holds for the whole process and would reach other tests.
    const QLocale kept;
    // Set before the page is built, since widgets take the default locale when they are created.
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    TCurrencyServiceFrame currencies(services());
    m_dialogs.confirmationAnswers = {crYes};
    whileModal(
        [&] { currencies.BuNewClick(); },
        [&](QDialog *editor) {
            typeInto(editor, u"EdTitle"_s, u"Sajat penz"_s);
            menuItem(child<QMenu>(editor, u"PmCurrencyCodes"_s), u"EUR  -  euro"_s)->trigger();
            EXPECT_EQ(child<QLineEdit>(editor, u"EdTitle"_s)->text(), u"Sajat penz"_s);
            EXPECT_EQ(child<QLineEdit>(editor, u"EdCode"_s)->text(), u"EUR"_s);
            auto *rate = child<QLineEdit>(editor, u"EdRate2"_s);
            rate->clear();
            QTest::keyClicks(rate, u"400,5"_s);
            // 1 / 400.5 shown with 15 significant digits and a decimal comma.
            EXPECT_EQ(child<QLineEdit>(editor, u"EdRate1"_s)->text(), u"0,00249687890137328"_s);
            typeInto(editor, u"EdRightSymbol"_s, u"EUR"_s);
            click(editor, u"BuOk"_s);
        });
    const int id = scalarInt(u"SELECT ID FROM CURRENCY WHERE CODE='EUR'"_s);
    ASSERT_GT(id, 0);
    // Moves the shared dataset to the new row, which is the one BuModifyClick opens further down.
    ASSERT_TRUE(data().CurrencyT.locate(u"ID"_s, id));
    // The list's cells of the row.
    TKvDBGridXE *grid = currencies.Grid();
    QString factorCell, rateCell;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        // Reads the displayed text of one cell in the current row. The row is recognised by its
        // title in column 2; the factor stands in column 6 and the rate in column 7. If no row
        // matches, both strings stay empty and the comparisons below fail.
        const auto cell = [&](int column) {
            return grid->model()->data(grid->model()->index(row, column)).toString();
        };
        if (cell(2) == u"Sajat penz"_s) {
            factorCell = cell(6);
            rateCell = cell(7);
        }
    }
    EXPECT_EQ(factorCell, u"0,00249687890137328"_s);
    EXPECT_EQ(rateCell, u"400,5"_s);
    // The editor opened again shows them the same way.
    m_dialogs.confirmationAnswers = {crNo};
    whileModal([&] { currencies.BuModifyClick(); },
               [&](QDialog *editor) {
                   EXPECT_EQ(child<QLineEdit>(editor, u"EdRate1"_s)->text(),
                             u"0,00249687890137328"_s);
                   EXPECT_EQ(child<QLineEdit>(editor, u"EdRate2"_s)->text(), u"400,5"_s);
                   click(editor, u"BuCancel"_s);
               });
    QLocale::setDefault(kept);
}

TEST_F(CodeTablePagesTest, TheExchangeRateDialogAnswersZeroAfterCancelOrNoNumber)
{
    // Starts at -1 so that the 0 after Cancel can only come from the call. The rate of 392.5
    // passed in is not handed back either: the caller has to read 0 as "no rate given".
    double answer = -1;
    whileModal([&] { answer = TChangeCurrencyForm::SetCurrencyFactor(u"EUR"_s, 392.5, nullptr); },
               [&](QDialog *dialog) { click(dialog, u"BuCancel"_s); });
    EXPECT_EQ(answer, 0);
    whileModal([&] { answer = TChangeCurrencyForm::SetCurrencyFactor({}, 392.5, nullptr); },
               [&](QDialog *dialog) {
                   // The rate passed in is offered in the box, written with a decimal comma, and
                   // the typed "401,2" is read back as 401.2.
                   EXPECT_EQ(child<QLineEdit>(dialog, u"EdRate"_s)->text(), u"392,5"_s);
                   typeInto(dialog, u"EdRate"_s, u"401,2"_s);
                   click(dialog, u"BuOk"_s);
               });
    EXPECT_DOUBLE_EQ(answer, 401.2);
    whileModal([&] { answer = TChangeCurrencyForm::SetCurrencyFactor({}, 1, nullptr); },
               [&](QDialog *dialog) {
                   // The call passes the rate 1, so an answer of 0 shows that an emptied box does
                   // not fall back to the offered rate.
                   child<QLineEdit>(dialog, u"EdRate"_s)->clear();
                   click(dialog, u"BuOk"_s);
               });
    EXPECT_EQ(answer, 0);
}

TEST_F(CodeTablePagesTest, APackagingItemIsBuiltFromItsParts)
{
    TEnvironmentalFeeServiceFrame fees(services());
    whileModal([&] { fees.BuNewClick(); },
               [&](QDialog *editor) {
                   // Typed in lower case on purpose: the sample code and the stored IDCODE1_CSK
                   // both have a capital E.
                   typeInto(editor, u"EdCskGroup"_s, u"e"_s);
                   typeInto(editor, u"EdCskMaterial"_s, u"01"_s);
                   typeInto(editor, u"EdCskTransaction"_s, u"10"_s);
                   typeInto(editor, u"EdCskOrigin"_s, u"01"_s);
                   // The group and the material are written together, then the transaction and the
                   // origin follow after hyphens: E + 01, 10, 01 gives E01-10-01. The name below
                   // is filled from the parts as well, without being typed.
                   EXPECT_EQ(child<QLabel>(editor, u"LaSampleCode"_s)->text(), u"E01-10-01"_s);
                   EXPECT_EQ(child<QLineEdit>(editor, u"EdName"_s)->text(),
                             u"Csomagolóeszköz, vagy csomagolóeszközként is felhasználható "
                             "termék"_s);
                   typeInto(editor, u"EdCharges"_s, u"-1"_s);
                   click(editor, u"BuOk"_s);
                   EXPECT_TRUE(editor->isVisible()); // a negative charge is refused
                   // An empty charge is accepted where a negative one is not, so the second OK
                   // saves the item.
                   child<QLineEdit>(editor, u"EdCharges"_s)->clear();
                   click(editor, u"BuOk"_s);
               });
    Cursor row = database().openCursor(
        u"SELECT FULLCODE, CODETYPE, TEXT, IDCODE1_CSK, CODEKIND FROM ENVFEECODES"_s);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.toString(0), u"E01-10-01"_s);
    EXPECT_EQ(row.toString(1), u"Cskt."_s);
    // The explanatory text is filled in without typing, and its placeholder is stored as it stands
    // rather than replaced by the name of the fee.
    EXPECT_TRUE(row.toString(2).startsWith(u"A(z) [KTKODMEGNEVEZES] termékdíj összege"_s));
    EXPECT_EQ(row.toString(3), u"E"_s);
    // CODEKIND tells which family of parts the code is built from: 1 for this CSK item, while the
    // KT item inserted in the in-use test carries 2.
    EXPECT_EQ(row.toInt(4), 1);
}

TEST_F(CodeTablePagesTest, SwitchingKindsEmptiesTheOtherPartsAndAProductCodeSetsItsType)
{
    DataSet &codes = data().EnvFeeCodesT;
    // The editor is built directly here, without a page, so the test itself opens the new row that
    // the editor works on.
    codes.append();
    TEnvironmentalFeeEditForm editor(codes, false);
    editor.show();
    // The window is shown without a modal loop, so its pending events are handled here before any
    // typing.
    QApplication::processEvents();
    typeInto(&editor, u"EdCskGroup"_s, u"E"_s);
    // Changing the kind must both empty and lock the CSK parts; otherwise parts of two kinds could
    // end up in one item.
    editor.chooseKind(EnvFeeCodeKind::ProductFee);
    EXPECT_TRUE(child<QLineEdit>(&editor, u"EdCskGroup"_s)->text().isEmpty());
    EXPECT_FALSE(child<QLineEdit>(&editor, u"EdCskGroup"_s)->isEnabled());
    // The product code alone selects the type "Mkt.", while the name stays empty because the other
    // parts are still missing.
    typeInto(&editor, u"EdKtProduct"_s, u"301"_s);
    EXPECT_EQ(child<QComboBox>(&editor, u"CbCodeType"_s)->currentText(), u"Mkt."_s);
    EXPECT_TRUE(child<QLineEdit>(&editor, u"EdName"_s)->text().isEmpty());
    editor.reject();
    // The test opened the new row, so it also drops it and leaves no unsaved row in the dataset
    // the pages share.
    codes.cancel();
}

TEST_F(CodeTablePagesTest, SelectTaxStartsOnTheDefaultRateForAnUnknownName)
{
    // A free-standing dataset with a single field is enough, because SelectTax is given the name
    // of the field to look at.
    DataSet line;
    line.addField(u"AFANEV"_s, FieldType::String, 32);
    line.open();
    line.append();
    line.fieldByName(u"AFANEV"_s).setAsString(u"NINCS"_s);
    bool chosen = false;
    whileModal([&] { chosen = SelectTax(services(), line, u"AFANEV"_s); },
               [&](QDialog *picker) {
                   // "NINCS" matches no rate, so the picker starts on the default one.
                   EXPECT_EQ(data().TaxT.fieldByName(u"NAME"_s).asString(), u"27%"_s);
                   // A letter typed in the grid jumps to the rate beginning with it, and TaxT
                   // moves along with the grid.
                   QTest::keyClick(child<QWidget>(picker, u"DbgSelect"_s), Qt::Key_T);
                   EXPECT_EQ(data().TaxT.fieldByName(u"NAME"_s).asString(), u"TAM"_s);
                   click(picker, u"BuOk"_s);
               });
    EXPECT_TRUE(chosen);
    // The choice is still the current row of TaxT after the picker has closed.
    EXPECT_EQ(data().TaxT.fieldByName(u"NAME"_s).asString(), u"TAM"_s);
}

TEST_F(CodeTablePagesTest, TheTransferWindowMovesTheProductsAfterTheQuestions)
{
    const int from = scalarInt(u"SELECT ID FROM TAX WHERE NAME='27%'"_s);
    const int to = scalarInt(u"SELECT ID FROM TAX WHERE NAME='5%'"_s);
    const int product = insertProduct(from, 27, 100, 0);
    ASSERT_NE(uiEnvironment().language, nullptr);
    // Gives the closing message a known text, so that the check below can search for it literally.
    uiEnvironment().language->setvalue(u"VatTransferDoneInformation"_s, u"Átvezetés megtörtént!"_s);
    TTaxServiceFrame taxes(services());
    // The net-price question, then the transfer question.
    m_dialogs.confirmationAnswers = {crYes, crYes};
    whileModal([&] { click(&taxes, u"BuAtvezetes"_s); },
               [&](QDialog *window) {
                   child<QComboBox>(window, u"CbOldTax"_s)->setCurrentText(u"27%"_s);
                   child<QComboBox>(window, u"CbNewTax"_s)->setCurrentText(u"5%"_s);
                   EXPECT_EQ(child<QLabel>(window, u"PaNewValue"_s)->text(), u"5%"_s);
                   child<QCheckBox>(window, u"ChbNetPrice"_s)->setChecked(true);
                   click(window, u"BuAtvezetes"_s);
                   EXPECT_FALSE(window->isVisible());
               });
    EXPECT_EQ(scalarInt(u"SELECT TAXID FROM PRODUCT WHERE ID=%1"_s.arg(product)), to);
    // LISTPRICE is a net price, and the transfer keeps the gross one: 100 * 1.27 = 127, and 127 /
    // 1.05 is about 120.95, which with 5% added is 127 again.
    EXPECT_NEAR(scalarDouble(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=%1"_s.arg(product)),
                100 * 1.27 / 1.05, 1e-9);
    EXPECT_TRUE(m_dialogs.texts().contains(u"Átvezetés megtörtént!"_s));
    // The question names the old rate together with its value in brackets.
    EXPECT_TRUE(m_dialogs.texts().join(u' ').contains(u"27% (27%)"_s));
    EXPECT_EQ(m_shell.config()->GetLastAfaID(), to);
}

TEST_F(CodeTablePagesTest, AFeeItemInUseKeepsItsCodeAndCannotBeDeleted)
{
    const int id = data().GetNewID();
    database().execute(u"INSERT INTO ENVFEECODES (ID, NAME, CODETYPE, IDCODE_KT, TRANSCODE_KT, "
                       "ORIGINCODE_KT, FULLCODE, CODEKIND, CUSTOMERDEBIT, CHARGES) VALUES "
                       "(?, 'Akku', 'Akt.', '501', '01', 'B1', '501-01-B1', 2, 0, 10)"_s,
                       {id});
    // This link to a product is what puts the item in use. Without it the editor would have no
    // reason to lock the code.
    database().execute(u"INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID) VALUES (?, ?)"_s,
                       {insertProduct(0, 27, 1, 0), id});
    // The rows were written by SQL, past the dataset, so locate() below would not find the item
    // without a refresh.
    data().EnvFeeCodesT.refresh();
    TEnvironmentalFeeServiceFrame fees(services());
    ASSERT_TRUE(data().EnvFeeCodesT.locate(u"ID"_s, id));
    whileModal([&] { fees.BuModifyClick(); },
               [&](QDialog *editor) {
                   EXPECT_EQ(child<QLineEdit>(editor, u"EdKtProduct"_s)->text(), u"501"_s);
                   // What identifies the item is locked: its parts, its kind and its name. The
                   // charge stays open, which is checked before typeInto, because that helper
                   // would enable the box anyway.
                   EXPECT_FALSE(child<QLineEdit>(editor, u"EdKtProduct"_s)->isEnabled());
                   EXPECT_FALSE(child<QRadioButton>(editor, u"RbCskCode"_s)->isEnabled());
                   EXPECT_FALSE(child<QLineEdit>(editor, u"EdName"_s)->isEnabled());
                   EXPECT_TRUE(child<QLineEdit>(editor, u"EdCharges"_s)->isEnabled());
                   typeInto(editor, u"EdCharges"_s, u"12,5"_s);
                   click(editor, u"BuOk"_s);
               });
    EXPECT_DOUBLE_EQ(scalarDouble(u"SELECT CHARGES FROM ENVFEECODES WHERE ID=%1"_s.arg(id)), 12.5);
    // Saving from an editor with locked parts must not reset the kind.
    EXPECT_EQ(scalarInt(u"SELECT CODEKIND FROM ENVFEECODES WHERE ID=%1"_s.arg(id)), 2);
    // Called outside whileModal: the deletion is refused and the row is still there afterwards.
    fees.BuDeleteClick();
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM ENVFEECODES WHERE ID=%1"_s.arg(id)), 1);
}

TEST_F(CodeTablePagesTest, MakingACurrencyTheDefaultInTheEditorRebasesTheOthers)
{
    // The factor is relative to the forint, the default at this point: 0.0025 means 400 forints to
    // a euro.
    const int eur = insertCurrency(u"EUR"_s, u"Euro"_s, 0.0025);
    TCurrencyServiceFrame currencies(services());
    ASSERT_TRUE(data().CurrencyT.locate(u"ID"_s, eur));
    m_dialogs.confirmationAnswers = {crYes};
    whileModal([&] { currencies.BuModifyClick(); },
               [&](QDialog *editor) {
                   auto *isDefault = child<QCheckBox>(editor, u"ChbDefault"_s);
                   EXPECT_TRUE(isDefault->isEnabled());
                   isDefault->click();
                   // The default currency is the base of all factors, so its own rate is fixed at
                   // 1 and locked. The box shows it with a leading space.
                   EXPECT_EQ(child<QLineEdit>(editor, u"EdRate1"_s)->text(), u" 1"_s);
                   EXPECT_FALSE(child<QLineEdit>(editor, u"EdRate1"_s)->isEnabled());
                   click(editor, u"BuOk"_s);
               });
    EXPECT_DOUBLE_EQ(scalarDouble(u"SELECT CVALUE FROM CURRENCY WHERE CODE='EUR'"_s), 1);
    // The factors are divided by the old factor of the new default: the euro becomes 0.0025 /
    // 0.0025 = 1 and the forint 1 / 0.0025 = 400. The division may round, hence the tolerance.
    EXPECT_NEAR(scalarDouble(u"SELECT CVALUE FROM CURRENCY WHERE CODE='HUF'"_s), 400, 1e-9);
    EXPECT_EQ(scalarInt(u"SELECT ISDEFAULT FROM CURRENCY WHERE CODE='HUF'"_s), 0);
}

TEST_F(CodeTablePagesTest, WithTheWebshopOnlyAWebshopCurrencyMayBecomeTheDefault)
{
    webshopOn = true;
    const int eur = insertCurrency(u"EUR"_s, u"Euro"_s, 0.0025);
    TCurrencyServiceFrame currencies(services());
    ASSERT_TRUE(data().CurrencyT.locate(u"ID"_s, eur));
    whileModal([&] { currencies.BuModifyClick(); },
               [&](QDialog *editor) {
                   auto *isDefault = child<QCheckBox>(editor, u"ChbDefault"_s);
                   // The tick is taken back at once, as the euro is not yet marked as a webshop
                   // currency. After that mark is set, the same click holds.
                   isDefault->click();
                   EXPECT_FALSE(isDefault->isChecked());
                   child<QCheckBox>(editor, u"ChbWebshopCurrency"_s)->click();
                   isDefault->click();
                   EXPECT_TRUE(isDefault->isChecked());
                   click(editor, u"BuCancel"_s);
               });
    // Both ticks lived in the editor only, so Cancel leaves the stored flag as it was.
    EXPECT_EQ(scalarInt(u"SELECT ISDEFAULT FROM CURRENCY WHERE ID=%1"_s.arg(eur)), 0);
    EXPECT_EQ(data().CurrencyT.state(), DataSetState::Browse);
}

TEST_F(CodeTablePagesTest, DataErasingCodePageImportsAndRefusesADuplicateCode)
{
    m_shell.config()->SetDataErasingCodeUseMask(true);
    TDataErasingCodeServiceFrame page(services());
    page.show();
    QTemporaryDir folder;
    const QString file = folder.filePath(u"codes.csv"_s);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // A heading, a hyphenated lower-case code, a plain one, the same one again and one that is too
    // short. Two rows are imported, ABCDEFGHIJKLMN01 and ABCDEFGHIJKLMN02; the rest is left out
    // and the run ends with a warning.
    out.write("Adattorlo kod\nabcd-efgh-ijkl-mn01\nABCDEFGHIJKLMN02\nABCDEFGHIJKLMN02\nshort\n");
    // Closing flushes the buffered text, without which the page could read an empty file.
    out.close();
    // Stands in for the file dialog, so the import runs without a window to answer.
    page.chooseImportFile = [file] { return file; };
    page.BuImport->click();
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM DATAERASINGCODE"_s), 2);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().type, int(itWarning));
    EXPECT_EQ(page.Grid()->model()->rowCount(), 2);

    // A new code that another row holds is refused at its box, and the window stays open.
    whileModal([&] { click(&page, u"BuNew"_s); },
               [&](QDialog *editor) {
                   auto *code = child<QLineEdit>(editor, u"DbeCode"_s);
                   // This is the first imported code written with hyphens. It is refused because
                   // codes are compared in their stored form, which has none.
                   code->setText(u"ABCD-EFGH-IJKL-MN01"_s);
                   click(editor, u"BuOk"_s);
                   EXPECT_TRUE(editor->isVisible());
                   code->setText(u"ABCD-EFGH-IJKL-MN03"_s);
                   click(editor, u"BuOk"_s);
               });
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM DATAERASINGCODE WHERE CODE='ABCDEFGHIJKLMN03'"_s),
              1);

    // An issued code is not opened for a change; unticking the box hides it.
    database().execute(
        u"UPDATE DATAERASINGCODE SET ATTACHED=1 WHERE CODE='ABCDEFGHIJKLMN01'"_s);
    // The row was changed by SQL, so the dataset has to be read again before the page can see that
    // the code is issued.
    page.dataSet().refresh();
    ASSERT_TRUE(page.dataSet().locate(u"CODE"_s, u"ABCDEFGHIJKLMN01"_s));
    // Called outside whileModal on purpose: a window opened here would have nothing to close it,
    // so the return of the call is part of the check.
    page.BuModifyClick();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    page.ChbAttachedFilter->setChecked(false);
    // Three codes are stored by now and one of them is issued, which leaves two.
    EXPECT_EQ(page.Grid()->model()->rowCount(), 2);
}
