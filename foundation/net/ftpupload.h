#pragma once

#include <QString>

// One file stored on an FTP server. The login and the file go over TLS whenever the server
// offers it (its certificate verified like every other peer's); a server without TLS gets them
// in clear. The file is stored under a temporary name and renamed once whole, so a transfer that
// breaks off leaves the server's earlier file as it was.
struct FtpUploadRequest
{
    QString server;     // host name or address, optionally with ":port"
    QString userName;
    QString password;
    QString remoteDir;  // folder to change into; empty: the login folder
    QString remoteName; // file name on the server (no folder)
    QString localFile;
    bool passive = true;
    // Tests: TLS is required, not only taken when offered.
    bool requireTls = false;
    QString caFile; // an extra CA file (PEM); empty: the configured one
};

struct FtpUploadResult
{
    bool ok = false;
    QString error; // the reason, for the user
};

namespace FtpUpload {

// Never throws; names that would leave the folder or end a command are refused.
FtpUploadResult store(const FtpUploadRequest &request);

} // namespace FtpUpload
