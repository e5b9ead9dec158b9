// The delivery-note page of the real main window, offscreen: a note typed with two products (by
// name and by barcode) and closed into a numbered note with its stock, log row and print; a
// modification under the same number; a refused close; the rights and the customer block.

#include "deliverypagetesting.h"

#include "data/datamodule/tdataform.h"
#include "salesdocs/delivery/ui/tdeliveryframe.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "printing/invoice/treportform.h"
#include "shell/pages/pagewiring.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One note goes through its whole life here: a draft in the _TMP tables, a close into SZLEVF and
// SZLEVT, then a modification that loads it back into the draft tables and closes it again. Each
// stage works on the rows the one before left, so the steps cannot be reordered; the row counts
// the next step builds on are ASSERTs.
TEST_F(DeliveryPageTest, ANoteTypedWithTwoProductsClosesNumberedWithItsStockLogAndPrint)
{
    LedgoraApplication &app = startedAsAdministrator();
    const int bolt = addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    const int cable = addProduct(app, u"Kábel"_s, 300, u"5990002"_s);
    // Set before the first close, because the checks below expect that close to lower the stock
    // and to leave MODKESZLET at 1.
    app.MainForm()->config()->SetSzlev_ModifyKeszlet(true);
    app.PrinterInstalled = true;
    // What one print call saw. The values are copied out during the call, so the checks after the
    // close do not depend on where the print dataset stands by then.
    struct Printed
    {
        int note, copy, copies, number;
        QString customer;
    };
    QList<Printed> printed;
    // The hook holds references to locals of this test, so it must not be called once the test
    // body has ended; the fixture's TearDown empties it.
    deliveryPrintHook() = [&](TReportForm &reports, int note, int copy, bool) {
        DataSet &head = app.DataForm()->Qprintszlev_fej;
        printed.append({note, copy, reports.ALL_OsszPeldanySzam,
                        int(head.fieldByName(u"SORSZAM"_s).asInteger()),
                        head.fieldByName(u"VEVONEV"_s).asString()});
        return true;
    };
    TDeliveryFrame &page = deliveryPage(app);
    EXPECT_EQ(app.MainForm()->ActualPage, pgSzallitolevel);
    control<QPushButton>(page, u"BuNewDelivery"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 1);
    const QString year = QString::number(QDate::currentDate().year());
    // The number is already shown while the note is a draft: the first note of the book gives
    // 000001, a slash and the current year, after nine spaces of padding.
    EXPECT_EQ(control<QLabel>(page, u"LaDeliveryNumber"_s)->text(), u"         000001/"_s + year);
    EXPECT_FALSE(control<QPushButton>(page, u"BuNewDelivery"_s)->isEnabled());

    typeParties(page);
    // A product by its name, another by its barcode, which a second scan raises.
    auto *input = control<QLineEdit>(page, u"EInputValue"_s);
    // Part of the name in lower case is enough: "csav" finds "Csavar M6", and Return puts it on
    // the note with quantity 1.
    QTest::keyClicks(input, u"csav"_s);
    QTest::keyClick(input, Qt::Key_Return);
    auto *barcode = control<QLineEdit>(page, u"EdBarcodeInput"_s);
    // The second scan of the same code raises the line instead of adding one: the draft ends with
    // two lines, the bolt and the cable, the latter with quantity 2.
    for (int scan = 0; scan < 2; ++scan) {
        QTest::keyClicks(barcode, u"5990002"_s);
        QTest::keyClick(barcode, Qt::Key_Return);
    }
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP"_s), 2);
    EXPECT_EQ(scalar(u"SELECT MENNYISEG FROM SZLEVT_TMP WHERE CIKKAZO=?"_s, {cable}), 2);
    // 120 + 2 x 300 net, 27 % VAT.
    EXPECT_TRUE(control<QLabel>(page, u"LaNetto"_s)->text().contains(u"720"_s))
        << control<QLabel>(page, u"LaNetto"_s)->text().toStdString();

    // Queued before the click, since both questions are asked and answered while the click is
    // still running.
    m_dialogs.confirmationAnswers = {crYes, crYes}; // close, print
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();

    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF"_s), 1);
    const int note = scalar(u"SELECT ID FROM SZLEVF"_s);
    EXPECT_EQ(scalar(u"SELECT SORSZAM FROM SZLEVF"_s), 1);
    EXPECT_EQ(db().scalar(u"SELECT VEVONEV FROM SZLEVF"_s).toString(), u"Szabó Anna"_s);
    EXPECT_EQ(scalar(u"SELECT MODKESZLET FROM SZLEVF"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT WHERE SZAMLAAZO=?"_s, {note}), 2);
    // Both products start with 10 in stock: 10 - 1 = 9 bolts and 10 - 2 = 8 cables.
    EXPECT_EQ(scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {bolt}), 9);
    EXPECT_EQ(scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {cable}), 8);
    // Closing moves the draft: once the note is stored, neither its head nor its lines stay in the
    // _TMP tables.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP"_s), 0);
    // The book's counter went up with the close and agrees with the note's SORSZAM.
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM DELIVERYBOOKS WHERE ISDEFAULT=1"_s), 1);
    EXPECT_TRUE(userLogTexts(0).last().endsWith(u"( 000001/"_s + year + u" )"_s))
        << userLogTexts(0).join(u" | "_s).toStdString();
    // The default book's two copies, each handed the stored note.
    ASSERT_EQ(printed.size(), 2);
    // The hook runs once for each copy, with copies counted from 1, so the second call carries
    // copy 2 while the total is 2.
    EXPECT_EQ(printed[0].note, note);
    EXPECT_EQ(printed[1].copy, 2);
    EXPECT_EQ(printed[0].copies, 2);
    EXPECT_EQ(printed[0].number, 1);
    EXPECT_EQ(printed[0].customer, u"Szabó Anna"_s);
    EXPECT_EQ(scalar(u"SELECT NYOMTATVA FROM SZLEVF"_s), 1);
    EXPECT_TRUE(control<QPushButton>(page, u"BuNewDelivery"_s)->isEnabled());
    EXPECT_FALSE(control<QPushButton>(page, u"BuCloseDelivery"_s)->isEnabled());

    // A note of a strict-reckoning book (the new installation's book) is never modified.
    app.DataForm()->SzlevlistaQ.locate(u"ID"_s, note);
    // The click must leave the draft tables empty, which shows that no modification was begun.
    control<QPushButton>(page, u"BuEditDelivery"_s)->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 0);
    db().execute(u"UPDATE DELIVERYBOOKS SET STRICTRECONING=0"_s);
    // The UPDATE went past the list, so the list is built again to pick up the book's changed
    // flag, and the note is then looked up anew.
    page.RefreshDeliveryList();

    // The note modified from the list: same id and number, the stock netted.
    app.DataForm()->SzlevlistaQ.locate(u"ID"_s, note);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuEditDelivery"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP"_s), 2);
    // While a stored note is being modified the configuration holds its id; after the close it is
    // back at -1, as the last check of this test shows.
    EXPECT_EQ(app.MainForm()->config()->GetModSzlev_ID(), note);
    DataSet &lines = app.DataForm()->SzlevtT_TMP;
    // The delete button works on the current line, so the dataset has to stand on the bolt first.
    ASSERT_TRUE(lines.locate(u"CIKKAZO"_s, bolt));
    m_dialogs.confirmationAnswers = {crYes}; // the line goes
    control<QPushButton>(page, u"BuDelTetel"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP"_s), 1);
    // With no printer only the question about closing is expected, hence the single answer queued
    // next.
    app.PrinterInstalled = false;
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF"_s), 1);
    EXPECT_EQ(scalar(u"SELECT ID FROM SZLEVF"_s), note);
    EXPECT_EQ(scalar(u"SELECT SORSZAM FROM SZLEVF"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT WHERE SZAMLAAZO=?"_s, {note}), 1);
    // Only the difference to the first close reaches the stock: the bolt's piece comes back, 9 + 1
    // = 10, while the cable's two pieces stay out and leave it at 8.
    EXPECT_EQ(scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {bolt}), 10);
    EXPECT_EQ(scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {cable}), 8);
    EXPECT_EQ(app.MainForm()->config()->GetModSzlev_ID(), -1);
}

