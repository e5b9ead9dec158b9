#pragma once

#include <QtGlobal>

#include <vector>

// A port on 127.0.0.1 whose listener takes no more connections: its queue is full, and a new
// connection's request goes unanswered, as on a cut network (nothing answers, nothing refuses).
class UnansweringPort
{
public:
    UnansweringPort();
    ~UnansweringPort();
    UnansweringPort(const UnansweringPort &) = delete;
    UnansweringPort &operator=(const UnansweringPort &) = delete;

    // False when this system answered every connection (then nothing stands for the cut).
    bool unanswered() const { return m_full; }
    quint16 number() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    bool m_full = false;
    std::vector<int> m_fillers;
};
