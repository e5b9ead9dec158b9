// The documents settings page's print extras in the running main window: the highlight colour,
// the ink-saving font's download and installation, and the deposit-return switch reaching the
// product list.

#include "tests/shell/shelltesting.h"

#include "foundation/net/thttps.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/uienvironment.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include "shell/settings/ui/tcertsettingsframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/testcertificates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString CertPrintFont = u"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"_s;

class CertPrintTest : public ShellTest
{
protected:
    // Starts the program before it looks up the page, so a test calls this first: config() goes
    // through the main window too.
    TCertSettingsFrame &documents()
    {
        startedAsAdministrator();
        auto *page = qobject_cast<TCertSettingsFrame *>(
            m_application->MainForm()->SettingsPage()->Page(u"Certificate"_s));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    TConfig &config() { return *m_application->MainForm()->config(); }
    // The page downloads from the test's server, trusting its CA, into the test's font folder.
    void downloadFrom(TCertSettingsFrame &page, HttpsTestServer &server)
    {
        // The page's three replaceable parts are set before the button is clicked. The CA file is
        // named only when the page sets up its download, so ca.pem has to be in folder() by then.
        page.ecofontUrl = server.url(u"/ecofont.ttf"_s);
        page.configureDownload = [this](THTTPS &http) {
            http.SetCAFile(QDir(folder()).filePath(u"ca.pem"_s));
        };
        page.fontFolder = [this] { return fonts(); };
    }
    QString fonts() const { return QDir(folder()).filePath(u"userfonts"_s); }
    // Picks the information dialogs of one type out of everything shown so far. Nothing is cleared
    // between calls, so the counts add up over a whole test.
    QList<ScriptedDialogs::Shown> informations(TInformationType type)
    {
        QList<ScriptedDialogs::Shown> found;
        for (const auto &shown : m_dialogs.shown)
            if (shown.kind == u"Information"_s && shown.type == type)
                found.append(shown);
        return found;
    }
};

} // namespace

TEST_F(CertPrintTest, TheHighlightColourIsStoredOnlyWhenChosen)
{
    TCertSettingsFrame &page = documents();
    QColor offered;
    // Stands in for the colour dialog: it notes the colour the page offers and returns an invalid
    // QColor, which the page has to take as a cancelled choice.
    page.chooseColor = [&](const QColor &stored) {
        offered = stored;
        return QColor(); // cancelled
    };
    page.findChild<QPushButton *>(u"BuPrintColor"_s)->click();
    // The stored default 15530748 is red 252, green 250, blue 236.
    EXPECT_EQ(offered, QColor(252, 250, 236));
    // The number holds red in its lowest byte: 252 + 250 * 256 + 236 * 65536 = 15530748. After the
    // cancelled choice it is still the default.
    EXPECT_EQ(config().GetPrintColor(), 15530748);

    page.chooseColor = [](const QColor &) { return QColor(0x12, 0x34, 0x56); };
    page.findChild<QPushButton *>(u"BuPrintColor"_s)->click();
    // Red 0x12 lands in the lowest byte and blue 0x56 in the highest, the reverse of the usual
    // RRGGBB notation.
    EXPECT_EQ(config().GetPrintColor(), 0x563412);
}

TEST_F(CertPrintTest, TheFontIsDownloadedAndInstalledAndAFailedDownloadInstallsNothing)
{
    if (!QFile::exists(CertPrintFont))
        GTEST_SKIP() << "no TrueType font on this system";
    TCertSettingsFrame &page = documents();
    // The stand-in for the downloaded font is a face of the desktop's own family: once installed
    // it would take that family's place for the tests after this one.
    struct FontsRemoved
    {
        // A destructor does this so that the fonts also go when a failed ASSERT leaves the test
        // early.
        ~FontsRemoved() { QFontDatabase::removeAllApplicationFonts(); }
    } fontsRemoved;
    TestCertificateAuthority ca;
    ca.writeCertificate(QDir(folder()).filePath(u"ca.pem"_s));
    HttpsTestServer server(ca.issueServerCertificate());
    QFile font(CertPrintFont);
    ASSERT_TRUE(font.open(QIODevice::ReadOnly));
    const QByteArray bytes = font.readAll();
    // The handler captures this by reference, so changing it later switches the same server from
    // refusing to delivering.
    int status = 404;
    server.setHandler([&](const HttpRequest &) {
        HttpReply reply;
        reply.status = status;
        // The refusal carries a body as well, so a page that saved whatever arrived, without
        // looking at the status, would leave a file behind and fail the test.
        reply.body = status == 200 ? bytes : QByteArray("<html>not found</html>");
        return reply;
    });
    downloadFrom(page, server);
    const QString installed = QDir(fonts()).filePath(u"ecofont_vera_sans_regular.ttf"_s);

    page.findChild<QPushButton *>(u"BuAutoInstallFont"_s)->click();
    EXPECT_FALSE(QFile::exists(installed));
    EXPECT_EQ(informations(itError).size(), 1);

    status = 200;
    page.findChild<QPushButton *>(u"BuAutoInstallFont"_s)->click();
    EXPECT_TRUE(QFile::exists(installed));
    // Still the one error from the first click: the second added an information message and no
    // error.
    EXPECT_EQ(informations(itError).size(), 1);
    EXPECT_EQ(informations(itInformation).size(), 1);
    // One request for each click, so the failed download was not repeated by itself.
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(CertPrintTest, TheFontMakersPageOpensInTheBrowser)
{
    TCertSettingsFrame &page = documents();
    QList<QUrl> opened;
    // Catches the address instead of starting a browser; returning true reports that it was
    // opened.
    uiEnvironment().openUrl = [&](const QUrl &url) {
        opened.append(url);
        return true;
    };
    page.findChild<QPushButton *>(u"BuEcofontInWeb"_s)->click();
    // The function refers to the local list, so it is taken out before the list goes out of scope.
    uiEnvironment().openUrl = {};
    EXPECT_EQ(opened, QList<QUrl>{TCertSettingsFrame::ecofontPage()});
}

TEST_F(CertPrintTest, TheDepositReturnSwitchShowsAndHidesTheProductListsParts)
{
    TCertSettingsFrame &page = documents();
    // The product list is fetched before the switch is touched, so the test shows that an already
    // built page follows the change.
    auto *products = qobject_cast<TProductListFrame *>(
        m_application->MainForm()->PageOf(u"MTsProducts"_s));
    ASSERT_NE(products, nullptr);
    auto *subtypeFilter = products->findChild<QComboBox *>(u"CobSubtypeFilter"_s);
    ASSERT_NE(subtypeFilter, nullptr);
    auto *drs = page.findChild<QCheckBox *>(u"ChbDRSEnabled"_s);
    // The clicks below toggle, so the expected on and off hold only when the box starts unchecked.
    ASSERT_FALSE(drs->isChecked());
    // isVisibleTo asks whether the filter would show if the product list did, so the answer does
    // not depend on which page is in front.
    EXPECT_FALSE(subtypeFilter->isVisibleTo(products));

    // The click alone has to store the setting and update the list; no saving step follows before
    // the checks.
    drs->click();
    EXPECT_TRUE(config().GetDRSEnabled());
    EXPECT_TRUE(subtypeFilter->isVisibleTo(products));

    drs->click();
    EXPECT_FALSE(config().GetDRSEnabled());
    EXPECT_FALSE(subtypeFilter->isVisibleTo(products));
}
