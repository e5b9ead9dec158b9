#pragma once

#include "foundation/net/tcommoncommand.h"

#include <QString>

// The upgrade service's two requests: whether a newer version of a product exists
// (GETNEWVERSION) and its package (DOWNLOADNEWVERSION). The service announces the package's
// SHA-256 digest with the version; a downloaded package is kept only when its bytes have that
// digest, so a package cut short or changed on the way never replaces the file.
class TUpgradeCommand : public TCommonCommand
{
public:
    // The package did not arrive or its digest is not the announced one; nothing was saved.
    static constexpr int PackageRefused = 30;
    // The upgrade service's number of the main program.
    static constexpr int LedgoraProgramId = 90;

    using TCommonCommand::TCommonCommand;

    void SetProxy(const QString &server, int port, bool use);

    // 0 when the exchange succeeded, else the result code of the exchange.
    int GetNewVersion(const QString &URL, const QString &Email, const QString &CurrentVersion,
                      int ProgramID);
    // Saves the reply's "upgrade.ktf" as UpgradeFileName in place of an older file of that name.
    int DownloadNewVersion(const QString &URL, const QString &Email, const QString &UpgradeFileName,
                           const QString &CurrentVersion, int ProgramID);

    bool FHasNewVersion = false;
    int FNewVersionState = 0;
    QString FNewVersion;
    QString FNewVersionDate;
    qint64 FNewVersionSize = 0;
    QString FUpgradeFileName;
    QString FChangeLog;
    // The announced SHA-256 digest of the package, lower-case hexadecimal.
    QString FPackageDigest;

private:
    int send(const QString &word, const QString &URL, const QString &Email,
             const QString &CurrentVersion, int ProgramID);
    void readParams(bool download);

    QString m_proxyServer;
    int m_proxyPort = 0;
    bool m_useProxy = false;
};
