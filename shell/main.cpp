#include "shell/core/exceptiontrace.h"
#include "shell/ledgoraapplication.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    // The stack of every exception is kept from the first throw on, for the error report.
    ExceptionTrace::start();
    // The same zone as the system's, named once: otherwise every local time read from the
    // database makes the C library look at /etc/localtime again.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    int exitCode = 0;
    {
        QApplication app(argc, argv);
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
