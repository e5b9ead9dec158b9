// The administration window of the start-up, as the data module asks the main window for it.
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "data/upgrade/upgradehost.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/uienvironment.h"
#include "shell/admin/admintasks.h"
#include "shell/admin/ui/tadminform.h"
#include "shell/ledgoraapplication.h"
#include "shell/tsplashform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

// The upgrade's progress on the start-up windows of the application.
class StartupUpgradeHost : public UpgradeHost
{
public:
    StartupUpgradeHost(LedgoraApplication &application, TDataForm &dataForm)
        : m_application(application)
        , m_dataForm(dataForm)
    {
    }

    void startupSplashText(const QString &text) override { m_application.setSplashText(text); }
    void showUpgradeSplash() override
    {
        if (TUpgradeSplashForm *splash = m_application.UpgradeSplashForm()) {
            splash->show();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    void upgradeSplashText(const QString &text) override
    {
        if (TUpgradeSplashForm *splash = m_application.UpgradeSplashForm())
            splash->SetLoadInfoText(m_application.startText(text));
    }
    void upgradeSplashProgress(int percent) override
    {
        if (TUpgradeSplashForm *splash = m_application.UpgradeSplashForm())
            splash->AddProgress(percent);
    }
    void closeUpgradeSplash() override
    {
        if (TUpgradeSplashForm *splash = m_application.UpgradeSplashForm())
            splash->hide();
    }
    void information(const QString &text) override
    {
        m_application.Dialogs().Information(text, false, itWarning);
    }
    QString translate(const QString &key) override
    {
        const QString text = mainText(key);
        return text.isEmpty() ? key : text;
    }
    void separateAddress() override { m_dataForm.SeparateAddress(); }

private:
    LedgoraApplication &m_application;
    TDataForm &m_dataForm;
};

bool restartDetached(const QStringList &arguments)
{
    // The running program file by its full path: never one found through the working folder.
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}

} // namespace

// The window decides the start-up: the program goes on only when what it was opened for has
// been done (the connection file written from values that connect, the upgrade run); closing it
// otherwise, "Kilépés" and the restart end this process without opening the database further.
void TMainForm::initAdminForm(bool needConnectionFile, bool needDatabaseUpgrade,
                              const QString &database, const QString &password)
{
    TDataForm *dataForm = m_application.DataForm();
    if (!dataForm)
        return;
    if (!config())
        dataForm->DBHalt(); // the data module lends its facade first: never without one
    StartupUpgradeHost host(m_application, *dataForm);
    AdminTasks tasks(*dataForm, *config(), host, appDir());

    TAdminForm::Services services;
    services.showBalloon = [this](const QString &title, const QString &text, QWidget *control,
                                  int icon) { ShowInformationBalloon(title, text, control, icon); };
    const auto &restart = m_application.options().restartProgram;
    services.restartProgram = restart ? restart : std::function(restartDetached);
    services.chooseOldSettingsFile = [] {
        return QFileDialog::getOpenFileName(nullptr, QString(), QString(),
                                            u"Korvana INI file (Ledgora.ini)"_s);
    };
    services.arguments = m_application.options().arguments;

    TAdminForm form(tasks, m_application.Dialogs(), std::move(services));
    form.prepare(needConnectionFile, needDatabaseUpgrade, database, password);
    // The start-up window would cover it.
    if (TSplashForm *splash = m_application.SplashForm())
        splash->hide();
    emit m_application.adminFormCreated(&form);
    form.exec();
    if (TSplashForm *splash = m_application.SplashForm())
        splash->show();

    const bool done = (!needConnectionFile || form.connectionFileWritten()) &&
                      (!needDatabaseUpgrade || form.upgradeDone());
    if (form.exitRequested() || !done)
        dataForm->DBHalt();
}
