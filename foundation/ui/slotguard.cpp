/*
 * Reports errors caught at UI entry points through the installed handler or, when none is set, as
 * a dialog or a log line. handleException is the last stop: what fails in the handler goes to the
 * log, and what fails there goes to stderr. exceptionText supplies the wording for the dialog and
 * the log.
 */
#include "foundation/ui/slotguard.h"

#include "foundation/shared/dialogservice.h"
#include "foundation/ui/uienvironment.h"

#include <QLoggingCategory>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcGuard, "ledgora.ui.guard", QtWarningMsg)

ExceptionHandler &installedHandler()
{
    // Built on first use, so a handler can be installed even during static initialisation.
    static ExceptionHandler handler;
    return handler;
}

void showAsError(QWidget *, std::exception_ptr error)
{
    const QString text = exceptionText(error);
    if (DialogService *dialogs = uiEnvironment().dialogs) {
        dialogs->Information(text, false, itError, iobtDisabled);
        return;
    }
    qCCritical(lcGuard).noquote() << text;
}

} // namespace

void setExceptionHandler(ExceptionHandler handler)
{
    installedHandler() = std::move(handler);
}

void handleException(QWidget *context, std::exception_ptr error) noexcept
{
    try {
        const ExceptionHandler &handler = installedHandler();
        if (handler)
            handler(context, error);
        else
            showAsError(context, error);
    } catch (const SilentAbort &) {
        // The user closed the report itself; the error was already on its way out.
        qCInfo(lcGuard) << "Error report cancelled";
    } catch (...) {
        // Building or logging the text can throw too, and an exception leaving this noexcept
        // function would end the program.
        try {
            qCCritical(lcGuard).noquote()
                << "An error could not be reported:" << exceptionText(error) << "then"
                << exceptionText(std::current_exception());
        } catch (...) {
            // Logging itself failed; there is nowhere left to report to.
            std::fputs("ledgora: an error could not be reported\n", stderr);
        }
    }
}

QString exceptionText(std::exception_ptr error)
{
    if (!error)
        return QString();
    // An exception_ptr cannot be read directly; throwing it again is what gives access to what().
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return u"Unknown error"_s;
    }
}
