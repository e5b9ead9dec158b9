#pragma once

#include "data/lists/listlocate.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class Connection;
class TRemotePrintCommand;

// The remote deliveries of the register: the online refresh of their states from the delivery
// service and the list of the delivered invoices.
namespace RemoteDeliveries {

// Days a delivery stays available at the service, as it said once in this run; 0 until asked.
int &expireDays();

// The day the status query starts from: the oldest delivery still open (sent or received) on
// or after the day given (none: of all), else 14 days before today.
QDate statusQueryStart(Connection &db, const std::optional<QDate> &since);

// What an online refresh did.
struct RefreshResult
{
    int returned = 0; // deliveries the service named
    int updated = 0;  // invoices whose state was written
    QString error;    // the message of a refused or failed query; empty when it went through
};

// Asks the service for the states of the deliveries since the start day and writes each onto
// its invoice (by the delivery's id) in one transaction: all of them or, when the database
// refuses one, none, with the error. A delivery the database does not hold changes nothing.
// An answer of no known kind gives the error unknownError; text gives the service's messages
// in the user's language (unset: Hungarian).
RefreshResult refreshStates(TRemotePrintCommand &command, Connection &db,
                            const std::optional<QDate> &since,
                            const QString &unknownError = QStringLiteral("Ismeretlen hiba!"),
                            const std::function<QString(const QString &key,
                                                        const QString &hungarian)> &text = {});

// The delivered invoices (NYOMTATVA 2) with their customers' addresses, filtered by delivery
// state, delivery day and customer, in one of the six orders (reversed: the same rows last
// first, so that the list shows its last rows without reading the others).
struct ListFilter
{
    bool statusOn = false;
    int statusIndex = 0; // "Elküldve", "Átvéve", "Nyomtatva", "Átvéve/lejárt", "Lejárt"
    bool dateOn = false;
    QDate from, to;
    bool customerOn = false;
    int customerId = 0;
    int order = 2;
};
QString listSql(const ListFilter &filter, bool reversed = false);
// How the list finds an invoice without reading the list up to it (openListAt).
ListRowPlace listPlace(const ListFilter &filter);

} // namespace RemoteDeliveries
