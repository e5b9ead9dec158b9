/*
 * Holds the decisions behind the program settings page: the printer to select, the newsletter
 * address, the start of the active interval and the reporting credentials. Credentials make a
 * round trip: readReportingCredentials opens the stored row for display, and
 * storeReportingCredentials compares what was typed with what was offered and updates only the
 * columns that differ. Both work on the SETUP row with ID 1.
 */
#include "shell/settings/programsettings.h"

#include "data/users/quilmoauthdata.h"
#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

namespace ProgramSettings {

PrinterChoice choosePrinter(const QStringList &installed, const QString &stored,
                            const QString &systemDefault)
{
    PrinterChoice choice;
    if (installed.isEmpty())
        return choice;
    // indexOf gives -1 when the name is missing, which is why the index is tested after each
    // search. A stored printer that is found leaves both flags false, as nothing has to be
    // written.
    choice.index = int(installed.indexOf(stored));
    if (choice.index >= 0)
        return choice;
    choice.index = int(installed.indexOf(systemDefault));
    if (choice.index >= 0) {
        choice.storeName = true;
        choice.changedOnStart = true;
        return choice;
    }
    // Neither name is installed: the first printer is stored, but changedOnStart stays false
    // because no system default replaced the old one.
    choice.index = 0;
    choice.storeName = true;
    return choice;
}

const QString NewsletterPageKey = u"NewsletterPageURL"_s;

QUrl newsletterPage(const QString &stored)
{
    // Only a web page: the address is a stored setting, never a program or a file to open.
    const QUrl page(stored.trimmed(), QUrl::StrictMode);
    const QString scheme = page.scheme().toLower();
    if (!page.isValid() || page.host().isEmpty() || (scheme != u"https"_s && scheme != u"http"_s))
        return {};
    return page;
}

QDate activeIntervalStart(int months, const QDate &today)
{
    // Three months before 31 March 2023 is 90 days back, 31 December 2022, not a calendar quarter.
    // The LL makes the product 64-bit, as addDays takes it.
    return today.addDays(-30LL * months);
}

QString withoutSeparators(const QString &text)
{
    QString result = text;
    result.remove(QChar(29)).remove(QChar(30)).remove(QChar(31));
    return result;
}

namespace {

// The same column name goes to sealKey when storing and to openKey when reading; keep both sides
// on these constants.
const QString SignatureColumn = u"SETUP.QUILMO_SIGNATUREKEY"_s;
const QString ExchangeColumn = u"SETUP.QUILMO_EXCHANGEKEY"_s;

} // namespace

bool storeReportingCredentials(Connection &db, const InstallationKey &key,
                               const ReportingCredentials &typed,
                               const ReportingCredentials &offered)
{
    // Both sides of the comparison are cleaned, so a value that differs only in outer spaces or
    // separators counts as unchanged.
    const auto cleaned = [](const QString &text) { return withoutSeparators(text).trimmed(); };
    // Both lists grow together, one value for each "?", so the placeholders match by position. A
    // new login and password give "QUILMO_LOGIN=?, QUILMO_PASSWORD=?" and two values.
    QStringList columns;
    QVariantList values;
    const auto changed = [&](const QString &value, const QString &wasOffered) {
        return cleaned(value) != cleaned(wasOffered);
    };
    if (changed(typed.login, offered.login)) {
        columns << u"QUILMO_LOGIN=?"_s;
        values << cleaned(typed.login);
    }
    // Unlike the other fields the password is not trimmed, so outer spaces are part of what is
    // hashed.
    const QString password = withoutSeparators(typed.password);
    if (!password.isEmpty()) {
        columns << u"QUILMO_PASSWORD=?"_s;
        values << QuilmoSecrets::passwordHash(password);
    }
    if (changed(typed.signatureKey, offered.signatureKey)) {
        columns << u"QUILMO_SIGNATUREKEY=?"_s;
        values << QuilmoSecrets::sealKey(cleaned(typed.signatureKey), SignatureColumn, key);
    }
    if (changed(typed.exchangeKey, offered.exchangeKey)) {
        columns << u"QUILMO_EXCHANGEKEY=?"_s;
        values << QuilmoSecrets::sealKey(cleaned(typed.exchangeKey), ExchangeColumn, key);
    }
    if (columns.isEmpty())
        return false;
    db.execute(u"UPDATE SETUP SET "_s + columns.join(u", "_s) + u" WHERE ID=1"_s, values);
    return true;
}

std::optional<StoredReportingCredentials> readReportingCredentials(Connection &db,
                                                                   const InstallationKey &key)
{
    Cursor row = db.openCursor(u"SELECT QUILMO_LOGIN, QUILMO_SIGNATUREKEY, QUILMO_EXCHANGEKEY, "
                               "QUILMO_PASSWORD FROM SETUP WHERE ID=1"_s);
    if (!row.next())
        return std::nullopt;
    StoredReportingCredentials stored;
    stored.offered.login = row.toString(0);
    const std::optional<QString> signature =
        QuilmoSecrets::openKey(row.toString(1), SignatureColumn, key);
    const std::optional<QString> exchange =
        QuilmoSecrets::openKey(row.toString(2), ExchangeColumn, key);
    // A key that did not open is offered as empty text. Passed back as offered and left empty, it
    // compares equal and its column stays out of the update.
    stored.offered.signatureKey = signature.value_or(QString());
    stored.offered.exchangeKey = exchange.value_or(QString());
    stored.signatureKeyUnreadable = !signature;
    stored.exchangeKeyUnreadable = !exchange;
    stored.passwordStored = !row.toString(3).trimmed().isEmpty();
    return stored;
}

bool StoredReportingCredentials::complete() const
{
    return !offered.login.trimmed().isEmpty() && passwordStored &&
           (signatureKeyUnreadable || !offered.signatureKey.trimmed().isEmpty()) &&
           (exchangeKeyUnreadable || !offered.exchangeKey.trimmed().isEmpty());
}

} // namespace ProgramSettings
