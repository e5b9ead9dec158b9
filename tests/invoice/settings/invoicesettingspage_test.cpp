// The invoice settings page in the real main window's Settings tab, offscreen, on a new
// installation's database.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/tsettingcontrollframe.h"
#include "invoice/editor/ui/tnewinvoicebookform.h"
#include "invoice/settings/ui/tinvoicesettingsframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the page through its real controls, found by object name, and checks the effect in the
// settings, the database and the balloon. Questions are answered from m_dialogs, and the book
// dialog is replaced through the page's execBookDialog, so no test waits for a person.
class InvoiceSettingsPageTest : public ShellTest
{
protected:
    // Comes first in each test, because the other helpers reach the window, its settings and the
    // page through MainForm().
    TMainForm &started()
    {
        startedAsAdministrator();
        return *m_application->MainForm();
    }
    TSettingsFrame &host() { return *m_application->MainForm()->SettingsPage(); }
    TConfig &config() { return *m_application->MainForm()->config(); }
    // The page as the tree shows it at its position.
    TInvoiceSettingsFrame &page()
    {
        // Selecting on every call means that each control lookup also brings the invoice page to
        // the front, whatever was selected before.
        host().SetSelected(6);
        auto *shown = qobject_cast<TInvoiceSettingsFrame *>(
            host().SettingControllFrame()->ActiveFrame()->Frame());
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
    // Both the object name and the widget class must match, so renaming a control or changing its
    // type on the page breaks the tests that use it.
    template <typename T>
    T *control(const QString &name)
    {
        T *found = page().findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Counts the table itself, so a filter on the page's list has no influence.
    int books() { return db().scalar(u"SELECT COUNT(*) FROM INVOICEBOOKS"_s).toInt(); }
    BalloonWidget &balloon() { return *m_application->MainForm()->InformationBalloon(); }
};

TEST_F(InvoiceSettingsPageTest, TheInvoicePageStandsAtPositionSixUnderCertificatesWithItsTabs)
{
    TMainForm &mainForm = started();
    mainForm.OpenSettingsPosition(6);

    TSettingControllFrame &tree = *host().SettingControllFrame();
    ASSERT_EQ(tree.Selected(), 6);
    EXPECT_EQ(tree.ActiveFrame()->Name(), u"Invoice"_s);
    // The tree and the lookup by name must give the same frame object, not two copies of the page.
    EXPECT_EQ(tree.ActiveFrame()->Frame(), host().Page(u"Invoice"_s));
    auto *tabs = control<QTabWidget>(u"PcInvoiceSettings"_s);
    ASSERT_EQ(tabs->count(), 6);
    const QStringList names{u"TsInvoiceSettings1"_s, u"TsRemotePrintSettings"_s,
                            u"TsEInvoiceSettings"_s, u"TsInvoiceSettings2"_s,
                            u"TsInvoiceSettings3"_s, u"TsInvoiceSettings4"_s};
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_EQ(tabs->widget(i)->objectName(), names.at(i));
    EXPECT_TRUE(tabs->tabText(4).endsWith(u" 2"_s));
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(InvoiceSettingsPageTest, OnlyAUserWithRightThirtyUsesThePage)
{
    TMainForm &mainForm = started();
    // With supervisor rights off, the access flags alone decide.
    m_application->LoginedUser.Supervisor = false;
    // One character per right, all off; right thirty is the character at index 30, counted from
    // zero.
    QString access(AccessFlagCount, u'0');
    m_application->LoginedUser.Access = access;
    // Changing the user's data does not by itself reach the page; this call applies it, so it
    // follows every change of the flags.
    mainForm.UserTiltFunctionHandler();
    EXPECT_FALSE(page().AccessAllowed());
    // Asks whether the cover would show if the page did, which makes the answer independent of
    // whether the window is really on screen.
    EXPECT_TRUE(page().IpFrame_Hider()->isVisibleTo(&page()));

    access[30] = u'1';
    m_application->LoginedUser.Access = access;
    mainForm.UserTiltFunctionHandler();
    EXPECT_TRUE(page().AccessAllowed());
    EXPECT_FALSE(page().IpFrame_Hider()->isVisibleTo(&page()));
}

TEST_F(InvoiceSettingsPageTest, OptionsAreStoredWhenChangedAndShownAgainByLoad)
{
    started();
    // The defaults of a new installation.
    EXPECT_TRUE(control<QCheckBox>(u"ChbWarningPriceIsTooSmall"_s)->isChecked());
    EXPECT_FALSE(control<QCheckBox>(u"ChbEInvoiceEnabled"_s)->isChecked()); // -1: never set
    EXPECT_EQ(control<QLineEdit>(u"Ekiseroszoveg"_s)->text(), u"Köszönjük a vásárlást"_s);
    const QString limit = control<QLabel>(u"LaPriceLimitInCash"_s)->text();
    EXPECT_TRUE(limit.contains(u":  250"_s) && limit.endsWith(u"000 Ft"_s)) << limit.toStdString();

    control<QCheckBox>(u"ChbWarningPriceIsTooSmall"_s)->click();
    EXPECT_FALSE(config().GetWarningPriceIsTooSmall());
    control<QCheckBox>(u"ChBshowszlaimport"_s)->click();
    EXPECT_TRUE(config().GetShowImportSzamlaButton());
    auto *warning = control<QLineEdit>(u"Efigyelmeztetoszoveg"_s);
    warning->setText(u"  Fizetés 8 napon belül  "_s);
    // Setting the text from code does not send this signal, so it is sent by hand as if the user
    // had left the field. The stored text loses its outer spaces and keeps the inner ones.
    emit warning->editingFinished();
    EXPECT_EQ(config().GetFigyelmeztetoszoveg(), u"Fizetés 8 napon belül"_s);
    control<QRadioButton>(u"RbFulfilmentDate"_s)->click();
    // The choice of the two radio buttons is kept as a number, with 1 for the fulfilment date.
    EXPECT_EQ(config().GetPayDueDateRelativeFrom(), 1);

    // Stored elsewhere: Load shows the stored values.
    config().SetCopyTextEnabledOnInvoice(false);
    config().SetKiseroSzoveg(u"Viszontlátásra"_s);
    config().SetPriceLimitInCash_Enabled(true);
    // The controls do not follow the settings by themselves, so the three values set above appear
    // only after this call.
    page().Load();
    EXPECT_FALSE(control<QCheckBox>(u"ChbCopyTextEnabledOnInvoice"_s)->isChecked());
    EXPECT_EQ(control<QLineEdit>(u"Ekiseroszoveg"_s)->text(), u"Viszontlátásra"_s);
    // The amount can be edited only while the limit is switched on, and Load has to apply that
    // state as well as the values.
    EXPECT_TRUE(control<QSpinBox>(u"SePriceLimitInCash"_s)->isEnabled());
    // Chosen by the click above and stored as 1, it must survive the reload.
    EXPECT_TRUE(control<QRadioButton>(u"RbFulfilmentDate"_s)->isChecked());
}

TEST_F(InvoiceSettingsPageTest, ClearingALegalOptionAsksAndAnythingButYesKeepsItTicked)
{
    started();
    auto *law = control<QCheckBox>(u"ChbEnableLawOnInvoice"_s);
    ASSERT_TRUE(law->isChecked());

    m_dialogs.confirmationAnswers = {crNo};
    // The click has already cleared the box when the question comes, so a no has to tick it again
    // and leave the setting true.
    law->click();
    EXPECT_TRUE(law->isChecked());
    EXPECT_TRUE(config().GetEnableLawOnInvoice());

    m_dialogs.confirmationAnswers = {crYes};
    law->click();
    EXPECT_FALSE(law->isChecked());
    EXPECT_FALSE(config().GetEnableLawOnInvoice());

    // Ticking again asks nothing.
    m_dialogs.confirmationAnswers = {};
    law->click();
    EXPECT_TRUE(config().GetEnableLawOnInvoice());
}

// The setting has three states: -1 until first used, then 1 or 0. Switching off therefore stores 0
// and does not return to -1.
TEST_F(InvoiceSettingsPageTest, TheEInvoiceSwitchStoresOneOrZeroAndShowsTheFolderWhileOn)
{
    started();
    auto *box = control<QCheckBox>(u"ChbEInvoiceEnabled"_s);
    auto *folder = control<QLineEdit>(u"EdEInvoiceDir"_s);
    // isHidden looks at the field's own state, so it works although the tab that holds it is not
    // the current one.
    EXPECT_TRUE(folder->isHidden());

    box->click();
    EXPECT_EQ(config().GetEInvoiceEnabled(), 1);
    EXPECT_FALSE(folder->isHidden());
    EXPECT_EQ(folder->text(), config().GetEInvoiceStorage());
    // The frame grows to make room for the folder and shrinks back to 42 when the switch is off.
    EXPECT_EQ(control<QFrame>(u"ShEInvoice"_s)->height(), 91);

    box->click();
    EXPECT_EQ(config().GetEInvoiceEnabled(), 0);
    EXPECT_TRUE(folder->isHidden());
    EXPECT_EQ(control<QFrame>(u"ShEInvoice"_s)->height(), 42);
}

TEST_F(InvoiceSettingsPageTest, TheServiceAccountIsStoredWithItsCodeSealedAndShownAgain)
{
    started();
    auto *id = control<QLineEdit>(u"EdUploadAccountId"_s);
    auto *code = control<QLineEdit>(u"EdUploadAccountCode"_s);
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(id->text().isEmpty());

    id->setText(u"4711"_s);
    // Setting text from code resets the modified flag, so it has to be set afterwards to pass for
    // typed input.
    id->setModified(true);
    emit id->editingFinished();
    code->setText(u"  fiok-Kod-9  "_s);
    code->setModified(true);
    emit code->editingFinished();
    // The id is stored as a number, the code as text without its outer spaces.
    EXPECT_EQ(config().GetUploadAccountId(), 4711);
    EXPECT_EQ(config().GetUploadAccountCode(), u"fiok-Kod-9"_s);
    // Nowhere in the settings tables in the clear.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CONFIGKEY WHERE KEYVALUE CONTAINING 'fiok-Kod'"_s)
                  .toInt(),
              0);
    // CONTAINING ignores case and finds the text anywhere in the value, so a partly readable code
    // would be found as well. Both settings tables are searched because the value could land in
    // either.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM DBCONFIG WHERE KEYVALUE CONTAINING 'fiok-Kod'"_s)
                  .toInt(),
              0);

    // Leaving the fields untouched writes nothing back; Load shows the stored values.
    emit code->editingFinished();
    EXPECT_EQ(config().GetUploadAccountCode(), u"fiok-Kod-9"_s);
    // Emptied first, so that the texts below can only come from Load.
    id->clear();
    code->clear();
    page().Load();
    EXPECT_EQ(id->text(), u"4711"_s);
    EXPECT_EQ(code->text(), u"fiok-Kod-9"_s);
    // Letters are not taken as an account id.
    id->setText(u"12a"_s);
    // A validator does not stop text set from code, so the field holds the letters but reports
    // them as unacceptable.
    EXPECT_FALSE(id->hasAcceptableInput());
}

TEST_F(InvoiceSettingsPageTest, TheAamWatchWarnsOfAWrongTaxNumberAndStoresItsAmount)
{
    started();
    // Set before the tick, because the number is judged at the moment the watch is switched on.
    config().SetSzallito_adoszam(u"12345678242"_s);
    auto *watch = control<QCheckBox>(u"ChbCheckAAMThreshold"_s);
    EXPECT_FALSE(control<QPushButton>(u"BuCheckAAMThresholdNow"_s)->isEnabled());

    watch->click();
    EXPECT_TRUE(config().GetCheckAAMThreshold());
    EXPECT_TRUE(control<QPushButton>(u"BuCheckAAMThresholdNow"_s)->isEnabled());
    EXPECT_TRUE(balloon().isVisible());
    EXPECT_TRUE(balloon().message().contains(u"12345678-2-42"_s)) << balloon().message().toStdString();
    // Switching on also fills in a missing start date, which becomes 1 January of the current
    // year.
    EXPECT_EQ(control<QDateEdit>(u"DtpCheckAAMThreshold_BeginDate"_s)->date(),
              QDate(QDate::currentDate().year(), 1, 1));

    // Changing the value is enough to store it and renew the words; no leaving of the field is
    // needed.
    control<QSpinBox>(u"SpeCheckAAMThreshold_Value"_s)->setValue(1000);
    EXPECT_EQ(config().GetCheckAAMThreshold_Value(), 1000);
    EXPECT_EQ(control<QLabel>(u"LaCheckAAMThreshold_Words"_s)->text(), u"azaz egyezer Ft"_s);

    control<QPushButton>(u"BuCheckAAMThresholdNow"_s)->click();
    EXPECT_EQ(balloon().title(), u"Adómentesen számlázott összeg"_s);
    EXPECT_TRUE(balloon().message().contains(u"Fennmaradó összeg: "_s));

    // A tax number of a subject-tax-exempt taxpayer: no warning.
    watch->click();
    // The report's balloon is still open and would otherwise be taken for a new warning. The click
    // before this switched the watch off, so that the next one switches it on and runs the check
    // again.
    balloon().hide();
    config().SetSzallito_adoszam(u"12345678-1-42"_s);
    watch->click();
    EXPECT_FALSE(balloon().isVisible());
}

TEST_F(InvoiceSettingsPageTest, TheBookDialogOpensFromThePageAndItsNewBookJoinsTheList)
{
    started();
    ASSERT_EQ(books(), 1);
    bool opened = false;
    // Stands in for running the dialog: it fills the fields and presses OK directly. BuOkClick
    // returning true means that the entries were accepted.
    page().execBookDialog = [&](TNewInvoiceBookForm &dialog) {
        opened = true;
        dialog.findChild<QLineEdit *>(u"DbeName"_s)->setText(u"Bolt"_s);
        dialog.findChild<QLineEdit *>(u"DbeCopies"_s)->setText(u"2"_s);
        dialog.findChild<QLineEdit *>(u"EdPrefix"_s)->setText(u"BT"_s);
        EXPECT_TRUE(dialog.BuOkClick());
    };

    control<QPushButton>(u"BuNewInvoiceBook"_s)->click();

    EXPECT_TRUE(opened);
    EXPECT_EQ(books(), 2);
    EXPECT_EQ(db().scalar(u"SELECT NAME FROM INVOICEBOOKS WHERE PREFIX='BT'"_s).toString(),
              u"Bolt"_s);
    // The open dataset and the grid must both pick up the new row without being refreshed by the
    // test.
    EXPECT_EQ(m_application->DataForm()->InvoiceBooksT.recordCount(), 2);
    auto *grid = control<TKvDBGridXE>(u"DbgInvoiceBook"_s);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->headerData(6, Qt::Horizontal).toString(), u"¤"_s);

