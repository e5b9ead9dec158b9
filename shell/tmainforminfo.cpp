// The information windows the main window opens: the new-year warning at the start.
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "shell/admin/ui/tnewyearform.h"
#include "shell/ledgoraapplication.h"

using namespace Qt::StringLiterals;

void TMainForm::NewYearCheck()
{
    TDataForm *data = m_application.DataForm();
    if (!data || !TNewYearForm::needed(*data, *Config))
        return;
    if (!LoginedUser().Supervisor) {
        m_application.Dialogs().Information(
            text(u"NewYearConfirmation"_s) + u'\r' +
                text(u"FunctionAuthorizedOnlyAdministratorWarning"_s),
            false, itInformation);
        return;
    }
    TNewYearForm::Services services{*data, *Config, m_application.Dialogs(), LoginedUser(), {},
                                    {}, {}};
    services.otherLoggedInUsers = [this] {
        QStringList users;
        if (Users *accounts = m_application.UserServices())
            accounts->CheckLoginedUsers(users, false);
        return users;
    };
    services.showBalloon = [this](const QString &title, const QStringList &lines,
                                  QWidget *control) {
        ShowInformationBalloon(title, lines, control, 1);
    };
    TNewYearForm form(*Provider(), std::move(services), this);
    form.exec();
}
