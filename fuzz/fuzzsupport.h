#pragma once

#include <QIODevice>

#include <cstdlib>

// A promise of the reader that the input broke: libFuzzer keeps the input as a finding.
inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Takes up to a limit of bytes and forgets them; writing more fails, so that a small input
// that decompresses to gigabytes ends as a write error instead of filling the memory.
class CappedSink : public QIODevice
{
public:
    explicit CappedSink(qint64 limit = 64 * 1024 * 1024)
        : m_limit(limit)
    {
        open(QIODevice::WriteOnly);
    }

    qint64 written() const { return m_written; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        if (m_written + size > m_limit)
            return -1;
        m_written += size;
        return size;
    }

private:
    qint64 m_limit;
    qint64 m_written = 0;
};
