#pragma once

// The Firebird status wrapper and engine constants that the .cpp files of the database layer
// share. Only those .cpp files include it: it brings in Firebird's own headers.

#include "connection_p.h"

#include <firebird/Interface.h>

#include <QtGlobal>

namespace FirebirdClient {

// A status for one call, disposed of with its scope; the wrapper turns engine errors into
// FbException.
class FbStatus : public Firebird::ThrowStatusWrapper
{
public:
    FbStatus()
        : Firebird::ThrowStatusWrapper(master()->getStatus())
    {}
    ~FbStatus() { dispose(); }
    FbStatus(const FbStatus &) = delete;
    FbStatus &operator=(const FbStatus &) = delete;
};

// Days between Firebird's day zero (17 November 1858) and the Julian day count.
constexpr qint64 FirebirdEpochJulianDay = 2400001;
// The size of the pieces a blob is read and written in.
constexpr unsigned BlobSegmentBytes = 32768;

} // namespace FirebirdClient
