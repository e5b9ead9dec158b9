#include "shell/reportingcredentialshost.h"

#include "data/users/quilmoauthdata.h"
#include "invoice/editor/invoicequilmoreporting.h"
#include "reporting/quilmohandler.h"

using namespace Qt::StringLiterals;

void ReportingCredentialsHost::credentialsStored()
{
    if (m_reporting())
        m_refresh();
}

bool ReportingCredentialsHost::checkCredentials(const TQuilmoAuthData &credentials,
                                                QString &errorText)
{
    InvoiceQuilmoReporting *reporting = m_reporting();
    if (!reporting) {
        errorText = u"Az online számla adatszolgáltatás nem érhető el."_s;
        return false;
    }
    m_refresh(); // the proxy and the settings as they are now
    TQuilmoHandler &handler = reporting->handler();
    handler.SetAuthData(credentials);
    const bool accepted = handler.CheckAuthentication(errorText);
    handler.SetAuthData(); // the logged-in user's own, as stored
    return accepted;
}
