// The orders page in the real main window (offscreen) against the stand-in webshop service: the
// download, the status dialog with the template text, and the buyer's e-mail link.

#include "webshopshelltesting.h"

#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "shell/ledgoraapplication.h"
#include "shell/pages/pagewiring.h"
#include "shell/tmainform.h"
#include "webshop/refresh/wsrefreshdriver.h"
#include "webshop/ui/tfullrefreshlogform.h"
#include "webshop/ui/tordereditform.h"
#include "webshop/ui/twatchsettingsframe.h"
#include "webshop/ui/twebshopsettingsframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "webshop/ui/torderframe.h"
#include "webshop/wsdataform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class OrdersPageTest : public WebshopShellTest
{
protected:
    TOrderFrame &openOrdersPage(LedgoraApplication &app)
    {
        TMainForm &main = *app.MainForm();
        useStandIn(*main.config());
        main.tabSheetHandler(true, u"MTsProductOrder"_s, true);
        QApplication::processEvents();
        auto *page = qobject_cast<TOrderFrame *>(main.OrderFrame);
        EXPECT_NE(page, nullptr);
        return *page;
    }
};

TEST_F(OrdersPageTest, AnOrderArrivesAndItsStatusChangesWithTheTemplateText)
{
    LedgoraApplication &app = startedAsAdministrator();
    TOrderFrame &page = openOrdersPage(app);
    ASSERT_EQ(app.MainForm()->PcMain->currentWidget(), app.MainForm()->MTsProductOrder);
    EXPECT_EQ(page.listedOrders(), 0);
    EXPECT_FALSE(page.ui.BuStatus->isEnabled());

    page.ui.BuRefresh->click();
    ASSERT_EQ(page.listedOrders(), 1);
    EXPECT_EQ(page.currentOrderId(), 901);
    EXPECT_TRUE(page.ui.BuStatus->isEnabled());
    EXPECT_EQ(m_service->count(u"GET_ORDERSTATUS"_s), 1);
    EXPECT_EQ(m_service->count(u"GET_PRODUCT"_s), 1); // the incremental product refresh

    // The invoiced status's template holds a placeholder the program does not fill.
    db().execute(u"UPDATE ORDERSTATUS SET DESCRIPTION=? WHERE ID=2"_s,
                 {u"<p>Rendelés #ORDERID, <script>x()</script> #NAME</p>"_s});
    db().execute(u"UPDATE ORDERS SET STATUS=1 WHERE ID=901"_s);
    page.onStatusDialog = [](TOrderEditForm &form) {
        EXPECT_FALSE(form.BuOK->isEnabled()); // the status the order has
        form.CbStatus->setCurrentIndex(form.CbStatus->findData(2));
        EXPECT_TRUE(form.BuOK->isEnabled());
        EXPECT_TRUE(form.ChbSendMail->isChecked()); // the status notifies
        EXPECT_EQ(form.MeMail->toPlainText(),
                  u"<p>Rendelés 901, <script>x()</script> #NAME</p>"_s);
        EXPECT_TRUE(form.LaUnknown->isVisibleTo(&form));
        EXPECT_TRUE(form.LaUnknown->text().contains(u"#NAME"_s));
        EXPECT_FALSE(form.WbPreview->toPlainText().contains(u"x()"_s) &&
                     form.WbPreview->toHtml().contains(u"<script"_s));
        form.BuOK->click();
    };
    EXPECT_TRUE(page.ModifyStatus());
    const auto sent = m_service->last(u"SET_ORDERSTATUS"_s);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->params.value(u"STATUSID"_s), u"2"_s);
    EXPECT_EQ(db().scalar(u"SELECT STATUS FROM ORDERS WHERE ID=901"_s).toInt(), 2);
    // The webshop's history came back with the invoiced row.
    EXPECT_TRUE(app.WSDataForm()->IsInvoicedOrder(901));
}

