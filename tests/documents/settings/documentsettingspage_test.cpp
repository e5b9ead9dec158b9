// The document settings pages in the real main window's Settings tab, offscreen, on a new
// installation's database.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"
#include "documents/settings/ui/tdocumentbookeditform.h"
#include "documents/settings/ui/tdocumentsettingsframe.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/tsettingcontrollframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The tests work the settings pages through their widgets and check the effect outside them, in
// the configuration, the book tables and the information balloon. started() comes first, since the
// other helpers reach everything through the running application. page() then switches the
// Settings tab to a position and returns the frame now active there. Dialogs are replaced by hooks
// on the frame, and the rights of the signed-in user are changed in place, so one test can go
// through several users' views.
class DocumentSettingsPageTest : public ShellTest
{
protected:
    TMainForm &started()
    {
        startedAsAdministrator();
        return *m_application->MainForm();
    }
    TSettingsFrame &host() { return *m_application->MainForm()->SettingsPage(); }
    TConfig &config() { return *m_application->MainForm()->config(); }
    TDocumentSettingsFrame &page(int position)
    {
        // The selection comes first because the frame is looked up as the active one. Read before
        // it, the frame would be that of the page shown earlier.
        host().SetSelected(position);
        auto *shown = qobject_cast<TDocumentSettingsFrame *>(
            host().SettingControllFrame()->ActiveFrame()->Frame());
        // The cast gives null when the active frame is of another type, and the message then names
        // the position that led there.
        EXPECT_NE(shown, nullptr) << position;
        return *shown;
    }
    BalloonWidget &balloon() { return *m_application->MainForm()->InformationBalloon(); }
    // A NULL result becomes 0 here, so a 0 does not tell an empty field from a stored zero.
    int scalar(const QString &sql) { return db().scalar(sql).toInt(); }
    // All access flags are granted and only Supervisor is taken away, so a refusal seen afterwards
    // comes from the missing supervision and not from a missing page right.
    void asUserWithoutSupervision()
    {
        m_application->LoginedUser.Supervisor = false;
        m_application->LoginedUser.Access = QString(AccessFlagCount, u'1');
    }
    // These are the positions SetSelected() takes. They have to move together with the pages in
    // the Settings tab.
    static constexpr int Delivery = 7, Quotation = 8, IncomingCert = 9, ChestCert = 10;
};

TEST_F(DocumentSettingsPageTest, TheFourPagesStandAtTheirPositionsWithTheirTabs)
{
    started();
    struct Case
    {
        int position;
        QString name;
        QString frame;
        int tabs;
        // The index of the page's flag in the user's Access string. The rights test sets flag 62
        // and opens the ChestCert page with it.
        int right;
    } cases[] = {{Delivery, u"Delivery"_s, u"DeliverySettingsFrame"_s, 2, 31},
                 {Quotation, u"Quotation"_s, u"QuotationSettingsFrame"_s, 2, 32},
                 {IncomingCert, u"IncomingCert"_s, u"IncomingCertSettingsFrame"_s, 2, 33},
                 {ChestCert, u"ChestCert"_s, u"ChestCertificateSettingsFrame"_s, 2, 62}};
    for (const Case &c : cases) {
        // page() makes this the active frame, which the name check in the next line depends on.
        TDocumentSettingsFrame &shown = page(c.position);
        EXPECT_EQ(host().SettingControllFrame()->ActiveFrame()->Name(), c.name);
        EXPECT_EQ(shown.objectName(), c.frame);
        EXPECT_EQ(shown.PcPages->count(), c.tabs) << c.name.toStdString();
        EXPECT_EQ(shown.Right(), c.right);
    }
    // The cash page has the cash-in and the cash-out books and no options.
    EXPECT_EQ(page(ChestCert).books.size(), 2);
    EXPECT_TRUE(page(ChestCert).options.isEmpty());
}

