#pragma once

#include "exchange/listexport/formfillerfile.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>

class Connection;
class TDataForm;

// The currencies' codes by id, trimmed.
QHash<int, QString> currencyCodesDirect(Connection &db);

// The form-filler file of a period as FormFillerFile::build writes it.
QByteArray formFillerDirect(TDataForm &data, const FormFillerFile::Declarant &who,
                            const QDate &from, const QDate &to, int rowsPerPage);

// The tax-audit XML of the invoices issued in a period as TaxAuditXml::build writes it with the
// standard variant's numbers.
QByteArray taxAuditDirect(Connection &db, const QDate &from, const QDate &to, const QDate &today);
