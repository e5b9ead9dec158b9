#pragma once

#include "foundation/settings/tconfig.h"
#include "foundation/translation/defaulttexts.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colorschemeregistry.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/uienvironment.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedshell.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

// The test shell with what the windows read from the main window set by the test and what they
// hand to it recorded.
class FakeShell : public ScriptedShell
{
public:
    double dpiFactor() const override { return dpi; }
    void setPrintLanguageIndexActive(int index) override { printLanguageIndex = index; }
    void setNeedSecondLanguage(bool need) override { needSecondLanguage = need; }
    void initSecondLanguage(const QString &fileName) override { secondLanguageFile = fileName; }
    QStringList languageNames() const override { return languages; }
    int languageIndex() const override { return currentLanguage; }
    int indexOfLanguage(const QString &fileName) const override
    {
        return qMax(0, int(languageFiles.indexOf(fileName)));
    }
    QString languageFileName(int index) const override { return languageFiles.value(index); }
    bool printerInstalled() const override { return hasPrinter; }
    void setReportPrinter(const QString &name) override { reportPrinter = name; }
    QString activeStyleName() const override { return styleName; }
    void tabSheetHandler(bool show, const QString &name, bool activate) override
    {
        if (show && activate)
            shownTabSheet = name;
    }
    void selectSettingsEntry(int index) override { selectedSettingsEntry = index; }
    void showBusyIndicator(const QString &hint) override { busyHint = hint; }
    void hideBusyIndicator() override { busyHint = QStringLiteral("<hidden>"); }

    double dpi = 1.0;
    QStringList languages;
    QStringList languageFiles;
    int currentLanguage = 0;
    bool hasPrinter = false;
    QString styleName = QStringLiteral("Windows");

    int printLanguageIndex = -100;
    bool needSecondLanguage = false;
    QString secondLanguageFile;
    QString reportPrinter;
    QString shownTabSheet;
    int selectedSettingsEntry = -1;
    QString busyHint;
};

// A colour scheme that only keeps its lists.
class RecordingScheme : public ColorSchemeRegistry
{
public:
    void Addform(QWidget *form) override { forms.append(form); }
    void RemoveForm(QWidget *form) override { forms.removeOne(form); }
    void AddFrame(QWidget *frame) override { frames.append(frame); }
    void RemoveFrame(QWidget *frame) override { frames.removeOne(frame); }
    void RefreshForm(QWidget *form) override { refreshed.append(form); }
    void RefreshFrame(QWidget *) override {}

    QList<QWidget *> forms;
    QList<QWidget *> frames;
    QList<QWidget *> refreshed;
};

// Each test gets its own interface language with the built-in texts, a main provider, a shell,
// a colour scheme and a scripted dialog service in the UI environment; all go afterwards.
class UiEnvironmentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mainProvider.setKorvLanguage(&language);
        UStringConst::SetStringDefaults(mainProvider);
        UStringConst2::SetStringDefaults(mainProvider);
        UiEnvironment &environment = uiEnvironment();
        environment.language = &language;
        environment.mainProvider = &mainProvider;
        environment.shell = &shell;
        environment.dialogs = &dialogs;
        environment.printerNames = [this] { return printers; };
        environment.openUrl = [this](const QUrl &url) {
            openedUrls.append(url);
            return true;
        };
        ColorSchemeRegistry::setInstance(&scheme);
    }

    void TearDown() override
    {
        // Windows released with Free go now, while what they were registered with still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        uiEnvironment() = UiEnvironment();
        ColorSchemeRegistry::setInstance(nullptr);
        setExceptionHandler({});
    }

    TKorvLanguage language;
    TKorvProvider mainProvider;
    FakeShell shell;
    ScriptedDialogs dialogs;
    RecordingScheme scheme;
    QStringList printers;
    QList<QUrl> openedUrls;
};

// Runs check inside the modal loop that show opens; check gets the modal window. If show opens
// none, check does not run and the test fails.
template <typename Show, typename Check>
void whileModal(Show show, Check check)
{
    bool ran = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ran = true;
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            ADD_FAILURE() << "no modal window is open";
            return;
        }
        check(modal);
        // A check that failed before closing the window must not leave the test waiting.
        if (QApplication::activeModalWidget() == modal)
            modal->close();
    });
    timer.start(0);
    show();
    timer.stop();
    EXPECT_TRUE(ran) << "the window was not shown modally";
}
