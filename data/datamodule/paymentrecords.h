#pragma once

#include <QString>

// One payment-reminder letter: the customer, the overdue document and its currency.
struct TImperativeData
{
    QString Email;
    int CustomerID = 0;
    QString CustomerName;
    QString ContactName;
    QString Address;
    QString BccAddress;
    QString BccName;
    int VoucherID = 0;
    int VoucherBookID = 0;
    int VoucherType = 0;
    QString VoucherNumber;
    QString PayDueDate;
    QString ExpiredDay;
    QString Debit;
    QString LeftSymbol;
    QString RightSymbol;
    QString CurrencyName;
    QString CurrencyCode;
};

// One pro-forma letter: the customer, the quotation, its total and what is left to pay.
struct TProformaData
{
    QString Email;
    int CustomerID = 0;
    QString CustomerName;
    QString ContactName;
    QString Address;
    QString BccAddress;
    QString BccName;
    int VoucherID = 0;
    int VoucherType = 0;
    QString VoucherNumber;
    QString PayDueDate;
    QString ExpiredDay;
    QString Debit;
    QString TotalPrice;
    QString LeftSymbol;
    QString RightSymbol;
    QString CurrencyName;
    QString CurrencyCode;
};

// The data of one printed postal cheque: the amount, the payer's address, the invoice number and
// the layout of the cheque template.
struct TChequeData
{
    int ChequeValue = 0;
    QString CustomerName;
    QString CustomerZip;
    QString CustomerCity;
    QString CustomerAddressType;
    QString CustomerAddress;
    QString CustomerHouseNr;
    QString CustomerLotNumber;
    QString CustomerDistrict;
    QString CustomerBuilding;
    QString CustomerStairwayNr;
    QString CustomerFloor;
    QString CustomerDoorNr;
    QString VoucherNumber;
    int TopCorrection = 0;
    int LeftCorrection = 0;
    bool NeedBankData = false;
    QString BankAccountNumber;
    QString BankName;
    bool NeedDue = false;
    QString Due;
    bool NeedInformation = false;
    QString Information;
};
