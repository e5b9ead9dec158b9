// The webshop's pages in the real main window (offscreen) against the stand-in webshop service:
// the master-data tree's webshop node with the manufacturers, shipping and payment methods (and
// the payment link window), the owner data and language list settings pages, and the account
// windows of the webshop settings page.

#include "tests/support/modaltesting.h"
#include "tests/webshop/ui/webshopshelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/tsettingcontrollframe.h"
#include "foundation/ui/uienvironment.h"
#include "shell/ledgoraapplication.h"
#include "shell/maintenance/tmaintenanceframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"
#include "webshop/ui/taccountforms.h"
#include "webshop/ui/tpaymentlinkform.h"
#include "webshop/ui/twebshoplistpages.h"
#include "webshop/ui/twebshopsettingsframe.h"
#include "webshop/ui/twebshopsettingspages.h"
#include "webshop/wsdataform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the webshop pages of the real main window by clicks and key strokes, with the local
// service answering the requests. started() launches the program and points its settings at that
// service; maintenancePage() and settingsPage() then open a page through the program's own
// navigation and return it with its real type. Dialogs are handled while they are open by
// whileModal(), and web addresses are collected in m_opened instead of being opened. The checks
// compare the widgets with the database, the settings and the requests the service received.
class WebshopPagesTest : public WebshopShellTest
{
protected:
    void SetUp() override
    {
        WebshopShellTest::SetUp();
        if (HasFailure())
            return;
        // Some tests go on with a newly registered account or a changed password, so the service
        // has to remember such changes.
        m_service->keepAccountChanges();
        // Replaces the opening of a browser: the address is recorded, and true tells the caller
        // that it was opened.
        uiEnvironment().openUrl = [this](const QUrl &url) {
            m_opened.append(url);
            return true;
        };
    }
    void TearDown() override
    {
        // The callback holds a pointer to this fixture, while the environment lives on, so it is
        // removed before the fixture goes.
        uiEnvironment().openUrl = {};
        WebshopShellTest::TearDown();
    }

    TMainForm &started()
    {
        LedgoraApplication &app = startedAsAdministrator();
        TMainForm &main = *app.MainForm();
        // Done after the start, because the settings object belongs to the main window and does
        // not exist before.
        useStandIn(*main.config());
        return main;
    }

