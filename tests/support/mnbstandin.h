#pragma once

#include "tests/support/httpstestserver.h"

#include <QByteArray>

// The national bank's exchange-rate service as the data module asks it: the SOAP reply of
// GetCurrentExchangeRates with one euro rate, served with the status given.
HttpReply mnbEuroRateReply(int status, const QByteArray &euroRate);
