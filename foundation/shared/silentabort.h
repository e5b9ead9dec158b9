#pragma once

#include <exception>

// A user's cancellation: unwinds to the nearest UI entry point, which swallows it without a word.
class SilentAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void abortSilently()
{
    throw SilentAbort();
}