    // A page of the master-data tree's webshop node (0 the node, 1 to 3 beneath it), shown
    // through the tree: the node follows the customer groups, the last of the other pages.
    template <class Page>
    Page *maintenancePage(TMainForm &main, int webshopRow)
    {
        // Switching the sheet and letting pending events run gives the maintenance host the chance
        // to be built before it is asked for.
        main.tabSheetHandler(true, u"MTsMaintenance"_s, true);
        QApplication::processEvents();
        TMaintenanceFrame *host = main.MaintenanceHost();
        EXPECT_NE(host, nullptr);
        // This function returns a value, so ASSERT macros cannot be used in it; it reports the
        // error and returns null, which the callers assert on.
        if (!host)
            return nullptr;
        TSettingControllFrame &tree = *host->SettingControllFrame();
        const auto &entries = tree.SettingFrames();
        int groups = -1;
        // The place of the customer groups is looked up by name, so pages added before them do not
        // upset the tests.
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i]->Name() == u"CustomerGroup"_s)
                groups = int(i);
        EXPECT_GE(groups, 0);
        // With the groups at index 6, for example, there are 7 entries up to them and 4 for the
        // webshop, 11 in all, which is 6 + 5.
        EXPECT_EQ(int(entries.size()), groups + 5); // the webshop node and its three pages, last
        // Row 0 is the entry right after the groups; with the groups at 6, row 3 selects index 10,
        // the last one.
        tree.SetSelected(groups + 1 + webshopRow);
        // The cast gives null when another kind of page is shown, so a wrong selection is caught
        // by the caller.
        return qobject_cast<Page *>(tree.ShownPage());
    }

    template <class Page>
    Page *settingsPage(TMainForm &main, int position)
    {
        // The position is the settings tree's own number: the tests use 17 for the account, 18 for
        // the owner data and 20 for the languages.
        main.OpenSettingsPosition(position);
        QApplication::processEvents();
        TSettingsFrame *host = main.SettingsPage();
        EXPECT_NE(host, nullptr);
        return host ? qobject_cast<Page *>(host->SettingControllFrame()->ShownPage()) : nullptr;
    }

    // "ujbolt" registered through the registration window, typed with a dropped "_", capitals
    // and first an address without a point, then logged in with the mailed password.
    void registerThroughTheWindows(TWebshopSettingsFrame &page)
    {
        // The click does not return until the window closes, so the second callable does its work
        // while the window is open.
        whileModal([&] { page.BuRegister->click(); },
                   [&](QDialog *window) {
                       auto *form = qobject_cast<TRegisterForm *>(window);
                       ASSERT_NE(form, nullptr);
                       // Typed key by key, so that the field's handling of each character is
                       // tried: the "_" is dropped, and below the capitals of the shop name become
                       // small letters.
                       QTest::keyClicks(form->EdUserName, u"uj_bolt"_s);
                       EXPECT_EQ(form->EdUserName->text(), u"ujbolt"_s);
                       QTest::keyClicks(form->EdWebshopName, u"UjBolt"_s);
                       EXPECT_EQ(form->EdWebshopName->text(), u"ujbolt"_s);
                       // The address shown follows the shop name as it is typed.
                       EXPECT_TRUE(form->PaURL->text().contains(u"https://ujbolt."_s));
                       QTest::keyClicks(form->EdEmail, u"uj@pelda"_s);
                       // Counted before the click, so that the comparison shows whether this very
                       // click sent anything.
                       const int before = m_service->count(u"REGISTER"_s);
                       form->BuRegister->click(); // no point in the address: refused
                       EXPECT_EQ(m_service->count(u"REGISTER"_s), before);
                       QTest::keyClicks(form->EdEmail, u".hu"_s);
                       // A successful registration opens the activation window from within the
                       // registration window, hence the nested call.
                       whileModal([&] { form->BuRegister->click(); },
                                  [&](QDialog *next) {
                                      auto *activation = qobject_cast<TActivationForm *>(next);
                                      ASSERT_NE(activation, nullptr);
                                      // In this window registering again is barred and only
                                      // logging in is offered.
                                      EXPECT_FALSE(activation->BuRegister->isEnabled());
                                      EXPECT_TRUE(activation->BuOK->isEnabled());
                                      // Uses the password that the service gave the new account;
                                      // any other would be refused at login.
                                      activation->LoginFrame->EdPassword->setText(
                                          QString::fromUtf16(
                                              WebshopTestService::RegisteredPassword));
                                      activation->BuOK->click();
                                  });
                   });
    }

    // Gives an empty title when no balloon is showing, so a comparison simply fails instead of
    // following a null pointer.
    static QString balloonTitle()
    {
        BalloonWidget *balloon = ShellBalloon::showing();
        return balloon ? balloon->title() : QString();
    }

    QList<QUrl> m_opened;
};

