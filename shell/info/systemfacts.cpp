/*
 * Collects the facts that SystemCheck::rate judges, asking Qt about folder, volume, system, screen
 * and fonts. gather rates nothing itself: what cannot be found out is left at a value that rate
 * recognizes, such as -1 or an empty text. The client version is handed in ready, the server
 * version is asked for through a callback.
 */
#include "shell/info/systemfacts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QScreen>
#include <QStorageInfo>
#include <QSysInfo>

#include <exception>

using namespace Qt::StringLiterals;

namespace SystemFacts {

QStringList printoutFonts()
{
    // The report templates' default, the cheques' and the one Ecofont printing switches to.
    return {u"Arial"_s, u"Courier New"_s};
}

QStringList missingFonts(const QStringList &families)
{
    const QStringList installed = QFontDatabase::families();
    QStringList missing;
    for (const QString &family : families) {
        // Case does not matter: an installed "arial" satisfies "Arial".
        if (!installed.contains(family, Qt::CaseInsensitive))
            missing.append(family);
    }
    return missing;
}

SystemCheck::Facts gather(const QString &programFolder, const QScreen *screen,
                          const QString &clientVersion,
                          const std::function<QString()> &serverVersion)
{
    SystemCheck::Facts facts;
    facts.programFolder = programFolder;
    const QFileInfo folder(programFolder);
    // A missing folder, or a path that names a file, counts as not writable.
    facts.programFolderWritable = folder.isDir() && folder.isWritable();
    const QStorageInfo volume(programFolder);
    facts.freeBytes = volume.isValid() ? volume.bytesAvailable() : -1;
    const QString product = QSysInfo::prettyProductName();
    // Qt answers "Unknown" when it cannot tell the system; the description then stays empty, which
    // rate shows as "n/a" with a warning.
    if (!product.isEmpty() && product != u"Unknown"_s)
        facts.systemDescription = product + u", kernel "_s + QSysInfo::kernelVersion() + u", "_s +
                                  QSysInfo::currentCpuArchitecture();
    // Without a screen the size stays 0 x 0, which warns in rate.
    if (screen) {
        facts.screenWidth = screen->size().width();
        facts.screenHeight = screen->size().height();
        facts.dotsPerInch = qRound(screen->logicalDotsPerInch());
    }
    facts.clientVersion = clientVersion;
    // A std::exception becomes the error text of the database row instead of ending the whole
    // check; an exception of another type would pass through.
    try {
        facts.serverVersion = serverVersion ? serverVersion() : QString();
    } catch (const std::exception &e) {
        facts.databaseError = QString::fromUtf8(e.what());
    }
    // Covers a missing callback and an empty answer, so that the row does not show a blank.
    if (facts.serverVersion.isEmpty() && facts.databaseError.isEmpty())
        facts.databaseError = u"n/a"_s;
    facts.missingFonts = missingFonts(printoutFonts());
    return facts;
}

} // namespace SystemFacts
