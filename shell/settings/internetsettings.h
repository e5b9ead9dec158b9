#pragma once

#include <QString>

#include <functional>
#include <optional>

// The internet settings page's rules: the proxy values as typed or taken from the system, and
// the hand-over to the network upgrade program.
namespace InternetSettings {

// A whole number from 0 to 65535; nothing for any other text (the stored port then stays).
std::optional<int> parsePort(const QString &text);

struct ProxyAddress
{
    QString server;
    QString port; // at most five characters
};
// The system's "host:port" proxy value; nothing when it holds no ":".
std::optional<ProxyAddress> splitProxyServer(const QString &value);

// The network upgrade program beside this program's file.
QString upgradeProgramPath(const QString &programFolder);
// Starts the upgrade program by its full path; false when it is missing or does not start,
// in which case this program must go on running.
bool startUpgradeProgram(const QString &programFolder,
                         const std::function<bool(const QString &program)> &start);

} // namespace InternetSettings
