// The main window's part of online reporting: the invoice page's reporting gets the program's
// software data and the proxy of the settings (only while it is switched on), and a start-up
// and exit with nothing pending show nothing and keep nothing open.

#include "tests/shell/shelltesting.h"

#include "foundation/settings/tconfig.h"
#include "invoice/editor/invoicequilmoreporting.h"
#include "shell/core/programidentity.h"
#include "shell/tmainform.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST_F(ShellTest, InvoicePageReportingGetsTheProgramsSoftwareDataAndTheSettingsProxy)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    InvoiceQuilmoReporting *reporting = mainForm.QuilmoReporting();
    ASSERT_NE(reporting, nullptr);
    IQuilmoRequestSoftwareProvider *software =
        reporting->handler().QuilmoRequestSoftwareProvider();
    ASSERT_NE(software, nullptr);
    EXPECT_EQ(software->GetSoftwareName(), ProgramIdentity::applicationTitle());
    EXPECT_EQ(software->GetSoftwareMainVersion(), ProgramIdentity::version());
    EXPECT_EQ(software->GetSoftwareID().size(), 18);

    // Switched off: no proxy, whatever the server field holds.
    TConfig &config = *mainForm.config();
    config.SetProxyServer(u"proxy.example"_s);
    config.SetProxyPort(3128);
    config.SetProxyUser(u"proxyuser"_s);
    config.SetProxyPassword(u"titok"_s);
    config.SetProxyEnable(false);
    mainForm.RefreshQuilmoCredentials();
    EXPECT_EQ(reporting->handler().ProxyProvider(), nullptr);

    config.SetProxyEnable(true);
    mainForm.RefreshQuilmoCredentials();
    IQuilmoRequestProxyConfigProvider *proxy = reporting->handler().ProxyProvider();
    ASSERT_NE(proxy, nullptr);
    const TQuilmoRequestProxyConfig used = proxy->QuilmoProxyConfig();
    EXPECT_EQ(used.Server, u"proxy.example"_s);
    EXPECT_EQ(used.Port, 3128);
    EXPECT_EQ(used.Login, u"proxyuser"_s);
    EXPECT_EQ(used.Password, u"titok"_s);
    // Switched off again after the handler took it: the provider gives no proxy.
    config.SetProxyEnable(false);
    EXPECT_TRUE(proxy->QuilmoProxyConfig().Server.isEmpty());

    // Nothing pending: the start-up and exit runs ask and show nothing.
    const qsizetype shownBefore = m_dialogs.shown.size();
    mainForm.QuilmoStartupRun();
    EXPECT_TRUE(reporting->operations().ExitRun());
    EXPECT_EQ(m_dialogs.shown.size(), shownBefore);
    // The page's status text comes from the reporting now.
    EXPECT_EQ(reporting->InvoiceStatusText(1), u"Ismeretlen státusz"_s);
}
