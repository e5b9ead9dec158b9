/*
 * Resolves this machine's own host name to IPv4 addresses and picks the first as the host, falling
 * back to loopback when the list is empty, so a failed lookup still yields a usable value.
 */
#include "tools/halvrid/halvridini.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxAddresses = 10;

} // namespace

namespace HalvridIni {

QStringList GetLocalIPAddresses()
{
    char hostName[256] = {};
    // The last byte is held back and stays zero, so a name cut to fit is still terminated.
    if (::gethostname(hostName, sizeof hostName - 1) != 0)
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM; // one entry per address, not one per socket type
    addrinfo *found = nullptr;
    if (::getaddrinfo(hostName, nullptr, &hints, &found) != 0)
        return {};
    QStringList addresses;
    for (const addrinfo *entry = found; entry && addresses.size() < MaxAddresses;
         entry = entry->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        // The cast holds because the hints ask for AF_INET only.
        const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ai_addr);
        if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            addresses.append(QString::fromLatin1(text));
    }
    ::freeaddrinfo(found);
    return addresses;
}

QString hostOf(const QStringList &addresses)
{
    return addresses.isEmpty() ? u"127.0.0.1"_s : addresses.first();
}

} // namespace HalvridIni
