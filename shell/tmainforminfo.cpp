// The information windows the main window opens: the new-year warning at the start and the
// system check.
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "shell/admin/ui/tnewyearform.h"
#include "shell/info/systemfacts.h"
#include "shell/info/tsysteminformationform.h"
#include "shell/ledgoraapplication.h"
#include "shell/core/programidentity.h"
#include "foundation/shared/datetimevalue.h"

#include <QFileDialog>

using namespace Qt::StringLiterals;

// Does nothing unless TNewYearForm finds the check needed. A user who isn't a supervisor is only
// informed; a supervisor gets the form itself.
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
    // The references must be bound here, while otherLoggedInUsers and showBalloon start empty and
    // are set by name below.
    TNewYearForm::Services services{*data, *Config, m_application.Dialogs(), LoginedUser(), {},
                                    {}, {}};
    // Asked anew at each call, so the form sees who is logged in at that moment. Without the user
    // services the list is empty.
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
    // The form runs modally on the stack, so the window and the services it refers to outlive it.
    TNewYearForm form(*Provider(), std::move(services), this);
    form.exec();
}

void TMainForm::MiSystemCheckClick()
{
    // Handed over as a function rather than a result: each call gathers the facts again, with the
    // window's current screen and a fresh engine check.
    const auto facts = [this] {
        TDataForm *data = m_application.DataForm();
        return SystemFacts::gather(
            m_application.options().programFolder, screen(), CheckFBEngine(), [data] {
                // Without a data module the engine version stays empty and no query is run.
                if (!data)
                    return QString();
                // RDB$DATABASE holds exactly one row, so the query yields a single value.
                return data->DataBase
                    .scalar(u"SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') "
                            "FROM RDB$DATABASE"_s)
                    .toString();
            });
    };
    TSystemInformationForm form(*Provider(), facts, Config ? Config->GetSzallito_nev() : QString(),
                                this);
    form.exec();
}

// Bundles the functions the about window needs from the main window. They capture this window, so
// the result must not be used after it is gone.
TAboutForm::Declaration TMainForm::AboutDeclaration()
{
    TAboutForm::Declaration declaration;
    // Collected at each call, so changed settings are picked up. Without Config the owner's fields
    // and the setup date keep their defaults.
    declaration.data = [this] {
        DeclarationFile::Data data;
        if (Config) {
            data.ownerName = Config->GetSzallito_nev();
            data.ownerTaxNumber = Config->GetSzallito_adoszam();
            // The address parts are matched by position alone, so their order must not change.
            data.address = {Config->GetSzallito_irszam(),       Config->GetSzallito_varos(),
                            Config->GetSzallito_cim(),          Config->GetSzallito_KozterJelleg(),
                            Config->GetSzallito_Hazszam(),      Config->GetSzallito_Epulet(),
                            Config->GetSzallito_Lepcsohaz(),    Config->GetSzallito_Emelet(),
                            Config->GetSzallito_Ajto()};
            data.acquired = Config->GetSetupDate();
        }
        data.programName = ProgramIdentity::applicationTitle();
        data.programId = DeclarationFile::programId();
        data.developerName = DeclarationFile::developerName();
        data.developerTaxNumber = DeclarationFile::developerTaxNumber();
        if (TDataForm *form = m_application.DataForm()) {
            const TDateTime first = form->GetFirstInvoiceDate();
            // A zero date means there is no first invoice, and firstInvoice then stays unset.
            // Otherwise the time of day is dropped.
            if (first != 0)
                data.firstInvoice = DateTimeValue::toDateTime(first).date();
        }
        data.today = QDate::currentDate();
        return data;
    };
    // Inside this function text is the balloon's parameter and hides the window's own text()
    // lookup.
    declaration.showBalloon = [this](const QString &title, const QString &text, QWidget *control,
                                     int icon) {
        ShowInformationBalloon(title, text, control, icon);
    };
    declaration.saveFileName = [this](const QString &title, const QString &proposed,
                                      const QString &filter) {
        // Returns an empty name when the user cancels the dialog.
        return QFileDialog::getSaveFileName(this, title, proposed, filter);
    };
    return declaration;
}
