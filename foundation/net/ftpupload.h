#pragma once

#include <QString>

// One file stored on an FTP server. The login and the file go over TLS (the server's certificate
// verified like every other peer's); a server that does not take TLS gets neither the login nor
// the file, unless the user allowed unencrypted FTP for that server, and then both go in clear. The file is stored under a temporary name and renamed once whole, so a transfer that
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
    // The server's "allow unencrypted FTP": TLS is taken when offered, else the login and the
    // file go in clear.
    bool allowUnencrypted = false;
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
