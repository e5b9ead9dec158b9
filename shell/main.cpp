#include "shell/core/exceptiontrace.h"
#include "shell/core/graphicalsession.h"
#include "shell/ledgoraapplication.h"

#include <QApplication>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    // Without a window system there is nothing to show: say so rather than let Qt abort.
    if (const auto message =
            GraphicalSession::missingDisplayMessage(GraphicalSession::processEnvironment)) {
        std::fprintf(stderr, "%s\n", message->toLocal8Bit().constData());
        return GraphicalSession::NoDisplayExitCode;
    }
    // The stack of every exception is kept from the first throw on, for the error report.
    ExceptionTrace::start();
    // The same zone as the system's, named once: otherwise every local time read from the
    // database makes the C library look at /etc/localtime again.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    int exitCode = 0;
    {
        // A window system that was named but cannot be reached ends the start with a message.
        auto platformGuard = std::make_unique<GraphicalSession::PlatformStartGuard>();
        QApplication app(argc, argv);
        platformGuard.reset();
        QApplication::setApplicationName(u"Ledgora"_s);
        QApplication::setApplicationVersion(QStringLiteral(LEDGORA_VERSION));
        // The program ends through its exit routine, not when a window closes.
        QApplication::setQuitOnLastWindowClosed(false);

        LedgoraApplication::Options options;
        options.programFolder = QApplication::applicationDirPath();
        options.arguments = QApplication::arguments().mid(1);
        LedgoraApplication ledgora(std::move(options));
        exitCode = ledgora.run();
    }
    ExceptionTrace::stop();
    return exitCode;
}