// Two kinds of bad input are tried on one draft: a code no product has, which must add no line,
// and a missing postcode, which must stop the close without losing the draft.
TEST_F(DeliveryPageTest, AMissingCustomerPostcodeOrAnUnknownBarcodeChangesNothing)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TDeliveryFrame &page = deliveryPage(app);
    control<QPushButton>(page, u"BuNewDelivery"_s)->click();
    typeParties(page);
    // Emptied after typeParties has filled in the parties, so the postcode is the one thing taken
    // away from an otherwise typed note.
    type(page, u"DBEVevoIrsz"_s, QString());
    auto *barcode = control<QLineEdit>(page, u"EdBarcodeInput"_s);
    QTest::keyClicks(barcode, u"0000000"_s);
    QTest::keyClick(barcode, Qt::Key_Return);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP"_s), 0);
    // Typed straight after the unknown code without clearing the box here, so the rejected digits
    // must not be left in front of it.
    QTest::keyClicks(barcode, u"5990001"_s);
    QTest::keyClick(barcode, Qt::Key_Return);
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP"_s), 1);

    // A yes is queued although no question should come: were one asked, the close would go on and
    // the counts below would show it.
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF"_s), 0);
    // A refused close keeps the draft, so the user can fill in the gap and try again.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 1);
    EXPECT_TRUE(m_dialogs.requests.isEmpty()); // refused before the question

    // Cancel empties the draft.
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCancelDelivery"_s)->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP"_s), 0);
}