TEST_F(DocumentSettingsPageTest, ASupervisorOpensACashBookAndOthersAreRefusedEveryBookFunction)
{
    started();
    TDocumentSettingsFrame &cash = page(ChestCert);
    // The hook stands in for running the dialog: it fills in the fields and presses OK itself, so
    // the click on BuNew returns without anyone at the screen.
    cash.execBookDialog = [](TDocumentBookEditForm &dialog) {
        dialog.ui.DbeName->setText(u"Kiadás 2"_s);
        dialog.ui.EdPrefix->setText(u"KX"_s);
        dialog.ui.DbcStrict->setChecked(true);
        EXPECT_TRUE(dialog.BuOkClick());
    };
    // Counted first, so the test does not depend on how many books a new installation brings.
    const int before = scalar(u"SELECT COUNT(*) FROM CHESTOUTBOOKS"_s);
    // Index 1 is the cash-out list, whose books are stored in CHESTOUTBOOKS.
    cash.books[1].BuNew->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CHESTOUTBOOKS"_s), before + 1);
    EXPECT_EQ(scalar(u"SELECT STRICTRECONING FROM CHESTOUTBOOKS WHERE PREFIX='KX'"_s), 1);
    // The dialog hook typed no suffix, so the current year is what the dialog filled in by itself.
    EXPECT_EQ(scalar(u"SELECT SUFFIX FROM CHESTOUTBOOKS WHERE PREFIX='KX'"_s),
              QDate::currentDate().year());

    // A second book of the year with the same prefix is refused at the number sample.
    cash.execBookDialog = [](TDocumentBookEditForm &dialog) {
        dialog.ui.DbeName->setText(u"Másik"_s);
        // Lower case on purpose of the check: 'kx' has to collide with the stored 'KX', so a
        // difference in case does not make a prefix new.
        dialog.ui.EdPrefix->setText(u"kx"_s);
        EXPECT_FALSE(dialog.BuOkClick());
    };
    cash.books[1].BuNew->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CHESTOUTBOOKS"_s), before + 1);

    // Not a supervisor: new, modify and delete are refused alike.
    asUserWithoutSupervision();
    // Stays false only if the refusal comes before the dialog, for a new book as well as for a
    // modified one.
    bool opened = false;
    cash.execBookDialog = [&opened](TDocumentBookEditForm &) { opened = true; };
    for (QPushButton *button :
         {cash.books[1].BuNew, cash.books[1].BuModify, cash.books[1].BuDelete}) {
        // Hidden before each click, so a visible balloon belongs to this button and not to the one
        // before.
        balloon().hide();
        button->click();
        EXPECT_TRUE(balloon().isVisible()) << button->objectName().toStdString();
        EXPECT_EQ(balloon().message(), m_application->MainForm()->Provider()->GetValue(
                                           u"FunctionAuthorizedOnlyAdministratorWarning"_s));
    }
    EXPECT_FALSE(opened);
    // The unchanged count also shows that the delete button removed nothing.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CHESTOUTBOOKS"_s), before + 1);
}

