// The first activation's command line and its end: "-invoiceimport" goes through the import
// request's checks, "-ww" opens its page, and a failure after the login does not run the start
// (and the login) again; the header's pictures are made after the login window.

#include "shelltesting.h"

#include "shell/info/thelpform.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QToolButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class FirstActivationTest : public ShellTest
{
protected:
    // Started with these arguments; the login stands in for the administrator's and gives the
    // main window an invoice import that records its files.
    LedgoraApplication &startWith(const QStringList &arguments)
    {
        LedgoraApplication::Options options;
        options.programFolder = folder();
        options.arguments = arguments;
        options.dialogs = &m_dialogs;
        options.reportingInformation = [this](const QString &, const QString &, int,
                                              const QString &) {
            if (m_reminderFails)
                throw std::runtime_error("the reminder failed");
            return false;
        };
        options.login = [this](TMainForm &mainForm) {
            ++m_logins;
            m_headerPicturesAtLogin = headerPictures(mainForm);
            m_pickListWaitsAtLogin = m_application->WSDataForm()->ProductListQ.opensWhenUsed();
            if (!m_loginSucceeds)
                return false;
            // The invoice page, made after the login, brings the import with it: the stand-in
            // makes it here and takes the import's place.
            mainForm.PageOf(u"MTsInvoice"_s);
            mainForm.InvoiceImport.importFile = [this](const QString &file) { m_imported << file; };
            return loginAsAdministrator(mainForm);
        };
        m_application = std::make_unique<LedgoraApplication>(std::move(options));
        m_application->start();
        return *m_application;
    }
    QString importFile(const QString &name)
    {
        EXPECT_TRUE(QDir(folder()).mkpath(u"Import"_s));
        const QString path = QDir(folder()).filePath(u"Import/"_s + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    // Runs the window's events until the import timer a request starts has run out, the import
    // with it (at once when none was started); the minute is only the bound of a test that fails.
    static void untilTheImportTimerRanOut(const TMainForm &mainForm)
    {
        QElapsedTimer clock;
        clock.start();
        while (mainForm.TiOuterMessageStarter_InvoiceImport->isActive() && clock.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // The header's buttons' pictures: how many of them there are.
    static int headerPictures(const TMainForm &mainForm)
    {
        int pictures = 0;
        for (const QAbstractButton *button :
             {static_cast<const QAbstractButton *>(mainForm.BuTreeMenu),
              static_cast<const QAbstractButton *>(mainForm.BuHelp),
              static_cast<const QAbstractButton *>(mainForm.BuAbout),
              static_cast<const QAbstractButton *>(mainForm.BuNewsletter),
              static_cast<const QAbstractButton *>(mainForm.ImNewsLetterClick)})
            pictures += button->icon().isNull() ? 0 : 1;
        return pictures;
    }

    int m_logins = 0;
    bool m_loginSucceeds = true;
    std::optional<int> m_headerPicturesAtLogin;
    bool m_pickListWaitsAtLogin = false;
    bool m_reminderFails = false;
    QStringList m_imported;
};

} // namespace

TEST_F(FirstActivationTest, TheCommandLinesImportIsCheckedLikeARequestAndTheStartGoesOn)
{
    const QString file = importFile(u"szamla.xml"_s);
    TMainForm &mainForm = *startWith({u"-invoiceimport"_s, file}).MainForm();
    EXPECT_TRUE(mainForm.fActivated);
    EXPECT_TRUE(mainForm.fOM_MessageReceiverBusy); // until the import starts
    EXPECT_TRUE(mainForm.TiOuterMessageStarter_InvoiceImport->isActive());
    untilTheImportTimerRanOut(mainForm);
    EXPECT_EQ(m_imported, QStringList{QFileInfo(file).canonicalFilePath()});
    EXPECT_FALSE(mainForm.fOM_MessageReceiverBusy);
}

TEST_F(FirstActivationTest, AnImportOutsideTheImportFolderIsRefusedAndTheStartGoesOn)
{
    QFile outside(QDir(folder()).filePath(u"elsewhere.xml"_s));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    TMainForm &mainForm = *startWith({u"-invoiceimport"_s, outside.fileName()}).MainForm();
    EXPECT_TRUE(mainForm.fActivated);
    untilTheImportTimerRanOut(mainForm);
    EXPECT_TRUE(m_imported.isEmpty());
}

TEST_F(FirstActivationTest, WwOpensThePageOfItsMessage)
{
    TMainForm &mainForm = *startWith({u"-ww"_s, u"2001"_s}).MainForm();
    EXPECT_EQ(mainForm.PcMain->currentWidget()->objectName(), u"MTsSettings"_s);
    ASSERT_NE(mainForm.SettingsHost, nullptr);
    EXPECT_EQ(mainForm.SettingsHost->Selected(), 15);
}

// A failure after the login is reported, and the start counts as done: activating the window
// again does not ask for the login a second time.
TEST_F(FirstActivationTest, AFailureAfterTheLoginDoesNotRepeatTheStart)
{
    m_reminderFails = true;
    TMainForm &mainForm = *startWith({}).MainForm();
    EXPECT_EQ(m_logins, 1);
    EXPECT_TRUE(mainForm.fActivated);
    EXPECT_FALSE(mainForm.FirstActivation());
    mainForm.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(m_logins, 1);
    EXPECT_TRUE(m_dialogs.texts().join(u'\n').contains(u"the reminder failed"_s));
}

// The webshop wizard's page is offered at the first login only when the program folder has it:
// without it no help window opens on a missing file, and it is offered once it is there.
TEST_F(FirstActivationTest, TheWebshopWizardIsOfferedOnlyWhenItsPageIsThere)
{
    recordOpenedUrls();
    const auto wizardOpened = [this] {
        const THelpForm *help = m_application->MainForm()->HelpForm();
        return m_openedUrls.isEmpty() && help && help->isVisible() &&
               help->page().path().endsWith(u"/Help/wizard.html"_s) &&
               help->pageText().contains(u"Webáruház"_s);
    };
    ASSERT_TRUE(startWith({}).WebshopEnabled);
    EXPECT_FALSE(wizardOpened());
    m_application.reset();

    ASSERT_TRUE(QDir(folder()).mkpath(u"Help"_s));
    QFile page(QDir(folder()).filePath(u"Help/wizard.html"_s));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body>Webáruház</body></html>");
    page.close();
    startWith({});
    EXPECT_TRUE(wizardOpened());
    m_application.reset();

    startWith({}); // offered once
    EXPECT_FALSE(wizardOpened());
}

// The header's pictures are made after the login window whatever its outcome: the window left
// minimized after a cancelled login has them too. The product pick list waits for its first use.
TEST_F(FirstActivationTest, TheHeaderPicturesAreMadeAfterTheLoginWindow)
{
    struct Case
    {
        bool loginSucceeds;
    };
    for (const Case test : {Case{true}, Case{false}}) {
        SCOPED_TRACE(test.loginSucceeds ? "logged in" : "login cancelled");
        m_loginSucceeds = test.loginSucceeds;
        m_headerPicturesAtLogin.reset();
        TMainForm &mainForm = *startWith({}).MainForm();
        ASSERT_TRUE(m_headerPicturesAtLogin.has_value());
        EXPECT_EQ(m_headerPicturesAtLogin, 0);
        EXPECT_EQ(headerPictures(mainForm), 5);
        EXPECT_EQ(mainForm.fActivated, test.loginSucceeds);
        // Nor is the document editors' product pick list read before the login window.
        EXPECT_TRUE(m_pickListWaitsAtLogin);
        m_application.reset();
    }
}
