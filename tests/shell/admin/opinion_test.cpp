/*
 * Sends opinions from the settings page of a running application to a local HTTPS server and
 * checks both ends: what arrived there and what the user is told. SetUp prepares the server, its
 * certificate and the configuration before a test starts the application. sendFromTheSettingsPage
 * then opens the window, lets the test fill it and closes it. The server's handler records each
 * request and replies with m_answer, so a test chooses success or refusal by setting that member
 * before it sends.
 */
#include "tests/shell/shelltesting.h"

#include "foundation/net/tcommoncommand.h"
#include "foundation/text/codepage.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/balloonwidget.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/upgradesigning.h"
#include "tests/support/servicetestprotocol.h"
#include "tests/support/testcertificates.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The internet settings page of the real main window opens the opinion window, which sends to
// the stand-in order service on 127.0.0.1.
class OpinionTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        // The server's certificate is issued by this same authority; the hook below gives the file
        // to each service command, so that the connection can be verified.
        m_ca.writeCertificate(QDir(folder()).filePath(u"ca.pem"_s));
        m_service = std::make_unique<HttpsTestServer>(m_ca.issueServerCertificate());
        m_service->setHandler([this](const HttpRequest &request) {
            if (auto entries = ServiceTestProtocol::requestEntries(request)) {
                for (const auto &entry : *entries)
                    m_received.insert(entry.name, entry.bytes);
            }
            // Noted even when the request holds no readable entries, so the size of m_targets is
            // the number of requests.
            m_targets.append(QString::fromLatin1(request.target));
            return ServiceTestProtocol::reply(m_answer);
        });
        UpgradeTestSigning::setServiceHost(folder(), QUrl(m_service->url()).authority());
        db().execute(u"INSERT INTO CONFIGKEY (ID, ISGLOBAL, KEYNAME, KEYVALUE, DESCRIPTIONID) "
                     "VALUES (990003, 1, 'E_mail', 'iroda@pelda.hu', '')"_s);
        // Set before any test calls startedAsAdministrator, since the options belong to the
        // application started there.
        m_adjustOptions = [this](LedgoraApplication::Options &options) {
            options.prepareServiceCommand = [this](TCommonCommand &command) {
                command.transport().SetCAFile(QDir(folder()).filePath(u"ca.pem"_s));
            };
        };
    }

    // Opens the opinion window from the internet settings page and hands it to fill.
    void sendFromTheSettingsPage(const std::function<void(QWidget &window)> &fill)
    {
        startedAsAdministrator();
        QWidget *page = m_application->MainForm()->SettingsPage()->Page(u"Internet"_s);
        ASSERT_NE(page, nullptr);
        // Queued before the click, because click() does not return while the modal window is open;
        // the timer fires in that window's own loop.
        QTimer::singleShot(0, page, [fill] {
            QWidget *window = QApplication::activeModalWidget();
            ASSERT_NE(window, nullptr);
            fill(*window);
            // Ends the modal loop if fill left the window open; otherwise the click below would
            // not return.
            window->close();
        });
        page->findChild<QPushButton *>(u"BuOpinion"_s)->click();
    }
    template<typename T> static T &opinionControl(QWidget &window, const QString &name)
    {
        T *found = window.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return *found;
    }

    TestCertificateAuthority m_ca;
    std::unique_ptr<HttpsTestServer> m_service;
    // Read at each request, so changing it between two sends changes the next reply without a new
    // server.
    QByteArray m_answer = "CODE 0\n";
    QMap<QString, QByteArray> m_received;
    QStringList m_targets;
};

} // namespace

TEST_F(OpinionTest, TheOpinionReachesTheOrderServiceWithTheReplyAddress)
{
    QString prefilled;
    sendFromTheSettingsPage([&](QWidget &window) {
        // Read before the box is overwritten: the address comes from the E_mail key inserted in
        // SetUp.
        prefilled = opinionControl<QLineEdit>(window, u"EdEmail"_s).text();
        opinionControl<QPlainTextEdit>(window, u"MeOpinion"_s).setPlainText(u"Jó program, köszönöm!"_s);
        opinionControl<QLineEdit>(window, u"EdEmail"_s).setText(u"  vevo@pelda.hu "_s);
        opinionControl<QPushButton>(window, u"BuSend"_s).click();
    });

    EXPECT_EQ(prefilled, u"iroda@pelda.hu"_s);
    ASSERT_EQ(m_targets.size(), 1);
    EXPECT_EQ(m_targets[0], u"/kvprg/cl_kvorder.php"_s);
    const QString command = QString::fromUtf8(m_received.value(u"command.txt"_s));
    EXPECT_TRUE(command.contains(u"OPINION"_s)) << command.toStdString();
    EXPECT_TRUE(command.contains(u"EMAIL vevo@pelda.hu\n"_s)) << command.toStdString();
    EXPECT_TRUE(command.contains(u"PROGRAMID 90"_s));
    // The note travels as Windows-1250, one byte for "ó" where UTF-8 takes two, while the command
    // is read as UTF-8.
    EXPECT_EQ(m_received.value(u"note.txt"_s), CodePage::toWin1250(u"Jó program, köszönöm!"_s));
    ASSERT_FALSE(m_dialogs.texts().isEmpty());
    EXPECT_EQ(m_dialogs.texts().last(),
              m_application->MainForm()->Provider()->GetValue(u"SendOkCaption"_s));
}

TEST_F(OpinionTest, MissingDataOrAFailedSendIsSaid)
{
    const struct
    {
        const char *name;
        // A lone line break counts as an opinion: with an address, the third case sends it.
        QString opinion;
        QString email;
        // The first two cases would be accepted by the service, so their failure can only come
        // from the window's own check, before any request.
        QByteArray answer;
        int requests;
        bool balloon; // else a message window
    } cases[] = {
        {"no opinion", QString(), u"a@b.hu"_s, "CODE 0\n", 0, true},
        {"no address", u"\n"_s, QString(), "CODE 0\n", 0, true},
        {"the service refuses", u"\n"_s, u"a@b.hu"_s, "CODE 7\n", 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The server lives through all the cases, so its record is emptied for each to count only
        // its own requests.
        m_targets.clear();
        m_dialogs.shown.clear();
        m_answer = c.answer;
        bool stillOpen = false;
        QString balloon;
        sendFromTheSettingsPage([&](QWidget &window) {
            opinionControl<QPlainTextEdit>(window, u"MeOpinion"_s).setPlainText(c.opinion);
            opinionControl<QLineEdit>(window, u"EdEmail"_s).setText(c.email);
            opinionControl<QPushButton>(window, u"BuSend"_s).click();
            // Taken before sendFromTheSettingsPage closes the window, to show that the user can
            // still correct the data or try again.
            stillOpen = window.isVisible();
            // The message is taken only from a visible balloon, so a text left in a hidden one
            // does not count.
            if (m_application->MainForm()->InformationBalloon()->isVisible())
                balloon = m_application->MainForm()->InformationBalloon()->message();
        });

        EXPECT_EQ(m_targets.size(), c.requests);
        EXPECT_TRUE(stillOpen);
        if (c.balloon) {
            EXPECT_TRUE(m_dialogs.shown.isEmpty());
            EXPECT_EQ(balloon, m_application->MainForm()->Provider()->GetValue(
                                   u"MissingDataInformation"_s));
        } else {
            ASSERT_FALSE(m_dialogs.shown.isEmpty());
            EXPECT_EQ(m_dialogs.shown.last().type, itError);
        }
        // Each case starts its own application, so the previous one is destroyed first.
        m_application.reset();
    }
}
