/*
 * Reads the system's local time and sleeps by blocking the current thread.
 */
#include "data/users/userclock.h"

#include <QThread>

UserClock::~UserClock() = default;

QDateTime UserClock::now() const
{
    return QDateTime::currentDateTime();
}

void UserClock::sleep(int milliseconds)
{
    QThread::msleep(milliseconds);
}