TEST_F(WebshopPagesTest, APaymentMethodIsLinkedToAPaymentModeAndUnlinked)
{
    TMainForm &main = started();
    auto *page = maintenancePage<TPaymentServiceFrame>(main, 3);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(main.MaintenanceHost()->SettingControllFrame()->ActiveFrame()->Name(), u"Payment"_s);
    // Nothing to link before the download.
    EXPECT_FALSE(page->BuLink->isEnabled());
    EXPECT_FALSE(page->BuUnlink->isEnabled());
    // The signal is emitted by hand because the menu is never opened; the menu items take their
    // enabled state when it arrives.
    emit page->PopupMenu()->aboutToShow();
    EXPECT_FALSE(page->MiLink->isEnabled());
    EXPECT_FALSE(page->MiUnlink->isEnabled());

    page->RefreshButton()->click();
    // The download brings two methods, and with a current row to work on both buttons become
    // enabled.
    EXPECT_EQ(page->Grid()->model()->rowCount(), 2);
    EXPECT_TRUE(page->BuLink->isEnabled());
    EXPECT_TRUE(page->BuUnlink->isEnabled());

    Connection &db = m_application->DataForm()->DataBase;
    const int mode = db.scalar(u"SELECT MAX(ID) FROM FIZMOD"_s).toInt();
    const QString modeName =
        db.scalar(u"SELECT FIZMOD FROM FIZMOD WHERE ID=?"_s, {mode}).toString();
    // The buttons act on the current record of the table, so method 32 is selected through the
    // data set.
    ASSERT_TRUE(m_application->WSDataForm()->PaymentT.locate(u"ID"_s, 32));
    // Unlinking a method that is not linked asks nothing.
    const qsizetype asked = m_dialogs.shown.size();
    page->BuUnlink->click();
    EXPECT_EQ(m_dialogs.shown.size(), asked);

    whileModal([&] { page->BuLink->click(); },
               [&](QDialog *window) {
                   auto *form = qobject_cast<TPaymentLinkForm *>(window);
                   ASSERT_NE(form, nullptr);
                   EXPECT_EQ(form->PaWsPayment->text(), u"Átutalás"_s);
                   // Chosen by its text, so the position of the pay mode in the list does not
                   // matter.
                   form->CbPaymode->setCurrentIndex(form->CbPaymode->findText(modeName));
                   form->BuLink->click();
               });
    // The link is written to method 32 only; method 31 keeps 0, the value for no link.
    EXPECT_EQ(db.scalar(u"SELECT LOCALID FROM PAYMENT WHERE ID=32"_s).toInt(), mode);
    EXPECT_EQ(db.scalar(u"SELECT LOCALID FROM PAYMENT WHERE ID=31"_s).toInt(), 0);

    // Cancel changes nothing.
    whileModal([&] { page->BuLink->click(); },
               [&](QDialog *window) {
                   auto *form = qobject_cast<TPaymentLinkForm *>(window);
                   ASSERT_NE(form, nullptr);
                   EXPECT_EQ(form->chosenId(), mode); // the link it has is chosen
                   // Another entry is picked before cancelling, so a window that saved on every
                   // change would be caught.
                   form->CbPaymode->setCurrentIndex(0);
                   form->BuCancel->click();
               });
    EXPECT_EQ(db.scalar(u"SELECT LOCALID FROM PAYMENT WHERE ID=32"_s).toInt(), mode);

    // The answer is queued beforehand, because the question is asked and answered within the
    // click.
    m_dialogs.confirmationAnswers.push_back(crYes);
    page->BuUnlink->click();
    EXPECT_EQ(m_dialogs.shown.last().text, main.Provider()->GetValue(u"DisconnectConfirmation"_s));
    EXPECT_EQ(db.scalar(u"SELECT LOCALID FROM PAYMENT WHERE ID=32"_s).toInt(), 0);
}

TEST_F(WebshopPagesTest, ManufacturersAreDownloadedSearchedAndNeverDeletedHere)
{
    TMainForm &main = started();
    auto *page = maintenancePage<TManufacturerSettingsFrame>(main, 1);
    ASSERT_NE(page, nullptr);
    page->RefreshButton()->click();
    ASSERT_EQ(page->Grid()->model()->rowCount(), 1);
    DataSet &manufacturers = m_application->WSDataForm()->ManufacturerT;
    // Setting the search text moves the table to the matching manufacturer, whose ID is 61.
    page->EdSearch->setText(u"kov"_s);
    EXPECT_EQ(manufacturers.fieldByName(u"ID"_s).value().toInt(), 61);

    // The grid needs the focus so that the Delete key reaches it the way it would from a user.
    page->Grid()->setFocus();
    QTest::keyClick(page->Grid(), Qt::Key_Delete);
    // Read from the database and not from the grid, which might merely still show the row.
    EXPECT_EQ(m_application->DataForm()->DataBase.scalar(
                  u"SELECT COUNT(*) FROM MANUFACTURER WHERE ID=61"_s).toInt(),
              1);

    auto *shipping = maintenancePage<TShippingServiceFrame>(main, 2);
    ASSERT_NE(shipping, nullptr);
    // The action is another way to the same download as the refresh button used above.
    shipping->DownloadAction()->trigger();
    EXPECT_EQ(shipping->Grid()->model()->rowCount(), 1);
}

