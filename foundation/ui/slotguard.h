#pragma once

#include "foundation/shared/silentabort.h"

#include <QString>

#include <exception>
#include <functional>
#include <utility>

class QWidget;

// Receives an error that reached a UI entry point (a slot, a timer, an event handler), with the
// widget whose handler it came from.
using ExceptionHandler = std::function<void(QWidget *context, std::exception_ptr error)>;

// Installs the central handler. An empty one restores the default, which shows the error as an
// error message through the environment's dialog service.
void setExceptionHandler(ExceptionHandler handler);

// Hands the error to the central handler. Never throws: what goes wrong while reporting is
// logged.
void handleException(QWidget *context, std::exception_ptr error) noexcept;

// The text of an error as the user sees it.
QString exceptionText(std::exception_ptr error);

// Runs the work of a UI entry point. A user's cancellation ends it without a word; any other
// error goes to the central handler. Nothing leaves, as Qt cannot take an exception from a slot.
template <typename Fn>
void runGuarded(QWidget *context, Fn &&work) noexcept
{
    try {
        std::forward<Fn>(work)();
    } catch (const SilentAbort &) {
        return;
    } catch (...) {
        handleException(context, std::current_exception());
    }
}
