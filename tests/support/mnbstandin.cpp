/*
 * Wraps one euro rate in the reply of an exchange-rate query; the status is set apart from the
 * body, so an error status carries the same rates.
 */
#include "tests/support/mnbstandin.h"

#include <QString>

HttpReply mnbEuroRateReply(int status, const QByteArray &euroRate)
{
    const QByteArray rates = "<MNBCurrentExchangeRates><Day date=\"2026-12-11\">"
                             "<Rate unit=\"1\" curr=\"EUR\">" +
                             euroRate + "</Rate></Day></MNBCurrentExchangeRates>";
    HttpReply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
    // The rates document goes in as escaped text, its angle brackets turned into entities, so a
    // reader gets it as one string and parses that again.
    reply.body = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                 "<GetCurrentExchangeRatesResponse xmlns=\"http://www.mnb.hu/webservices/\">"
                 "<GetCurrentExchangeRatesResult>" +
                 QString::fromUtf8(rates).toHtmlEscaped().toUtf8() +
                 "</GetCurrentExchangeRatesResult></GetCurrentExchangeRatesResponse></s:Body>"
                 "</s:Envelope>";
    return reply;
}
