#pragma once

#include <QDate>
#include <QtGlobal>

// The working state of the draft rules, set at start-up. The central data module, TDataForm,
// derives from this.
struct DraftRuleState
{
    QDate LastPayedDatum;
    int fEnvFeeFunction = 0;
    bool fUnitPriceInBrutto = false; // chooses the "Br." or "Ne." unit price labels
    qint16 fMinZeroStockCheckMode = 0;
    bool KitoltSemafor = false;
    bool TetelExitSemafor = false;
    bool InvoiceDiscountSemafor = false;
    bool SzamlaImportSemafor = false;
};
