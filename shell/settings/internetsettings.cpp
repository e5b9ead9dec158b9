/*
 * Checks proxy values and starts the upgrade program for the internet settings page. The functions
 * share no state, and the actual launch is left to the callback that the caller passes in.
 */
#include "shell/settings/internetsettings.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace InternetSettings {

std::optional<int> parsePort(const QString &text)
{
    bool isNumber = false;
    const int port = text.trimmed().toInt(&isNumber);
    // Empty text or "80a" leaves isNumber false; "65536" converts but is out of range.
    if (!isNumber || port < 0 || port > 65535)
        return std::nullopt;
    return port;
}

std::optional<ProxyAddress> splitProxyServer(const QString &value)
{
    const qsizetype colon = value.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    // "proxy:3128" gives "proxy" and "3128"; the port is only cut to length here, not checked as a
    // number.
    return ProxyAddress{value.left(colon), value.mid(colon + 1, 5)};
}

QString upgradeProgramPath(const QString &programFolder)
{
#ifdef Q_OS_WIN
    return QDir(programFolder).absoluteFilePath(u"Parvane.exe"_s);
#else
    return QDir(programFolder).absoluteFilePath(u"parvane"_s);
#endif
}

bool startUpgradeProgram(const QString &programFolder,
                         const std::function<bool(const QString &program)> &start)
{
    const QString program = upgradeProgramPath(programFolder);
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable())
        return false;
    return start(program);
}

} // namespace InternetSettings
