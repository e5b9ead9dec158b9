#pragma once

#include "foundation/text/addressexplode.h"

#include <QString>

// The records the look-ups of VAT keys, units, payment modes, rounding methods, customers, fees
// and bank accounts fill. Every field starts empty: 0, the empty text or false.

struct TVatData
{
    int ID = 0;
    QString Title;
    double Value = 0; // the rate in percent, fraction kept (5.5 stays 5.5)
    bool IsActive = false;
    bool IsDefault = false;
    bool InForeignSales = false;
    QString AdditionalText; // printed with the key
};

// A VAT key with the VAT group of the cash register.
struct TTaxData
{
    int ID = 0;
    int ECRID = 0;
    QString Title;
    double Value = 0;
};

struct TQUData
{
    int ID = 0;
    QString Name;
    bool IsDefault = false;
    int NAVQUID = 0;
};

struct TPaymentData
{
    int ID = 0;
    QString Name;
    int Deadline = 0; // days to the due date
    bool Payed = false;
    bool IsDefault = false;
    bool InSpecie = false; // cash
    int NAVPaymentMethodID = 0;
};

// A customer's own payment mode and deadline.
struct TCustomerPaymentData
{
    int PaymentID = 0;
    int PaymentDeadline = 0;
};

struct TRoundingMethodData
{
    int ID = 0;
    QString Name;
    bool IsDefault = false;
    int UnitPriceRound = 0; // decimals, 0 to 4
    int SubtotalRound = 0;
    int TotalRound = 0;
    int PayableRound = 0;
    double Sensitivity = 0;
    bool RoundTo5Enabled = false;
    bool RoundTo5OnlyCash = false;
};


struct TEnvFeeData
{
    QString Code;
    QString Name;
    QString Text;
    double Charge = 0; // fee per kilogram
    bool CustomerDebit = false;
};

struct TEnvFeeCodeData
{
    int CodeKind = 0;
    QString IDCode1_CSK;
    QString IDCode2_CSK;
    QString TransCode_CSK;
    QString OriginCode_CSK;
    QString IDCode_KT;
    QString TransCode_KT;
    QString OriginCode_KT;
    QString CodeType;
};

// The deposit (DRS) of a product.
struct TDRSData
{
    QString Name;
    int Kind = 0;
    double Fee = 0;
    int CurrencyID = 0;
    int TaxID = 0;
    int QUID = 0;
};

// One bank account of the firm.
struct TBankData
{
    int ID = 0;
    QString BankName;
    QString AccountNumber;
    QString IBAN;
    QString SwiftCode;
    int CurrencyID = 0;
};
