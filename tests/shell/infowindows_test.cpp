// The information windows of the running main window: the system check from the main menu and
// the about window's tax-authority declaration tab.

#include "shelltesting.h"

#include "shell/core/programidentity.h"
#include "shell/info/tsysteminformationform.h"
#include "shell/tmainform.h"
#include "foundation/translation/tkorvprovider.h"

#include "foundation/settings/tconfig.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/uienvironment.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the windows opened from the main menu as a user would, then checks what they showed,
// copied, mailed or wrote. A menu action here does not return until its modal window closes, so
// the work on that window runs from a polling timer started beforehand, which fires inside the
// window's own event loop. The tests copy results out through captured references while the window
// is open and compare them after it has closed. File dialogs opened from such a window are handled
// the same way, one level deeper.
class InfoWindowsTest : public ShellTest
{
protected:
    // The base set-up comes first, since the loop run below needs the application object to exist.
    void SetUp() override
    {
        ShellTest::SetUp();
        // A program ended by an earlier test asked the application to quit, which makes every
        // later modal loop return at once; a short run of the application's own loop clears it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        recordOpenedUrls();
    }

    // Runs work on the modal window of that name once the trigger opens it, then closes it.
    // The watch ends with the call: it never reaches into a later window.
    static void onModal(const QString &name, const std::function<void()> &trigger,
                        const std::function<void(QDialog &)> &work)
    {
        // Captured by reference together with the timer. This is sound because the timer is a
        // local, so no callback can outlive the call.
        bool done = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Other modal windows are left alone and polling goes on; if the trigger opened only
            // such a window, nothing here would close it.
            if (done || !dialog || dialog->objectName() != name)
                return;
            done = true;
            // Polling stops before the work, which may run a nested event loop of its own, as the
            // file choice does; otherwise the timer would keep firing during it.
            poll.stop();
            work(*dialog);
            // Lets the blocked trigger return. It is reached even when an ASSERT in the work
            // fails, because that only leaves the work's own function.
            dialog->accept();
        });
        // Must precede the trigger, which blocks while the window is open.
        poll.start();
        trigger();
        // Without this check, a window that never opened would show up only as puzzling values in
        // the caller.
        EXPECT_TRUE(done) << name.toStdString();
    }
    // Chooses the file in the file dialog that the trigger opens.
    static void chooseFile(const QString &file, const std::function<void()> &trigger)
    {
        bool done = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (done || !dialog)
                return;
            done = true;
            poll.stop();
            dialog->selectFile(file);
            // QFileDialog declares accept as protected, so it is called by name through the
            // meta-object; the direct connection runs it before this line returns.
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        });
        poll.start();
        trigger();
        EXPECT_TRUE(done);
    }

};

// The text the program shows for a key: the language's, or the window's own without a language
// file.
QString infoWindowsText(TMainForm &mainForm, const QString &key, const QString &fallback)
{
    // A result that is empty or equal to the key counts as untranslated: if "SystemCheckCaption"
    // comes back unchanged, the caller gets "System check".
    const QString value = mainForm.Provider()->GetValue(key);
    return value.isEmpty() || value == key ? fallback : value;
}

} // namespace

// Reads the window and presses its two buttons while it is open, then checks the clipboard text
// line by line and the recorded mail address.
TEST_F(InfoWindowsTest, TheSystemCheckFromTheMainMenuRatesTheWorkstationAndSendsItsFindings)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    // Set before the window opens; the accents and the ampersand have to come through in the
    // report's heading, its user line and the mail.
    mainForm.Config->SetSzallito_nev(u"Próba & Társa Kft."_s);
    EXPECT_TRUE(mainForm.PmMain->actions().contains(mainForm.MiSystemCheck));
    EXPECT_EQ(mainForm.MiSystemCheck->text(),
              infoWindowsText(mainForm, u"SystemCheckCaption"_s, u"System check"_s));

    QString database;
    QString title;
    QStringList report;
    onModal(u"SystemInformationForm"_s, [&] { mainForm.MiSystemCheck->trigger(); }, [&](QDialog &window) {
        title = window.windowTitle();
        // The database row: the engine of the test's own database answers.
        database = window.findChild<QLabel *>(u"LaValue5"_s)->text();
        window.findChild<QPushButton *>(u"BuCopy"_s)->click();
        window.findChild<QPushButton *>(u"BuSend"_s)->click();
    });

    EXPECT_EQ(title, infoWindowsText(mainForm, u"SystemCheckCaption"_s, u"System check"_s));
    EXPECT_TRUE(database.trimmed().startsWith(u"3."_s)) << database.toStdString();
    // Lines are split at a bare carriage return. With a line feed after it, each later entry would
    // begin with that line feed and the prefix checks below would fail.
    const QStringList copied = QApplication::clipboard()->text().split(u'\r');
    // Stops the test here if the report is too short, as the entries up to index 5 are read below.
    ASSERT_GE(copied.size(), 12);
    EXPECT_EQ(copied.at(0), title + u" - "_s + ProgramIdentity::applicationTitle() + u" - Próba & Társa Kft."_s);
    EXPECT_TRUE(copied.at(2).startsWith(u"Program: "_s));
    EXPECT_EQ(copied.at(3), infoWindowsText(mainForm, u"SystemCheckUserLine"_s, u"User"_s) +
                                u": Próba & Társa Kft."_s);
    EXPECT_TRUE(copied.at(5).startsWith(
        infoWindowsText(mainForm, u"SystemCheckFolderCaption"_s, u"Program folder"_s) + u": "_s));
    QList<QUrl> mails;
    // Other addresses may have been recorded as well, so only the mail links are counted.
    for (const QUrl &url : std::as_const(m_openedUrls)) {
        if (url.scheme() == u"mailto"_s)
            mails.append(url);
    }
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails.at(0).path(), TSystemInformationForm::supportAddress());
    // The encoded address carries "ó" as %C3%B3, so it is decoded before the name is looked for.
    EXPECT_TRUE(QUrl::fromPercentEncoding(mails.at(0).toEncoded()).contains(u"Próba & Társa Kft."_s))
        << mails.at(0).toEncoded().toStdString();
}

