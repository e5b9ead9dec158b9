#pragma once

#include "foundation/db/connection.h"

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

// Watches, from threads of its own, whether a database server answers, on an attachment of its
// own: the program's connection may be busy or wait on a lock meanwhile, and the window's thread
// never waits for the server's answer here. It asks every pingInterval. A question that gets no
// answer within answerLimit (one that must attach first: twice that; and longer by the time the
// machine was too busy to run the watch at all) means that the server stopped answering without
// closing the connection (it hangs, or the network was cut): the watched connection is cut off
// then, so that a call waiting on the server ends with a lost connection at once and every later
// one fails at once, and the watch is silent until the server answers again. Its own
// attachment, when lost (the server restarted, the database was shut down), is made again at
// the next question.
class ServerWatch
{
public:
    struct Timing
    {
        std::chrono::milliseconds pingInterval{2000};
        std::chrono::milliseconds answerLimit{6000};
    };

    // changed runs on a thread of the watch whenever silent(), attached(), lostAttachments() or
    // reattachments() changes. answered, when given, runs on the asking thread with the watch's
    // own attachment after every question the server answered, within the question's time limit
    // (the program proves there that it lives); its failure other than a lost connection is
    // ignored.
    ServerWatch(const ConnectionParams &params, Connection::Cutter watched, Timing timing,
                std::function<void()> changed,
                std::function<void(Connection &)> answered = {});
    // Ends the threads; a question still waiting for the server is cut off.
    ~ServerWatch();
    ServerWatch(const ServerWatch &) = delete;
    ServerWatch &operator=(const ServerWatch &) = delete;

    // The server gave no answer within the limit to a question, and none to the questions since.
    bool silent() const;
    // How often the watch's own attachment was lost while the server answered (it restarted, or
    // the database was shut down): the program's attachment was most likely lost with it.
    quint64 lostAttachments() const;
    // How often the watch attached again after a question that failed (the server was away or
    // turned it away, or its attachment was lost): while the watch had no attachment (the server
    // went before its first question was answered, or came back between two attempts), nothing
    // told whether the server restarted meanwhile, which the program's attachment would not
    // have survived.
    quint64 reattachments() const;
    // The watch's own attachment stands and answered its last question. While the server
    // answers but the watch is not attached (it was refused, or the server stopped and the port
    // is closed), nothing tells whether the program's attachment still stands.
    bool attached() const;
    // A question is under way (attaching or asking): its answer, or its time limit, comes.
    bool asking() const;

private:
    struct State;
    void ask();
    void guard();
    std::shared_ptr<State> m_state;
};
