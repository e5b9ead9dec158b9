/*
 * Runs one credential check behind a busy window and reports its outcome in a message. The busy
 * window is closed on success, on refusal and on an exception, before any message appears.
 */
#include "data/users/reportingcredentials.h"

#include "foundation/shared/dialogservice.h"

using namespace Qt::StringLiterals;

bool TestReportingCredentials(ReportingCredentialsClient &client, DialogService &dialogs,
                              const TQuilmoAuthData &credentials, const QString &failureHeading)
{
    QString errorText;
    bool accepted = false;
    dialogs.StartStaticProgress(
        client.shownText(u"ReportingCredentialsCheckBusy"_s, u"Kommunikáció..."_s));
    try {
        accepted = client.checkCredentials(credentials, errorText);
    } catch (...) {
        // Without this the busy window would stay open when the check throws; the exception itself
        // still goes to the caller.
        dialogs.StopStaticprogress();
        throw;
    }
    dialogs.StopStaticprogress();
    if (accepted)
        dialogs.Information(
            client.shownText(u"ReportingCredentialsAcceptedInformation"_s, u"Sikeres azonosítás!"_s),
            false, itOK);
    else
        dialogs.Information(failureHeading + u"\r"_s + errorText, false, itError);
    return accepted;
}