TEST_F(OrdersPageTest, TheBuyersAddressIsOpenedEncodedOrNotAtAll)
{
    LedgoraApplication &app = startedAsAdministrator();
    TOrderFrame &page = openOrdersPage(app);
    page.ui.BuRefresh->click();
    ASSERT_EQ(page.listedOrders(), 1);
    db().execute(u"UPDATE ORDERS SET EMAIL=? WHERE ID=901"_s, {u"a@b.hu?attach=/etc/passwd"_s});
    app.WSDataForm()->OrderT.refresh();
    const qsizetype before = m_dialogs.shown.size();
    page.ui.BuEmail->click(); // refused with a message; nothing goes to the desktop
    ASSERT_EQ(m_dialogs.shown.size(), before + 1);
    EXPECT_EQ(m_dialogs.shown.last().text,
              app.MainForm()->Provider()->GetValue(u"UnusableEmailAddressWarning"_s));
}

TEST_F(OrdersPageTest, TheFullRefreshWindowShowsWhichStepFailed)
{
    LedgoraApplication &app = startedAsAdministrator();
    openOrdersPage(app);
    WebshopRefreshDriver *driver = webshopRefreshDriver(*app.MainForm());
    ASSERT_NE(driver, nullptr);
    const auto logWindow = [] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TFullRefreshLogForm *>(window); form && form->isVisible())
                return form;
        return static_cast<TFullRefreshLogForm *>(nullptr);
    };

    EXPECT_TRUE(driver->Refresh());
    QApplication::processEvents();
    EXPECT_EQ(logWindow(), nullptr); // every step succeeded: the window went

    m_service->setFault(WebshopTestService::Fault::MissingFile, u"product.xml"_s);
    EXPECT_FALSE(driver->Refresh());
    QApplication::processEvents();
    TFullRefreshLogForm *form = logWindow();
    ASSERT_NE(form, nullptr); // it stays for the user to read
    const QStringList lines = form->MeRefreshLog->toPlainText().split(u'\n');
    const QString ok = u"["_s + app.MainForm()->Provider()->GetValue(u"OKCaption"_s) + u']';
    int failed = 0;
    for (const QString &line : lines)
        failed += line.endsWith(ok) ? 0 : 1;
    EXPECT_EQ(failed, 1) << form->MeRefreshLog->toPlainText().toStdString();
    form->close();
}

TEST_F(OrdersPageTest, TheWatchSettingsPageWritesTheWatchSettings)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    TSettingsFrame *settings = main.SettingsPage();
    ASSERT_NE(settings, nullptr);
    settings->LoadSettings();
    auto *page = settings->findChild<TWatchSettingsFrame *>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->ChbWatchOrders->isChecked());
    page->ChbWatchOrders->setChecked(true);
    page->SeFrequency->setValue(5);
    EXPECT_TRUE(main.config()->GetOrderWatching());
    EXPECT_EQ(main.config()->GetOrderWatchFrequency(), 5);
}

TEST_F(OrdersPageTest, RefreshAllOnTheWebshopSettingsPageFetchesEverything)
{
    LedgoraApplication &app = startedAsAdministrator();
    openOrdersPage(app);
    m_service->setReplyParam(u"GET_USERINFO"_s, u"WEBSHOPNAME"_s, u"Bolt Kft."_s);
    TSettingsFrame *settings = app.MainForm()->SettingsPage();
    ASSERT_NE(settings, nullptr);
    settings->LoadSettings();
    auto *page = settings->findChild<TWebshopSettingsFrame *>();
    ASSERT_NE(page, nullptr);
    page->BuRefreshAll->click();
    QApplication::processEvents();
    EXPECT_EQ(m_service->count(u"GET_PRODUCT"_s), 1);
    EXPECT_EQ(m_service->count(u"GET_SHOPINFO"_s), 1);
    EXPECT_EQ(page->LaStoreName->text(), u"Bolt Kft."_s);
}

} // namespace
