#pragma once

#include <QDateTime>

// The time the user services write into their rows and the sleep between lock attempts. The
// program uses the system's; tests put in their own so a 30-second wait passes at once.
class UserClock
{
public:
    virtual ~UserClock();

    virtual QDateTime now() const; // local time
    // Blocks the calling thread: the lock wait runs on the window thread between its attempts.
    virtual void sleep(int milliseconds);
};