TEST_F(DeliveryPageTest, RightsFourteenAndFifteenHideTheTabsAndTheCustomerBlockIsHalfTheWindow)
{
    LedgoraApplication &app = startedAsAdministrator();
    TDeliveryFrame &page = deliveryPage(app);
    auto *tabs = control<QTabWidget>(page, u"PcDelivery"_s);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_TRUE(tabs->isTabVisible(0));
    EXPECT_TRUE(tabs->isTabVisible(1));
    TLoginedUserData &user = app.MainForm()->LoginedUser();
    // The live login record is changed in place: from here the user has id 5 and is no supervisor,
    // and the draft made below is stored under that id.
    user.UserId = 5;
    user.Supervisor = false;
    QString access(64, u'1');
    // Each character of the string stands for the right of that index, '1' for given and '0' for
    // taken away. The string is a separate copy, so every change has to be assigned to the user
    // again before it counts.
    access[14] = u'0';
    user.Access = access;
    page.UserTiltHandler();
    EXPECT_FALSE(tabs->isTabVisible(0));
    EXPECT_TRUE(tabs->isTabVisible(1));
    // Right 14 is given back before 15 is taken, which ties each tab to its own right.
    access[14] = u'1';
    access[15] = u'0';
    user.Access = access;
    page.UserTiltHandler();
    EXPECT_TRUE(tabs->isTabVisible(0));
    EXPECT_FALSE(tabs->isTabVisible(1));

    // A user who is no supervisor writes notes with the own firm's data as they are set.
    app.MainForm()->config()->SetSzallito_nev(u"Kovács Kft."_s);
    control<QPushButton>(page, u"BuNewDelivery"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP WHERE USERID=5"_s), 1);
    EXPECT_EQ(db().scalar(u"SELECT SZALLITONEV FROM SZLEVF_TMP"_s).toString(), u"Kovács Kft."_s);
    // For this user the issuer's block is locked while the customer's stays open for typing.
    EXPECT_FALSE(control<QWidget>(page, u"PaSupplier"_s)->isEnabled());
    EXPECT_TRUE(control<QWidget>(page, u"PaCustomer"_s)->isEnabled());
    // Without right 14 New is refused.
    access[14] = u'0';
    // UserTiltHandler is not called after this change, so New has to be refused without it.
    user.Access = access;
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCancelDelivery"_s)->click();
    control<QPushButton>(page, u"BuNewDelivery"_s)->click();
    // Zero proves two things at once: the cancel removed the earlier draft and New wrote none in
    // its place.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 0);

    // The offscreen screen is narrower than the window in question: the page is laid out for it.
    page.ArrangeHeaderBlocks(1050);
    // At 1050 the customer block becomes 500 wide, a little less than the exact half of 525.
    EXPECT_EQ(control<QWidget>(page, u"PaCustomer"_s)->width(), 500);
}

// Two runs of the program share one database: the first leaves a draft behind, the second has to
// find it.
TEST_F(DeliveryPageTest, ADraftLeftByAnEndedProgramIsReloadedAndThePostcodeGivesTheCity)
{
    {
        // These references die with the application that is reset at the end of the block; the
        // block's scope keeps them from being used afterwards.
        LedgoraApplication &app = startedAsAdministrator();
        TDeliveryFrame &page = deliveryPage(app);
        control<QPushButton>(page, u"BuNewDelivery"_s)->click();
        // The postcode left gives the city of the postcode table.
        db().execute(u"INSERT INTO ZIP_HUN (ZIP, CITY) VALUES ('6799', 'Zákányszék')"_s);
        auto *zip = control<QLineEdit>(page, u"DBEVevoIrsz"_s);
        zip->setText(u"6799"_s);
        // Setting the text from code does not emit textEdited, so it is sent by hand;
        // editingFinished then stands for leaving the field, which fills in the city.
        Q_EMIT zip->textEdited(zip->text());
        Q_EMIT zip->editingFinished();
        EXPECT_EQ(control<QLineEdit>(page, u"DBEVevoVaros"_s)->text(), u"Zákányszék"_s);
        type(page, u"DBEVevoNev"_s, u"Szabó Anna"_s);
        // The type helper only signals the edit, so leaving the field is signalled as well before
        // the program ends.
        Q_EMIT control<QLineEdit>(page, u"DBEVevoNev"_s)->editingFinished();
        // The program ends without closing or discarding the note.
        m_application.reset();
    }
    // The draft row outlives the application object, which is what the second start relies on.
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 1);
    LedgoraApplication &app = startedAsAdministrator();
    // The login's open pages load it, before the tab is shown.
    EXPECT_TRUE(app.DataForm()->SzlevfT_TMP.isActive());
    TDeliveryFrame &page = deliveryPage(app);
    EXPECT_TRUE(page.Editor().draftOpen());
    EXPECT_EQ(control<QLineEdit>(page, u"DBEVevoNev"_s)->text(), u"Szabó Anna"_s);
    EXPECT_EQ(control<QLineEdit>(page, u"DBEVevoVaros"_s)->text(), u"Zákányszék"_s);
    EXPECT_TRUE(control<QPushButton>(page, u"BuCancelDelivery"_s)->isEnabled());
    // New opens no second draft while one is open.
    control<QPushButton>(page, u"BuNewDelivery"_s)->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 1);
}

} // namespace
