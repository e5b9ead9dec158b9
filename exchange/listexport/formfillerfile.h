#pragma once

#include "exchange/exportfiles/exportfile.h"

#include <QDate>
#include <QString>

class TDataForm;

// The import file of the tax authority's form-filling program for the form of the invoices paid
// in cash (PTGSZLAH): the declarant, the period and one row per cash-paid invoice that was never
// reported online, on pages of a fixed number of rows, with the digest of the text.
namespace FormFillerFile {

struct Address // in the order of the form's fields
{
    QString zip, town, streetName, streetType, houseNumber, building, staircase, floor, door;
};

struct Declarant
{
    QString name, taxNumber, contactName, contactPhone;
    bool seatAbroad = false;
    QString seatCountry;
    Address seat;
    bool mailAbroad = false;
    QString mailCountry;
    Address mail;
    QString placeName; // the cash-receipt place
    Address place;
};

struct Result
{
    ExportResult file;
    int invoices = 0;
    int pages = 0;
    QString digest; // lower-case SHA-1 written into the file
};

// "NAV_ANYK_PTGSZLAH_<from>_<to>.xml", the dates as yyyyMMdd.
QString fileName(const QDate &from, const QDate &to);

// The text of the file (UTF-8 with a byte-order mark, CR LF line ends) of the period's invoices,
// at most rowsPerPage rows a page, a new page at each new day.
QByteArray build(TDataForm &data, const Declarant &declarant, const QDate &from, const QDate &to,
                 int rowsPerPage, Result &result);

// Builds and writes the file whole (a temporary name renamed once written).
Result write(TDataForm &data, const Declarant &declarant, const QDate &from, const QDate &to,
             int rowsPerPage, const QString &path);

} // namespace FormFillerFile
