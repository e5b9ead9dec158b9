#include "shell/core/exceptiontrace.h"
#include "shell/core/graphicalsession.h"
#include "shell/core/terminationsignals.h"
#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"

#include "foundation/ui/slotguard.h"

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
    // Before any thread starts: a signal to end goes to the program, not to the database engine.
    TerminationSignals::block();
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
        options.checkNewVersion = true;
        LedgoraApplication ledgora(std::move(options));
        // Asked to end by a signal (kill, the session ending): a forced exit, as from the menu,
        // once the main window is in use; before that the start simply ends.
        TerminationSignals ending([&ledgora](int) {
            TMainForm *mainForm = ledgora.MainForm();
            runGuarded(mainForm, [&ledgora, mainForm] {
                if (mainForm && mainForm->fActivated)
                    mainForm->ExitProgram(2);
                else
                    ledgora.terminate(0);
            });
        });
        exitCode = ledgora.run();
    }
    ExceptionTrace::stop();
    return exitCode;
}