    // Modify opens the dialog for the current book; cancelling changes nothing.
    opened = false;
    page().execBookDialog = [&](TNewInvoiceBookForm &dialog) {
        opened = true;
        dialog.BuCancelClick();
    };
    control<QPushButton>(u"BuModifyInvoiceBook"_s)->click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(books(), 2);
}

TEST_F(InvoiceSettingsPageTest, NewBooksAreForSupervisorsAndDeleteKeepsTheLastActiveBook)
{
    started();
    bool opened = false;
    page().execBookDialog = [&](TNewInvoiceBookForm &) { opened = true; };
    // Changed without applying it to the page: the button stays clickable, and the right is
    // checked when it is pressed.
    m_application->LoginedUser.Supervisor = false;
    control<QPushButton>(u"BuNewInvoiceBook"_s)->click();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(balloon().isVisible());
    EXPECT_TRUE(balloon().title().endsWith(u'!'));
    // Given back so that the refusal below concerns the book and not the user.
    m_application->LoginedUser.Supervisor = true;

    // Hidden first, so that a visible balloon afterwards belongs to the delete button. The new
    // installation has one active book, which must stay.
    balloon().hide();
    control<QPushButton>(u"BuDeleteInvoiceBook"_s)->click();
    EXPECT_TRUE(balloon().isVisible());
    EXPECT_EQ(books(), 1);
}

} // namespace
