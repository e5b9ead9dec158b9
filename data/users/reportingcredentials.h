#pragma once

#include <QString>

class DialogService;
struct TQuilmoAuthData;

// The running reporting client as the pages that keep the technical user see it: the main
// window implements it over the invoice page's client; none while the program has no client.
class ReportingCredentialsClient
{
public:
    // Stored credentials changed: the client takes the logged-in user's ones at once.
    virtual void credentialsStored() = 0;
    // Asks the authority for a token with these credentials (an empty tax number: the firm's);
    // false with the reason in errorText. Afterwards the client holds the logged-in user's
    // stored credentials again.
    virtual bool checkCredentials(const TQuilmoAuthData &credentials, QString &errorText) = 0;
    // A text in the user's language by its key; the Hungarian text when none is given.
    virtual QString shownText(const QString &key, const QString &hungarian) const
    {
        (void)key;
        return hungarian;
    }

protected:
    ~ReportingCredentialsClient() = default;
};

// The test buttons of the pages that keep the technical user: asks the authority with the
// credentials under the busy window "Kommunikáció...", then tells "Sikeres azonosítás!" or the
// failure heading, a line break and the reason. True when the authority accepted them.
bool TestReportingCredentials(ReportingCredentialsClient &client, DialogService &dialogs,
                              const TQuilmoAuthData &credentials, const QString &failureHeading);