// The company data is set first, then both actions of the copy menu run in one opening of the
// window; the written file is read back once it has closed.
TEST_F(InfoWindowsTest, TheDeclarationTabCopiesTheDataAndWritesTheFormFillersFile)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    // The angle brackets make the escaping visible: they must arrive in the file as &lt; and &gt;.
    mainForm.Config->SetSzallito_nev(u"Kovács <és> Fia"_s);
    mainForm.Config->SetSzallito_adoszam(u"11223344-2-13"_s);
    mainForm.Config->SetSzallito_varos(u"Szeged"_s);
    QTemporaryDir folder;
    const QString file = folder.filePath(u"bejelentes.xml"_s);

    // Both flags start opposite to what is expected, and the icon at -1, so work that never ran
    // cannot pass.
    bool copyButtonOnFirstTab = true;
    bool copyButtonOnSecondTab = false;
    QString clipboardBalloon;
    QString fileBalloon;
    int fileBalloonIcon = -1;
    onModal(u"AboutForm"_s, [&] { mainForm.MiAbout->trigger(); }, [&](QDialog &about) {
        auto *tabs = about.findChild<QTabWidget *>(u"PcAbout"_s);
        auto *copy = about.findChild<QPushButton *>(u"BuCopyData"_s);
        // A failure here leaves only this lambda; the window is still closed and the checks after
        // it fail on the starting values.
        ASSERT_EQ(tabs->count(), 2);
        // Asks about visibility relative to the window, so the answer depends on the chosen tab
        // and not on whether the window itself is on screen.
        copyButtonOnFirstTab = copy->isVisibleTo(&about);
        tabs->setCurrentIndex(1);
        copyButtonOnSecondTab = copy->isVisibleTo(&about);
        auto *menu = about.findChild<QMenu *>(u"PmCopyData"_s);
        menu->findChild<QAction *>(u"MiToClipboard"_s)->trigger();
        // Read before the file is written, because that action puts its own message in the same
        // balloon.
        clipboardBalloon = mainForm.InformationBalloon()->message();
        chooseFile(file, [&] { menu->findChild<QAction *>(u"MiToXml"_s)->trigger(); });
        fileBalloon = mainForm.InformationBalloon()->message();
        fileBalloonIcon = mainForm.InformationBalloon()->icon();
    });

    EXPECT_FALSE(copyButtonOnFirstTab);
    EXPECT_TRUE(copyButtonOnSecondTab);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(infoWindowsText(mainForm, u"DeclarationTabCaption"_s, u"Declaration"_s)));
    EXPECT_TRUE(copied.contains(u"LEDGORA-12"_s));
    EXPECT_EQ(clipboardBalloon, infoWindowsText(mainForm, u"DeclarationCopiedInformation"_s, u"Copied"_s));
    EXPECT_EQ(fileBalloon, infoWindowsText(mainForm, u"DeclarationXmlDoneInformation"_s, u"Written."_s));
    EXPECT_EQ(fileBalloonIcon, 0);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(xml.contains(u"<nev>Kovács &lt;és&gt; Fia</nev>"_s));
    EXPECT_TRUE(xml.contains(u"<mezo eazon=\"0A0001E001A\">11223344-2-13</mezo>"_s));
    EXPECT_TRUE(xml.contains(u"<mezo eazon=\"0A0001E005A\">Szeged</mezo>"_s));
    // The date is written without separators, so 5 March 2024 would be 20240305.
    EXPECT_TRUE(xml.contains(u"<mezo eazon=\"0B0001C013A\">"_s +
                             mainForm.Config->GetSetupDate().toString(u"yyyyMMdd"_s)));
}

// Takes the same path as a successful save but with an unwritable target; the error shows in both
// the balloon's message and its icon, 3 here against 0 after success.
TEST_F(InfoWindowsTest, AFileThatCannotBeWrittenIsToldAsAnError)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    // A folder where no file can be made, not even by root.
    const QString file = u"/proc/self/bejelentes.xml"_s;
    QString balloon;
    int icon = -1;
    onModal(u"AboutForm"_s, [&] { mainForm.MiAbout->trigger(); }, [&](QDialog &about) {
        about.findChild<QTabWidget *>(u"PcAbout"_s)->setCurrentIndex(1);
        chooseFile(file, [&] {
            about.findChild<QMenu *>(u"PmCopyData"_s)->findChild<QAction *>(u"MiToXml"_s)->trigger();
        });
        balloon = mainForm.InformationBalloon()->message();
        icon = mainForm.InformationBalloon()->icon();
    });
    EXPECT_EQ(balloon, infoWindowsText(mainForm, u"DeclarationXmlErrorMessage"_s, u"Not written!"_s));
    EXPECT_EQ(icon, 3);
}
