#pragma once

#include "foundation/net/tcommoncommand.h"

#include <QString>

// The upgrade service's two requests: whether a newer version of a product exists
// (GETNEWVERSION) and its package (DOWNLOADNEWVERSION). The service announces the package's
// SHA-256 digest with the version; a downloaded package is kept only when its bytes have that
// digest, so a package cut short or changed on the way never replaces the file. A program
// package is kept only with the publisher's signature of its version, size and digest
// (UpgradeSignature), written beside it for the installation to check again.
class TUpgradeCommand : public TCommonCommand
{
public:
    // The package did not arrive or its digest is not the announced one; nothing was saved.
    static constexpr int PackageRefused = 30;
    // The package has no valid signature of the publisher, or its signed version is not later
    // than CurrentVersion; nothing was saved (FRefusal says why).
    static constexpr int SignatureRefused = 31;
    // The upgrade service's number of the main program.
    static constexpr int LedgoraProgramId = 90;

    using TCommonCommand::TCommonCommand;

    void SetProxy(const QString &server, int port, bool use);
    // Whether a downloaded package must carry the publisher's signature (on: every program
    // package; the postal-code data package is read as rows, never run).
    void SetSignatureRequired(bool required) { m_signatureRequired = required; }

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
    // The publisher's signature of the package (SIGNATURE, base64 in the reply).
    QByteArray FPackageSignature;
    // Why the last download was refused, in the user's words; empty when it was not.
    QString FRefusal;

private:
    int send(const QString &word, const QString &URL, const QString &Email,
             const QString &CurrentVersion, int ProgramID);
    void readParams(bool download);

    QString m_proxyServer;
    int m_proxyPort = 0;
    bool m_useProxy = false;
    bool m_signatureRequired = true;
};
