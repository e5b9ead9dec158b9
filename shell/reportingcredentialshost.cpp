/*
 * Lets new reporting credentials be tried or taken over by the invoice page's client, which is
 * looked up through a function at each call and may be absent.
 */
#include "shell/reportingcredentialshost.h"

#include "data/users/quilmoauthdata.h"
#include "invoice/editor/invoicequilmoreporting.h"
#include "reporting/quilmoerrortexts.h"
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
        errorText = shownText(u"ReportingCredentialsNoClientError"_s,
                              u"Az online számla adatszolgáltatás nem érhető el."_s);
        return false;
    }
    m_refresh(); // the proxy and the settings as they are now
    TQuilmoHandler &handler = reporting->handler();
    // The handler is shared with normal reporting, so the credentials on trial are put in only for
    // the check and taken out again before the result is returned.
    handler.SetAuthData(credentials);
    const bool accepted = handler.CheckAuthentication(errorText);
    handler.SetAuthData(); // the logged-in user's own, as stored
    // The client's own details in the user's language; the authority's words as they came.
    if (!accepted)
        errorText = QuilmoShownErrorText(errorText, [this](const QString &key,
                                                           const QString &hungarian) {
            return shownText(key, hungarian);
        });
    return accepted;
}

QString ReportingCredentialsHost::shownText(const QString &key, const QString &hungarian) const
{
    if (!m_text)
        return hungarian;
    // An empty text or the key itself counts as not translated: if looking up
    // "ReportingCredentialsNoClientError" gives that same string, the Hungarian text is shown.
    const QString text = m_text(key, hungarian);
    return text.isEmpty() || text == key ? hungarian : text;
}
