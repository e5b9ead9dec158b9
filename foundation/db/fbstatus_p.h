#pragma once

// The Firebird status wrapper and engine constants that the .cpp files of the database layer
// share. Only those .cpp files include it: it brings in Firebird's own headers.

#include "connection_p.h"

#include <firebird/Interface.h>

#include <QtGlobal>

namespace FirebirdClient {

// A status from the client library costs about as much to make and dispose of as the rest of a
// short statement call outside the engine, so each thread keeps a few it is done with.
Firebird::IStatus *takeStatus();
// Back for the thread's next call: cleaned first when something was written into it.
void giveBackStatus(Firebird::IStatus *status, bool written) noexcept;

// A status for one call, handed back with its scope; the wrapper turns engine errors into
// FbException (which keeps a copy of the status).
class FbStatus : public Firebird::ThrowStatusWrapper
{
public:
    FbStatus()
        : Firebird::ThrowStatusWrapper(takeStatus())
    {}
    ~FbStatus() { giveBackStatus(status, isDirty()); }
    FbStatus(const FbStatus &) = delete;
    FbStatus &operator=(const FbStatus &) = delete;
};

// Days between Firebird's day zero (17 November 1858) and the Julian day count.
constexpr qint64 FirebirdEpochJulianDay = 2400001;
// The size of the pieces a blob is read and written in.
constexpr unsigned BlobSegmentBytes = 32768;

} // namespace FirebirdClient
