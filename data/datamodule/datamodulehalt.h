#pragma once

#include <exception>

// The data module refused to go on (a start-up refusal, or the administrator window's exit):
// the database is closed and the program must end with exitCode once the stack has unwound to
// its main. Window code that reaches DBHalt from a slot lets its guard swallow this; the start-up
// sequence raises it again when the administrator window returns.
class DataModuleHalt : public std::exception
{
public:
    explicit DataModuleHalt(int exitCode)
        : m_exitCode(exitCode)
    {}

    int exitCode() const { return m_exitCode; }
    const char *what() const noexcept override { return "The data module halted the program"; }

private:
    int m_exitCode;
};
