#pragma once

#include <QStringList>

#include <exception>

// The stack trace of an exception, taken where it was thrown. The program switches the
// recording on before anything else runs and off at its end; while it is off, no stack is kept.
namespace ExceptionTrace {

void start();
void stop();
bool isRunning();

// The functions on the stack where the exception was thrown, innermost first, one per line:
// the function's name without module, offset or address ("?" where the name is unknown).
// Empty when the recording was off at the throw or the throw is no longer among the recent ones.
QStringList stackOf(std::exception_ptr error);

} // namespace ExceptionTrace
