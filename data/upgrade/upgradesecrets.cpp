// The upgrade's sealing of the secrets that databases written before sealing keep in clear or
// scrambled.

#include "upgraderun.h"

#include "data/users/quilmoauthdata.h"

#include "foundation/db/connection.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/tconfig.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcUpgradeSecrets, "ledgora.upgrade.secrets", QtInfoMsg)

constexpr int QuilmoColumnLength = 128; // the QUILMO_ columns of SETUP and USERLIST

} // namespace

// The settings' passwords, and the online-reporting technical users of the firm (SETUP) and of
// every user (USERLIST): the password as its digest, the two keys sealed under their column's
// name. A value already in its kept form stays as it is, so the action can run again. A key
// whose sealed form would not fit its column stays as it was, and the log names its row.
void UpgradeRun::sealStoredSecrets()
{
    m_config.SealStoredSecrets();

    const InstallationKey &key = m_config.installationKey();
    for (const QString &table : {u"SETUP"_s, u"USERLIST"_s}) {
        struct Row
        {
            QVariant id;
            QString password, signatureKey, exchangeKey;
        };
        QList<Row> rows;
        Cursor cursor = m_db.openCursor(u"SELECT ID, QUILMO_PASSWORD, QUILMO_SIGNATUREKEY, "
                                        "QUILMO_EXCHANGEKEY FROM "_s +
                                        table);
        while (cursor.next())
            rows.append(
                {cursor.value(0), cursor.toString(1), cursor.toString(2), cursor.toString(3)});
        cursor.close();

        const auto store = [&](const Row &row, const QString &column, const QString &stored,
                               const QString &kept) {
            if (kept == stored)
                return;
            if (kept.size() > QuilmoColumnLength) {
                qCWarning(lcUpgradeSecrets, "%s.%s of row %s is too long to be sealed",
                          qPrintable(table), qPrintable(column), qPrintable(row.id.toString()));
                return;
            }
            m_db.execute(u"UPDATE "_s + table + u" SET "_s + column + u"=? WHERE ID=?"_s,
                         {kept, row.id});
        };
        for (const Row &row : rows) {
            store(row, u"QUILMO_PASSWORD"_s, row.password,
                  QuilmoSecrets::passwordHash(row.password));
            for (const auto &[column, stored] :
                 {std::pair{u"QUILMO_SIGNATUREKEY"_s, row.signatureKey},
                  std::pair{u"QUILMO_EXCHANGEKEY"_s, row.exchangeKey}}) {
                store(row, column, stored,
                      QuilmoSecrets::sealKey(stored, table + u'.' + column, key));
            }
        }
    }
}
