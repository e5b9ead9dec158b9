#pragma once

#include <QString>

// What the schema upgrade needs from the program around it: the start-up and upgrade splash
// windows, the information window and the translated captions of the shell, and the data
// module's one-time address split. The shell implements it; tests use their own. Every call
// has a quiet default, so a host implements only what it shows.
class UpgradeHost
{
public:
    virtual ~UpgradeHost() = default;

    // The start-up splash, when it exists: "> " + text + " ...".
    virtual void startupSplashText(const QString &text) { (void)text; }

    // The upgrade splash of the longer steps: "> " + text, a gauge in percent (above 100 shown
    // as 100).
    virtual void showUpgradeSplash() {}
    virtual void upgradeSplashText(const QString &text) { (void)text; }
    virtual void upgradeSplashProgress(int percent) { (void)percent; }
    virtual void closeUpgradeSplash() {}

    // The information window (the warning about a table that holds more than one open
    // document).
    virtual void information(const QString &text) { (void)text; }
    // The translated text of a language key; the key itself when the host has no translation.
    virtual QString translate(const QString &key) { return key; }

    // The data module's one-time split of stored addresses into postal code, city and street.
    virtual void separateAddress() {}
};