// Three books stand for the three outcomes: 601 is active and used, 602 inactive and unused, 603
// active and unused. Only 603 may go. Afterwards 601 is freed of its delivery note to reach the
// last rule, that of the last active book.
TEST_F(DocumentSettingsPageTest, ABookIsDeletedOnlyWhenActiveUnusedAndNotTheLastActive)
{
    started();
    const int year = QDate::currentDate().year();
    // The books of the installation would count as active ones and keep the last-active rule from
    // ever applying to 601.
    db().execute(u"DELETE FROM DELIVERYBOOKS"_s);
    const QString insert =
        u"INSERT INTO DELIVERYBOOKS (ID, NAME, PREFIX, FIRSTNUMBER, NUMBER, "
        "SUFFIX, COPIES, ISDEFAULT, ISACTIVE, CURRENCYID) VALUES (?, ?, ?, 1, 1, "
        "?, 1, 0, ?, 0)"_s;
    // The values are ID, name, prefix, suffix and ISACTIVE, in this order. The other columns are
    // fixed in the statement.
    db().execute(insert, {601, u"Használt"_s, u"HA"_s, year, 1});
    db().execute(insert, {602, u"Inaktív"_s, u"IN"_s, year, 0});
    db().execute(insert, {603, u"Üres"_s, u"UR"_s, year, 1});
    // One delivery note that refers to book 601 is enough to make it a used one.
    db().execute(u"INSERT INTO SZLEVF (ID, DELIVERYBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, "
                 "VALUTAID, ALAPVALUTAID) VALUES (900, 601, 'HA', 1, ?, 1, 0, 0)"_s,
                 {year});
    TDocumentSettingsFrame &delivery = page(Delivery);
    DataSet &books = m_application->DataForm()->DeliveryBooksT;
    // Switches the filter on active books, so that the inactive 602 is in the list and can be
    // located.
    delivery.books[0].ChbActiveFilter->click();
    // The rows were inserted by SQL behind the data set's back, so it has to read the table again.
    m_application->DataForm()->ForceRefreshTable(books);
    // Returns the balloon's message, or an empty string when none appeared, which is how a
    // successful deletion shows. The button acts on the current row, hence the locate before the
    // click.
    const auto deleteBook = [&](int id) {
        balloon().hide();
        EXPECT_TRUE(books.locate(u"ID"_s, id)) << id;
        delivery.books[0].BuDelete->click();
        return balloon().isVisible() ? balloon().message() : QString();
    };
    const auto text = [this](const char16_t *key) {
        return m_application->MainForm()->Provider()->GetValue(QString::fromUtf16(key));
    };
    EXPECT_EQ(deleteBook(602), text(u"InactiveCertificateBookUsedWarning"));
    EXPECT_EQ(deleteBook(601), text(u"CertificateBookUsedWarning"));
    // Only 603 gets past the checks, so this is the one deletion for which a confirmation is
    // prepared.
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_EQ(deleteBook(603), QString());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM DELIVERYBOOKS WHERE ID=603"_s), 0);
    // The used book is now the only active one.
    db().execute(u"DELETE FROM SZLEVF"_s);
    m_application->DataForm()->ForceRefreshTable(books);
    // 602 is inactive and 603 is gone, so 601 is refused although no document uses it any more.
    // The two rows counted below are 601 and 602.
    EXPECT_EQ(deleteBook(601), text(u"Warn_CantDeleteItem"));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM DELIVERYBOOKS"_s), 2);
}

