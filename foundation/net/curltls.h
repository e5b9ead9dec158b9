#pragma once

#include <QByteArray>
#include <QString>

#include "foundation/net/curllibrary.h"

// The TLS rules every transfer of the program over libcurl keeps: TLS 1.2 or 1.3, the peer's
// certificate valid for the host and leading to a CA of the system's store (where there is
// one) or of the CA file of the program's settings.
namespace CurlTls {

struct CurlDeleter
{
    void operator()(CURL *handle) const { libcurl().easy_cleanup(handle); }
};
struct SlistDeleter
{
    void operator()(curl_slist *list) const { libcurl().slist_free_all(list); }
};

// libcurl loaded and set up, once per process (see curllibrary.h).
void initOnce();
// The "Network/CAFile" entry of Ledgora.ini in the program folder; empty for none.
QString configuredCaFile();
// Sets the transfer's TLS rules. caFile (encoded file name; empty for none) must outlive the
// transfer; a file that cannot be read fails every TLS transfer rather than being passed over.
void requireVerifiedPeer(CURL *handle, const QByteArray *caFile);

} // namespace CurlTls
