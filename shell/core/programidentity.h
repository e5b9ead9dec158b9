#pragma once

#include <QString>

// The names and the version under which the program shows itself: the start-up window, the
// main window's caption, the event-log source and the error report.
namespace ProgramIdentity {

// Major, minor and the release with two digits.
inline QString version()
{
    return QStringLiteral(LEDGORA_VERSION);
}
// The source name of the program's event-log entries.
inline QString eventSource()
{
    return QStringLiteral("Korvana Invoice ") + version();
}
// The application title, set before the windows are made.
inline QString applicationTitle()
{
    return QString::fromUtf16(u"Korvana Sz\u00e1ml\u00e1z\u00f3");
}

// The maker's name and web address, as the documents' footer names them.
inline QString makerName()
{
    return QString::fromUtf16(u"Korvana Szoftver St\u00fadi\u00f3");
}
inline QString webAddress()
{
    return QStringLiteral("www.ledgora.hu");
}
// The footer line of every printed document and list: the maker, the program, its version and
// the installation's number, and the maker's web address.
inline QString footerLine(quint32 installationNumber)
{
    return makerName() + QStringLiteral(" - ") + applicationTitle() + QStringLiteral(" (Ver. ") +
           version() + QStringLiteral(" / ") + QString::number(installationNumber) +
           QStringLiteral(") - ") + webAddress();
}

} // namespace ProgramIdentity
