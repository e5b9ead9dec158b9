#pragma once

#include <stdexcept>
#include <string>

// A file or stream that could not be opened, created, read or written. The container and
// archive helpers that answer with result codes tell the kinds apart by kind().
class StreamError : public std::runtime_error
{
public:
    enum class Kind { Open, Create, Read, Write };

    StreamError(Kind kind, const std::string &message)
        : std::runtime_error(message)
        , m_kind(kind)
    {}

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};
