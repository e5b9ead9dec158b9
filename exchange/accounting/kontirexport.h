#pragma once

#include "exchange/accounting/accountingframe.h"

#include <QDateTime>
#include <QString>

// The postings of the Kontír bookkeeping programs: the fixed-width file of the DOS program, the
// tagged file of the Windows program and the XML file of Kontír.NET.
namespace Kontir {

struct Options
{
    // The DOS and Windows files.
    QString debit = QStringLiteral("311");
    QString credit = QStringLiteral("911");
    QString vatAccount = QStringLiteral("467");
    QString note = QStringLiteral("Vevő tartozás");
    // The XML file.
    QString user = QStringLiteral("-");
    int postingType = 2; // 0 cash desk, 1 bank, 2 customer, 3 supplier, 4 mixed, 5 asset
    QString netDebit = QStringLiteral("311");
    QString netCredit = QStringLiteral("913");
    QString netVatAccount = QStringLiteral("467");
    QString netNote = QStringLiteral("Számlázott termék/szolgáltatás");
    bool collectiveCodeOn = true;
    QString collectiveCode = QStringLiteral("25");
    bool bankData = true;
    int rounding = 0; // decimals of the XML amounts, 0 to 4
    bool ownSpecial = false;
    // Who and when.
    QString companyName, userName;
    QString programName, programVersion;
    QDateTime now;
    QString shortDateFormat = QStringLiteral("yyyy.MM.dd");
    QString programDecimal = QStringLiteral(",");
};

// The accounts and the note a posting type starts with.
struct PostingDefaults
{
    QString debit, credit, note;
};
PostingDefaults postingDefaults(int postingType);

// Each answers the number of invoices written.
int exportDos(Accounting::Source &source, DataSet &list, bool onlySelected,
              Accounting::Progress *progress, const QString &fileName, const Options &options);
int exportWin(Accounting::Source &source, DataSet &list, bool onlySelected,
              Accounting::Progress *progress, const QString &fileName, const Options &options);
int exportNet(Accounting::Source &source, DataSet &list, bool onlySelected,
              Accounting::Progress *progress, const QString &fileName, const Options &options);

} // namespace Kontir