TEST_F(DocumentSettingsPageTest, OptionsAreStoredAsChangedAndThePriceOptionWaitsForTheDraft)
{
    TMainForm &mainForm = started();
    TDocumentSettingsFrame &delivery = page(Delivery);
    // option() finds the editor by the option's name and returns it as a general widget, so each
    // use casts it to the kind it expects.
    auto *barcode = qobject_cast<QCheckBox *>(delivery.option(u"Vonalkod_To_Delivery"_s));
    ASSERT_NE(barcode, nullptr);
    EXPECT_FALSE(barcode->isChecked());
    barcode->click();
    EXPECT_TRUE(config().GetVonalkod_To_Delivery());
    auto *prices = qobject_cast<QCheckBox *>(delivery.option(u"Szallito_BruttoAr"_s));
    ASSERT_TRUE(prices && prices->isChecked());
    prices->click();
    EXPECT_EQ(config().GetSzallito_BruttoAr(), 0);
    auto *accompanying = qobject_cast<QLineEdit *>(delivery.option(u"Kiseroszoveg_Szlev"_s));
    accompanying->setText(u"  Köszönjük!  "_s);
    // setText() does not emit editingFinished, and the option is stored on that signal, so the
    // test emits it as leaving the field would.
    emit accompanying->editingFinished();
    EXPECT_EQ(config().GetKiseroSzoveg_Szlev(), u"Köszönjük!"_s);
    auto *salutation = qobject_cast<QLineEdit *>(delivery.option(u"Megszolitas"_s));
    // This text keeps its blanks at both ends, while the accompanying text above is stored
    // trimmed. The two must not share one way of storing.
    salutation->setText(u" Üdvözlettel, "_s);
    emit salutation->editingFinished();
    EXPECT_EQ(config().GetMegszolitas(), u" Üdvözlettel, "_s);
    // The place printed on delivery notes, captioned in the program's language.
    auto *place = qobject_cast<QLineEdit *>(delivery.option(u"Helyiseg"_s));
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(place->isEnabled());
    place->setText(u"Szentendre"_s);
    emit place->editingFinished();
    EXPECT_EQ(config().GetHelyseg(), u"Szentendre"_s);

    // The quotation's pro forma legal text: its edit and the addition follow its box.
    TDocumentSettingsFrame &quotation = page(Quotation);
    auto *proForma =
        qobject_cast<QCheckBox *>(quotation.option(u"ExportInvoiceLegalTextEnabled"_s));
    ASSERT_TRUE(proForma && proForma->isChecked());
    EXPECT_TRUE(quotation.option(u"ExportInvoiceLegalTextAddition"_s)->isEnabled());
    // One click disables all three dependants: the text, the box of the addition and the
    // addition's own edit.
    proForma->click();
    EXPECT_FALSE(config().GetExportInvoiceLegalTextEnabled());
    EXPECT_FALSE(quotation.option(u"ExportInvoiceLegalText"_s)->isEnabled());
    EXPECT_FALSE(quotation.option(u"ExportInvoiceLegalTextAdditionEnabled"_s)->isEnabled());
    EXPECT_FALSE(quotation.option(u"ExportInvoiceLegalTextAddition"_s)->isEnabled());

    // The goods-receipt price option is refused while the user's goods-receipt draft is open.
    TDocumentSettingsFrame &incoming = page(IncomingCert);
    auto *price = qobject_cast<QCheckBox *>(incoming.option(u"BebizAr"_s));
    ASSERT_TRUE(price && price->isChecked());
    db().execute(
        u"INSERT INTO BEBIZF_TMP (ID, USERID, VALUTAID, ALAPVALUTAID) VALUES (77, 0, 0, 0)"_s);
    // With the draft in the table the click is taken back: the box is ticked again, the setting is
    // unchanged and a dialog says so.
    price->click();
    EXPECT_TRUE(price->isChecked());
    EXPECT_TRUE(config().GetBebizAr());
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    // Without the draft nothing stands in the way, and the same click goes through further down.
    db().execute(u"DELETE FROM BEBIZF_TMP"_s);
    // The goods-receipt editor's price columns follow the option at once.
    auto *receipts = qobject_cast<TGoodsReceiptFrame *>(mainForm.PageOf(u"MTsIncomingCert"_s));
    ASSERT_NE(receipts, nullptr);
    auto *lines = receipts->findChild<TKvDBGridXE *>(u"DbgIncomingCertItem"_s);
    ASSERT_NE(lines, nullptr);
    EXPECT_FALSE(lines->isColumnHidden(4));
    price->click();
    EXPECT_FALSE(config().GetBebizAr());
    // Columns 4 to 7 are the price columns. Column 3 is checked next to show that the hiding does
    // not reach one too far.
    for (int column = 4; column <= 7; ++column)
        EXPECT_TRUE(lines->isColumnHidden(column)) << column;
    EXPECT_FALSE(lines->isColumnHidden(3));
    // Switched back on to see that the columns return too, checked on the last of them.
    price->click();
    EXPECT_TRUE(config().GetBebizAr());
    EXPECT_FALSE(lines->isColumnHidden(7));
}

TEST_F(DocumentSettingsPageTest, OnlyAUserWithThePagesRightUsesIt)
{
    TMainForm &mainForm = started();
    m_application->LoginedUser.Supervisor = false;
    // Starts from no rights at all, so the single flag set later is the only thing that can open a
    // page.
    QString access(AccessFlagCount, u'0');
    m_application->LoginedUser.Access = access;
    // Changing LoginedUser alone is not enough: this call makes the pages take over the user's
    // rights, so it follows each change.
    mainForm.UserTiltFunctionHandler();
    EXPECT_FALSE(page(ChestCert).AccessAllowed());
    EXPECT_FALSE(page(Delivery).AccessAllowed());
    // The flag of the ChestCert page only. The delivery page has 31 and has to stay closed.
    access[62] = u'1';
    m_application->LoginedUser.Access = access;
    mainForm.UserTiltFunctionHandler();
    EXPECT_TRUE(page(ChestCert).AccessAllowed());
    EXPECT_FALSE(page(Delivery).AccessAllowed());
}

} // namespace

