#pragma once

#include "printing/engine/reportengine.h"

#include <QString>
#include <QStringList>

#include <functional>

class DataSet;
class TReportForm;

// The register's side lists printed: the reverse-charge, online-reporting, remote-delivery and
// fee-code lists, each with the filter line its panel's boxes give. The columns are the list's
// fields under the labels the data module gives them, in the order asked.

// "Interval: from > to" when the date box is on, else empty.
QString intervalCaption(bool on, const QString &from, const QString &to,
                        const std::function<QString(const QString &key)> &text);
// The parts of the boxes that are on, joined by " | ": interval, status, customer.
QString remoteDeliveryListCaption(bool dateOn, const QString &from, const QString &to,
                                  bool statusOn, const QString &status, bool customerOn,
                                  const QString &customer,
                                  const std::function<QString(const QString &key)> &text);
// The parts of the boxes that are on, joined by ", ", their values in bold.
QString feeCodeListCaption(bool dateOn, const QString &from, const QString &to, bool productOn,
                           const QString &product, bool customerOn, const QString &customer,
                           const std::function<QString(const QString &key)> &text);
// The fee-code list's title by the fee-kind box's entry (none: the combined title).
QString feeCodeListTitle(int kind, const std::function<QString(const QString &key)> &text);

struct SideListPrint
{
    QString name;  // of the report
    QString title;
    QString filter;
    bool filterMarkup = false; // the filter holds <b> marks
    QStringList fields;
    QList<double> widths; // mm, one per field
    // The cell of a field, when not the field's own text (empty function: the text).
    std::function<QString(const QString &field, const DataSet &row)> cell = {};
};

PreparedReport printSideList(TReportForm &form, DataSet &rows, const SideListPrint &print);

// The online-reporting list: the issue date, customer, state in words, solved mark, number and
// transaction id of each row. Every row prints its own state, whatever the row before held.
PreparedReport printReportingList(TReportForm &form, DataSet &rows, const QString &filter);
