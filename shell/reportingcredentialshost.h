#pragma once

#include "data/users/reportingcredentials.h"

#include <functional>

class InvoiceQuilmoReporting;

// The invoice page's reporting client, as the users page and the program settings reach it.
class ReportingCredentialsHost final : public ReportingCredentialsClient
{
public:
    // reporting: the client (none: nothing to tell); refresh: makes it take the logged-in user's
    // stored credentials and the settings' proxy.
    // text: the main window's language text of a key (unset: the Hungarian text).
    using TextLookup = std::function<QString(const QString &key, const QString &hungarian)>;
    ReportingCredentialsHost(std::function<InvoiceQuilmoReporting *()> reporting,
                             std::function<void()> refresh, TextLookup text = {})
        : m_reporting(std::move(reporting))
        , m_refresh(std::move(refresh))
        , m_text(std::move(text))
    {}

    void credentialsStored() override;
    bool checkCredentials(const TQuilmoAuthData &credentials, QString &errorText) override;
    QString shownText(const QString &key, const QString &hungarian) const override;

private:
    std::function<InvoiceQuilmoReporting *()> m_reporting;
    std::function<void()> m_refresh;
    TextLookup m_text;
};
