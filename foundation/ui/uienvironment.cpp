/*
 * Holds one process-wide record of the services the windows need and wraps the use of its entries
 * in functions that have a fallback. The wrappers read the record at each call, so an entry filled
 * in later takes effect at the next call; followLanguage is different, as it attaches to the
 * language present when it runs.
 */
#include "foundation/ui/uienvironment.h"

#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"

#include <QDesktopServices>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

UiEnvironment &uiEnvironment()
{
    // Made at the first call, so the order in which other files' statics are made does not matter.
    static UiEnvironment environment;
    return environment;
}

double dpiFactor()
{
    const ShellServices *shell = uiEnvironment().shell;
    return shell ? shell->dpiFactor() : 1.0;
}

QString mainText(const QString &key)
{
    const TKorvProvider *provider = uiEnvironment().mainProvider;
    return provider ? provider->GetValue(key) : QString();
}

void followLanguage(QObject &owner, std::function<void()> apply)
{
    // The language asks each provider a window it knows owns for its texts.
    auto *provider = new TKorvProvider(&owner);
    provider->setOnNeedSet([apply = std::move(apply)](QObject *) { apply(); });
    // With no language in the environment the provider is made but left unattached, and nothing
    // here attaches it later: the language has to be set before this call.
    if (TKorvLanguage *language = uiEnvironment().language) {
        provider->setKorvLanguage(language);
        language->AddFrame(&owner);
    }
}

QStringList installedPrinterNames()
{
    const UiEnvironment &environment = uiEnvironment();
    if (environment.printerNames)
        return environment.printerNames();
    return QPrinterInfo::availablePrinterNames();
}

bool installedPrinterUsable(const QString &printerName)
{
    const UiEnvironment &environment = uiEnvironment();
    // The empty case is tested first, since calling an empty std::function throws
    // std::bad_function_call.
    return !environment.printerUsable || environment.printerUsable(printerName);
}

bool openWebPage(const QUrl &url)
{
    const UiEnvironment &environment = uiEnvironment();
    if (environment.openUrl)
        return environment.openUrl(url);
    return QDesktopServices::openUrl(url);
}

namespace MakerPages {

QString webAddress()
{
    return u"www.ledgora.hu"_s;
}

QUrl news()
{
    return QUrl(u"https://www.ledgora.hu/hirek"_s);
}

QUrl strictAccountingHelp()
{
    return QUrl(u"https://www.ledgora.hu/sugo/szigoru-szamadasu-bizonylatok"_s);
}

QUrl taxServerUnreachableHelp()
{
    return QUrl(u"https://www.ledgora.hu/sugo/nav-szerver-nem-erheto-el"_s);
}

} // namespace MakerPages