TEST_F(WebshopPagesTest, TheMaintenanceButtonOpensTheStoreOnlyOnceThereIsOne)
{
    TMainForm &main = started();
    auto *page = maintenancePage<TWebshopMaintenanceFrame>(main, 0);
    ASSERT_NE(page, nullptr);
    m_opened.clear(); // what the start opened
    page->BuMaintenance->click();
    // Before the shop has an address the click opens nothing and shows a warning balloon instead.
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_EQ(balloonTitle(), main.Provider()->GetValue(u"WarningCaption"_s) + u'!');

    m_application->WSDataForm()->SetURL(u"bolt.ledgora-webshop.hu"_s);
    page->BuMaintenance->click();
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl(u"https://bolt.ledgora-webshop.hu"_s)});
    // An address that is no plain web address is not opened.
    m_application->WSDataForm()->SetURL(u"file:///etc/passwd"_s);
    page->BuMaintenance->click();
    EXPECT_EQ(m_opened.size(), 1);
}

TEST_F(WebshopPagesTest, TheOwnerDataGoUpOnlyWhole)
{
    TMainForm &main = started();
    auto *page = settingsPage<TOwnerDataSettingsFrame>(main, 18);
    ASSERT_NE(page, nullptr);
    page->EdName->setText(u"Kiss Ödön"_s);
    page->EdTaxNumber->setText(u"12345678-1-42"_s);
    page->EdMail->setText(u"kiss@pelda.hu"_s);
    // A single space counts as missing just like the empty address below, so the upload is stopped
    // and no request is counted.
    page->EdZip->setText(u" "_s);
    page->EdCity->setText(u"Pécs"_s);
    page->EdAddress->setText(u""_s);
    page->BuUpload->click();
    EXPECT_EQ(m_service->count(u"SET_SHOPINFO"_s), 0);
    // The balloon is checked for null first, since its message is read next.
    BalloonWidget *balloon = ShellBalloon::showing();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->message(), main.Provider()->GetValue(u"MissingDataInformation"_s));

    // Only the two missing fields are filled in; the others must have kept their values after the
    // refused upload.
    page->EdZip->setText(u"7621"_s);
    page->EdAddress->setText(u"Fő utca 1."_s);
    page->BuUpload->click();
    const auto sent = m_service->last(u"SET_SHOPINFO"_s);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->params.value(u"NAME"_s), u"Kiss Ödön"_s);
    EXPECT_EQ(sent->params.value(u"TAXNR"_s), u"12345678-1-42"_s);
    EXPECT_EQ(sent->params.value(u"ZIP"_s), u"7621"_s);
    // After the upload the data are also kept in the program, where the other parts can read them.
    EXPECT_EQ(m_application->WSDataForm()->GetStoreOwnerAddress(), u"Fő utca 1."_s);

    auto *languages = settingsPage<TWebshopLanguageListFrame>(main, 20);
    ASSERT_NE(languages, nullptr);
    languages->BuRefresh->click();
    EXPECT_EQ(languages->DbgWebshopLanguage->model()->rowCount(), 2);
}

