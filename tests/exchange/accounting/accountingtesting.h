#pragma once

#include "exchange/accounting/accountingframe.h"
#include "tests/data/datamodule/bookstesting.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One set of issued invoices in the invoice list of a started data module, the source of every
// accounting export's golden files:
//   101 SZ1/2024  forint, transfer, cancelled; a customer name with "&", "<", quotes and a line
//                 break; a fee at the line's rate and one at 5 %, a rate none of its lines has
//   102 SZ2/2024  euro (400 Ft), an EU customer, a service
//   103 SZ3/2024  the cancellation of 101
//   104 SZ4/2024  a deposit invoice paid in cash, with its cash voucher and payment
//   105 SZ5/2024  five VAT rates: 27, 18, 12, 5 and 0 % (AAM)
class AccountingExportTest : public BooksDataModuleTest
{
protected:
    void SetUp() override;

    // The invoice list as the invoice page lists it, in number order, with the row marks.
    DataSet &openList();
    // Marks the rows of these invoice ids.
    void mark(std::initializer_list<int> ids);
    // The export's clock.
    static QDateTime exportTime() { return QDateTime(QDate(2024, 4, 1), QTime(9, 7, 0)); }

    // The golden file's bytes; with LEDGORA_UPDATE_GOLDEN set the file is written from actual
    // first (for a change made on purpose, to be read before it is committed).
    QByteArray golden(const QString &name, const QByteArray &actual);
    static QByteArray readFile(const QString &path);
    QString out(const QString &name) const { return folder() + u'/' + name; }

    std::unique_ptr<Accounting::Source> m_source;
};

// A progress that answers "stop" at the given step (0: never) and counts.
struct CountingProgress : Accounting::Progress
{
    int stopAt = 0;
    int maximum = -1;
    int steps = 0;
    bool finished = false;
    void start(int max) override { maximum = max; }
    bool step() override
    {
        ++steps;
        return stopAt == 0 || steps < stopAt;
    }
    void finish() override { finished = true; }
};

// The records of a dBASE table, each field's text as stored (code page 852 decoded, trimmed).
struct DbfContents
{
    QStringList fieldNames;
    QList<char> fieldTypes;
    quint8 languageDriver = 0;
    QList<QStringList> records;
    QString value(int record, const QString &field) const;
};
DbfContents readDbf(const QByteArray &bytes);
