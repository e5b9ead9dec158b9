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
    choice.index = int(installed.indexOf(stored));
    if (choice.index >= 0)
        return choice;
    choice.index = int(installed.indexOf(systemDefault));
    if (choice.index >= 0) {
        choice.storeName = true;
        choice.changedOnStart = true;
        return choice;
    }
    choice.index = 0;
    choice.storeName = true;
    return choice;
}

QDate activeIntervalStart(int months, const QDate &today)
{
    return today.addDays(-30LL * months);
}

QString withoutSeparators(const QString &text)
{
    QString result = text;
    result.remove(QChar(29)).remove(QChar(30)).remove(QChar(31));
    return result;
}

namespace {

const QString SignatureColumn = u"SETUP.QUILMO_SIGNATUREKEY"_s;
const QString ExchangeColumn = u"SETUP.QUILMO_EXCHANGEKEY"_s;

} // namespace

void storeReportingCredentials(Connection &db, const InstallationKey &key,
                               const ReportingCredentials &credentials)
{
    const QString login = withoutSeparators(credentials.login).trimmed();
    const QString password = withoutSeparators(credentials.password);
    const QString signature =
        QuilmoSecrets::sealKey(withoutSeparators(credentials.signatureKey).trimmed(),
                               SignatureColumn, key);
    const QString exchange = QuilmoSecrets::sealKey(
        withoutSeparators(credentials.exchangeKey).trimmed(), ExchangeColumn, key);
    if (password.isEmpty()) {
        db.execute(u"UPDATE SETUP SET QUILMO_LOGIN=?, QUILMO_SIGNATUREKEY=?, QUILMO_EXCHANGEKEY=? "
                   "WHERE ID=1"_s,
                   {login, signature, exchange});
        return;
    }
    db.execute(u"UPDATE SETUP SET QUILMO_LOGIN=?, QUILMO_PASSWORD=?, QUILMO_SIGNATUREKEY=?, "
               "QUILMO_EXCHANGEKEY=? WHERE ID=1"_s,
               {login, QuilmoSecrets::passwordHash(password), signature, exchange});
}

std::optional<ReportingCredentials> readReportingCredentials(Connection &db,
                                                             const InstallationKey &key)
{
    Cursor row = db.openCursor(u"SELECT QUILMO_LOGIN, QUILMO_SIGNATUREKEY, QUILMO_EXCHANGEKEY "
                               "FROM SETUP WHERE ID=1"_s);
    if (!row.next())
        return std::nullopt;
    ReportingCredentials credentials;
    credentials.login = row.toString(0);
    credentials.signatureKey =
        QuilmoSecrets::openKey(row.toString(1), SignatureColumn, key).value_or(QString());
    credentials.exchangeKey =
        QuilmoSecrets::openKey(row.toString(2), ExchangeColumn, key).value_or(QString());
    return credentials;
}

bool storedPasswordExists(Connection &db)
{
    return !db.scalar(u"SELECT QUILMO_PASSWORD FROM SETUP WHERE ID=1"_s)
                .toString()
                .trimmed()
                .isEmpty();
}

bool credentialsComplete(const ReportingCredentials &credentials, bool passwordStored)
{
    return !credentials.login.trimmed().isEmpty() && passwordStored &&
           !credentials.signatureKey.trimmed().isEmpty() &&
           !credentials.exchangeKey.trimmed().isEmpty();
}

} // namespace ProgramSettings
