/*
 * Turns a start without a usable window system into a readable message. missingDisplayMessage
 * judges the environment variables alone, while PlatformStartGuard swaps in a message handler that
 * catches Qt's fatal message. The handler it replaces is kept in one variable shared by the whole
 * file, so only one guard may live at a time: a second would store guardHandler as its own
 * predecessor.
 */
#include "shell/core/graphicalsession.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace GraphicalSession {

namespace {

// Still null in the moment between installing guardHandler and storing the old handler; messages
// arriving then go to standard error.
QtMessageHandler previousHandler = nullptr;

void writeToStandardError(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
    // std::_Exit flushes no stdio buffers, so the text must be out before guardHandler ends the
    // process.
    std::fflush(stderr);
}

void guardHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (previousHandler)
            previousHandler(type, context, message);
        else
            writeToStandardError(message);
        return;
    }
    writeToStandardError(platformFailedMessage(message));
    // Nothing of the program is running yet: no window, no database, nothing to save.
    std::_Exit(NoDisplayExitCode);
}

} // namespace

QString processEnvironment(const char *name)
{
    return qEnvironmentVariable(name);
}

std::optional<QString> missingDisplayMessage(const Environment &environment)
{
    // One non-empty variable is enough, and a variable set to an empty text counts as not set.
    if (!environment("QT_QPA_PLATFORM").isEmpty() || !environment("DISPLAY").isEmpty() ||
        !environment("WAYLAND_DISPLAY").isEmpty())
        return std::nullopt;
    return u"Ledgora needs a graphical session (X11 or Wayland), and none was found: neither "
           "DISPLAY nor WAYLAND_DISPLAY is set. Start it from a desktop session, or through "
           "remote desktop or X forwarding (ssh -X)."_s;
}

QString platformFailedMessage(const QString &qtMessage)
{
    // Only the first line of Qt's text is kept, so that the reason fits inside the parentheses:
    // "a\nb" gives "a".
    const QString reason = qtMessage.section(u'\n', 0, 0).trimmed();
    return u"Ledgora needs a graphical session (X11 or Wayland), and the window system could "
           "not be reached: check DISPLAY or WAYLAND_DISPLAY and that the session accepts this "
           "user. ("_s +
           reason + u')';
}

PlatformStartGuard::PlatformStartGuard()
{
    previousHandler = qInstallMessageHandler(guardHandler);
}

PlatformStartGuard::~PlatformStartGuard()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

} // namespace GraphicalSession