namespace {

// Ticking the default-template box with no template stored opens the choice at once; a cancelled
// choice stores nothing; a chosen one is stored and named; unticking stores 0.
TEST_F(DocumentSettingsPageTest, TheDefaultTemplateIsChosenStoredAndCleared)
{
    // Inserted before started(), so the locate in the hook finds the row without refreshing the
    // table.
    db().execute(u"INSERT INTO SZOLGSABLON (ID, SABLONNAME, SABLON) VALUES (41, 'Szállítás', "
                 "'Szöveg')"_s);
    started();
    TDocumentSettingsFrame &delivery = page(Delivery);
    ASSERT_NE(delivery.ChbDefaultTemplate, nullptr);
    EXPECT_FALSE(delivery.ChbDefaultTemplate->isChecked());
    int asked = 0;
    bool choose = false;
    // Stands in for the choice dialog. False is a cancelled choice; on true the chosen template is
    // the current row of SzolgsablonT, and the page takes the ID from there.
    delivery.selectTemplate = [&] {
        ++asked;
        if (choose) {
            EXPECT_TRUE(m_application->DataForm()->SzolgsablonT.locate(u"ID"_s, 41));
        }
        return choose;
    };
    delivery.ChbDefaultTemplate->click();
    EXPECT_EQ(asked, 1);
    // After a cancelled choice the box stays ticked while 0 is stored, so the user can still
    // choose with the button.
    EXPECT_TRUE(delivery.ChbDefaultTemplate->isChecked());
    EXPECT_EQ(config().GetDefaultTemplate_Delivery(), 0);

    choose = true;
    delivery.BuSelectTemplate->click();
    EXPECT_EQ(config().GetDefaultTemplate_Delivery(), 41);
    EXPECT_EQ(delivery.LaDefaultTemplate->text(), u" Szállítás"_s);
    // Loading again shows that the tick comes back from the stored 41 and not from the earlier
    // click.
    delivery.Load();
    EXPECT_TRUE(delivery.ChbDefaultTemplate->isChecked());

    delivery.ChbDefaultTemplate->click();
    EXPECT_EQ(config().GetDefaultTemplate_Delivery(), 0);
    EXPECT_TRUE(delivery.LaDefaultTemplate->text().isEmpty());
    // A page without a default template has no such box, so the pointer is null and has to be
    // tested before use.
    EXPECT_EQ(page(ChestCert).ChbDefaultTemplate, nullptr);
}

// On a screen of 1360 by 768 every book grid of the document pages reaches its right edge with
// its last column ("B", the bank account, on the delivery-note and quotation pages), whole and
// with its title whole.
TEST_F(DocumentSettingsPageTest, TheBookGridsShowTheirLastColumnWholeToTheRightEdge)
{
    TMainForm &mainForm = started();
    // The maximized state is left first, as a maximized window would not keep the size given next.
    mainForm.setWindowState(Qt::WindowNoState);
    mainForm.resize(1360, 768);
    mainForm.show();
    // The grids are measured on screen, so the Settings tab itself has to be the one shown.
    mainForm.tabSheetHandler(true, u"MTsSettings"_s, true);
    for (const int position : {Delivery, Quotation, IncomingCert, ChestCert}) {
        TDocumentSettingsFrame &shown = page(position);
        for (const auto &tab : shown.books) {
            SCOPED_TRACE(tab.grid->objectName().toStdString() + " of page " +
                         std::to_string(position));
            shown.PcPages->setCurrentWidget(tab.sheet);
            // Switching the sheet only queues layout work. Without running the events the widths
            // read below could be those from before the layout.
            QApplication::processEvents();
            const TKvDBGridXE &grid = *tab.grid;
            ASSERT_TRUE(grid.isVisible());
            // Steps back over hidden columns, which have no width, to the last one the user sees.
            // It stops at column 0 at the latest.
            int last = grid.model()->columnCount() - 1;
            while (last > 0 && grid.isColumnHidden(last))
                --last;
            if (position == Delivery || position == Quotation) {
                EXPECT_EQ(grid.model()->headerData(last, Qt::Horizontal).toString(), u"B"_s);
            }
            // Left edge plus width is the column's right edge. Equality rules out both a gap at
            // the right and a column that runs out of view.
            EXPECT_EQ(grid.columnViewportPosition(last) + grid.columnWidth(last),
                      grid.viewport()->width());
            // The size hint is the width the header needs for its title, so a narrower column
            // would cut it.
            EXPECT_GE(grid.columnWidth(last), grid.horizontalHeader()->sectionSizeHint(last));
        }
    }
}

} // namespace