TEST_F(WebshopPagesTest, ANewWebshopIsRegisteredLoggedInAndGetsTheIssuersData)
{
    TMainForm &main = started();
    TConfig &config = *main.config();
    // The issuer's data are set before the registration, which takes the new shop's owner data
    // from them.
    config.SetSzallito_nev(u"Minta Bt."_s);
    config.SetSzallito_adoszam(u"87654321-2-02"_s);
    config.SetSzallito_irszam(u"1011"_s);
    config.SetSzallito_varos(u"Budapest"_s);
    config.SetSzallito_cim(u"Fő utca 2."_s);
    auto *page = settingsPage<TWebshopSettingsFrame>(main, 17);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->LoginFrame->GetUserName(), u"bolt"_s);
    // Typing the password changes the stored account at once.
    page->LoginFrame->EdPassword->setText(u"masik"_s);
    EXPECT_EQ(config.GetPassword(), u"masik"_s);

    // The registration ends with a login that asks for the user's data, and the page shows the
    // e-mail address from that reply.
    m_service->setReplyParam(u"GET_USERINFO"_s, u"EMAIL"_s, u"uj@pelda.hu"_s);
    m_dialogs.confirmationAnswers.push_back(crNo); // nothing more downloaded
    registerThroughTheWindows(*page);
    EXPECT_EQ(m_service->last(u"REGISTER"_s)->params.value(u"WEBSHOPNAME"_s), u"ujbolt"_s);
    // The settings now hold the new account in place of "bolt" and the password typed just before.
    EXPECT_EQ(config.GetUserName(), u"ujbolt"_s);
    EXPECT_EQ(config.GetPassword(), QString::fromUtf16(WebshopTestService::RegisteredPassword));
    EXPECT_EQ(page->EdEmail->text(), u"uj@pelda.hu"_s);
    const auto owner = m_service->last(u"SET_SHOPINFO"_s);
    ASSERT_TRUE(owner.has_value());
    // Sent with the new account; owner data uploaded under the old name would land in the wrong
    // shop.
    EXPECT_EQ(owner->user, u"ujbolt"_s);
    EXPECT_EQ(owner->params.value(u"NAME"_s), u"Minta Bt."_s);
    // The e-mail address comes from the registration, while the name and the city come from the
    // issuer's settings.
    EXPECT_EQ(owner->params.value(u"EMAIL"_s), u"uj@pelda.hu"_s);
    EXPECT_EQ(owner->params.value(u"CITY"_s), u"Budapest"_s);
    EXPECT_FALSE(main.fResfreshAllData);
    EXPECT_EQ(m_service->count(u"GET_PRODUCT"_s), 0); // no full refresh without the yes
}

TEST_F(WebshopPagesTest, ThePasswordChangeWindowSendsOnlyAConfirmedPassword)
{
    TMainForm &main = started();
    auto *page = settingsPage<TWebshopSettingsFrame>(main, 17);
    ASSERT_NE(page, nullptr);
    whileModal([&] { page->BuChangePassword->click(); },
               [&](QDialog *window) {
                   auto *form = qobject_cast<TPasswordChangeForm *>(window);
                   ASSERT_NE(form, nullptr);
                   // The button stays disabled until the fields are filled in and the two new
                   // passwords agree.
                   EXPECT_FALSE(form->BuChange->isEnabled());
                   QTest::keyClicks(form->EdOldPassword, u"jelszo"_s);
                   QTest::keyClicks(form->EdNewPassword, u"uj-jelszo-1"_s);
                   QTest::keyClicks(form->EdConfirmPassword, u"uj-jelszo-2"_s);
                   EXPECT_FALSE(form->BuChange->isEnabled()); // one character differs
                   // Replaces the whole text, whereas further key strokes would only be added to
                   // it.
                   form->EdConfirmPassword->setText(u"uj-jelszo-1"_s);
                   ASSERT_TRUE(form->BuChange->isEnabled());
                   form->BuChange->click();
               });
    // The new password must reach three places: the service, the stored settings and the login
    // fields of the page. If one kept the old password, the next login could fail.
    EXPECT_EQ(m_service->last(u"PASSWD"_s)->params.value(u"NEWPASSWD"_s), u"uj-jelszo-1"_s);
    EXPECT_EQ(main.config()->GetPassword(), u"uj-jelszo-1"_s);
    EXPECT_EQ(page->LoginFrame->GetPassword(), u"uj-jelszo-1"_s);
}

