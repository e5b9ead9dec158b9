#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class DataSet;

// One pay mode as the invoice editor's rules read it (a row of FIZMOD).
struct PayMode
{
    int id = 0;
    QString name;
    int days = 0;      // FIZHAT: days to the due date
    bool paid = false; // FIZETVE: paid at once
};

// What choosing a pay mode does to the draft header.
struct PayModeEffect
{
    bool found = false;   // the text names a pay mode
    int payModeId = 0;    // FIZMODID; only when found
    QDate dueDate;        // FIZHATIDO
    bool paid = false;    // FIZETVE
    QDate paidDate;       // FIZETVEDATUM; null: cleared
    int payType = 0;      // PAYTYPE: 1 when paid
};

namespace PayModeRules {

// The pay modes of the data module's pay-mode table, in its order.
QList<PayMode> payModes(DataSet &fizmodTable);

// The invoice's rule: the trimmed text is looked up by name without regard to case. Found: the
// due date is the issue date plus Deadline days when Deadline is above 0, else plus the mode's
// days, and a paid mode is paid on the issue date. Not found: due 8 days after the issue date,
// not paid.
PayModeEffect invoiceEffect(const QList<PayMode> &modes, const QString &text,
                            const QDate &issueDate, int deadline);
// The deposit invoice's rule: due on its own date whatever the mode.
PayModeEffect depositEffect(const QList<PayMode> &modes, const QString &text,
                            const QDate &issueDate);

// The pay mode a new invoice starts with: the default pay mode when there is one; else item
// LastFizmod of the list when it is a valid index; else the pay mode of the last stored invoice;
// else the first pay mode. Empty when there is none at all.
QString startingPayMode(const QString &defaultPayMode, int lastFizmod, const QStringList &items,
                        const QString &lastStoredPayMode);

} // namespace PayModeRules
