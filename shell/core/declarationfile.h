#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

// The data a user of an invoicing program declares to the tax authority: shown on the about
// window, copied as text, or written for the authority's form-filling program (form "SZAMLAZO").
namespace DeclarationFile {

struct Data
{
    QString ownerName;
    QString ownerTaxNumber;
    // The issuer's address: postal code, town, street, its kind, house number, building,
    // staircase, floor, door.
    QStringList address;
    QString programName;
    QString programId;
    QString developerName;
    QString developerTaxNumber;
    QDate acquired;
    QDate firstInvoice; // invalid without invoices
    QDate today;
};

// The program's identifier and its developer, as declared.
QString programId();
QString developerName();
QString developerTaxNumber();

// SHA-1 of the text in the Windows-1250 code page, as 40 hexadecimal digits (upper case).
QString hash(const QString &text);

// The form-filler's file: UTF-8 text, CR LF lines with a final CR LF, every value escaped, the
// digest (lower case) taken over the text with the placeholder in its place.
QByteArray formFillerXml(const Data &data);

} // namespace DeclarationFile