TEST_F(WebshopPagesTest, ARegistrationAnsweredYesDownloadsEverythingAndShowsTheFirstSteps)
{
    TMainForm &main = started();
    auto *page = settingsPage<TWebshopSettingsFrame>(main, 17);
    ASSERT_NE(page, nullptr);
    // The yes answers the offer to download everything, the question that the other registration
    // test answers with no.
    m_dialogs.confirmationAnswers.push_back(crYes);
    registerThroughTheWindows(*page);
    EXPECT_TRUE(main.fResfreshAllData);
    // Exactly one product download shows that the full refresh ran once.
    EXPECT_EQ(m_service->count(u"GET_PRODUCT"_s), 1);
    // Either of the two uploads is enough, so the test does not depend on which master data were
    // waiting.
    EXPECT_GE(m_service->count(u"SET_CURRENCY"_s) + m_service->count(u"SET_TAX"_s), 1);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    // The list of first steps must be the last thing shown, after the messages of the refresh.
    EXPECT_EQ(m_dialogs.shown.last().kind, u"ListInformation"_s);
    EXPECT_TRUE(m_dialogs.shown.last().text.startsWith(
        main.Provider()->GetValue(u"WebShopFirstStepCaption"_s)));
}

} // namespace

TEST_F(WebshopPagesTest, APageWhoseRightTheUserLacksIsCoveredByTheNoRightPanel)
{
    TMainForm &main = started();
    // A user with the webshop right (47) but without the manufacturers' (49).
    TLoginedUserData &user = m_application->LoginedUser;
    // Supervisor is switched off so that the single rights below decide.
    user.Supervisor = false;
    // Each right is one character at its own index, 1 for granted and 0 for denied; here all 64
    // are granted before one is taken away.
    user.Access = QString(64, u'1');
    user.Access[49] = u'0';
    auto *manufacturers = maintenancePage<TManufacturerSettingsFrame>(main, 1);
    ASSERT_NE(manufacturers, nullptr);
    // The rights were changed while the program was running, so the host is asked to apply them
    // again.
    main.MaintenanceHost()->UserTiltHandler();
    auto *cover = manufacturers->findChild<QLabel *>(u"IpFrame_Hider"_s);
    ASSERT_NE(cover, nullptr);
    // isVisibleTo() tells whether the cover would show if its page did, so the answer holds even
    // when another page is in front, as it is at the end of this test.
    EXPECT_TRUE(cover->isVisibleTo(manufacturers));
    EXPECT_EQ(cover->text(), main.Provider()->GetValue(u"AccessDeniedInformation"_s));
    // The cover alone would not be enough: the button behind it is disabled too.
    EXPECT_FALSE(manufacturers->RefreshButton()->isEnabled());

    auto *shipping = maintenancePage<TShippingServiceFrame>(main, 2);
    ASSERT_NE(shipping, nullptr);
    // The panel exists on a permitted page as well; it is only hidden there.
    auto *open = shipping->findChild<QLabel *>(u"IpFrame_Hider"_s);
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->isVisibleTo(shipping));
    EXPECT_TRUE(shipping->RefreshButton()->isEnabled());

    // The right given back: the cover goes.
    user.Access[49] = u'1';
    // The same call that put the cover on takes it off, without the page being opened again.
    main.MaintenanceHost()->UserTiltHandler();
    EXPECT_FALSE(cover->isVisibleTo(manufacturers));
    EXPECT_TRUE(manufacturers->RefreshButton()->isEnabled());
}
